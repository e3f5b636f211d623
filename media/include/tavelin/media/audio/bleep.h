#pragma once
// The sound effects that cover a bleeped word, as mono samples made a block at a time.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavelin::media {

enum class BleepSound : std::uint8_t { Tone = 0, Silence = 1, Boing = 2, Quack = 3, Scratch = 4 };

// Unknown ids mean the tone.
BleepSound bleep_sound_from_id(std::string_view id);
std::string_view bleep_sound_id(BleepSound sound);

// A bleep of round(length × rate) samples, levelled to a peak of 0.2512 with 6 ms fades at
// both ends, made as it is read: a bleep as long as the timeline costs no more memory than a
// short one. The level is the peak of the bleep's opening, past which the sound never grows
// louder: one period of the tone, 2 s of the boing, 10 s of the quack or the scratch (all of
// the bleep when it is shorter).
class BleepStream {
public:
    // A skip within this many seconds of the start runs the sound through exactly.
    static constexpr double kExactSkipSeconds = 10.0;

    BleepStream(BleepSound sound, std::uint32_t rate, double length);

    std::uint64_t size() const { return n_; }
    std::uint64_t position() const { return at_; }
    // Writes the next `count` samples; past the end they are 0.
    void fill(float* out, std::size_t count);
    // Moves the read position `count` samples on. Within kExactSkipSeconds of the start the
    // sound's state is run through exactly; further on it resumes its cycle at the new time.
    void skip(std::uint64_t count);

    struct Synth {
        BleepSound sound = BleepSound::Tone;
        double rate = 48000.0;
        double phase = 0.0;
        double res_y1[3] = {0.0, 0.0, 0.0};
        double res_y2[3] = {0.0, 0.0, 0.0};
        std::uint64_t z = 0x2545F4914F6CDD1DULL;
        double low = 0.0;
        double band = 0.0;
        double psi = 0.0;
        // The raw value of sample i; samples must be asked for in order.
        double next(std::uint64_t i);
    };

private:
    float finish(double raw, std::uint64_t i) const;

    Synth synth_;
    std::uint64_t n_ = 0;
    std::uint64_t at_ = 0;
    std::uint64_t fade_ = 1;
    float scale_ = 1.0f;
    bool levelled_ = false;
};

// The whole bleep at once; the same arguments always give the same samples.
std::vector<float> render_bleep(BleepSound sound, std::uint32_t rate, double length);

}  // namespace tavelin::media
