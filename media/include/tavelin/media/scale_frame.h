#pragma once
// Decoded video frames to the 8-bit picture: cropped, deep and HDR sources through the 16-bit
// road, scaled, and turned to their displayed orientation.
#include <cstdint>
#include <utility>

#include "tavelin/media/av_result.h"
#include "tavelin/media/frame.h"

struct AVFrame;
struct SwsContext;

namespace tavelin::media {

// Fractions of the displayed picture; the whole picture is (0, 0, 1, 1).
struct CropRectF {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 1.0;
    double y1 = 1.0;
    bool operator==(const CropRectF&) const = default;
};

// Two single-threaded scaler contexts, reused while sizes and formats stay the same, and the
// intermediate frame of the two-step road.
class ScalerSet {
public:
    ScalerSet() = default;
    ScalerSet(ScalerSet&& other) noexcept;
    ScalerSet& operator=(ScalerSet&& other) noexcept;
    ScalerSet(const ScalerSet&) = delete;
    ScalerSet& operator=(const ScalerSet&) = delete;
    ~ScalerSet();

    SwsContext* first = nullptr;
    SwsContext* second = nullptr;
    AVFrame* intermediate = nullptr;
    AVFrame* output = nullptr;  // reused while its size and format stay the same
};

AvResult<ScalerSet> new_scaler_set();

// The output size is in displayed orientation; rotation is clockwise degrees.
AvResult<BgraFrame> scale_frame(const AVFrame* frame, std::int32_t rotation, const CropRectF& rect,
                                std::uint32_t width, std::uint32_t height, double time,
                                ScalerSet& scalers, bool two_step);

// The even size (each side at least 2) that fits the box with the aspect kept; never larger
// than the source unless upscale is allowed.
std::pair<std::uint32_t, std::uint32_t> fit_even_size(std::uint32_t source_width,
                                                      std::uint32_t source_height,
                                                      std::uint32_t box_width,
                                                      std::uint32_t box_height, bool upscale);

}  // namespace tavelin::media
