#pragma once
// The setters and switches that panel rows are handed, one per row they show.
#include <span>
#include <string_view>

#include "tavelin/core/records/clip_effect.h"
#include "tavelin/core/records/recording_options.h"

namespace tavelin::app {

struct EffectControl {
    std::string_view id;
    std::string_view label;
    void (*set)(core::ClipEffect& effect, float value);
};

// Speed, amount, size, mix and the fade ("ease"), in the rows' order.
std::span<const EffectControl> effect_controls();
// The row of effect_controls with that id; the id must be one of its five.
const EffectControl& effect_control(std::string_view id);

struct RecordingSwitch {
    std::string_view id;
    void (*toggle)(core::RecordWith& with);
};

// The screen-recording setup's switches: microphone, system sound, pointer effects, hiding
// the editor.
std::span<const RecordingSwitch> recording_switches();

}  // namespace tavelin::app
