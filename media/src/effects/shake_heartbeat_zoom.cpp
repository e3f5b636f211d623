/*
 * Shakes, beats and zoom-blurs the whole picture by resampling it. The steady shake and the
 * heartbeat choose an enlarged size and a window offset, and keep_window then cuts a frame of the
 * old size from that enlargement. The zoom blur instead smears a small copy towards the centre,
 * scales it back up and mixes it in away from the middle.
 */
#include <algorithm>
#include <cmath>

#include "effects/renderers.h"
#include "parallel.h"
#include "pixel_math.h"
#include "tavelin/media/frame_ops.h"

namespace tavelin::media::effects {

namespace {

// The frame's own size out of the enlarged picture. Callers keep the frame instead when the
// enlarged size is below it: no effect may change a frame's size.
void keep_window(BgraFrame& frame, std::uint32_t W, std::uint32_t H, std::uint32_t ox,
                 std::uint32_t oy) {
    // Callers must keep ox at most W - frame.width, and oy likewise, so that the window lies
    // inside the enlarged picture.
    frame = scale_frame_region(frame, W, H, ox, ox + frame.width, oy, oy + frame.height);
}

}  // namespace

void render_steady_shake(BgraFrame& frame, float s, double t) {
    const std::uint32_t w = frame.width, h = frame.height;
    // The sine weights add up to 1, so the sway is at most 0.012 s of the width, less than the
    // 0.015 s margin that the zoom leaves on either side.
    const double dx = (0.6 * std::sin(13.1 * t) + 0.4 * std::sin(29.7 * t)) * 0.012 * s;
    const double dy = (0.6 * std::cos(17.3 * t) + 0.4 * std::cos(23.9 * t)) * 0.012 * s;
    const double z = 1.0 + 0.03 * s;
    const std::uint32_t W = detail::round_to_u32(z * w);
    const std::uint32_t H = detail::round_to_u32(z * h);
    // Has to precede the unsigned subtractions below, which would wrap if the enlarged size were
    // smaller.
    if (W < w || H < h) return;
    // For w = 1000 and s = 1, W is 1030 and the offset swings between 3 and 27 around 15. The min
    // holds the window inside when rounding eats the margin of a small frame.
    const std::uint32_t ox = std::min(detail::round_to_u32((W - w) * 0.5 + dx * w), W - w);
    const std::uint32_t oy = std::min(detail::round_to_u32((H - h) * 0.5 + dy * h), H - h);
    keep_window(frame, W, H, ox, oy);
}

void render_heartbeat(BgraFrame& frame, float s, double t) {
    double phase = std::fmod(t, 1.0);
    // fmod keeps the sign of t, so -0.9 becomes phase 0.1.
    if (phase < 0.0) phase += 1.0;
    const auto p = static_cast<float>(phase);
    // Two triangular beats a second, a full one peaking at 0.1 s and a weaker one at 0.32 s, each
    // 0.2 s wide. Between and after them b is 0 and the frame is left untouched.
    const float b = std::max(1.0f - std::abs(p - 0.1f) / 0.1f, 0.0f) +
                    0.6f * std::max(1.0f - std::abs(p - 0.32f) / 0.1f, 0.0f);
    if (!(b > 0.0f)) return;
    const std::uint32_t w = frame.width, h = frame.height;
    const double z = 1.0 + static_cast<double>(s * b) * 0.07;
    const std::uint32_t W = detail::round_to_u32(w * z);
    const std::uint32_t H = detail::round_to_u32(h * z);
    if (W < w || H < h) return;
    keep_window(frame, W, H, (W - w) / 2, (H - h) / 2);
}

void render_zoom_blur(BgraFrame& frame, float s) {
    const std::uint32_t w = frame.width, h = frame.height;
    // A quarter of the width, but 2 when that quarter is below 3: 12 gives 3, 11 gives 2.
    const std::uint32_t sw = w / 4 >= 3 ? w / 4 : 2;
    const std::uint32_t sh = h / 4 >= 3 ? h / 4 : 2;
    const BgraFrame small =
        sw == w && sh == h ? frame : scale_frame_region(frame, sw, sh, 0, sw, 0, sh);
    // Starts as a copy so that size and alpha carry over; small itself must stay unchanged as the
    // source of the samples.
    BgraFrame blurred = small;
    {
        const float cx = float(sw) * 0.5f, cy = float(sh) * 0.5f;
        const float k = 0.12f * s;
        const std::size_t srow = small.row_bytes();
        detail::each_row(blurred, [&](std::uint8_t* p, std::uint32_t y) {
            const float dy = float(y) + 0.5f - cy;
            for (std::uint32_t x = 0; x < sw; ++x, p += 4) {
                const float dx = float(x) + 0.5f - cx;
                std::uint32_t sum[3] = {0, 0, 0};
                for (int i = 0; i < 12; ++i) {
                    // Twelve samples run from the pixel itself (f = 1) towards the centre, ending
                    // at f = 1 - k, or 0.88 at full strength. Their sum is at most 12 * 255 =
                    // 3060.
                    const float f = 1.0f - float(i) * k / 11.0f;
                    const std::uint32_t sx = std::min(detail::saturate_u32(dx * f + cx), sw - 1);
                    const std::uint32_t sy = std::min(detail::saturate_u32(dy * f + cy), sh - 1);
                    const std::uint8_t* q = small.data.data() + sy * srow + sx * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += q[c];
                }
                for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(sum[c] / 12);
            }
        });
    }
    const std::uint32_t W = std::max<std::uint32_t>(w, 1), H = std::max<std::uint32_t>(h, 1);
    const BgraFrame large = blurred.width == W && blurred.height == H
                                ? std::move(blurred)
                                : scale_frame_region(blurred, W, H, 0, W, 0, H);
    const float cx = float(w) * 0.5f, cy = float(h) * 0.5f;
    // Half the diagonal, so d below is about 1 in the corners.
    const float r = std::sqrt(cx * cx + cy * cy);
    const std::uint32_t rows = std::min(h, large.height);
    const std::size_t row = frame.row_bytes();
    // Chunks are one row long, which makes the chunk index the row number. The same row length
    // steps through large, whose width therefore has to equal the frame's.
    detail::for_each_chunk(frame.data.data(), std::size_t(rows) * row, row,
                           [&](std::uint8_t* p, std::size_t, std::size_t yi) {
                               const float dy = float(yi) - cy;
                               const std::uint8_t* b = large.data.data() + yi * row;
                               for (std::uint32_t x = 0; x < w; ++x, p += 4, b += 4) {
                                   const float dx = float(x) - cx;
                                   const float d = std::sqrt(dx * dx + dy * dy) / r;
                                   // The picture stays sharp within 0.05 of the centre and is
                                   // fully blurred from 0.6 outwards; d = 0.325 gives an even mix.
                                   const float q = detail::unit((d - 0.05f) / 0.55f);
                                   const float m = q * q * (3.0f - 2.0f * q);
                                   for (int c = 0; c < 3; ++c) {
                                       const float v = p[c];
                                       p[c] = detail::to_byte(v + (b[c] - v) * m + 0.5f);
                                   }
                               }
                           });
}

}  // namespace tavelin::media::effects
