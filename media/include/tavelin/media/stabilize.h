#pragma once
// Steadying a hand-held clip: the camera's motion between sampled frames, a smoothed path with
// the zoom that hides the edges, and the warp that applies a correction to a frame.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "tavelin/media/av_result.h"
#include "tavelin/media/grey_image.h"

namespace tavelin::media {

struct BlockMotion {
    float cx = 0, cy = 0;  // block centre from the frame's centre, pixels
    float dx = 0, dy = 0;  // how far its content moved, pixels
};

// A point (x, y) from the frame's centre moves by (tx - turn * y, ty + turn * x).
struct FrameMotion {
    float tx = 0, ty = 0, turn = 0;
    bool operator==(const FrameMotion&) const = default;
};

struct SteadyCorrection {
    double time = 0;
    double offset_x = 0;  // fraction of the width, within +-0.05
    double offset_y = 0;
    double turn = 0;  // degrees, within +-1.5
};

struct SteadyPath {
    std::vector<SteadyCorrection> corrections;
    double zoom = 1.0;
};

struct PathPoint {
    double x = 0, y = 0, turn = 0;
};

struct SampledGrey {
    GreyImage image;
    double time = 0;
};

// Frames fitted in a box x box, taken at least a step apart from start to end, handed over one
// at a time so a caller need not keep them all. A raised stop flag ends the reading before the
// next frame with AVERROR_EXIT.
AvResult<void> for_each_steady_frame(const std::filesystem::path& path, std::uint32_t box,
                                     double start, double end,
                                     const std::function<void(SampledGrey&&)>& take,
                                     const std::atomic<bool>* stop = nullptr);
AvResult<std::vector<SampledGrey>> sample_steady_frames(const std::filesystem::path& path,
                                                        std::uint32_t box, double start, double end,
                                                        const std::atomic<bool>* stop = nullptr);

// Measures each pair as it arrives, keeping only the last frame.
AvResult<SteadyPath> steady_clip(const std::filesystem::path& path, double start, double end,
                                 double strength, const std::atomic<bool>* stop = nullptr);

FrameMotion estimate_frame_motion(const GreyImage& a, const GreyImage& b);
std::optional<BlockMotion> match_block(const GreyImage& a, const GreyImage& b, std::uint32_t x,
                                       std::uint32_t y);
float block_sad(const GreyImage& a, const GreyImage& b, std::int64_t x, std::int64_t y,
                std::int64_t x2, std::int64_t y2, std::uint32_t step);

SteadyPath stabilize_path(std::span<const double> times, std::span<const FrameMotion> motions,
                          std::uint32_t width, std::uint32_t height, double strength);
PathPoint smooth_path_at(std::span<const PathPoint> path, std::span<const double> sigma,
                         std::size_t i);
std::vector<std::size_t> find_overshoots(std::span<const PathPoint> path,
                                         std::span<const PathPoint> smoothed, std::uint32_t width,
                                         std::uint32_t height);
std::vector<double> relax_widths(std::span<const double> sigma, std::span<const double> factors);
SteadyPath steady_corrections(std::span<const double> times, std::span<const PathPoint> path,
                              std::span<const PathPoint> smoothed, std::uint32_t width,
                              std::uint32_t height);

// What the steadying warp works out once a frame (`steady_transform` runs it).
struct SteadyWarp {
    float cx = 0, cy = 0;  // the centre
    float sx = 0, sy = 0;  // the shift, pixels
    float sin = 0, cos = 1;
    float k = 1;  // one over the zoom
};
// A correction that is not a number counts as none: no shift, no turn, no zoom.
SteadyWarp steady_warp_constants(std::uint32_t width, std::uint32_t height, double ox, double oy,
                                 double turn, double zoom);
// Fills output row y (width x 4 bytes) from the source, sampled bilinearly.
void steady_warp_row(const SteadyWarp& warp, const BgraFrame& source, std::uint8_t* row,
                     std::uint32_t y);
// The four bytes of the pixel nearest (x, y) inside the frame.
std::array<float, 4> read_pixel_clamped(const BgraFrame& frame, std::int64_t x, std::int64_t y);

}  // namespace tavelin::media
