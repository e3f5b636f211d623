/*
 * Mixes timed sound sources into interleaved stereo blocks, working out the gain afresh for each
 * frame. MixerBefore keeps the sources, a reader slot for each, and the clock and limiter gain
 * that carry over between blocks; mix_audio_chunk_before moves them on, so the calls on one mixer
 * produce consecutive stretches of time. A block opens the readers it will soon need, adds their
 * faded, muted and ramped sound to the buffer, drops those whose source has ended, and limits the
 * sum last. Behind a reader may be a bleep, a decoder, a reversed decoder or a time stretcher,
 * with optional noise reduction on top.
 */
#pragma once
// The mixer as it was before its mute spans were ordered: every span walked for every sample.
// Kept here only so the benchmark can print today's mix beside it in one run.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "audio/rounding.h"
#include "tavelin/media/audio/bleep.h"
#include "tavelin/media/audio/mixer.h"
#include "tavelin/media/audio/sound_source.h"
#include "tavelin/media/audio/time_stretcher.h"

namespace tavelin::bench::before {

using namespace tavelin::media;

class MixerBefore {
public:
    MixerBefore(MixPlan plan, std::uint32_t rate, double start);
    // The moves and the destructor are only declared here and defaulted below Reader's definition,
    // because destroying a unique_ptr<Reader> needs the complete type.
    MixerBefore(MixerBefore&&) noexcept;
    MixerBefore& operator=(MixerBefore&&) noexcept;
    ~MixerBefore();

    bool reader_open(std::size_t source) const;
    struct Reader;

private:
    void open_reader(std::size_t index, double t0);

    std::vector<MixSource> sources_;
    // Runs parallel to sources_ by index. A null slot means not opened yet, failed to open, or
    // already ended.
    std::vector<std::unique_ptr<Reader>> readers_;
    std::vector<float> scratch_;
    // Timeline seconds of the next block's first frame.
    double time_;
    std::uint32_t rate_;
    float limiter_ = 1.0f;

    friend void mix_audio_chunk_before(MixerBefore& mixer, float* buffer, std::size_t n);
};

void mix_audio_chunk_before(MixerBefore& mixer, float* buffer, std::size_t n);

namespace {

// In seconds: 8 ms on each side of a span, or 384 frames at 48 kHz.
constexpr double kMuteRamp = 0.008;
constexpr float kLimiterCeiling = 0.89f;

std::size_t to_frames(double x) {
    return static_cast<std::size_t>(audio::round_to_count(x));
}

// Multiplies the factors of all spans near t, so their order doesn't matter and overlaps are
// allowed. Inside a span d is 0 and the factor is 0; 4 ms outside, x is 0.5 and the factor 0.5;
// from 8 ms on it is 1.
float mute_factor(const std::vector<MuteSpan>& spans, double t) {
    float factor = 1.0f;
    for (const MuteSpan& s : spans) {
        if (!(s.start - kMuteRamp <= t && t <= s.end + kMuteRamp)) continue;
        double d = 0.0;
        if (t < s.start) {
            d = s.start - t;
        } else if (t > s.end) {
            d = t - s.end;
        }
        const double x = std::min(std::max(d / kMuteRamp, 0.0), 1.0);
        factor *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
    }
    return factor;
}

// A quarter sine, so a rising and a falling ramp over the same range keep constant power: halfway,
// both give about 0.707. The 1e-9 floor turns a ramp of no length into a step instead of a
// division by zero.
float ramp_factor(const MixRamp& ramp, double t) {
    if (ramp.kind == RampKind::None) return 1.0f;
    double p = (t - ramp.start) / std::max(ramp.end - ramp.start, 1e-9);
    p = std::min(std::max(p, 0.0), 1.0);
    if (ramp.kind == RampKind::Falling) p = 1.0 - p;
    return static_cast<float>(std::sin(p * std::numbers::pi / 2.0));
}

// A bleep made as it plays, the same value in both channels.
class BleepSource final : public SoundSource {
public:
    explicit BleepSource(BleepStream stream) : stream_(std::move(stream)) {}
    void fill(float* buffer, std::size_t n) override {
        const std::size_t frames = n / 2;
        mono_.resize(frames);
        stream_.fill(mono_.data(), frames);
        for (std::size_t f = 0; f < frames; ++f) buffer[2 * f] = buffer[2 * f + 1] = mono_[f];
        if (n % 2) buffer[n - 1] = 0.0f;
    }

private:
    BleepStream stream_;
    std::vector<float> mono_;
};

}  // namespace

SpeedHandling speed_handling_before(double speed, bool keep_pitch, std::uint32_t rate) {
    if (keep_pitch && speed >= 0.5 && speed <= 2.0 && std::abs(speed - 1.0) > 0.001) {
        return {true, rate};
    }
    // Without stretching, speed comes from the decode rate. At 48 kHz and speed 2 the file is
    // decoded at 24,000 frames a second and played at 48,000, twice as fast and an octave higher.
    const double wanted = static_cast<double>(rate) / std::max(speed, 0.05);
    std::uint32_t p = 0;
    // Converting a double that doesn't fit the integer type is undefined, so large values are
    // capped before the cast.
    if (wanted >= 4294967295.0) {
        p = 4294967295u;
    } else if (wanted > 0.0) {  // NaN falls through to the floor below
        p = static_cast<std::uint32_t>(std::round(wanted));
    }
    if (p <= 1000) p = 1000;
    return {false, p};
}

struct MixerBefore::Reader {
    std::unique_ptr<SoundSource> source;
    std::optional<std::array<NoiseReducer, 2>> reducers;
    std::vector<float> left, right;

