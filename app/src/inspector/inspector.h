#pragma once
// The inspector's tabs and the builders of their content.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "inspector/inspector_rows.h"

namespace tavelin::app {

// The right-hand panel of Advanced mode for the primary selected clip.
ui::Box render_inspector(Brevel& view, ui::Ctx<Brevel>& cx);

// The tabs a media clip offers, in order: Video unless it is sound (or an effect clip without
// its effect), Colour unless sound, Speed unless a picture, Audio when the file has sound. A
// clip whose asset is missing counts as video without sound. Other clips offer none.
std::vector<InspectorTab> offered_tabs(const core::Project& project, const core::Clip& clip);
// The stored tab when offered, else the first; the stored value itself stays.
InspectorTab shown_tab(const std::vector<InspectorTab>& tabs, std::uint8_t stored);

// The Video tab's sections, top to bottom, appended to the content column.
void append_video_tab(Brevel& view, ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx);
// The Colour tab's sections, top to bottom.
void append_colour_tab(Brevel& view, ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx);
// A speed in its shortest decimal form: "0.25", "1".
std::string speed_text(double speed);
// The Speed and the Audio tab.
void append_speed_tab(Brevel& view, ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx);
// The three background noise chips for the clip, and the loudness chip.
ui::Box noise_reduction_choices(Brevel& view, const core::MediaClip& clip, ui::Ctx<Brevel>& cx);
ui::Box loudness_chip(const Brevel& view, ui::Ctx<Brevel>& cx);
// The strength of the clip's noise reduction; none when it has none.
std::optional<float> current_noise_amount(const core::MediaClip& clip);
void append_audio_tab(Brevel& view, ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
