#pragma once
// What the mix plays: one entry per sound to be heard (a media clip's sound, a piece of a
// clip that continues past a cut, or a bleep). Entries are plain values; their large parts
// are shared and read-only, so a plan copies cheaply to another thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tavelin/core/motion/keyframe_curve.h"
#include "tavelin/media/audio/noise_reducer.h"

namespace tavelin::media {

enum class RampKind : std::uint8_t { Falling = 0, Rising = 1, None = 2 };

// An equal-power ramp over a timeline span.
struct MixRamp {
    double start = 0.0;
    double end = 0.0;
    RampKind kind = RampKind::None;
};

struct MuteSpan {
    double start = 0.0;
    double end = 0.0;
};

inline constexpr std::uint8_t kNotABleep = 255;

struct MixSource {
    std::string path;  // ignored for a bleep
    MixRamp ramp_a;
    MixRamp ramp_b;
    double start = 0.0;     // timeline seconds
    double duration = 0.0;  // seconds on the timeline
    double in_point = 0.0;  // file seconds heard at start
    double speed = 1.0;     // file seconds per timeline second
    double fade_in = 0.0;   // 0 or less: none
    double fade_out = 0.0;
    std::shared_ptr<const DenoiseSettings> noise;
    // Time from the clip's start; replaces volume when present.
    std::shared_ptr<const std::vector<core::KeyPoint>> volume_keyframes;
    std::shared_ptr<const std::vector<MuteSpan>> mute_spans;  // timeline seconds
    float volume = 1.0f;
    bool reversed = false;
    bool keep_pitch = true;
    std::uint8_t bleep_sound = kNotABleep;  // a BleepSound value makes this entry a bleep
};

struct MixPlan {
    std::vector<MixSource> sources;
};

}  // namespace tavelin::media
