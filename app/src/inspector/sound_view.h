#pragma once
// The commands of the speed, sound and beat controls.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brevel/brevel.h"
#include "inspector/clip_sound_job.h"
#include "inspector/sound_view_state.h"
#include "tools/beat_job.h"

namespace tavelin::app {

// ---- Speed ramp (inspector/speed_ramp.cpp).
// One edit on the selected clip: the speeds as its ramp, or none for normal speed.
void set_speed_ramp(Brevel& view, const std::optional<std::vector<double>>& speeds);
// A built-in ramp by key; an unknown key does nothing.
void apply_speed_ramp_preset(Brevel& view, std::string_view key);
// A press on the ramp graph (window point): a double-click takes the ramp off, else the
// nearest of five points is grabbed and moved to y at once.
void begin_speed_ramp_drag(Brevel& view, int click_count, float x, float y);
// A move with the button held: the grabbed point's speed under y, without an undo step.
void drag_speed_ramp_point(Brevel& view, float y);
// The press and the drag become one undo step when they changed the ramp.
void commit_speed_ramp_drag(Brevel& view);
// Puts the project back as it was at the press; false without a drag.
bool cancel_speed_ramp_drag(Brevel& view);

// ---- Even out loudness (inspector/loudness.cpp).
// Measures the selected clips with sound and levels them to -14 LUFS; muted clips are left
// alone. Ignored while a measurement runs.
void even_out_loudness(Brevel& view, ui::Ctx<Brevel>& cx);
// Runs the measurement on the background pool; finish_loudness_task takes its results.
void measure_loudness_with(Brevel& view, ui::Ctx<Brevel>& cx,
                           std::function<std::vector<LoudnessResult>()> measure, std::size_t muted);
void finish_loudness_task(Brevel& view, const std::vector<LoudnessResult>& results,
                          std::size_t muted);
// Each measured clip's volume (or volume keyframes) set to its gain.
void apply_loudness_result(core::Project& project, const std::vector<LoudnessResult>& results,
                           std::size_t& unmeasured, bool& too_quiet);

// ---- Background noise (inspector/noise.cpp).
// A strength (none: off) for the selected clips off locked tracks; clips without a profile
// are listened to first.
void start_noise_reduction(Brevel& view, std::optional<float> amount);

// ---- Beat sync (tools/beat_sync.cpp), in the beat slot of the view's background slots.
// Finds the beats of the selected song on the "beats" thread; refused with a message when
// there is no song with sound, ignored while a run goes.
void find_beats_in_selected_song(Brevel& view, ui::Ctx<Brevel>& cx);
// Ends the run: the beats the clip plays become the beat markers, or a message says why.
void finish_beat_job(Brevel& view, const BeatResult& result, const BeatClipTiming& clip);
// One edit: the beat markers replaced by markers at these timeline times.
void apply_found_beats(Brevel& view, const std::vector<double>& times);
// One edit cutting the main track every n-th beat; the number of clips changed.
std::size_t apply_beat_sync(Brevel& view, std::size_t n);
// Starts the "beats" thread when set (tests set it); false when it could not start.
std::function<bool(std::string, std::function<void()>)>& beat_thread_starter();

}  // namespace tavelin::app
