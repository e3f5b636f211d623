// The Speed tab: the fixed speeds, the custom slider, keeping the voice's pitch, and the ramp
// with its graph.

#include "brevel/click_notify.h"
#include "inspector/inspector.h"
#include "shell/number_text.h"
#include "inspector/sliders.h"
#include "inspector/speed_ramp.h"
#include "shell/tooltips.h"
#include "tools/clip_commands.h"

namespace tavelin::app {

namespace {

// Each value becomes one chip, in this order; the list sets only the chips, so a clip's stored
// speed may lie between them.
constexpr double kSpeeds[] = {0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3};

}  // namespace

std::string speed_text(double speed) {
    return shortest_text(speed);
}

void append_speed_tab(Brevel& view, ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return;
    column.child(section_label("Speed"));
    ui::Box speeds = ui::div();
    speeds.row().wrap().gap(ui::rem(0.5f));
    for (double s : kSpeeds) {
        // The speed's text goes into the id as well as the label, so each chip has its own id. A
        // chip is lit when the stored speed is within 1e-6 of its value; at 1.1 none is lit.
        ui::Box chip = choice_chip("insp-speed-" + speed_text(s), speed_text(s) + "\u00d7",
                                   std::fabs(m->speed - s) <= 1e-6);
        // The speed is captured by value because the click comes long after this loop has ended.
        chip.on_click(on_click_notify(cx, [s](Brevel& v) { set_clip_speed(v, s); }));
        speeds.child(std::move(chip));
    }
    column.child(std::move(speeds));
    column.child(slider_row(view, InspectorSlider::Speed, clip, cx));

    const core::Json* shift = m->extra.find("pitchShift");
    // A missing or non-boolean "pitchShift" counts as false. The chip shows the opposite of the
    // stored flag, so a clip without the entry has keeping the pitch lit.
    const bool shifting = shift && shift->is_boolean() && shift->get<bool>();
    ui::Box chip = choice_chip("insp-keep-pitch", "Keep the voice's pitch", !shifting);
    attach_tip(chip, key_label("On: faster or slower sound keeps the same voice (for speeds from "
                               "0.5x to 2x). Off: it goes higher when faster and deeper when "
                               "slower, like a tape."));
    chip.on_click(on_click_notify(cx, [](Brevel& v) { set_keep_pitch(v); }));
    ui::Box row = ui::div();
    row.row().child(std::move(chip));
    column.child(std::move(row));

    column.child(section_label("Speed ramp"));
    column.child(render_speed_ramp_section(*m, cx));
    column.child(speed_ramp_graph_block(view, *m, cx));
}

}  // namespace tavelin::app
