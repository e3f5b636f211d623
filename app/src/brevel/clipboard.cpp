// The view's own clip clipboard: whole clips, with the assets they show, so they can be
// pasted into another project as well.
#include <cmath>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "tavelin/core/edit/clip_lookups.h"

namespace tavelin::app {

namespace {

constexpr std::string_view kPasteLockedNotice =
    "That track is locked, so nothing was pasted into it. Unlock the track to edit it.";

// Takes the ids an edit returned and selects those still in the project: the first becomes the
// primary selection, the rest join it. When none is left the old selection is cleared too.
void select_new_clips(Brevel& b, const std::vector<std::string>& made) {
    std::vector<std::string> kept;
    for (const auto& id : made)
        if (b.project.clips.contains(id)) kept.push_back(id);
    if (kept.empty()) {
        b.clear_selection();
        return;
    }
    b.select_clip(kept.front());
    // Safe to step past the first because kept isn't empty here; with a single clip the range is
    // empty.
    b.selected_clips.insert(kept.begin() + 1, kept.end());
}

}  // namespace

// Linked clips are copied along with the selected ones. When nothing can be copied it returns
// false and the clipboard keeps its earlier content.
bool copy_selected_clips(Brevel& view) {
    const auto ids = view.selected_clip_ids();
    if (ids.empty()) return false;
    std::vector<core::Clip> copied;
    std::map<std::string, core::Asset> assets;
    for (const auto& id : view.project.with_linked_clips(ids)) {
        auto it = view.project.clips.find(id);
        if (it == view.project.clips.end()) continue;
        copied.push_back(it->second);
        if (const auto* m = it->second.as<core::MediaClip>())
            if (auto a = view.project.assets.find(m->asset_id); a != view.project.assets.end())
                assets.emplace(a->first, a->second);
    }
    if (copied.empty()) return false;
    // Clips and assets are replaced together, so the assets on the clipboard always belong to the
    // clips beside them.
    view.timeline->clip_clipboard = std::move(copied);
    view.timeline->clipboard_assets = std::move(assets);
    return true;
}

// Gives t back unchanged when the project has no main track.
double nearest_main_track_edge(const Brevel& view, double t) {
    const auto main = view.project.main_track_id();
    if (!main) return t;
    core::TimeCandidates edges;
    edges.clip_ids = view.project.clips_on_track(*main);
    edges.last = 0.0;
    return core::nearest_time(view.project, t, edges, 0.0);
}

void paste_clips(Brevel& view) {
    if (view.timeline->clip_clipboard.empty()) return;
    const std::vector<core::Clip> clips = view.timeline->clip_clipboard;
    double time = view.playhead;
    // Only with the magnet on, and only if a copied clip carries the id of this project's main
    // track, does the paste start at a clip edge instead of the playhead. One such clip moves the
    // start for the whole group.
    if (const auto main = view.project.main_track_id(); main && view.project.settings.magnet_on())
        for (const auto& c : clips)
            if (c.track_id() == *main) {
                time = nearest_main_track_edge(view, view.playhead);
                break;
            }
    std::vector<std::string> made;
    view.edit([&](core::Project& p) {
        made = p.paste_clips(clips, time);
        // Clips copied in another project bring their files along, so none shows as missing.
        // A pasted clip may already be gone: a later one on the same spot clears it.
        for (const auto& id : made) {
            // An asset the project already has under the same id is kept as it is; the clipboard's
            // copy only fills a gap.
            auto c = p.clips.find(id);
            if (c == p.clips.end()) continue;
            if (const auto* m = c->second.as<core::MediaClip>())
                if (!p.assets.contains(m->asset_id))
                    if (auto a = view.timeline->clipboard_assets.find(m->asset_id);
                        a != view.timeline->clipboard_assets.end())
                        p.assets.emplace(a->first, a->second);
        }
    });
    // The track ids of the copied clips are looked up in the project pasted into. An id it doesn't
    // know gives no notice.
    for (const auto& c : clips)
        if (const core::Track* t = view.project.find_track(c.track_id()); t && t->locked) {
            view.pending_status = std::string(kPasteLockedNotice);
            break;
        }
    select_new_clips(view, made);
}

// Works straight from the selection, so what was copied before stays on the clipboard.
void duplicate_selected_clips(Brevel& view) {
    const auto ids = view.selected_clip_ids();
    if (ids.empty()) return;
    std::vector<std::string> made;
    view.edit([&](core::Project& p) { made = p.duplicate_clips(ids); });
    select_new_clips(view, made);
}

}  // namespace tavelin::app
