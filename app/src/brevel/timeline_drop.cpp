// Assets dragged from the media bin onto the timeline.
#include <algorithm>

#include "brevel/brevel.h"

namespace tavelin::app {

void Brevel::update_drop_target(const DraggedAsset& dragged, ui::Point pointer) {
    drop_target.reset();
    auto it = project.assets.find(dragged.asset_id);
    if (it == project.assets.end()) return;
    const core::Asset& asset = it->second;
    const core::TrackKind wanted =
        asset.kind == core::AssetKind::Audio ? core::TrackKind::Audio : core::TrackKind::Video;
    DropTarget target;
    target.start = std::max(pointer_time(pointer.x), 0.0);
    // Pictures become clips of five seconds.
    target.duration = asset.kind == core::AssetKind::Image ? 5.0 : std::max(asset.duration, 0.0);
    const float first_row = timeline_top + 24.0f - scroll_y;
    if (pointer.y < first_row) {
        target.kind = DropTarget::Kind::NewAbove;
    } else if (auto id = track_at_y(pointer.y)) {
        for (std::size_t i = 0; i < project.tracks.size(); ++i)
            if (project.tracks[i].id == *id) target.track_index = i;
        if (project.tracks[target.track_index].kind != wanted) return;
        target.kind = DropTarget::Kind::OnTrack;
    } else {
        target.kind = DropTarget::Kind::NewBelow;
    }
    drop_target = target;
}

void Brevel::drop_asset_on_timeline(const DraggedAsset& dragged) {
    if (!drop_target) return;
    const DropTarget target = *drop_target;
    drop_target.reset();
    auto it = project.assets.find(dragged.asset_id);
    if (it == project.assets.end()) return;
    const core::TrackKind kind =
        it->second.kind == core::AssetKind::Audio ? core::TrackKind::Audio : core::TrackKind::Video;
    std::optional<std::string> made;
    edit([&](core::Project& p) {
        std::string track;
        switch (target.kind) {
            case DropTarget::Kind::OnTrack:
                if (target.track_index >= p.tracks.size()) return;
                track = p.tracks[target.track_index].id;
                break;
            case DropTarget::Kind::NewAbove:
                track = p.add_track(kind, 0);
                break;
            case DropTarget::Kind::NewBelow:
                track = p.add_track(kind, p.tracks.size());
                break;
        }
        made = p.add_asset_clip(dragged.asset_id, track, target.start, true);
    });
    if (made && project.clips.contains(*made)) select_clip(*made);
}

}  // namespace tavelin::app
