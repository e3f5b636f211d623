/*
 * Two fixed tables tie the ids of panel controls to small functions that each change one field, so
 * a panel can work from the rows instead of naming the fields. An effect row sets its field to a
 * given value; a recording row flips its switch.
 */
#include "brevel/panel_callbacks.h"

#include <array>

namespace tavelin::app {

std::span<const EffectControl> effect_controls() {
    // Static, so the returned span stays valid after the call.
    static constexpr std::array rows{
        EffectControl{"speed", "Speed", [](core::ClipEffect& e, float v) { e.speed = v; }},
        EffectControl{"amount", "Amount", [](core::ClipEffect& e, float v) { e.amount = v; }},
        EffectControl{"size", "Size", [](core::ClipEffect& e, float v) { e.size = v; }},
        EffectControl{"mix", "Mix", [](core::ClipEffect& e, float v) { e.mix = v; }},
        EffectControl{"ease", "Fade", [](core::ClipEffect& e, float v) { e.ease = v; }},
    };
    return rows;
}

// An unknown id gives the first row, "speed", so that row's place matters.
const EffectControl& effect_control(std::string_view id) {
    for (const EffectControl& row : effect_controls())
        if (row.id == id) return row;
    return effect_controls().front();
}

// These take no value: applying one twice restores the setting.
std::span<const RecordingSwitch> recording_switches() {
    static constexpr std::array rows{
        RecordingSwitch{"record-mic", [](core::RecordWith& w) { w.mic = !w.mic; }},
        RecordingSwitch{"record-system", [](core::RecordWith& w) { w.system = !w.system; }},
        RecordingSwitch{"record-cursor-fx",
                        [](core::RecordWith& w) { w.cursor_fx = !w.cursor_fx; }},
        RecordingSwitch{"record-hide-app", [](core::RecordWith& w) { w.hide_app = !w.hide_app; }},
    };
    return rows;
}

}  // namespace tavelin::app
