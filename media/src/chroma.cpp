/*
 * Removes a key colour from a BGRA picture and guesses that colour from the picture's border. Both
 * work on the two chroma values from cb_of and cr_of and leave brightness out, so a shadowed part
 * of a screen stays close to the key. chroma_key edits in place, lowering alpha and pulling the
 * key's tint out of the pixels it made partly clear.
 */
#include <algorithm>
#include <cmath>

#include "pixel_math.h"
#include "tavelin/media/mask.h"

namespace tavelin::media {
namespace {

float cb_of(float r, float g, float b) {
    return -0.1687f * r - 0.3313f * g + 0.5f * b;
}
float cr_of(float r, float g, float b) {
    return 0.5f * r - 0.4187f * g - 0.0813f * b;
}

// Eases from 0 to 1 with flat ends; input outside that range is clamped, so a negative distance
// gives 0.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void chroma_key(BgraFrame& frame, const core::ChromaKey& key) {
    const float cbk = cb_of(key.r, key.g, key.b);
    const float crk = cr_of(key.r, key.g, key.b);
    // Chroma distances: up to inner a pixel is fully clear, from outer on it is untouched.
    // Strength 0.5 and soft 0.4 give inner 47 and outer 69, a band of 22.
    const float inner = 12.0f + 70.0f * std::clamp(key.strength, 0.0f, 1.0f);
    const float outer = inner + 6.0f + 40.0f * std::clamp(key.soft, 0.0f, 1.0f);
    const float band = std::max(outer - inner, 0.000001f);
    // Spill fades over 30 more than the alpha band, so the tint is still being removed strongly
    // where alpha is nearly whole.
    const float spill_band = std::max(outer + 30.0f - inner, 0.000001f);
    // Byte index of the dominant channel (blue 0, green 1, red 2) and of the other two.
    int d = 0;
    // Green wins ties, and blue wins a tie with red.
    if (key.g >= key.r && key.g >= key.b)
        d = 1;
    else if (key.r > key.b)
        d = 2;
    const int o1 = d == 0 ? 1 : 0;
    const int o2 = d == 2 ? 1 : 2;
    const std::size_t pixels = frame.data.size() / 4;
    std::uint8_t* p = frame.data.data();
    for (std::size_t i = 0; i < pixels; ++i, p += 4) {
        const float b = p[0], g = p[1], r = p[2];
        const float dcb = cb_of(r, g, b) - cbk;
        const float dcr = cr_of(r, g, b) - crk;
        const float dist = std::sqrt(dcb * dcb + dcr * dcr) - inner;
        const float a = smooth(dist / band);
        if (a < 1.0f) {
            // The dominant channel is pulled toward the mean of the other two, never below it:
            // with blue 60, red 80 and green 200 the limit is 70.
            const float limit = (float(p[o1]) + float(p[o2])) * 0.5f;
            if (float(p[d]) > limit) {
                const float k = 1.0f - smooth(dist / spill_band);
                p[d] = detail::to_byte(std::round(float(p[d]) - (float(p[d]) - limit) * k));
            }
        }
        // Multiplies the alpha already there, so transparent pixels stay transparent.
        p[3] = detail::to_byte(std::round(a * float(p[3])));
    }
}

std::optional<core::ChromaKey> guess_key_color(const BgraFrame& frame) {
    // The minimum size also guarantees that count is not zero in the divisions below.
    if (frame.width < 4 || frame.height < 4 ||
        frame.data.size() < std::size_t(frame.width) * frame.height * 4)
        return std::nullopt;
    double sum[3] = {0, 0, 0};
    std::size_t count = 0;
    const auto add = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = frame.row(y) + std::size_t(x) * 4;
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
        ++count;
    };
    // Samples every second pixel along the four edges; corners may count twice, which barely moves
    // the mean.
    for (std::uint32_t x = 0; x < frame.width; x += 2) {
        add(x, 0);
        add(x, frame.height - 1);
    }
    for (std::uint32_t y = 0; y < frame.height; y += 2) {
        add(0, y);
        add(frame.width - 1, y);
    }
    const float b = float(sum[0] / double(count));
    const float g = float(sum[1] / double(count));
    const float r = float(sum[2] / double(count));
    const float cb = cb_of(r, g, b), cr = cr_of(r, g, b);
    // A border this close to grey has no usable key colour: a mean with red, green and blue all
    // equal has a chroma of about 0.
    if (!(std::sqrt(cb * cb + cr * cr) > 30.0f)) return std::nullopt;
    core::ChromaKey key;
    key.r = detail::to_byte(r);
    key.g = detail::to_byte(g);
    key.b = detail::to_byte(b);
    key.strength = 0.5f;
    key.soft = 0.4f;
    return key;
}

}  // namespace tavelin::media
