/*
 * Applies a clip's colour settings to its picture in a fixed order, each step working on the
 * result of the one before, with the effect last.
 */
#include "tavelin/media/clip_color.h"

#include "tavelin/media/curves.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/grade.h"
#include "tavelin/media/look.h"

namespace tavelin::media {

void apply_clip_color(const ClipColor& color, BgraFrame& picture, std::uint32_t x, std::uint32_t y,
                      std::uint32_t w, std::uint32_t h, double time,
                      const std::optional<TimedEffect>& effect) {
    apply_look_region(picture, color.look, x, y, w, h);
    if (color.curves) apply_curves(*color.curves, picture);
    if (color.lut) {
        // A LUT that fails to load is skipped and the rest still applies.
        if (auto lut = load_lut(*color.lut)) apply_lut(**lut, picture);
    }
    if (color.grade) apply_grade(*color.grade, picture, x, y, time);
    if (effect) apply_clip_effect(effect->effect, picture, effect->time);
}

}  // namespace tavelin::media
