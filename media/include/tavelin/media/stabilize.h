#pragma once
// Steadying a hand-held clip: the camera's motion between sampled frames, a smoothed path with
// the zoom that hides the edges, and the warp that applies a correction to a frame.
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

// Shifts by (ox W, oy H), turns by `turn` degrees about the centre and enlarges by `zoom`;
// edge pixels repeat outside the source.
BgraFrame steady_warp(const BgraFrame& frame, double ox, double oy, double turn, double zoom);

}  // namespace tavelin::media
