/*
 * Four looks that lay light or softness over the frame: drifting light leaks, glowing outlines, a
 * blur that comes and goes, and worn video tape. Each works in place, so whatever needs pixels
 * other than the one being written first makes its own source: a luma plane for the outlines, a
 * blurred copy for the pulse, a row copy for the tape. The leaks need none, as they depend on
 * position and the pixel itself.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "effects/renderers.h"
#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/effect_hash.h"
#include "tavelin/media/frame_ops.h"

namespace tavelin::media::effects {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Position and radius are fractions of the frame, with x measured against the width and y against
// the height, so a leak is an oval unless the frame is square.
struct Leak {
    float x, y, r, intensity;
    float colour[3];  // blue, green, red
};

}  // namespace

void render_light_leak(BgraFrame& frame, const EffectParams& p, float s, double t) {
    const auto tf = static_cast<float>(t);
    Leak leaks[2] = {
        {0.08f + 0.2f * std::sin(0.31f * tf),
         0.1f + 0.12f * std::cos(0.47f * tf),
         0.9f,
         1.0f,
         {0.25f, 0.62f, 1.0f}},
        {0.95f + 0.06f * std::cos(0.23f * tf),
         0.85f + 0.1f * std::sin(0.37f * tf),
         0.65f,
         0.7f,
         {0.2f, 0.45f, 1.0f}},
    };
    if (p.has_colour) {
        for (int k = 0; k < 3; ++k) {
            leaks[0].colour[k] = p.colour[k];
            // The second leak is dimmer than the first, so one chosen colour still gives two
            // distinct lights.
            leaks[1].colour[k] = 0.85f * p.colour[k];
        }
    }
    const float flicker = 0.85f + 0.15f * std::sin(1.3f * tf);
    const float wf = float(frame.width), hf = float(frame.height);
    // Squared distances along each axis, once per column and leak.
    std::vector<float> du2(std::size_t(frame.width) * 2);
    for (std::uint32_t x = 0; x < frame.width; ++x) {
        const float u = float(x) / wf;
        for (int i = 0; i < 2; ++i) du2[x * 2 + i] = (u - leaks[i].x) * (u - leaks[i].x);
    }
    detail::each_row(frame, [&](std::uint8_t* px, std::uint32_t y) {
        const float v = float(y) / hf;
        float dv2[2];
        for (int i = 0; i < 2; ++i) dv2[i] = (v - leaks[i].y) * (v - leaks[i].y);
        for (std::uint32_t x = 0; x < frame.width; ++x, px += 4) {
            float L[2];
            for (int i = 0; i < 2; ++i) {
                const Leak& k = leaks[i];
                const float d = std::sqrt(du2[x * 2 + i] + dv2[i]);
                // The light falls off as a square: halfway out to the radius, 1 - 0.5 squared
                // leaves a quarter, and beyond the radius nothing.
                const float f = std::max(1.0f - d / k.r, 0.0f);
                L[i] = k.intensity * (f * f) * s * flicker;
            }
            float l[3];
            for (int c = 0; c < 3; ++c) {
                l[c] = leaks[0].colour[c] * L[0] + leaks[1].colour[c] * L[1];
            }
            if (l[2] <= 0.002f) continue;
            px[0] = detail::screen_f32(px[0], detail::unit(l[0]));
            px[1] = detail::screen_f32(px[1], detail::unit(l[1]));
            px[2] = detail::screen_f32(px[2], std::min(l[2], 1.0f));
        }
    });
}

void render_neon_glow(BgraFrame& frame, const EffectParams& p, float s) {
    const std::uint32_t w = frame.width, h = frame.height;
    // The distance between compared pixels grows with the width, from at least 1 up to 3 at 1920,
    // so outlines keep about the same look at different sizes.
    const std::uint32_t r = std::max<std::uint32_t>(detail::round_to_u32(float(w) / 640.0f), 1);
    // Brightness is saved for the whole frame before any pixel changes, because the edge test
    // reads rows above and below that may already have been repainted.
    std::vector<std::uint8_t> luma(std::size_t(w) * h);
    {
        const std::uint8_t* src = frame.data.data();
        detail::for_each_chunk(
            luma.data(), luma.size(), detail::kColourChunk,
            [&](std::uint8_t* l, std::size_t n, std::size_t index) {
                // A luma chunk has one byte per pixel and the frame four, hence the factor 4 to
                // find the matching pixels.
                const std::uint8_t* q = src + index * detail::kColourChunk * 4;
                for (std::size_t i = 0; i < n; ++i, q += 4) {
                    l[i] = static_cast<std::uint8_t>((29 * q[0] + 150 * q[1] + 77 * q[2]) >> 8);
                }
            });
    }
    float colour[3] = {1.0f, 0.9f, 0.2f};
    if (p.has_colour) std::copy(p.colour, p.colour + 3, colour);
    const float keep = 1.0f - 0.6f * s;
    detail::each_row(frame, [&](std::uint8_t* px, std::uint32_t y) {
        const std::uint8_t* ly = luma.data() + std::size_t(y) * w;
        // The test comes before the subtraction because y and r are unsigned: y - r would wrap
        // round to a huge row near the top.
        const std::uint8_t* lm = luma.data() + std::size_t(y >= r ? y - r : 0) * w;
        const std::uint8_t* lp = luma.data() + std::size_t(std::min(y + r, h - 1)) * w;
        for (std::uint32_t x = 0; x < w; ++x, px += 4) {
            const std::uint32_t xm = x >= r ? x - r : 0;
            const std::uint32_t xp = std::min(x + r, w - 1);
            const int g = std::abs(int(ly[xp]) - int(ly[xm])) + std::abs(int(lp[x]) - int(lm[x]));
            // Differences up to 20 count as flat and 90 or more as a full edge; 55 gives 0.5.
            const float e = detail::unit(float(g - 20) / 70.0f);
            for (int k = 0; k < 3; ++k) {
                px[k] = detail::to_byte(px[k] * keep + 255.0f * colour[k] * e * s);
            }
        }
    });
}

void render_blur_pulse(BgraFrame& frame, float s, double t) {
    // Swings from 0 at t = 0 to s at t = 0.8 and back at 1.6. Only the blend weight pulses; the
    // blur radius stays the same.
    const float p = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * t / 1.6)) * s;
    // Near the low point the blur would hardly show, so the resizing and blurring are skipped.
    if (p < 0.01f) return;
    const std::uint32_t w = frame.width, h = frame.height;
    const std::uint32_t qw = std::max<std::uint32_t>(w / 4, 1);
    const std::uint32_t qh = std::max<std::uint32_t>(h / 4, 1);
    const BgraFrame small = resize_frame(frame, qw, qh);
    // The blur runs on a frame of a quarter of the width, so the radius is scaled by 0.25 too: at
    // 1920 wide, 23 pixels become about 6.
    const std::uint32_t rb =
        std::max<std::uint32_t>(detail::round_to_u32(float(w) * 0.012f * 0.25f), 1);
    // Brought back to w by h so that byte offsets match those of the frame in the blend below.
    const BgraFrame big = resize_frame(blur_frame(small, rb), w, h);
    const float k = std::min(p, 1.0f);
    const std::uint8_t* b = big.data.data();
    detail::for_each_chunk(frame.data.data(), std::min(frame.data.size(), big.data.size()),
                           detail::kColourChunk,
                           [&](std::uint8_t* a, std::size_t n, std::size_t index) {
                               const std::uint8_t* q = b + index * detail::kColourChunk;
                               for (std::size_t i = 0; i < n; ++i) {
                                   const float av = a[i];
                                   a[i] = detail::to_byte((q[i] - av) * k + av + 0.5f);
                               }
                           });
}

void render_vhs(BgraFrame& frame, float s, double t) {
    const std::uint32_t w = frame.width, h = frame.height;
    const float wf = float(w), hf = float(h);
    const std::int64_t sh = detail::round_to_i64(s * (0.003f * wf));
    const double a = 0.15 * t;
    const auto fraction = static_cast<float>(a - std::trunc(a));
    // The noise band travels from 0.15 of the height above the picture to 0.15 below it. It
    // reaches 0.04 to each side of by, so its jump back to the top goes unseen.
    const float by = (fraction * 1.3f - 0.15f) * hf;
    const float bh = 0.04f * hf;
    const auto n = detail::saturate_u64(std::floor(30.0 * t));
    const float lp = std::max(hf / 240.0f, 2.0f);
    const std::size_t row = frame.row_bytes();
    detail::each_row(frame, [&](std::uint8_t* px, std::uint32_t y) {
        const float yf = float(y);
        const float sc = std::cos(yf * kTwoPi / lp);
        const float bw = 1.0f - std::min(std::abs(yf - by) / bh, 1.0f);
        const std::uint64_t block = std::uint64_t(y) * 270 / h;
        float j = bw * bw * wf * 0.012f * s;
        // Picks about 4 percent of the blocks, 270 to the height, if the hash spreads evenly over
        // 0 to 1. The offset below is keyed by y, so the rows of a chosen block jitter one by one.
        if (effect_unit(n, block) < 0.04f) {
            j += wf * (2.0f * effect_unit(n ^ 5, y) - 1.0f) * 0.002f * s;
        }
        const std::int64_t o = detail::round_to_i64(j);
        // Samples come from both sides of the pixel, so the row must be copied before it is
        // overwritten.
        const std::vector<std::uint8_t> copy(px, px + row);
        const float na = bw * 40.0f * s;
        const float lift = 18.0f * s;
        const float sf = (sc * 0.5f + 0.5f) * s * (-0.1f) + 1.0f;
        // Makes room for lift: black rises to 18 at s = 1, while 255 * c + lift stays exactly 255.
        const float c = 1.0f - lift / 255.0f;
        auto at = [&](std::int64_t i) {
            return copy.data() + std::clamp<std::int64_t>(i, 0, std::int64_t(w) - 1) * 4;
        };
        for (std::uint32_t x = 0; x < w; ++x, px += 4) {
            const std::int64_t xi = x;
            const std::uint8_t* mid = at(xi - o);
            const float v[3] = {float(at(xi - o - sh)[0]), float(mid[1]),
                                float(at(xi - o + sh)[2])};
            // Outside the band na is 0, and the hash is skipped for those pixels.
            const float g = na > 0.0f ? (effect_unit(n ^ y, x) - 0.5f) * na : 0.0f;
            const float Y = 0.114f * v[0] + 0.587f * v[1] + 0.299f * v[2];
            for (int k = 0; k < 3; ++k) {
                // The order matters: colour is first pulled up to a quarter of the way to grey,
                // then lifted, then dimmed by the scan line, and noise comes last so that it isn't
                // dimmed.
                px[k] = detail::to_byte((((Y - v[k]) * 0.25f * s + v[k]) * c + lift) * sf + g);
            }
            px[3] = mid[3];
        }
    });
}

}  // namespace tavelin::media::effects
