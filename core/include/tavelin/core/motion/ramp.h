#pragma once
// Speed ramps: speeds at evenly spaced points of a clip's span of the file, played by a
// table of 241 cumulative timeline times over 240 equal steps of the file span.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tavelin::core {

inline constexpr int ramp_steps = 240;
using RampTable = std::array<double, ramp_steps + 1>;

// T[0] = 0, T[i] = T[i-1] + (span / 240) / speed at the step's midpoint.
RampTable ramp_time_table(const std::vector<double>& speeds, double span);
// The clip time at which file offset s plays.
double ramp_timeline_time(const std::vector<double>& speeds, double span, double duration,
                          double s);
// The file offset that plays at clip time t.
double ramp_source_time(const std::vector<double>& speeds, double span, double duration, double t);

// The ramp's speed at a fraction (0..1) of the span: 1 without points, the one point as it
// is, else interpolated and held within 0.2 .. 5.
double ramp_speed_at_fraction(const std::vector<double>& speeds, double fraction);

struct SpeedRampPreset {
    std::string_view key;
    std::string_view label;
    std::string_view description;
    std::array<double, 5> speeds;
};
const std::array<SpeedRampPreset, 7>& speed_ramp_presets();

struct MediaClip;
// The preset whose five speeds the clip's ramp has (each within 1e-6), or none.
std::optional<std::string_view> speed_ramp_preset_of(const MediaClip& clip);

// The value held within lo..hi. When the bounds cross, lo wins (std::clamp would be
// undefined); a value that is not a number gives lo.
double hold_within(double value, double lo, double hi);

}  // namespace tavelin::core
