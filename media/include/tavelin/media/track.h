#pragma once
// Point and object tracking: a box placed on one frame followed forwards and backwards through
// sampled grey frames by normalised correlation, with a small scale search.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "tavelin/media/av_result.h"
#include "tavelin/media/grey_image.h"

namespace tavelin::media {

struct TrackBox {
    double x = 0.5, y = 0.5, w = 0.1, h = 0.1;  // centre and size, fractions of the frame
};

struct TrackedBox {
    double x = 0.0, y = 0.0;  // centre, fractions of the frame
    double scale = 1.0;       // size over the start box's
    bool found = false;

    bool operator==(const TrackedBox&) const = default;
};

// One entry per frame; empty when start is not a frame's index.
std::vector<TrackedBox> track_point(std::span<const GreyImage> frames, std::size_t start,
                                    const TrackBox& box);

// One sampled frame of a followed box: its source time, centre (fractions of the picture),
// size over the anchor box's, and whether the tracker still saw it there.
struct TrackedPoint {
    double time = 0.0;
    double x = 0.0, y = 0.0;
    double scale = 1.0;
    bool found = false;

    bool operator==(const TrackedPoint&) const = default;
};

// Index of the frame time nearest the anchor, the earlier on a tie; none for no frames.
std::optional<std::size_t> nearest_frame(std::span<const double> times, double anchor);

// The box followed through the file's frames from start to end (source seconds), sampled as
// steadying samples them but in pictures fitted in 320 x 320, from the frame nearest the
// anchor time. The reader's error when the file can't be read; AVERROR_EXIT once the stop flag
// is raised.
AvResult<std::vector<TrackedPoint>> sample_and_track(const std::filesystem::path& path,
                                                     double start, double end, double anchor,
                                                     const TrackBox& box,
                                                     const std::atomic<bool>* stop = nullptr);

struct TemplateMatch {
    std::int64_t bx = 0, by = 0;  // integer top-left
    double xs = 0.0, ys = 0.0;    // sub-pixel top-left
    float score = -1.0f;
};

// Where the template, resized to m x h, matches best within radius q of (cx, cy).
TemplateMatch search_template(const GreyImage& frame, std::span<const float> tmpl, std::uint32_t tw,
                              std::uint32_t th, std::uint32_t m, std::uint32_t h, std::uint32_t q,
                              double cx, double cy);

// Correlation of the zero-mean template t (norm n) with the m x h patch at (x, y).
float zncc_score(const GreyImage& frame, std::span<const float> t, float n, std::uint32_t m,
                 std::uint32_t h, std::uint32_t x, std::uint32_t y);

std::vector<float> resize_grey(std::span<const float> v, std::uint32_t a, std::uint32_t b,
                               std::uint32_t c, std::uint32_t d);
std::vector<float> crop_grey(const GreyImage& frame, std::uint32_t x, std::uint32_t y,
                             std::uint32_t w, std::uint32_t h);

}  // namespace tavelin::media
