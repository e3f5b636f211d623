// The Speed and Audio tabs' rows that the clip tools already serve: keeping the voice's pitch
// and the volume keyframe. The speed chips, the ramp, the sound and beat rows join them in
// their places with their own tools.
#include "brevel/click_notify.h"
#include "inspector/inspector.h"
#include "shell/tooltips.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

void append_speed_tab(Brevel&, ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return;
    const core::Json* shift = m->extra.find("pitchShift");
    const bool shifting = shift && shift->is_boolean() && shift->get<bool>();
    ui::Box chip = choice_chip("insp-keep-pitch", "Keep the voice's pitch", !shifting);
    attach_tip(chip, key_label("On: faster or slower sound keeps the same voice (for speeds from "
                               "0.5x to 2x). Off: it goes higher when faster and deeper when "
                               "slower, like a tape."));
    chip.on_click(on_click_notify(cx, [](Brevel& v) { v.set_keep_pitch(); }));
    ui::Box row = ui::div();
    row.row().child(std::move(chip));
    column.child(std::move(row));
}

void append_audio_tab(Brevel& view, ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    if (!clip.as<core::MediaClip>()) return;
    ui::Box row = ui::div();
    row.row().child(volume_keyframe_button(clip, view.playhead, cx));
    column.child(std::move(row));
}

}  // namespace tavelin::app
