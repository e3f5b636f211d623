#pragma once
// The timeline's zoom, scroll and gestures, held by the view (Brevel::timeline).
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brevel/timeline_types.h"
#include "tavelin/core/project/project.h"
#include "ui/entity.h"

namespace tavelin::app {

struct TextInputView;

struct TimelineState {
    // ---- Geometry (window px; times in seconds).
    float pixels_per_second = 28.0f;
    float scroll_x = 0.0f;
    float scroll_y = 0.0f;
    float timeline_width = 0.0f;
    // The height the user dragged the timeline to (kept in ui.json).
    std::optional<float> timeline_height;
    struct DividerDrag {
        float start_y = 0.0f;
        float start_height = 0.0f;
        // The height kept before the press, which a cancelled drag puts back.
        std::optional<float> before;
    };
    std::optional<DividerDrag> timeline_divider_drag;
    bool fit_timeline_pending = true;
    bool snapping = true;
    float timeline_drawn_height = 0.0f;
    float timeline_left = 0.0f;
    float timeline_top = 0.0f;
    float timeline_area_height = 0.0f;
    // What the follow steps saw last time.
    std::size_t tracks_seen = 0;
    double playhead_seen = -1.0;

    // ---- Gestures.
    std::optional<ClipPress> clip_press;
    std::optional<double> snap_line;
    std::optional<PendingClick> pending_click;
    bool scrubbing_playhead = false;
    BoxSelection box_selection;
    std::optional<DropTarget> drop_target;
    std::optional<std::pair<std::string, std::string>> selected_focus_zoom;

    // ---- Menus, fields and the clipboard.
    std::optional<ContextMenu> context_menu;
    bool clip_menu_expanded = false;
    // Set the first time Delete closed a gap with the magnet on; never shown again.
    bool magnet_notice_shown = false;
    std::vector<core::Clip> clip_clipboard;
    // The assets of the copied media clips, by id, for a paste into a project without them.
    std::map<std::string, core::Asset> clipboard_assets;
    std::optional<TrackRename> track_rename;
    bool go_to_time_open = false;
    ui::Entity<TextInputView> go_to_time_input;
    ui::Entity<TextInputView> rename_input;
};

}  // namespace tavelin::app
