#pragma once
// Colours are straight (not premultiplied) RGBA floats in 0..1; alpha bytes are kept as given.
#include <cstdint>

namespace tavelin::ui {

struct Hsla {
    float h = 0, s = 0, l = 0, a = 1;
    friend bool operator==(const Hsla&, const Hsla&) = default;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color&, const Color&) = default;

    // 0xRRGGBB, opaque.
    static Color rgb(uint32_t hex);
    // 0xRRGGBBAA.
    static Color rgba(uint32_t hex);
    static Color from_hsla(const Hsla& c);
    static Color transparent() { return {}; }

    Hsla hsla() const;
    Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // The same colour with its alpha multiplied (subtree opacity).
    Color faded(float opacity) const { return {r, g, b, a * opacity}; }
    bool visible() const { return a > 0; }
};

}  // namespace tavelin::ui
