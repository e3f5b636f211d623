/*
 * Works out what a render layer looks like at a given moment: its steadying offset, its masks and
 * the part of the picture its crop keeps. Lanes are read on the layer's own clock, so
 * steady_offset_at takes a time and subtracts the layer's start, while the mask functions expect
 * that done already. The rest compares layers and changes BGRA pictures of four bytes a pixel.
 */
#include "tavelin/media/render_layer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "parallel.h"
#include "tavelin/media/mask.h"
#include "tavelin/media/stabilize.h"

namespace tavelin::media {

BlendMode parse_blend_mode(std::string_view name) {
    if (name == "screen") return BlendMode::Screen;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "overlay") return BlendMode::Overlay;
    if (name == "add") return BlendMode::Add;
    if (name == "darken") return BlendMode::Darken;
    if (name == "softlight") return BlendMode::SoftLight;
    // Unknown names, and known ones in another letter case, fall back to Normal.
    return BlendMode::Normal;
}

std::optional<double> lane_value_at(const Lane& lane, double t) {
    return core::keyframe_value_at(lane, t);
}

std::optional<SteadyOffset> steady_offset_at(const RenderLayer& layer, double t) {
    if (!layer.steady || layer.still) return std::nullopt;
    const double lt = t - layer.start;
    const SteadyData& s = *layer.steady;
    return SteadyOffset{lane_value_at(s.x, lt).value_or(0.0), lane_value_at(s.y, lt).value_or(0.0),
                        lane_value_at(s.turn, lt).value_or(0.0), s.zoom};
}

BgraFrame steady_transform(const BgraFrame& picture, double x, double y, double turn, double zoom) {
    const std::uint32_t W = picture.width, H = picture.height;
    if (W == 0 || H == 0 || picture.data.size() < std::size_t(W) * H * 4) return picture;
    const SteadyWarp warp = steady_warp_constants(W, H, x, y, turn, zoom);
    BgraFrame out = blank_frame(W, H, picture.time);
    detail::each_row(
        out, [&](std::uint8_t* row, std::uint32_t j) { steady_warp_row(warp, picture, row, j); });
    return out;
}

KeptFraction crop_kept_fraction(const core::Crop& crop) {
    // Kept at 2% or more: left 0.6 and right 0.5 give -0.1, which is raised to 0.02.
    return {std::clamp(1.0 - crop.left - crop.right, 0.02, 1.0),
            std::clamp(1.0 - crop.top - crop.bottom, 0.02, 1.0)};
}

namespace {

core::Mask mask_in_lanes(const MovingMask& m, double lt) {
    core::Mask mask = m.mask;
    // A lane without a value leaves the mask's own setting; x and y replace it, while scale
    // multiplies the size.
    if (auto x = lane_value_at(m.x, lt)) mask.x = float(*x);
    if (auto y = lane_value_at(m.y, lt)) mask.y = float(*y);
    if (auto s = lane_value_at(m.scale, lt)) {
        mask.w = std::clamp(float(mask.w * *s), 0.01f, 2.0f);
        mask.h = std::clamp(float(mask.h * *s), 0.01f, 2.0f);
    }
    return mask;
}

}  // namespace

std::optional<core::Mask> clip_mask_at(const RenderLayer& layer, double lt) {
    if (!layer.mask) return std::nullopt;
    return mask_in_lanes(*layer.mask, lt);
}

std::vector<core::Mask> clip_more_masks_at(const RenderLayer& layer, double lt) {
    std::vector<core::Mask> out;
    for (const MovingMask& m : layer.more_masks) {
        if (m.x.empty()) continue;
        // Keys from 2.0 to 5.0 show the mask from 1.7 to 5.3; the keys must be in time order for
        // front and back to bound them.
        if (lt < m.x.front().time - 0.3 || lt > m.x.back().time + 0.3) continue;
        out.push_back(mask_in_lanes(m, lt));
    }
    return out;
}

bool same_path(std::string_view a, std::string_view b) {
    // Compares path elements as text, without touching the disk: a//b equals a/b, but a link and
    // its target differ.
    return std::filesystem::path(a) == std::filesystem::path(b);
}

bool same_source_timing(const RenderLayer& a, const RenderLayer& b) {
    return same_path(a.path, b.path) && !a.still && !b.still && a.start == b.start &&
           a.duration == b.duration && a.source_in == b.source_in && a.speed == b.speed &&
           a.reversed == b.reversed && a.speed_ramp == b.speed_ramp;
}

void flip_horizontal(BgraFrame& picture) {
    const std::uint32_t w = picture.width;
    if (w == 0) return;
    // Taken from the data's size, so a short buffer isn't overrun; a partial last row stays as it
    // is.
    const std::size_t rows = picture.data.size() / (std::size_t(w) * 4);
    detail::for_each_index(rows, [&](std::size_t j) {
        std::uint8_t* row = picture.data.data() + j * w * 4;
        for (std::uint32_t a = 0, b = w - 1; a < b; ++a, --b)
            std::swap_ranges(row + a * 4, row + a * 4 + 4, row + b * 4);
    });
}

void limit_colour_to_mask(BgraFrame& picture, const BgraFrame& clean, const core::Mask& mask) {
    apply_colour_mask(picture, clean, mask, 0, 0, picture.width, picture.height);
}

}  // namespace tavelin::media
