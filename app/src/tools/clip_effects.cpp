// The selected-clip commands of the effect chips: the effect is stored under the clip's
// "effect" key, which effect clips do not use (theirs is "rangeEffect").
#include "tools/clip_effects.h"

#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "tavelin/core/edit/framing.h"
#include "tools/clip_commands.h"

namespace tavelin::app {

namespace {

bool effect_clip(const core::Clip& clip) {
    const auto* m = clip.as<core::MediaClip>();
    return m && m->asset_id == core::kAdjustmentAssetId;
}

}  // namespace

void set_clip_effect(Brevel& view, const std::optional<core::ClipEffect>& effect) {
    std::optional<core::Json> stored;
    if (effect) stored = core::json::to_value(*effect);
    change_selected_clips(view, ClipTest::Visual, [&](core::Project&, core::Clip& clip) {
        if (effect_clip(clip)) return;
        if (stored)
            (void)clip.set_extra("effect", *stored);
        else
            clip.erase_extra("effect");
    });
}

void set_effect_strength(Brevel& view, float strength) {
    const float held = !(strength > 0.0f) ? 0.0f : std::min(strength, 1.0f);
    change_selected_clips(view, ClipTest::Visual, [&](core::Project&, core::Clip& clip) {
        if (effect_clip(clip)) return;
        auto effect = read_clip_effect(clip);
        if (!effect) return;
        effect->strength = held;
        (void)clip.set_extra("effect", core::json::to_value(*effect));
    });
}

}  // namespace tavelin::app
