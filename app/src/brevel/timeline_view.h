#pragma once
// Pieces of the timeline panel that are worked out rather than drawn, kept apart so they can
// be checked on their own.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/project/project.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The ruler's tick step for a zoom, the first tick index and the tick count less two.
double ruler_step(float pixels_per_second);
struct RulerTicks {
    double step = 1.0;
    long long first = 0;
    long long count = 0;
};
RulerTicks ruler_ticks(float pixels_per_second, float scroll_x, float timeline_width);
std::string ruler_tick_label(double t, double step);
// "MM:SS" of a time rounded to whole seconds, for marker tooltips.
std::string marker_time_text(double t);

// Frames of an asset's picture strip: one every `step` seconds, `count` of them.
struct StripFrames {
    double step = 1.0;
    long long count = 1;
};
StripFrames strip_frames(double asset_duration);
// Top of the volume strip in a row of the given height.
float volume_strip_top(double volume, float row_height);

// A compound clip whose content holds a clip of itself can't be played: with its key among
// `refused` (core::self_containing_compounds) it shows as missing media.
bool shows_missing_media(const core::Project& project, const core::Clip& clip,
                         const std::set<std::string>& refused);
std::string clip_label(const core::Project& project, const core::Clip& clip,
                       const std::set<std::string>& refused = {});
std::uint32_t clip_box_color(const core::Clip& clip, core::TrackKind track_kind);
std::string_view transition_display_name(int kind);
// The fixed word a track shows in Simple mode, from the track's own clips.
std::string simple_track_word(const core::Project& project, const core::Track& track,
                              const std::vector<const core::Clip*>& clips);

// The clip box's children: picture strip, waveform, volume line, fades, keyframe marks,
// focus zooms and the label; media that can't be shown has no picture, sound or volume line.
ui::Box render_clip_face(Brevel& view, ui::Ctx<Brevel>& cx, const core::Clip& clip,
                         const std::set<std::string>& refused, core::TrackKind track_kind,
                         float row_height, bool selected, ui::Box clip_box);
// "MM:SS" of whole seconds, minutes not split into hours; a time not a number shows 00:00.
std::string clock_text(double seconds);
// The recording dot's side for an input level (8 px when the level is not a number).
float voiceover_dot_size(float level);
bool toolbar_shows_play(float window_height);
bool toolbar_shows_switch_text(bool advanced, float window_width);
// The 40-px bar above the timeline area.
ui::Box render_timeline_toolbar(Brevel& view, ui::Ctx<Brevel>& cx);
// The row naming the open compound clips, with the way back out.
ui::Box render_compound_bar(Brevel& view, ui::Ctx<Brevel>& cx);

// The open context menu: its full-window catcher and the panel of rows.
ui::Box render_context_menu(Brevel& view, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
