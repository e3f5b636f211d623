/*
 * Applies a colour grade to a BGRA frame in place. The three wheels are folded into one 256-entry
 * table per channel, then halation, glow and grain run in that order, each on the result of the
 * stage before. So the glow picks up the halated picture, and the grain goes on last and is not
 * blurred. Effects with an amount of 0.001 or less are skipped.
 */
#include "tavelin/media/grade.h"

#include <algorithm>
#include <cmath>

#include "pixel_math.h"

namespace tavelin::media {
namespace {

struct Offsets {
    float r, g, b;
};

// Takes x as blue difference and y as red difference and turns them into RGB shifts with the Rec.
// 601 factors: x = 1, y = 0 gives 0, about -0.048 and about 0.248.
Offsets offsets_of(const core::Wheel& w) {
    const float cb = 0.14f * w.x;
    const float cr = 0.14f * w.y;
    return {1.402f * cr, -0.344f * cb - 0.714f * cr, 1.772f * cb};
}

ByteTable channel_table(float lift, float gain, float gamma) {
    const float e = 1.0f / std::max(gamma, 0.2f);
    ByteTable t{};
    for (int v = 0; v < 256; ++v) {
        float x = float(v) / 255.0f;
        // Lift fades out towards white: 0.25 raises black to 0.25 and leaves 1.0 where it is.
        x = (1.0f - x) * lift + x;
        x = std::min(std::max(x, 0.0f), 1.0f);
        // The lower clamp keeps a negative base out of pow, which would give NaN for a fractional
        // exponent.
        x = std::min(std::max(x * gain, 0.0f), 1.0f);
        x = std::pow(x, e);
        t[v] = detail::to_byte(x * 255.0f + 0.5f);
    }
    return t;
}

// The comparison is negated so that a NaN counts as moved.
bool wheels_move(const core::Grade& g) {
    for (const core::Wheel* w : {&g.shadows, &g.mids, &g.highlights})
        for (float v : {w->x, w->y, w->level})
            if (!(std::fabs(v) < 0.001f)) return true;
    return false;
}

}  // namespace

WheelTables wheel_tables(const core::Grade& grade) {
    const Offsets s = offsets_of(grade.shadows);
    const Offsets m = offsets_of(grade.mids);
    const Offsets h = offsets_of(grade.highlights);
    const float lift = 0.25f * grade.shadows.level;
    const float gain = 1.0f + 0.5f * grade.highlights.level;
    // Mids level 1 gives gamma 1.5, an exponent of about 0.67 that brightens; -1 gives gamma 0.5,
    // an exponent of 2 that darkens.
    const float gamma = 1.0f + 0.5f * grade.mids.level;
    WheelTables out;
    out.red = channel_table(lift + s.r, gain + h.r, gamma + 2.0f * m.r);
    out.green = channel_table(lift + s.g, gain + h.g, gamma + 2.0f * m.g);
    out.blue = channel_table(lift + s.b, gain + h.b, gamma + 2.0f * m.b);
    return out;
}

void apply_grade(const core::Grade& grade, BgraFrame& frame, std::uint32_t origin_x,
                 std::uint32_t origin_y, double time) {
    if (grade.is_neutral() || frame.width == 0) return;
    if (frame.data.size() < frame.row_bytes() * frame.height) return;
    if (wheels_move(grade)) {
        const WheelTables t = wheel_tables(grade);
        apply_channel_tables(frame, t.blue, t.green, t.red);
    }
    const bool big = frame.width >= 4 && frame.height >= 4;
    if (grade.halation > 0.001f && big)
        apply_halation(frame, grade.halation, grade.halation_threshold);
    // The halation amount goes along because it decides which kind of glow runs.
    if (grade.glow > 0.001f) apply_glow(frame, grade.glow, grade.halation);
    if (grade.grain > 0.001f)
        apply_grain(frame, grade.grain, grade.grain_gauge, grade.grain_size, origin_x, origin_y,
                    time);
}

}  // namespace tavelin::media
