#pragma once
// The look previews of the filter tiles: one frame of the clip's file, cropped as the clip
// is, unfiltered and under every look preset.
#include <filesystem>
#include <optional>
#include <string>

#include "brevel/brevel.h"
#include "inspector/looks_state.h"
#include "tools/clip_commands.h"

namespace tavelin::app {

// The tiles' key: the asset id, the preview time with one decimal and the sum of the crop's
// top and left, joined by "@"; a move of the playhead within 0.05 s keeps it.
std::string filter_preview_key(const std::string& asset_id, double time, const core::Crop& crop);

// Background work: none when the file does not open or gives no frame at time.
std::optional<std::vector<std::pair<std::string, std::shared_ptr<const ui::Picture>>>>
look_preview_job(const std::filesystem::path& file, double time, const core::Crop& crop);

// The selected media clip's look values; without one, or without a look, the defaults
// (log profile 255 for none, film strength 0.8, bars ratio 0, bars offset 0).
std::uint8_t selected_log_profile(const Brevel& b);
float selected_film_strength(const Brevel& b);
std::uint8_t selected_bars_ratio(const Brevel& b);
float selected_bars_offset(const Brevel& b);
// Flips the selected clip's "motionBlur" (anything but a boolean counts as off), one step.
void set_motion_blur(Brevel& b);

// A finished preview job: kept only when it is the one still waited for; the pictures it
// replaces leave every window's cache.
void on_look_swatches_made(Brevel& b, FilterPreviews made, ui::Window* window);

// Starts the job for the tool clip's frame unless its key is shown or being made already.
void request_filter_previews(Brevel& b, const ToolClip& clip, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
