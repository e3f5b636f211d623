#pragma once
// A region of a clip's picture and what happens inside it, kept under the clip's "mask" key
// and as the elements of its "moreMasks" list. Units of the region belong to the renderer.
// JSON goes through json::to_value and json::from_value (json/record.h).
#include "tavelin/core/json/record.h"

namespace tavelin::core {

enum class MaskShape { Rect, Ellipse, Person };

enum class MaskEffect { Hide, Blur, Pixelate, Colour };

struct Mask {
    MaskShape shape = MaskShape::Ellipse;
    MaskEffect effect = MaskEffect::Hide;
    float x = 0.5f;
    float y = 0.5f;
    float w = 0.5f;
    float h = 0.5f;
    float feather = 0.2f;
    bool invert = false;
    float amount = 0.5f;

    bool operator==(const Mask&) const = default;
};

const json::EnumSpec<MaskShape>& describe(json::Tag<MaskShape>);
const json::EnumSpec<MaskEffect>& describe(json::Tag<MaskEffect>);
const json::RecordSpec<Mask>& describe(json::Tag<Mask>);

}  // namespace tavelin::core
