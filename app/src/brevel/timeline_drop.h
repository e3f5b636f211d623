#pragma once
// Assets dragged from the media bin onto the timeline, and media put above the video.
#include <optional>
#include <string>
#include <string_view>

#include "brevel/brevel.h"
#include "brevel/timeline_types.h"

namespace tavelin::app {

// Where an asset dropped at window point p lands, placed on `into` (the live project or a
// copy of it); the new clip's id, or none when it places nothing.
std::optional<std::string> place_dropped_asset(const Brevel& b, core::Project& into,
                                               std::string_view asset_id, ui::Point p);
// The drop itself: one undo step, the new clip selected; over the ruler the playhead goes to
// the drop's time.
void drop_asset_at(Brevel& b, const DraggedAsset& dragged, ui::Point p);
// The asset on top of the video at the playhead, selected; nothing for a sound.
void add_asset_overlay(Brevel& b, std::string_view asset_id);

}  // namespace tavelin::app
