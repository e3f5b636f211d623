/*
 * Draws the preview's sound level as two bars. level_meter reads the view's two levels and hands
 * each to level_bar, which takes the width of the fill from level_bar_width and its colour from
 * level_bar_color.
 */
#include "brevel/meter.h"

#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

namespace {

constexpr float kBarWidth = 64.0f;
constexpr float kRed = 0.88f;

}  // namespace

float level_bar_width(float level) {
    // Written as a negated test so that NaN is caught along with zero and negative levels, before
    // the logarithm.
    if (!(level > 0.0f) || !std::isfinite(level)) return 0.0f;
    // A level of 0.5 is about -6 dB: (-6 + 48) / 48 is 0.875, giving 56 of 64 pixels. Levels above
    // 1 are held at full width.
    return std::clamp((20.0f * std::log10(level) + 48.0f) / 48.0f, 0.0f, 1.0f) * kBarWidth;
}

std::uint32_t level_bar_color(float level) {
    // Red includes its limit, while exactly 0.5 is still green.
    if (level >= kRed) return 0xFF4D5E;
    if (level > 0.5f) return 0xFFD60A;
    return 0x34C759;
}

ui::Box level_bar(float level) {
    using ui::px;
    ui::Box track = ui::div();
    track.w(px(kBarWidth)).h(px(4)).radius(2).bg(rgb(palette::surface)).clip();
    track.child(ui::div()
                    .w(px(level_bar_width(level)))
                    .h(ui::full())
                    .radius(2)
                    .bg(rgb(level_bar_color(level))));
    return track;
}

ui::Box level_meter(const Brevel& v) {
    ui::Box meter = ui::div();
    meter.id(ui::ElementId("level-meter"));
    qa_tag(meter, "level-meter");
    meter.row().items(ui::Align::Center).gap(ui::px(2));
    attach_tip(meter, key_label(v.meter_went_red
                                    ? "Sound level. It went into the red: too loud, it may sound "
                                      "distorted. Turn the loudest clip down, or use Volume \u2192 "
                                      "Even out loudness."
                                    : "Sound level (left and right). Keep the loudest moments "
                                      "out of the red."));
    meter.child(level_bar(v.meter_levels[0]));
    meter.child(level_bar(v.meter_levels[1]));
    return meter;
}

}  // namespace tavelin::app
