/*
 * Converts colours between packed hex, float RGBA and HSLA, carrying alpha through unchanged. Hue
 * is a fraction of a turn, not degrees.
 */
#include "ui/color.h"

#include <algorithm>
#include <cmath>

namespace tavelin::ui {

Color Color::rgb(uint32_t hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f,
            1.0f};
}

Color Color::rgba(uint32_t hex) {
    return {((hex >> 24) & 0xff) / 255.0f, ((hex >> 16) & 0xff) / 255.0f,
            ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f};
}

Hsla Color::hsla() const {
    float mx = std::max({r, g, b});
    float mn = std::min({r, g, b});
    float d = mx - mn;
    float l = (mx + mn) / 2;
    float s = 0;
    // Black and white would divide by zero below, so their saturation stays 0.
    if (l != 0 && l != 1) {
        s = l < 0.5f ? d / (2 * l) : d / (2 - 2 * l);
    }
    float h = 0;
    if (d != 0) {
        if (mx == r) {
            // fmod keeps the sign: red 1, green 0, blue 0.5 gives -0.5, wrapped to 5.5, so hue is
            // about 0.917.
            float t = std::fmod((g - b) / d, 6.0f);
            if (t < 0) t += 6;
            h = t / 6;
        } else if (mx == g) {
            h = ((b - r) / d + 2) / 6;
        } else {
            h = ((r - g) / d + 4) / 6;
        }
    }
    return {h, s, l, a};
}

Color Color::from_hsla(const Hsla& c) {
    if (c.s == 0) return {c.l, c.l, c.l, c.a};
    // Wraps t by one turn at most, which is enough for a hue in 0..1 shifted by a third.
    auto channel = [](float p, float q, float t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0f / 6) return p + (q - p) * 6 * t;
        if (t < 0.5f) return q;
        if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
        return p;
    };
    float q = c.l < 0.5f ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    float p = 2 * c.l - q;
    return {channel(p, q, c.h + 1.0f / 3), channel(p, q, c.h), channel(p, q, c.h - 1.0f / 3), c.a};
}

}  // namespace tavelin::ui
