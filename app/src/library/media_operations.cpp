// Imports that start a flow (podcast cameras, best moments), the wait for sound shapes, and the
// text that tells where an effect runs.
#include "library/media_operations.h"

#include <cmath>
#include <filesystem>

#include "brevel/brevel.h"
#include "engine/state.h"
#include "library/import.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "tavelin/media/audio/project_sound.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// Tenths of a second as "m:ss" or "m:ss.t".
std::string tenths_text(double seconds) {
    // Rounding to whole tenths before splitting lets the carry reach the minutes: 59.96 becomes
    // 600 tenths and gives "1:00", and 68.5 becomes 685 and gives "1:08.5". A negative time counts
    // as zero.
    const long long tenths = std::llround(std::max(seconds, 0.0) * 10.0);
    const long long s = tenths / 10;
    std::string out =
        std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
    if (tenths % 10 != 0) out += "." + std::to_string(tenths % 10);
    return out;
}

}  // namespace

std::optional<std::string> effect_range_text(const core::Project& project,
                                             std::string_view clip_id) {
    // The map is keyed by std::string, so the view is copied for the lookup.
    auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return std::nullopt;
    return "The effect runs from " + tenths_text(it->second.start()) + " to " +
           tenths_text(it->second.end()) +
           ". Drag its ends on the timeline to change it. If you move the clip, move this too.";
}

void add_podcast_camera_files(Brevel& view, const std::vector<fs::path>& paths) {
    if (paths.size() < 2) {
        const std::string text =
            "Choose two or more recorded videos: one from each camera of the same conversation.";
        if (view.posts->podcast_panel)
            view.posts->podcast_message = text;
        else
            view.show_status_str(text);
        return;
    }
    view.posts->podcast_import_waiting = true;
    // The cameras are lined up at once only when each path already belongs to a video asset of the
    // project. One unknown path, or one whose asset is not a video, sends the whole list through
    // the import, known files included. The ids keep the order of the paths.
    std::vector<std::string> matched;
    for (const fs::path& path : paths)
        if (auto asset = media::find_asset_by_src(view.project, path.string());
            asset && asset->kind == core::AssetKind::Video)
            matched.push_back(asset->id);
    if (matched.size() == paths.size())
        line_up_cameras(view, matched);
    else
        import_files(view, paths, ImportPurpose::cameras());
}

void import_for_best_moments(Brevel& view, const std::vector<fs::path>& paths) {
    // The reset below clears the whole state of the last run, so the one choice that has to
    // outlive it is saved first and put back.
    const bool quick_look = view.posts->moments.quick_look;
    view.posts->moments = MomentsState{};
    view.posts->moments.quick_look = quick_look;
    view.posts->moments.importing = true;
    if (paths.empty()) return;
    view.posts->short_stage = 0;
    import_files(view, paths);
}

// Looks at each speech asset of the project, on the timeline or not, and asks only whether the
// cache has an entry for it. speech_peaks_complete is different: it looks at clips and also needs
// the entry to hold peaks.
bool speech_waveforms_ready(const Brevel& view) {
    for (const auto& [id, a] : view.project.assets)
        if (view.project.is_speech_source(id) && !view.previews->waveform_cache.contains(id))
            return false;
    return true;
}

}  // namespace tavelin::app
