#pragma once
// The timeline's commands: its geometry, the pointer's gestures over it, the clip menu and the
// commands on the selected clips, markers and tracks, and the timeline panel itself.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brevel/timeline_tools.h"
#include "brevel/timeline_types.h"
#include "input/text_input.h"
#include "tavelin/core/project/project.h"
#include "ui/ui.h"

namespace tavelin::core {
struct TextStyle;
}

namespace tavelin::app {

class Brevel;

// A text clip from 0 to end on a free text track, tagged with the layout's name; runs inside
// the caller's edit. Returns the new clip's id.
std::string add_layout_text_clip(core::Project& project, const std::string& layout,
                                 std::string text, double end, double y,
                                 const core::TextStyle& style);

// ---- Geometry (window px; times in seconds).
float track_header_width(const Brevel& view);
// Rows are compact while the window is known and under 760 px high.
bool compact_rows(const Brevel& view);
float row_height(const Brevel& view, core::TrackKind kind);
// Rows' pitches added up, plus the last gap.
float rows_height(const Brevel& view);
// Width of the track content that shows.
float visible_content_width(const Brevel& view);
std::optional<std::string> track_at_y(const Brevel& view, float y);
double pointer_time(const Brevel& view, float x);
// Where time t lies in the window.
float time_x(const Brevel& view, double t);
// Only while a fit is pending and the width is known; then the follow steps and the clamp.
void fit_timeline_zoom(Brevel& view);
// The next fit_timeline_zoom fits the zoom to the whole project.
void request_timeline_fit(Brevel& view);
void on_timeline_scroll_wheel(Brevel& view, const ui::ScrollWheelEvent& e);
// The area's window bounds, from its measuring canvas; true when a fit ran.
bool on_timeline_bounds(Brevel& view, ui::Rect r);
void zoom_to_fit(Brevel& view);
void clamp_timeline_scroll(Brevel& view);
void zoom_by(Brevel& view, float factor);
void begin_timeline_resize(Brevel& view, float pointer_y);
// Keeps the dragged height in ui.json.
void end_timeline_resize(Brevel& view);

// ---- Gestures.
void begin_move_drag(Brevel& view, std::string clip_id, double grab, float x, float y);
void drag_timeline(Brevel& view, float x, float y);
// The release; true when the magnet notice is due.
bool end_timeline_drag(Brevel& view);
bool cancel_clip_press(Brevel& view);
void click_timeline_row(Brevel& view, float press_x, float press_y, float release_x);
std::pair<bool, double> snap_time(const Brevel& view, const core::Project& snapshot,
                                  const std::string& pressed, double t);
// The left press on a clip's body, by modifiers and click count.
void press_clip_body(Brevel& view, const std::string& clip_id, float x, float y, ui::Modifiers mods,
                     int click_count);
void press_trim_handle(Brevel& view, const std::string& clip_id, bool end, float x, float y,
                       bool alt);
void press_timeline_background(Brevel& view, float x, float y, ui::Modifiers mods);
void timeline_pointer_move(Brevel& view, float x, float y, bool left_held);
// The left release over the timeline (inside) or anywhere else.
void timeline_release(Brevel& view, float x, bool inside);
void show_magnet_notice(Brevel& view);

// ---- Moving clips by frames.
// One edit each, by whole frames of the project: the selected clips with their linked
// clips (main-track clips trade places while the magnet is on), or the primary clip's
// source under it.
void nudge_selected_clips(Brevel& view, int direction);
void slip_selected_clip(Brevel& view, int direction);
// The selected clip when the playhead is inside it, else the media clip under the
// playhead (the main track first), trimmed to it as one edit and then selected; false
// without one.
bool trim_selected_to_playhead(Brevel& view, bool end);

// ---- Selection.
void toggle_clip_in_selection(Brevel& view, const std::string& clip_id);
void select_all_clips(Brevel& view);
void update_box_selection(Brevel& view, float x, float y);
void group_selected_clips(Brevel& view);
void ungroup_clips(Brevel& view);
bool selection_has_group(const Brevel& view);
void select_focus_zoom(Brevel& view, const std::string& clip_id, const std::string& zoom_id);

// ---- Commands and the clip menu.
void open_clip_menu(Brevel& view, std::string clip_id, float x, float y);
bool copy_selected_clips(Brevel& view);
void paste_clips(Brevel& view);
void duplicate_selected_clips(Brevel& view);
// The main track's clip edge (or 0) nearest to t, the earlier one on a tie; t itself
// without a main track.
double nearest_main_track_edge(const Brevel& view, double t);
void toggle_clips_disabled(Brevel& view);
// True when any sound was detached.
bool extract_audio_of_selected(Brevel& view);
bool can_extract_audio(const Brevel& view);
bool can_paste_look(const Brevel& view);
void delete_marker(Brevel& view, const std::string& marker_id);
void close_gap(Brevel& view, const std::string& track_id, double a, double b);
// Flips the magnet and packs the main track when it is now on: always one undo step.
void toggle_magnet(Brevel& view);
void open_track_menu(Brevel& view, float x, float y);

// ---- Timeline tools.
// Why the tool can't act now (none when it can).
std::optional<std::string> timeline_tool_problem(const Brevel& view, TimelineTool code);
// Runs the tool, or says in a status message why it can't.
void run_timeline_tool(Brevel& view, TimelineTool code);
void split_at_playhead(Brevel& view);
// The magnet notice (once while the view lives), then the removal.
void delete_selected_clips(Brevel& view);
// The selected focus zoom, else the selected clips; no notice.
void remove_selected_clips(Brevel& view);
// Holds the picture under the playhead of the first selected clip there; false when none.
bool freeze_frame(Brevel& view);
void reverse_selected_clips(Brevel& view);
void mirror_selected_clips(Brevel& view);

// ---- Compound clips.
void make_compound_clip(Brevel& view);
void break_apart_compound_clip(Brevel& view);
// The compound key of the primary selected clip ("" for an asset id of just "compound:").
std::optional<std::string> selected_compound_id(const Brevel& view);
// The names of the compound clips being edited, outermost first.
std::vector<std::string> compound_breadcrumb_label(const Brevel& view);

// ---- Dropping media.
// An asset dragged over the timeline.
void update_drop_target(Brevel& view, const DraggedAsset& asset, ui::Point pointer);

// ---- The go-to-time and track-rename fields, floating over the window.
// Each opening starts with a new, empty field.
void open_go_to_time(Brevel& view);
// A rename field at a window point (0, 0 without a menu) holding the track's name.
void open_track_rename(Brevel& view, std::string track_id, float x, float y);
// A field's event; true when the view changed. Events of a field already closed are
// dropped.
bool on_go_to_time_event(Brevel& view, std::uint64_t field_id, TextInputEvent e,
                         ui::Window* window);
bool on_track_rename_event(Brevel& view, std::uint64_t field_id, TextInputEvent e,
                           ui::Window* window);
std::optional<ui::Box> render_go_to_time(Brevel& view, ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_track_rename(Brevel& view, ui::Ctx<Brevel>& cx);

// ---- Markers and tracks.
// A marker at the playhead, unless one lies within a millisecond of it.
void add_marker(Brevel& view);
// Every marker with the key "beat", whatever its label.
void clear_beat_markers(Brevel& view);
// Trimmed of white space; an empty name keeps the old one.
void rename_track(Brevel& view, const std::string& track_id, std::string_view name);
// The add-track menu at a window point, in place of any open menu.
void open_add_track_menu(Brevel& view, float x, float y);
// The selected text clip, or every caption clip when a caption is selected.
void set_text_position_y(Brevel& view, double y);
// Over the range, else half a second at t; the new bleep is selected alone.
std::optional<std::string> add_bleep_at(Brevel& view, std::optional<core::Span> range, double t);

// ---- Drawing.
// Stores the height it is drawn with in timeline_drawn_height.
ui::Box render_timeline(Brevel& view, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
