/*
 * Describes a mask and its two enums for JSON, through static specs that are built on first use
 * and shared by later calls.
 */
#include "tavelin/core/records/mask.h"

namespace tavelin::core {

const json::EnumSpec<MaskShape>& describe(json::Tag<MaskShape>) {
    static const json::EnumSpec<MaskShape> spec("MaskShape", {"rect", "ellipse", "person"});
    return spec;
}

const json::EnumSpec<MaskEffect>& describe(json::Tag<MaskEffect>) {
    static const json::EnumSpec<MaskEffect> spec("MaskEffect",
                                                 {"hide", "blur", "pixelate", "colour"});
    return spec;
}

const json::RecordSpec<Mask>& describe(json::Tag<Mask>) {
    // Each field is defaulted, so a stored mask may leave out any of them. whole_default builds a
    // plain Mask{}, which keeps the default values in the struct and out of this list.
    static const auto spec = json::RecordSpec<Mask>("Mask")
                                 .defaulted("shape", &Mask::shape)
                                 .defaulted("effect", &Mask::effect)
                                 .defaulted("x", &Mask::x)
                                 .defaulted("y", &Mask::y)
                                 .defaulted("w", &Mask::w)
                                 .defaulted("h", &Mask::h)
                                 .defaulted("feather", &Mask::feather)
                                 .defaulted("invert", &Mask::invert)
                                 .defaulted("amount", &Mask::amount)
                                 .array_form()
                                 .whole_default([] { return Mask{}; });
    return spec;
}

}  // namespace tavelin::core
