#pragma once
// Which transform properties the motion presets animate, and the cursor and tracking-path
// helpers of automatic zooms, steadying and pinning.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/project/clip.h"

namespace tavelin::core {

// Unknown names animate nothing.
std::span<const std::string_view> in_preset_properties(std::string_view preset);
std::span<const std::string_view> out_preset_properties(std::string_view preset);

// The in preset's properties, then the out preset's; a name may come twice.
std::vector<std::string> preset_property_names(std::optional<std::string_view> in_preset,
                                               std::optional<std::string_view> out_preset);

// For "x" then "y": skipped when in `preset_names` but not in `kept`; otherwise (name, its
// keyframes) when in `carried` and the clip has keyframes for it.
std::vector<std::pair<std::string, std::vector<KeyPoint>>> preset_keyframe_lists(
    const Clip& clip, const std::vector<std::string>& preset_names,
    const std::vector<std::string>& kept, const std::vector<std::string>& carried);

// Keyframe times of the named properties: name order, each name's times ascending.
std::vector<double> collect_keyframe_times(const Clip& clip, const std::vector<std::string>& names,
                                           std::optional<std::string_view> one_more = {});

struct CursorSample {
    double time = 0.0;
    // 0..1 across and down the frame.
    double x = 0.0;
    double y = 0.0;

    bool operator==(const CursorSample&) const = default;
};

// Gaussian smoothing (spread sigma) over a window of half-width w closed at both ends; the
// samples must be in time order, which keeps it one forward pass.
std::vector<CursorSample> collect_cursor_samples(const std::vector<CursorSample>& samples,
                                                 double sigma, double w);

// (clip time, x, y) of the samples the clip plays within [a - 0.3, b + 0.3] of clip time,
// x and y held within the frame. Sample times are file seconds.
std::vector<CursorSample> cursor_samples_in_clip(const std::vector<CursorSample>& samples,
                                                 const MediaClip& clip, double a, double b);

struct TrackPoint {
    double time = 0.0;
    double value = 0.0;

    bool operator==(const TrackPoint&) const = default;
};

// The frame centre that keeps a tracked value still under zoom z, held within lo..hi.
std::vector<TrackPoint> steady_centres(const std::vector<TrackPoint>& points, double z, double lo,
                                       double hi);

}  // namespace tavelin::core
