// Assets dragged from the media bin onto the timeline. The preview and the drop run the same
// placement, the preview on a copy the live project never sees.
#include "brevel/timeline_drop.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"

#include <algorithm>

namespace tavelin::app {

namespace {

// Turns a pointer position and a dragged asset into a clip on a project. place_dropped_asset
// decides the track and time and changes whichever project it is handed. update_drop_target runs
// it on a throwaway copy to fill timeline->drop_target for the ghost, while drop_asset_at runs it
// on a copy that then replaces the live project inside one edit. Geometry is read from the view,
// so rows are hit-tested against the project on screen, not against the copy.
constexpr float kRuler = 24.0f;
constexpr float kRowGap = 6.0f;

double drop_time(const Brevel& b, float x) {
    return std::max(0.0, pointer_time(b, x));
}

float rows_top(const Brevel& b) {
    return b.timeline->timeline_top + kRuler - b.timeline->scroll_y;
}

// Over the ruler, above every row.
bool above_rows(const Brevel& b, float y) {
    // With at least one track, the gap above the first row already counts as that row in
    // track_at_y. The extra kRowGap therefore matters when there are no tracks.
    return !track_at_y(b, y) && y < rows_top(b) + kRowGap;
}

}  // namespace

std::optional<std::string> place_dropped_asset(const Brevel& b, core::Project& into,
                                               std::string_view asset_id, ui::Point p) {
    auto asset = into.assets.find(std::string(asset_id));
    if (asset == into.assets.end()) return std::nullopt;
    const bool sound = asset->second.kind == core::AssetKind::Audio;
    double time = drop_time(b, p.x);
    if (!sound && above_rows(b, p.y)) return into.add_overlay_clip(asset_id, time);

    std::optional<std::string> target;
    // The hit comes from the screen, but the track is looked up in `into`. A kind mismatch, such
    // as music over a video row, leaves the target empty.
    if (auto id = track_at_y(b, p.y)) {
        auto track = std::find_if(into.tracks.begin(), into.tracks.end(),
                                  [&](const core::Track& t) { return t.id == *id; });
        const core::TrackKind wanted = sound ? core::TrackKind::Audio : core::TrackKind::Video;
        if (track != into.tracks.end() && track->kind == wanted) target = *id;
    }
    float rows = 0.0f;
    for (const core::Track& t : into.tracks) rows += row_height(b, t.kind) + kRowGap;
    const auto main = into.main_track_id();
    const bool magnet = into.settings.magnet_on();
    if (!target) {
        if (!sound && magnet)
            time = nearest_main_track_edge(b, time);
        else if (sound && p.y >= rows_top(b) + rows + kRowGap)
            target = into.add_track(core::TrackKind::Audio, into.tracks.size());
    }
    // The first test keeps an empty target from comparing equal to a missing main track.
    if (target && target == main && magnet) time = nearest_main_track_edge(b, time);
    return into.add_asset_clip(asset_id, target, time, true);
}

void update_drop_target(Brevel& view, const DraggedAsset& dragged, ui::Point pointer) {
    view.timeline->drop_target.reset();
    core::Project scratch = view.project;
    const auto made = place_dropped_asset(view, scratch, dragged.asset_id, pointer);
    if (!made) return;
    const core::Clip& clip = scratch.clips.at(*made);
    DropTarget target;
    target.start = clip.start();
    target.duration = clip.duration();
    auto live = std::find_if(view.project.tracks.begin(), view.project.tracks.end(),
                             [&](const core::Track& t) { return t.id == clip.track_id(); });
    // A track id missing from the live project means the placement created that track. With live
    // rows V, A and scratch rows V, A, A2, a clip on A2 is on the last track, so it gives
    // NewBelow.
    if (live != view.project.tracks.end()) {
        target.kind = DropTarget::Kind::OnTrack;
        target.track_index = std::size_t(live - view.project.tracks.begin());
    } else {
        target.kind = scratch.tracks.back().id == clip.track_id() ? DropTarget::Kind::NewBelow
                                                                  : DropTarget::Kind::NewAbove;
    }
    view.timeline->drop_target = target;
}

void drop_asset_at(Brevel& b, const DraggedAsset& dragged, ui::Point p) {
    b.timeline->drop_target.reset();
    core::Project working = b.project;
    const auto made = place_dropped_asset(b, working, dragged.asset_id, p);
    if (!made) return;
    // Read before the edit, because the edit replaces the tracks that above_rows tests against.
    if (above_rows(b, p.y)) b.playhead = drop_time(b, p.x);
    b.edit([&](core::Project& live) { live = std::move(working); });
    if (b.project.clips.contains(*made)) b.select_clip(*made);
}

void add_asset_overlay(Brevel& b, std::string_view asset_id) {
    std::optional<std::string> made;
    b.edit([&](core::Project& p) { made = p.add_overlay_clip(asset_id, b.playhead); });
    if (made && b.project.clips.contains(*made)) b.selected_clip = *made;
}

}  // namespace tavelin::app
