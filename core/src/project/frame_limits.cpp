/*
 * Brings a project's frame rate and custom frame size within the limits and tells whether anything
 * changed; the preset shapes keep their size.
 */
#include "tavelin/core/project/frame_limits.h"

#include <algorithm>

namespace tavelin::core {

namespace {

std::uint32_t fitted_side(std::uint32_t side) {
    // Odd sides round up, so 1081 becomes 1082 while 1080 stays. The clamp runs last, so the
    // limits have to be even too.
    const std::uint32_t even = (side + 1) / 2 * 2;
    return std::clamp(even, kMinFrameSide, kMaxFrameSide);
}

}  // namespace

bool fit_frame_settings(Settings& settings) {
    bool changed = false;
    if (settings.fps < kMinFrameRate || settings.fps > kMaxFrameRate) {
        // A rate of 0 becomes 30 instead of the minimum.
        settings.fps =
            settings.fps == 0 ? 30 : std::clamp(settings.fps, kMinFrameRate, kMaxFrameRate);
        changed = true;
    }
    if (settings.aspect.kind() == Aspect::Kind::Custom) {
        const std::uint32_t w = settings.aspect.custom_width(), h = settings.aspect.custom_height();
        const std::uint32_t fw = fitted_side(w), fh = fitted_side(h);
        if (fw != w || fh != h) {
            settings.aspect =
                Aspect::custom(static_cast<std::uint16_t>(fw), static_cast<std::uint16_t>(fh));
            changed = true;
        }
    }
    return changed;
}

}  // namespace tavelin::core
