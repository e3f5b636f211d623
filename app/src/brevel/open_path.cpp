// Opening a path handed to the program: a project file is opened, a media file starts a new
// project that imports it.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "brevel/atomic_file.h"

#include "brevel/brevel.h"
#include "brevel/project_file.h"
#include "brevel/project_store.h"
#include "brevel/timeline_state.h"
#include "help/commands.h"
#include "library/import.h"
#include "library/media_bin.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

bool is_project_file(const fs::path& path) {
    auto ext = path.extension().string();
    return ext == ".tavelin" || ext == ".quillmere" || ext == ".json";
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// Whether the opened file is the stored project's own: the stored copy itself, or the project
// file that copy is tied to.
bool is_stored_projects_own_file(const fs::path& projects_dir, const std::string& id,
                                 const fs::path& opened, const std::optional<fs::path>& own_file) {
    if (same_file(opened, projects_dir / (id + ".json"))) return true;
    if (!own_file) return false;
    auto stored = ProjectStore{projects_dir}.load(id);
    if (!stored) return false;
    const core::Json* tied = stored->extra.find("projectFile");
    return tied && tied->is_string() && same_file(fs::path(tied->get<std::string>()), *own_file);
}

// What reading a project file found, off the window's thread.
struct OpenedFile {
    std::optional<core::Project> project;
    // Why it can't be opened, when it can't.
    std::string refusal;
    std::optional<std::string> frame_fitted;
    std::size_t missing = 0;
};

OpenedFile read_opened_file(const fs::path& projects_dir, const fs::path& path) {
    OpenedFile out;
    const std::string name = file_name_string(path);
    auto text = read_project_text(path);
    auto parsed = text ? core::parse_project_json(*text)
                       : core::Result<core::Project>(core::fail("unreadable"));
    if (!parsed) {
        out.refusal = project_file_too_big(path)
                          ? name + " is larger than " + project_file_limit_text() +
                                ", more than Tavelin can open."
                          : name + " isn't a Tavelin project, or it's damaged.";
        return out;
    }
    core::Project next = std::move(*parsed);
    // Only the file actually opened is the project's file; a copy of the projects folder
    // keeps none, whatever it says.
    next.extra.erase("projectFile");
    std::optional<fs::path> own_file;
    if (path.extension() != ".json") {
        own_file = path;
        next.extra.put("projectFile", own_file->string());
    }
    out.frame_fitted = fit_opened_frame(next);
    // An id that names another stored project gets a new one, so opening a file someone
    // sent can never replace a project of the user's; only the project's own file (the
    // one it is tied to, or its stored copy itself) takes its place in the store.
    if (!is_plain_file_name(next.id) ||
        (ProjectStore::exists(projects_dir, next.id) &&
         !is_stored_projects_own_file(projects_dir, next.id, path, own_file))) {
        // Its own file still holds the old id: saving back to it must stay allowed.
        if (own_file) note_file_opened_under_new_id(*own_file, next.id);
        next.id = core::new_id();
    }
    out.missing = Brevel::count_missing_media(next);
    out.project = std::move(next);
    return out;
}

}  // namespace

void Brevel::open_path(const fs::path& path) {
    if (!is_project_file(path)) {
        core::Project next = core::new_project("Untitled");
        // The format is chosen later, from the first video.
        next.extra.put("formatUndecided", true);
        open_project(std::move(next));
        import_files(*this, {path});
        return;
    }
    // Made whole here: the folder it is relative to is the one of the moment it was given.
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    const fs::path whole = (ec ? path : absolute).lexically_normal();
    // Read on the save thread, after the saves queued before: the stored copy it may replace
    // is then the one last written.
    run_on_save_task([dir = projects_dir, path = whole]() -> std::function<void(Brevel&)> {
        auto opened = std::make_shared<OpenedFile>(read_opened_file(dir, path));
        return [opened](Brevel& b) {
            if (!opened->project) {
                b.pending_status = opened->refusal;
                return;
            }
            b.open_project(std::move(*opened->project));
            // Stored under its own id at once, so Home lists it even if nothing is edited.
            b.save_project_now();
            b.note_missing_media(opened->missing);
            if (opened->frame_fitted)
                b.pending_status =
                    *opened->frame_fitted + (b.pending_status ? " " + *b.pending_status : "");
        };
    });
}

std::size_t Brevel::count_missing_media(const core::Project& project) {
    std::size_t missing = 0;
    for (const auto& [id, asset] : project.assets) {
        if (id == "adjustment-layer" || asset.src.starts_with("local:")) continue;
        std::error_code ec;
        // Nothing the file system can report on: a web address or a moved file alike.
        (void)fs::status(asset.src, ec);
        if (ec) ++missing;
    }
    return missing;
}

void Brevel::note_missing_media(std::size_t n) {
    std::vector<std::string> notes;
    if (auto compound = core::compound_notice(project)) notes.push_back(std::move(*compound));
    if (n > 0)
        notes.push_back(std::to_string(n) + (n == 1 ? " file" : " files") +
                        " this project uses can't be found (moved, renamed or deleted). In the "
                        "Media list, right-click the ones marked Missing and choose \"Find this "
                        "missing file\".");
    if (notes.empty()) return;
    std::string text = notes.front();
    for (std::size_t i = 1; i < notes.size(); ++i) text += " " + notes[i];
    pending_status = std::move(text);
}

void Brevel::restore_view_state(const core::Project& opened) {
    const core::Json* view = opened.extra.find("view");
    if (!view || !view->is_object()) return;
    auto number = [&](const char* key) -> std::optional<double> {
        auto it = view->find(key);
        if (it == view->end() || !it->is_number()) return std::nullopt;
        return it->get<double>();
    };
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = view->find(key);
        if (it == view->end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    if (auto t = number("playhead"); t && std::isfinite(*t))
        playhead = std::clamp(*t, 0.0, std::max(opened.duration(), 0.0));
    auto zoom = number("zoom");
    auto scroll = number("scrollX");
    if (zoom && scroll && *zoom > 0.0 && std::isfinite(*zoom) && std::isfinite(*scroll)) {
        timeline->pixels_per_second = static_cast<float>(*zoom);
        timeline->scroll_x = static_cast<float>(std::max(*scroll, 0.0));
        timeline->fit_timeline_pending = false;
    }
    if (auto mode = text("mode")) {
        if (*mode == "advanced") advanced_mode = true;
        if (*mode == "simple") advanced_mode = false;
    }
    if (auto panel = text("panel")) {
        const std::uint8_t tool = panel_from_name(*panel);
        if (tool != 255) open_tool = tool;
    }
}

}  // namespace tavelin::app
