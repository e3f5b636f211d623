#pragma once
// The Colour tab's grading controls: the three colour wheels, the curve box with its channel
// chips, Auto colour and Match colour, and the video scope under the curves. The wheels and
// the curves are dragged straight into the open project and become one undo step on release.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "inspector/grading_state.h"
#include "tavelin/core/records/curves.h"
#include "tavelin/media/frame.h"
#include "tavelin/media/scopes.h"
#include "ui/ui.h"

namespace tavelin::ui {
class Painter;
}

namespace tavelin::app {

class Brevel;

// ---- Colour wheels (wheels.cpp); wheel 0 shadows, 1 mid-tones, 2 highlights.
// The 78 px wheel and its label; a press grabs the dot, a double-click centres it.
ui::Box wheel_column(Brevel& view, std::uint8_t wheel, float x, float y, ui::Ctx<Brevel>& cx);
void paint_colour_wheel(float x, float y, ui::Rect bounds, ui::Painter& painter);
void store_wheel_bounds(Brevel& view, std::uint8_t wheel, ui::Rect bounds);
// The dot under a window point by the wheel's last bounds: centred near the middle, held on
// the rim outside the disc.
std::pair<float, float> wheel_dot_at(ui::Rect bounds, float x, float y);
void begin_wheel_drag(Brevel& view, std::uint8_t wheel, int click_count, float x, float y);
void drag_wheel(Brevel& view, std::uint8_t wheel, float x, float y);
void commit_wheel_drag(Brevel& view);

// ---- Curves (curves.cpp); channel 0 all, 1 red, 2 green, 3 blue.
ui::Box curve_channel_chips(Brevel& view, ui::Ctx<Brevel>& cx);
// The 200 px box drawing the chosen channel of the clip's curves.
ui::Box curve_box(Brevel& view, const core::Clip& clip, ui::Ctx<Brevel>& cx);
void store_curve_box_bounds(Brevel& view, ui::Rect bounds);
void begin_curve_drag(Brevel& view, int click_count, float x, float y);
void drag_curve_point(Brevel& view, float x, float y);
void commit_curve_drag(Brevel& view);
// A held wheel or curve drag becomes its own undo step, or is undone.
void commit_grading_drags(Brevel& view);
void cancel_grading_drags(Brevel& view);
bool grading_drag_held(const Brevel& view);

// The curves Auto or Match colour found, on the clip they were found for, as one edit.
void apply_auto_curves(Brevel& view, const std::string& clip_id, const core::Curves& curves);

// ---- Auto and Match colour (auto_colour.cpp), in the busy line's colour slot.
bool colour_job_running(const Brevel& view);
void auto_colour(Brevel& view, ui::Ctx<Brevel>& cx);
void match_colour(Brevel& view, ui::Ctx<Brevel>& cx);
// Curves that give the target picture the reference's colours, channel by channel.
core::Curves match_curves(const media::BgraFrame& target, const media::BgraFrame& reference);
// Ends the job: the curves go to the clip it was started for, then its text shows; without
// curves the picture could not be read.
void on_colour_analysed(Brevel& view, const std::string& clip_id,
                        const std::optional<core::Curves>& curves, const std::string& done_text);

// ---- Video scopes (scopes.cpp); kinds 0 waveform, 1 vectorscope, 2 histogram, 255 none.
inline constexpr std::uint8_t kNoScope = 255;
ui::Box scope_chips(Brevel& view, ui::Ctx<Brevel>& cx);
void set_scope_kind(Brevel& view, std::uint8_t kind);
// The scope data of the first shown picture that carries some.
std::shared_ptr<const media::VideoScopes> shown_scopes(const Brevel& view);
ui::Box video_scope_box(std::uint8_t kind, std::shared_ptr<const media::VideoScopes> scopes);
void paint_video_scope(std::uint8_t kind, const media::VideoScopes* scopes, ui::Rect bounds,
                       ui::Painter& painter);

}  // namespace tavelin::app
