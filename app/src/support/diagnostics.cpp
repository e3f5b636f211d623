#include "support/diagnostics.h"

#include <fstream>
#include <vector>

#include "brevel/project_file.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/transcript/words.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

// Stands for the data root while the rest of the text is cleaned; never in the output.
constexpr std::string_view kRootMark =
    "\x01"
    "APP";
// Where crash locations name the sources of the compiler's own library.
constexpr std::string_view kToolchainPrefix = "/usr/include/c++/";

// An empty search text would match at the same place for ever, hence the early return. The result
// is built apart, so text just put in is not searched again.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
        out.append(text, at, hit - at).append(to);
    out.append(text, at);
    text = std::move(out);
}

void replace_forms(std::string& text, std::string_view p, std::string_view to) {
    for (const std::string& spelling : path_spellings(p)) replace_all(text, spelling, to);
}

// The characters that end a word, so a path in quotes, in brackets or after "=" is judged by
// itself. The colon is not among them, because drive letters and ":line:col" endings need it.
bool is_separator_char(char32_t c) {
    switch (c) {
        case '"':
        case '\'':
        case '(':
        case ')':
        case ',':
        case ';':
        case '<':
        case '=':
        case '>':
        case '[':
        case ']':
        case '`':
            return true;
        default:
            return core::is_white_space(c);
    }
}

struct Run {
    std::string_view text;
    bool separator = false;
};

// Word and separator runs alternate, and joined together they give the line back byte for byte.
// Broken UTF-8 counts as part of a word. The runs are views, so the line must outlive them.
std::vector<Run> runs_of(std::string_view line) {
    std::vector<Run> runs;
    std::size_t start = 0;
    bool current = false;
    for (std::size_t i = 0; i < line.size();) {
        const core::Utf8Step step = core::utf8_step(line, i);
        const bool sep =
            step.kind == core::Utf8Step::Kind::Complete && is_separator_char(step.code_point);
        if (i == 0) {
            current = sep;
        } else if (sep != current) {
            runs.push_back({line.substr(start, i - start), current});
            start = i;
            current = sep;
        }
        i += step.length;
    }
    if (!line.empty()) runs.push_back({line.substr(start), current});
    return runs;
}

bool is_ascii_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_alnum(char c) {
    return is_ascii_alpha(c) || (c >= '0' && c <= '9');
}

// Decides by form alone, without looking at the disk. "/home/ann/a" is a path, while "/tmp", with
// no second slash, and "and/or" are not.
bool is_path_word(std::string_view w) {
    // This test must come first: under the data root only words naming Projects are hidden, so the
    // program's own files there, such as its logs, stay readable.
    if (w.starts_with(kRootMark))
        return w.find("/Projects") != std::string_view::npos ||
               w.find("\\Projects") != std::string_view::npos;
    if (w.size() >= kToolchainPrefix.size() && w.starts_with(kToolchainPrefix)) return false;
    if (w.find("://") != std::string_view::npos) return false;
    if (w.size() > 1 && w[0] == '/' && w.find('/', 1) != std::string_view::npos) return true;
    if (w == "~" || w.starts_with("~/") || w.starts_with("~\\")) return true;
    if (w.size() >= 4 && is_ascii_alpha(w[0]) && w[1] == ':' && (w[2] == '/' || w[2] == '\\'))
        return true;
    return w.starts_with("\\\\");
}

struct PathParts {
    std::string_view punct;
    std::string_view location;
    std::string_view name;
};

// The closing punctuation goes first, since the location must end in a digit to be seen:
// "/a/main.cpp:12:5." gives the name "main.cpp", the location ":12:5" and the punctuation ".".
PathParts parts_of(std::string_view w) {
    std::size_t end = w.size();
    while (end > 0 &&
           (w[end - 1] == '.' || w[end - 1] == ':' || w[end - 1] == '!' || w[end - 1] == '?'))
        --end;
    PathParts p;
    p.punct = w.substr(end);
    auto [base, location] = split_location_suffix(w.substr(0, end));
    p.location = location;
    const auto slash = base.find_last_of("/\\");
    p.name = slash == std::string_view::npos ? base : base.substr(slash + 1);
    return p;
}

// One to six ASCII letters or digits after the last dot. A dot at the very start does not count,
// so ".config" has no extension.
bool has_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 6) return false;
    for (char c : ext)
        if (!is_ascii_alnum(c)) return false;
    return true;
}

bool is_own_source(std::string_view name) {
    return name.ends_with(".cpp") || name.ends_with(".h");
}

bool blanks_only(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t') return false;
    return !s.empty();
}

}  // namespace

