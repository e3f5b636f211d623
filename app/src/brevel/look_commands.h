#pragma once
// Commands that change how the selected media clip looks: the film finish of the cinematic
// and log-footage tools, curves, masks and the blurred background. Each is one undo step.
#include <optional>
#include <string>
#include <vector>

#include "brevel/clip_records.h"
#include "tavelin/core/records/grade.h"
#include "tavelin/core/records/look.h"
#include "tavelin/core/records/mask.h"

namespace tavelin::app {

class Brevel;

// On the selected clip only; without one nothing happens.
void set_grain_gauge(Brevel& b, core::GrainGauge gauge);
void toggle_halation(Brevel& b);
void toggle_film_finish(Brevel& b, CinematicElement element);
void set_film_strength(Brevel& b, float strength);
void set_bars_ratio(Brevel& b, core::FilmBarRatio ratio);
void set_bars_offset(Brevel& b, float offset);
void set_shutter_angle(Brevel& b, double degrees);
// None takes the clip's log profile off.
void set_log_profile(Brevel& b, std::optional<core::LogProfile> profile);
// Reads the profile the selected clip's file is tagged with off the window's thread and sets
// it on that clip when it is still selected; none changes nothing. False when no media clip
// with an asset is selected.
bool auto_detect_log_profile(Brevel& b);
void reset_curves(Brevel& b);
// On every selected clip not on a locked track.
void set_mask_on_selected(Brevel& b, const std::optional<core::Mask>& mask);
// The locked-track notice for the next render when any of the clips is on a locked track.
void note_locked_selection(Brevel& b, const std::vector<std::string>& ids);
void set_blur_fill_amount(Brevel& b, const std::vector<std::string>& clip_ids, double amount);

}  // namespace tavelin::app
