#pragma once
// Renders a MixPlan into the project's stereo sound, chunk after chunk from a start time:
// each clip's sound is opened shortly before it is needed, shaped by its fades, volume,
// bleep muting and ramps, summed, and kept within full scale by a peak limiter.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tavelin/media/audio/mix_plan.h"

namespace tavelin::media {

// How a clip's speed is carried out: stretched at the output rate (pitch kept), or by
// decoding at another rate and playing at the output rate (pitch moves with the speed).
struct SpeedHandling {
    bool stretch = false;
    std::uint32_t decode_rate = 0;
};
SpeedHandling speed_handling(double speed, bool keep_pitch, std::uint32_t rate);

class Mixer {
public:
    Mixer(MixPlan plan, std::uint32_t rate, double start);
    Mixer(Mixer&&) noexcept;
    Mixer& operator=(Mixer&&) noexcept;
    ~Mixer();

    double time() const { return time_; }
    std::uint32_t rate() const { return rate_; }
    float limiter_gain() const { return limiter_; }
    bool reader_open(std::size_t source) const;

    struct Reader;

private:
    void open_reader(std::size_t index, double t0);

    // A source's mute spans by start, with the furthest end reached so far at each place, so a
    // chunk finds the spans near it without walking the whole list.
    struct MuteOrder {
        std::vector<std::uint32_t> by_start;
        std::vector<double> reach;
    };

    std::vector<MixSource> sources_;
    std::vector<MuteOrder> mute_orders_;
    // The spans near the chunk being mixed, in their list's order.
    std::vector<std::uint32_t> near_spans_;
    std::vector<std::unique_ptr<Reader>> readers_;
    std::vector<float> scratch_;
    double time_;
    std::uint32_t rate_;
    float limiter_ = 1.0f;

    friend void mix_audio_chunk(Mixer& mixer, float* buffer, std::size_t n);
};

// Fills n interleaved values for [time, time + n / 2 / rate) and moves time to its end.
// Never fails: sound that can't be read is silence.
void mix_audio_chunk(Mixer& mixer, float* buffer, std::size_t n);

}  // namespace tavelin::media