// In "main.cpp:12:5" the last colon is at 11; stepping back over "12" finds the one at 8, and the
// word splits there. A colon before index 2 is left alone, so "C:5" keeps its drive letter.
std::pair<std::string_view, std::string_view> split_location_suffix(std::string_view word) {
    const auto colon = word.rfind(':');
    if (colon == std::string_view::npos || colon < 2 || colon + 1 == word.size()) return {word, {}};
    for (std::size_t i = colon + 1; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return {word, {}};
    std::size_t start = colon;
    std::size_t d = colon;
    while (d > 0 && word[d - 1] >= '0' && word[d - 1] <= '9') --d;
    if (d < colon && d > 0 && word[d - 1] == ':' && d - 1 >= 2) start = d - 1;
    return {word.substr(0, start), word.substr(start)};
}

// Each path becomes "<path>" plus its closing punctuation; a .cpp or .h file keeps its name and
// location, which a maintainer needs to find the spot. Everything else is copied unchanged.
std::string redact_line(std::string_view line) {
    const std::vector<Run> runs = runs_of(line);
    std::string out;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        if (r.separator || !is_path_word(r.text)) {
            out += r.text;
            continue;
        }
        const PathParts first = parts_of(r.text);
        if (is_own_source(first.name)) {
            out.append("<src>/").append(first.name).append(first.location).append(first.punct);
            continue;
        }
        // A file name may hold blanks: the path goes on until a word ends in an extension.
        std::size_t j = i;
        // In "/home/ann/My Trip/clip one.mp4: failed" the words "/home/ann/My" and "Trip/clip"
        // have no extension, so j moves on to "one.mp4:" and the line becomes "<path>: failed".
        // Without an extension the words go too, up to the next separator that is not blank or the
        // line's end.
        while (!has_extension(parts_of(runs[j].text).name) && j + 2 < runs.size() &&
               runs[j + 1].separator && blanks_only(runs[j + 1].text))
            j += 2;
        out.append("<path>").append(parts_of(runs[j].text).punct);
        i = j;
    }
    return out;
}

std::string redact_paths(std::string_view text, const std::optional<std::string>& home,
                         const std::optional<std::string>& data_root) {
    std::string s(text);
    // A very short folder such as "/" would match all over the text, so folders under four bytes
    // are not replaced.
    const bool root_long = data_root && data_root->size() >= 4;
    const bool home_long = home && home->size() >= 4;
    // The root goes before the home: it usually lies inside it, and once the home had become "~"
    // the root's full spelling would no longer be found.
    if (root_long) replace_forms(s, *data_root, kRootMark);
    if (home_long) replace_forms(s, *home, "~");
    std::string display;
    if (data_root) {
        display = *data_root;
        if (root_long && home_long) {
            // The slash spelling of each.
            const std::string r = path_spellings(*data_root)[1];
            const std::string h = path_spellings(*home)[1];
            if (r.starts_with(h)) display = "~" + r.substr(h.size());
        }
    }
    std::string out;
    std::size_t at = 0;
    // Working line by line keeps a path with blanks from swallowing the next line.
    while (true) {
        const auto lf = s.find('\n', at);
        out += redact_line(std::string_view(s).substr(at, lf == std::string::npos ? lf : lf - at));
        if (lf == std::string::npos) break;
        out += '\n';
        at = lf + 1;
    }
    // The readable root is put in only now; a form starting with "~/" would have been taken for a
    // path by redact_line.
    replace_all(out, kRootMark, display);
    return out;
}

std::string feedback_diagnostics_text(const DiagnosticsInput& input,
                                      const std::optional<std::string>& home,
                                      const std::string& data_root) {
    const std::optional<std::string> root = data_root;
    std::string details = input.system_details;
    while (!details.empty()) {
        const auto back = static_cast<unsigned char>(details.back());
        // A byte from 0x80 up is part of a longer character and must not be tested as a code
        // point: "à" ends in 0xA0, which alone would be a no-break space.
        if (back >= 0x80 || !core::is_white_space(back)) break;
        details.pop_back();
    }
    std::string text = details + "\n";
    text += input.encoder_line ? "Video encoder (last export): " + *input.encoder_line
                               : std::string("Video encoder: not used yet this time");
    text += "\n\n== Last crash ==\n";
    text += input.last_crash ? redact_paths(*input.last_crash, home, root) : "none recorded";
    text += "\n\n== Tavelin log (last " + std::to_string(kDiagnosticsLogLines) + " lines) ==\n";
    text += input.log_tail
                ? redact_paths(last_lines(*input.log_tail, kDiagnosticsLogLines), home, root)
                : "no log file";
    text += "\n";
    // This pass also cleans the system details and the encoder line, which have not been through
    // it yet. The cut comes last, so that it cannot shorten a folder's name before it is matched.
    return core::first_chars(redact_paths(text, home, root), kDiagnosticsMaxChars);
}

// A final line feed adds no empty line: the last 2 lines of "a\nb\nc\n" are "b\nc". With n = 0 the
// result is empty.
std::string last_lines(std::string_view text, std::size_t n) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        auto lf = text.find('\n', at);
        std::string_view line = text.substr(at, lf == std::string_view::npos ? lf : lf - at);
        if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        at = lf + 1;
    }
    const std::size_t from = lines.size() > n ? lines.size() - n : 0;
    std::string out;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (i > from) out += '\n';
        out += lines[i];
    }
    return out;
}

std::optional<std::string> read_file_tail(const std::filesystem::path& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    // The start may fall inside a character, whose leftover bytes repair_utf8 then deals with. A
    // file shorter than n is read whole, and an empty one gives an empty text, not none.
    const std::streamoff start =
        size > static_cast<std::streamoff>(n) ? size - static_cast<std::streamoff>(n) : 0;
    in.seekg(start);
    std::string bytes(static_cast<std::size_t>(size - start), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    return core::json::repair_utf8(bytes);
}

// "Name 12.1" gives the version "12.1"; a name without a blank leaves the version empty.
SystemFields system_fields_from_name(std::string_view name) {
    SystemFields f{"linux", {}};
    const auto blank = name.find(' ');
    if (blank != std::string_view::npos)
        f.os_version = core::first_chars(core::trim_unicode_space(name.substr(blank + 1)), 80);
    return f;
}

}  // namespace tavelin::app
