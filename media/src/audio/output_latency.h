#pragma once
// How long until a callback's first frame is heard, from the device layer's timestamps:
// whole microseconds, never negative, at most half a second (a device's wild report must not
// pull the playhead far back).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavelin::media::audio {

inline std::uint64_t output_latency_us(double dac_time, double now) {
    double latency = dac_time - now;
    if (!(latency > 0.0)) return 0;
    latency = std::min(latency, 0.5);
    return static_cast<std::uint64_t>(std::llround(latency * 1e6));
}

}  // namespace tavelin::media::audio
