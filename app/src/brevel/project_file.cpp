#include "brevel/project_file.h"

#include <algorithm>

#include "brevel/atomic_file.h"

namespace tavelin::app {

namespace {

// The length of the valid UTF-8 sequence at i, 0 when there is none.
std::size_t sequence_at(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return 0;
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    const unsigned char d = static_cast<unsigned char>(n > 1 ? s[i + 1] : 0);
    if (n == 2 && c < 0xc2) return 0;
    if (n == 3 && ((c == 0xe0 && d < 0xa0) || (c == 0xed && d >= 0xa0))) return 0;
    if (n == 4 && ((c == 0xf0 && d < 0x90) || (c == 0xf4 && d >= 0x90) || c > 0xf4)) return 0;
    return n;
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = sequence_at(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string lossy_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = sequence_at(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

namespace {

// Decodes one UTF-8 code point at i (the text is valid UTF-8); moves i past it.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += n;
    return cp;
}

bool is_white_space(char32_t c) {
    return (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

}  // namespace

core::Result<void> write_project_file(const core::Project& project) {
    const auto* key = project.extra.find("projectFile");
    if (!key || !key->is_string()) return {};
    const std::filesystem::path target(key->get<std::string>());
    std::string name = target.filename().string();
    if (name.empty() || !valid_utf8(name)) name = "tavelin";
    if (auto ok = core::check_project_writable(project); !ok) return ok;
    // A name of its own per save, so two writers never share one temporary file.
    const auto temp = unique_temp_path(target, name + ".", ".saving");
    return replace_file(target, temp, core::project_to_json(project));
}

std::string file_stem_string(const std::filesystem::path& path) {
    if (!path.has_filename() || path.filename() == ".." || path.filename() == ".")
        return lossy_utf8(path.string());
    return lossy_utf8(path.stem().string());
}

std::string safe_file_name(std::string_view name) {
    std::string text = lossy_utf8(name);
    std::string out;
    std::size_t i = 0;
    std::vector<std::pair<std::size_t, char32_t>> points;  // start byte in out, code point
    while (i < text.size()) {
        std::size_t from = i;
        char32_t cp = next_code_point(text, i);
        const bool control = cp < 32 || (cp >= 127 && cp <= 159);
        const bool reserved =
            std::u32string_view(U"/\\:*?\"<>|").find(cp) != std::u32string_view::npos;
        points.emplace_back(out.size(), control || reserved ? U'-' : cp);
        if (control || reserved)
            out += '-';
        else
            out.append(text, from, i - from);
    }
    // Trim white space, then dots, at both ends, until neither is left at an end: a name of
    // spaces and dots ("  . . ") is no name at all.
    std::size_t lo = 0, hi = points.size();
    for (std::size_t before = hi + 1; hi - lo != before;) {
        before = hi - lo;
        while (lo < hi && is_white_space(points[lo].second)) ++lo;
        while (hi > lo && is_white_space(points[hi - 1].second)) --hi;
        while (lo < hi && points[lo].second == U'.') ++lo;
        while (hi > lo && points[hi - 1].second == U'.') --hi;
    }
    if (lo == hi) return "Untitled";
    const std::size_t b = points[lo].first;
    const std::size_t e = hi < points.size() ? points[hi].first : out.size();
    return out.substr(b, e - b);
}

std::array<std::string, 3> path_spellings(std::string_view path) {
    std::string slash(path), back(path);
    std::replace(slash.begin(), slash.end(), '\\', '/');
    std::replace(back.begin(), back.end(), '/', '\\');
    return {std::string(path), slash, back};
}

}  // namespace tavelin::app
