#pragma once
// Whole-picture operations shared by the renderers and the compositor: resampling, box blur,
// colour moves toward white or black, mixing, block mosaic and channel split. Operations that
// return a picture leave the source alone; the others change the picture in place. None fail.
#include <cstdint>
#include <span>

#include "tavelin/media/frame.h"

namespace tavelin::media {

// Bilinear resample of `source` to a virtual width x height picture, returning its window of
// columns [x0, x1) and rows [y0, y1). A size of 0 counts as 1; the window is limited to it.
// Columns [x0, x1) of rows [y0, y1).
struct PixelWindow {
    std::uint32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// Pixels of the virtual picture inside `skip` are left transparent black: something opaque
// will cover them.
BgraFrame scale_frame_region(const BgraFrame& source, std::uint32_t width, std::uint32_t height,
                             std::uint32_t x0, std::uint32_t x1, std::uint32_t y0,
                             std::uint32_t y1, const PixelWindow* skip = nullptr);

// Exactly width x height (0 counts as 1); a byte copy when the size already matches.
BgraFrame resize_frame(const BgraFrame& source, std::uint32_t width, std::uint32_t height);

// Two passes of a box blur of 2 * radius + 1 pixels, cut at the edges.
BgraFrame blur_frame(const BgraFrame& source, std::uint32_t radius);

// blur_frame's look for large radii, by blurring a half- or quarter-size copy.
BgraFrame fast_blur(const BgraFrame& source, std::uint32_t radius);

// Moves colour bytes toward 255 by `amount` (0..1); alpha stays.
void flash_white(BgraFrame& picture, float amount);

// Moves colour bytes toward 0 by `amount` (0..1); alpha stays.
void fade_black(std::span<std::uint8_t> pixels, float amount);

// Replaces every byte of `target` by its mix with `other`; weight is the share of `other` in
// 256ths. Only the common length is mixed.
void mix_frames(std::span<std::uint8_t> target, std::span<const std::uint8_t> other,
                std::uint32_t weight);

// Square blocks of round(cell * width) pixels filled with their mean; block edges pass through
// the picture's centre.
void pixelate_frame(BgraFrame& picture, float cell);

// Blue moves right and red left by round(amount * width) pixels.
void rgb_split_frame(BgraFrame& picture, float amount);

}  // namespace tavelin::media
