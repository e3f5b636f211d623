// Opening a path handed to the program: a project file is opened, a media file starts a new
// project with that file in it. Importing files, also one in place of a clip's media.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "brevel/atomic_file.h"

#include "brevel/brevel.h"
#include "brevel/project_file.h"
#include "brevel/project_store.h"
#include "tavelin/core/motion/bubble.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

core::AssetKind asset_kind(media::AssetKind k) {
    switch (k) {
        case media::AssetKind::Audio:
            return core::AssetKind::Audio;
        case media::AssetKind::Image:
            return core::AssetKind::Image;
        case media::AssetKind::Video:
            break;
    }
    return core::AssetKind::Video;
}

// A picture has no length of its own; it shows this long when added.
constexpr double kPictureSeconds = 5.0;

std::optional<std::string> track_for(const core::Project& p, core::AssetKind kind) {
    if (kind == core::AssetKind::Audio)
        for (const auto& t : p.tracks)
            if (t.kind == core::TrackKind::Audio) return t.id;
    return p.main_track_id();
}

// The file as an asset of the project; none when it can't be read.
std::optional<core::Asset> asset_of_file(const fs::path& path) {
    auto info = media::probe_media_file(path);
    if (!info) return std::nullopt;
    core::Asset asset;
    asset.id = core::new_id();
    asset.kind = asset_kind(info->kind);
    asset.name = path.filename().string();
    asset.duration = asset.kind == core::AssetKind::Image ? kPictureSeconds : info->duration;
    if (info->width > 0 && info->height > 0) {
        asset.width = std::uint32_t(info->width);
        asset.height = std::uint32_t(info->height);
    }
    asset.has_audio = info->has_audio;
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    asset.src = (ec ? path : absolute).string();
    if (auto size = fs::file_size(path, ec); !ec) asset.size = size;
    return asset;
}

// The file as an asset with one clip at the end of its track; false when it can't be read.
bool add_media_file(core::Project& p, const fs::path& path) {
    auto read = asset_of_file(path);
    if (!read) return false;
    core::Asset& asset = *read;
    auto track = track_for(p, asset.kind);
    if (track) {
        core::MediaClip clip;
        clip.id = core::new_id();
        clip.track_id = *track;
        double end = 0.0;
        for (const auto* c : p.clips_of_track(*track)) end = std::max(end, c->end());
        clip.start = end;
        clip.duration = asset.duration;
        clip.asset_id = asset.id;
        std::string id = clip.id;
        p.clips.emplace(std::move(id), core::Clip(std::move(clip)));
    }
    std::string id = asset.id;
    p.assets.emplace(std::move(id), std::move(asset));
    return true;
}

bool is_project_file(const fs::path& path) {
    auto ext = path.extension().string();
    return ext == ".tavelin" || ext == ".quillmere" || ext == ".json";
}

}  // namespace

void Brevel::open_path(const fs::path& path) {
    std::string name = path.filename().string();
    core::Project next;
    if (is_project_file(path)) {
        auto text = read_whole_file(path);
        auto parsed = text ? core::parse_project_json(*text)
                           : core::Result<core::Project>(core::fail("unreadable"));
        if (!parsed) {
            pending_status = name + " isn't a Tavelin project, or it's damaged.";
            return;
        }
        next = std::move(*parsed);
        // Only the file actually opened is the project's file; a copy of the projects folder
        // keeps none, whatever it says.
        next.extra.erase("projectFile");
        std::optional<fs::path> own_file;
        if (path.extension() != ".json") {
            std::error_code ec;
            const fs::path absolute = fs::absolute(path, ec);
            own_file = (ec ? path : absolute).lexically_normal();
            next.extra.put("projectFile", own_file->string());
        }
        if (!is_plain_file_name(next.id)) {
            // Its own file still holds the old id: saving back to it must stay allowed.
            if (own_file) note_file_opened_under_new_id(*own_file, next.id);
            next.id = core::new_id();
        }
    } else {
        next = core::new_project("Untitled");
        // The format is chosen later, from the first video.
        next.extra.put("formatUndecided", true);
        if (!add_media_file(next, path)) {
            pending_status =
                "Couldn't open " + name + ". It may not be a video, photo or audio file.";
            return;
        }
    }
    open_project(std::move(next));
    if (is_project_file(path)) note_missing_media();
}

std::size_t Brevel::count_missing_media() const {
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

void Brevel::note_missing_media() {
    const std::size_t n = count_missing_media();
    if (n == 0) return;
    pending_status = std::to_string(n) + (n == 1 ? " file" : " files") +
                     " this project uses can't be found (moved, renamed or deleted). In the Media "
                     "list, right-click the ones marked Missing and choose \"Find this missing "
                     "file\".";
}

void Brevel::open_project(core::Project next) {
    save_before_replacing();
    project = std::move(next);
    undo_stack.clear();
    redo_stack.clear();
    restored_snapshot.reset();
    words_memo.reset();
    stop_playback();
    playhead = 0.0;
    clear_selection();
    project_open = true;
    fit_timeline_pending = true;
    start_tour_if_unseen();
    restore_view_state(project);
    // Counts as an edit, so the new or opened project is stored at once by the autosave.
    mark_edited_and_resync();
    request_asset_media();
}

void Brevel::import_files(const std::vector<fs::path>& paths) {
    // Taken by whichever import comes next, so a stale one never replaces a later clip.
    const std::optional<std::string> replacing = std::exchange(pending_replacement, std::nullopt);
    std::vector<std::string> unreadable;
    bool refused = false;
    edit([&](core::Project& p) {
        if (replacing) {
            // Only the first readable file takes the clip's place; it stays in the project
            // even when it can't go there.
            for (const auto& path : paths) {
                auto asset = asset_of_file(path);
                if (!asset) {
                    unreadable.push_back(path.filename().string());
                    continue;
                }
                const std::string id = asset->id;
                p.assets.emplace(id, std::move(*asset));
                // A clip deleted while the window was open leaves just the new file.
                refused = p.clips.contains(*replacing) && !p.replace_asset(*replacing, id);
                break;
            }
        } else {
            for (const auto& path : paths)
                if (!add_media_file(p, path)) unreadable.push_back(path.filename().string());
        }
        // A new clip under a camera bubble is placed by the bubble like the clips before it.
        core::reapply_bubbles(p);
    });
    if (refused)
        show_status(
            "That file can't go there: pictures replace pictures and videos, sound replaces "
            "sound.");
    if (!unreadable.empty())
        pending_status =
            "Couldn't open " + unreadable.front() + ". It may not be a video, photo or audio file.";
}

void Brevel::pick_replacement_file(const std::string& clip_id, ui::Window* parent) {
    pick_files(
        ui::PickOptions{
            .title = "Replace", .accept_label = "Replace", .directories = false, .multiple = false},
        [clip_id](Brevel& b, ui::Ctx<Brevel>&, std::vector<fs::path> paths) {
            b.pending_replacement = clip_id;
            b.import_files({paths.front()});
        },
        parent);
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
        pixels_per_second = static_cast<float>(*zoom);
        scroll_x = static_cast<float>(std::max(*scroll, 0.0));
        fit_timeline_pending = false;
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