    void fill(float* buffer, std::size_t n) {
        source->fill(buffer, n);
        if (!reducers) return;
        const std::size_t frames = n / 2;
        left.resize(frames);
        right.resize(frames);
        for (std::size_t f = 0; f < frames; ++f) {
            left[f] = buffer[2 * f];
            right[f] = buffer[2 * f + 1];
        }
        (*reducers)[0].process(left.data(), frames);
        (*reducers)[1].process(right.data(), frames);
        for (std::size_t f = 0; f < frames; ++f) {
            buffer[2 * f] = left[f];
            buffer[2 * f + 1] = right[f];
        }
    }
};

// sources_ is declared before readers_, so the plan has been moved in by the time its size sets
// the number of slots. Swapping the members would break this.
MixerBefore::MixerBefore(MixPlan plan, std::uint32_t rate, double start)
    : sources_(std::move(plan.sources)), readers_(sources_.size()), time_(start), rate_(rate) {}
MixerBefore::MixerBefore(MixerBefore&&) noexcept = default;
MixerBefore& MixerBefore::operator=(MixerBefore&&) noexcept = default;
MixerBefore::~MixerBefore() = default;

bool MixerBefore::reader_open(std::size_t source) const {
    return source < readers_.size() && readers_[source] != nullptr;
}

void MixerBefore::open_reader(std::size_t index, double t0) {
    const MixSource& src = sources_[index];
    // Seconds already past in the source. It is 0 when the reader is opened ahead of the start.
    const double offset = std::max(t0, src.start) - src.start;
    auto reader = std::make_unique<Reader>();

    if (src.bleep_sound != kNotABleep) {
        BleepStream bleep(static_cast<BleepSound>(src.bleep_sound), rate_, src.duration);
        bleep.skip(to_frames(static_cast<double>(rate_) * std::max(offset, 0.0)));
        reader->source = std::make_unique<BleepSource>(std::move(bleep));
        readers_[index] = std::move(reader);
        return;
    }

    const SpeedHandling speed = speed_handling_before(src.speed, src.keep_pitch, rate_);
    const double p = speed.decode_rate;
    auto decoder = open_audio_decoder(src.path, speed.decode_rate);
    // Leaving early keeps the slot null, so the source is silent in this block and the next block
    // tries again.
    if (!decoder) return;

    const double target = offset * src.speed + src.in_point;
    const bool priming = !src.reversed && !speed.stretch && src.noise != nullptr;
    if (src.reversed) {
        // Reversed sound starts at the far end and runs down to in_point. With in_point 10,
        // duration 4, speed 2 and offset 1, the cursor is 3 * 2 + 10 = 16.
        const double cursor = std::max(src.duration - offset, 0.0) * src.speed + src.in_point;
        reader->source = std::make_unique<ReverseSource>(std::move(*decoder), cursor, src.in_point);
    } else {
        // Priming seeks 1024 frames early where the file allows it. The warm-up fill below then
        // runs 2048 samples, the same 1024 stereo frames, through the reducers and drops them, so
        // they have heard some sound before the first block.
        const double seek_to = priming ? std::max(target - 1024.0 / p, 0.0) : target;
        if (!audio_seek(*decoder, seek_to)) return;
        reader->source = std::make_unique<DecoderSource>(std::move(*decoder));
    }
    // The stretcher wraps the decoder before the reducers are added, so they work on stretched
    // sound. Its rate is rate_, which is also decode_rate in this case.
    if (speed.stretch) {
        reader->source =
            std::make_unique<TimeStretcher>(std::move(reader->source), rate_, src.speed);
    }
    if (src.noise) {
        reader->reducers.emplace(
            std::array<NoiseReducer, 2>{NoiseReducer(*src.noise, speed.decode_rate),
                                        NoiseReducer(*src.noise, speed.decode_rate)});
        if (priming) {
            std::size_t q = 2048;
            if (target < 1024.0 / p)
                q = 2048 - 2 * static_cast<std::size_t>(std::floor(target * p));
            std::vector<float> warm(q);
            reader->fill(warm.data(), q);
        }
    }
    readers_[index] = std::move(reader);
}

void mix_audio_chunk_before(MixerBefore& mixer, float* buffer, std::size_t n) {
    const double rate = mixer.rate_;
    const double t0 = mixer.time_;
    const std::size_t frames = n / 2;
    const double t1 = t0 + static_cast<double>(frames) / rate;
    std::fill(buffer, buffer + n, 0.0f);

    for (std::size_t i = 0; i < mixer.sources_.size(); ++i) {
        const MixSource& src = mixer.sources_[i];
        const double end = src.start + src.duration;
        if (t0 >= end) {
            mixer.readers_[i].reset();
            continue;
        }
        // Sources starting within a second after this block are opened now, so the cost of opening
        // falls before the sound is due.
        if (src.start > t1 + 1.0) continue;
        if (!mixer.readers_[i]) mixer.open_reader(i, t0);
        if (!mixer.readers_[i] || src.start >= t1) continue;

        // a and b bound the source's frames within the block. With t0 = 10 and a start of 10.005
        // at 48 kHz, a is 240. scratch_ holds only these frames, hence the index j - a below.
        const std::size_t a = to_frames(std::max(src.start - t0, 0.0) * rate);
        const std::size_t b = std::min(to_frames((end - t0) * rate), frames);
        if (a >= b) continue;
        mixer.scratch_.assign(2 * (b - a), 0.0f);
        mixer.readers_[i]->fill(mixer.scratch_.data(), mixer.scratch_.size());

        for (std::size_t j = a; j < b; ++j) {
            const double t = t0 + static_cast<double>(j) / rate;
            const double e = t - src.start;
            double fade = src.fade_in > 0.0 ? std::min(e / src.fade_in, 1.0) : 1.0;
            if (src.fade_out > 0.0) {
                const double out = (src.duration - e) / src.fade_out;
                if (!std::isnan(out)) fade = std::min(fade, out);
            }
            fade = std::clamp(fade, 0.0, 1.0);
            float gain = src.volume;
            // A keyframed value replaces the source's volume, not scales it. Keyframe times count
            // from the source's start.
            if (src.volume_keyframes) {
                if (auto v = core::keyframe_value_at(*src.volume_keyframes, e))
                    gain = static_cast<float>(*v);
            }
            const float mute = src.mute_spans ? mute_factor(*src.mute_spans, t) : 1.0f;
            const float ramps = ramp_factor(src.ramp_a, t) * ramp_factor(src.ramp_b, t);
            const float g = gain * static_cast<float>(fade) * mute * ramps;
            buffer[2 * j] += mixer.scratch_[2 * (j - a)] * g;
            buffer[2 * j + 1] += mixer.scratch_[2 * (j - a) + 1] * g;
        }
    }

    float m = mixer.limiter_;
    const float release = 1.0f / (static_cast<float>(rate) * 0.15f);
    for (std::size_t f = 0; f < frames; ++f) {
        float& l = buffer[2 * f];
        float& r = buffer[2 * f + 1];
        // One gain, taken from the louder channel, serves both, so limiting doesn't shift the
        // stereo balance. A peak of 1.78 drops m to 0.5 at once; the release would climb from 0 to
        // 1 in 0.15 s, so getting back from 0.5 takes 75 ms.
        const float peak = std::max(std::abs(l), std::abs(r));
        if (m * peak > kLimiterCeiling) {
            m = kLimiterCeiling / peak;
        } else {
            m = std::min(m + release, 1.0f);
        }
        l = std::clamp(l * m, -1.0f, 1.0f);
        r = std::clamp(r * m, -1.0f, 1.0f);
    }
    // Both are kept for the next call: without the gain the level could jump at the block's edge,
    // and without the time the block would repeat.
    mixer.limiter_ = m;
    mixer.time_ = t1;
}

}  // namespace tavelin::bench::before
