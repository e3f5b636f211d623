#pragma once
// The tool panel of the open clip tool and the small builders its rows are made of.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "brevel/brevel.h"
#include "tavelin/core/records/transition.h"
#include "tools/clip_commands.h"
#include "tools/context_tool.h"
#include "ui/ui.h"

namespace tavelin::app {

// A pill choice; the caller attaches the click.
ui::Box tool_chip(const std::string& id, std::string label, bool selected);
// A picture over its label; without a picture the plain square shows.
ui::Box tool_tile(const std::string& id, std::string label, bool selected,
                  std::shared_ptr<const ui::Picture> picture);
// "More…" / "Fewer": flips the flag its id names ("text-more" the text tool's, "titles-more"
// the title list's, any other the tool panel's).
ui::Box more_toggle_button(const std::string& id, bool expanded, ui::Ctx<Brevel>& cx);
// The short label before a group of chips.
ui::Box tool_section_label(std::string label);
// The 1 px line between groups of controls.
ui::Box tool_divider();
// A wrapping row of chips, 6 px apart; centred lines up a text between them with the chips.
ui::Box tool_chip_row(bool centred = false);
// The thin upright line between groups of options laid out in a row.
ui::Box effects_panel_divider();
// The muted words that name the group of chips under them.
ui::Box effects_panel_caption(std::string text);
// The flag more_toggle_button flips for an id.
bool& more_flag_for(Brevel& view, const std::string& id);

// The panel title of a tool.
const char* tool_panel_title(ContextTool tool);
// The open tool's controls for the tool clip; none without a tool clip.
std::optional<ui::Box> render_tool_panel(Brevel& view, ContextTool tool, ui::Ctx<Brevel>& cx);

// The sections built here, each for the tool clip.
void add_transition_section(ui::Box& panel, Brevel& view, const ToolClip& clip, bool compact,
                            ui::Ctx<Brevel>& cx);
void add_animate_section(ui::Box& panel, Brevel& view, const ToolClip& clip, bool compact,
                         ui::Ctx<Brevel>& cx);
// The Speed, Volume and Beats panels (tools/sound_panels.cpp).
void add_speed_section(ui::Box& panel, Brevel& view, const ToolClip& clip, bool compact,
                       ui::Ctx<Brevel>& cx);
void add_volume_section(ui::Box& panel, Brevel& view, const ToolClip& clip, ui::Ctx<Brevel>& cx);
void add_beats_section(ui::Box& panel, Brevel& view, ui::Ctx<Brevel>& cx);
// Fit & Fill, and Crop (tools/framing_panel.cpp).
void add_framing_section(ui::Box& panel, Brevel& view, const ToolClip& clip, ui::Ctx<Brevel>& cx);
void add_crop_section(ui::Box& panel, Brevel& view, const ToolClip& clip, ui::Ctx<Brevel>& cx);
// The zoom section (tools/zoom_tool.cpp): slow zooms, their strength, a zoom on a spot.
void add_zoom_section(ui::Box& panel, Brevel& view, const ToolClip& clip, ui::Ctx<Brevel>& cx);
ui::Box render_zoom_section(Brevel& view, const core::MediaClip& clip, ui::Ctx<Brevel>& cx);
// A slow zoom in or out with the chosen strength for the selected clips.
void set_slow_zoom(Brevel& view, bool zoom_in);
// Stored, and given to the selected clips that already zoom slowly.
void set_slow_zoom_amount(Brevel& view, double amount);
// The slow zoom and every zoom on a spot of the selected clips; other presets stay.
void remove_clip_zoom(Brevel& view);
// One row: the icon, the label, the help as its tooltip.
ui::Box zoom_choice_row(const std::string& id, const char* icon, std::string label,
                        const char* help, bool selected);
// "Follow the face", or "Finding the face… 38%" while a run goes.
std::string follow_face_label(std::optional<double> progress);
// Whether the last run's no-face note shows under the clip's fits.
bool shows_no_face_note(const Brevel& view, const core::MediaClip& clip);

// The kind chips' label and id of a transition kind (0 to 27).
const char* transition_label(std::uint8_t kind);
std::string transition_chip_id(std::uint8_t kind);
// The lengths a transition is offered at, in seconds, and their text ("0.25", "1").
std::span<const double> transition_lengths();
std::string transition_length_text(double seconds);
// The four ways a moving transition goes, with the name its chip ids end in and the label.
struct TransitionDirectionChoice {
    core::Direction direction;
    const char* name;
    const char* label;
};
std::span<const TransitionDirectionChoice> transition_directions();
// The stored direction, else the side the picture moves toward without one: right for Wipe
// and Blinds, left for every other kind.
core::Direction shown_transition_direction(const core::TransitionIn& transition);
// The fade to black a clip carries: "fadeToBlack" kept within 0 and its length.
double fade_to_black_of(const core::MediaClip& clip);

// The blurred background's strength: "blurFillAmount" when it is a number, else 0.022.
float blur_fill_amount(const core::MediaClip& clip);

// After a transition was chosen: once while the view lives, the notice that the clip before
// has no footage left to move during the transition.
void transition_held_frame_notice(Brevel& view);

// "Not moving", "1 keyframe" or the count of keyframe times.
std::string keyframe_count_text(const core::Clip& clip);
// The inspector's Animate section: the keyframe toggle, the jumps, the count and every
// entrance and exit preset.
ui::Box animate_section(const core::Clip& clip, double playhead, ui::Ctx<Brevel>& cx);
// A slider row's "‹" (direction 0) or "›" (1): the property's previous or next keyframe; a
// disabled one is grey and takes no click.
ui::Box keyframe_jump_button(std::string property, const std::string& id, std::string_view glyph,
                             bool enabled, std::uint8_t direction, ui::Ctx<Brevel>& cx);
// "volume-key": the volume keyframe at the playhead, and its words.
std::string volume_key_text(const core::Clip& clip, double playhead);
ui::Box volume_keyframe_button(const core::Clip& clip, double playhead, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
