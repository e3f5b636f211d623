#include "brevel/project_file.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "brevel/atomic_file.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/project/frame_limits.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

std::mutex reopened_mu;
std::map<std::filesystem::path, std::string>& reopened_ids() {
    static std::map<std::filesystem::path, std::string> ids;
    return ids;
}

// Whether the file's id is one this project may replace: its own, or the one its file held
// when it was opened under a new id.
bool own_file_id(const std::filesystem::path& target, const std::string& file_id,
                 const core::Project& project) {
    if (file_id == project.id) return true;
    std::lock_guard lock(reopened_mu);
    const auto it = reopened_ids().find(target.lexically_normal());
    return it != reopened_ids().end() && it->second == file_id;
}

}  // namespace

std::atomic<std::uintmax_t> project_file_limit_seam{0};

std::uintmax_t project_file_limit() {
    const std::uintmax_t seam = project_file_limit_seam.load();
    return seam ? seam : kProjectFileLimit;
}

std::string project_file_limit_text() {
    return std::to_string(kProjectFileLimit >> 20) + " MB";
}

std::string project_too_big_text() {
    return "This project has grown too big to save: its file would be over " +
           project_file_limit_text() +
           ". It is still open here as it is; remove long transcripts, captions or cursor "
           "tracks you no longer need, then save again.";
}

bool project_file_too_big(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return !ec && size > project_file_limit();
}

std::string save_failure_text(const core::Result<void>& result, std::string_view otherwise) {
    if (!result && result.error().message == project_too_big_text()) return project_too_big_text();
    return std::string(otherwise);
}

void note_file_opened_under_new_id(const std::filesystem::path& file, std::string id_as_read) {
    std::lock_guard lock(reopened_mu);
    reopened_ids()[file.lexically_normal()] = std::move(id_as_read);
}

core::Result<void> write_project_file(const core::Project& project) {
    const auto* key = project.extra.find("projectFile");
    if (!key || !key->is_string()) return {};
    const std::filesystem::path target(key->get<std::string>());
    const auto ext = target.extension();
    if (ext != ".tavelin" && ext != ".quillmere")
        return core::fail("Not a project file: " + target.string());
    if (auto ok = core::check_project_writable(project); !ok) return ok;
    std::string text = core::project_to_json(project);
    // What could not be opened again is never written.
    if (text.size() > project_file_limit()) return core::fail(project_too_big_text());
    // Another project's file is never overwritten by this one. A file over the limit is no
    // project file this program wrote, and is not read to find out.
    if (auto old = read_whole_file(target, project_file_limit())) {
        auto json = core::json::parse(*old);
        if (json && json->is_object()) {
            auto id = json->find("id");
            if (id != json->end() && id->is_string() &&
                !own_file_id(target, id->get<std::string>(), project))
                return core::fail(target.string() + " holds another project.");
        }
    }
    std::string name = target.filename().string();
    if (name.empty() || !core::json::is_valid_utf8(name)) name = "tavelin";
    // Always the same name beside the file, so a save cut short leaves nothing that the next
    // save does not replace; saves of one project run one at a time.
    const auto temp = target.parent_path() / (name + ".saving");
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return replace_file(target, temp, text);
}

std::optional<std::string> fit_opened_frame(core::Project& project) {
    if (!core::fit_frame_settings(project.settings)) return std::nullopt;
    const auto [w, h] = project.settings.aspect.frame_size();
    return "This project's frame rate or size is more than a video can hold, so it now uses " +
           std::to_string(project.settings.fps) + " frames a second and a " + std::to_string(w) +
           " \u00D7 " + std::to_string(h) + " frame.";
}

namespace {

std::string shown_file_part(const std::filesystem::path& path, bool with_extension) {
    if (!path.has_filename() || path.filename() == ".." || path.filename() == ".")
        return core::json::repair_utf8(path.string());
    return core::json::repair_utf8(with_extension ? path.filename().string()
                                                  : path.stem().string());
}

}  // namespace

std::string file_stem_string(const std::filesystem::path& path) {
    return shown_file_part(path, false);
}

std::string file_name_string(const std::filesystem::path& path) {
    return shown_file_part(path, true);
}

std::string safe_file_name(std::string_view name) {
    std::string text = core::json::repair_utf8(name);
    std::string out;
    std::size_t i = 0;
    std::vector<std::pair<std::size_t, char32_t>> points;  // start byte in out, code point
    while (i < text.size()) {
        std::size_t from = i;
        // The text was repaired above, so every step is a whole character.
        const core::Utf8Step step = core::utf8_step(text, i);
        const char32_t cp = step.code_point;
        i += step.length;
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
        while (lo < hi && core::is_white_space(points[lo].second)) ++lo;
        while (hi > lo && core::is_white_space(points[hi - 1].second)) --hi;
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
