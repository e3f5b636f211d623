#pragma once
// The sound effects that cover a bleeped word, made whole at once as mono samples.
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavelin::media {

enum class BleepSound : std::uint8_t { Tone = 0, Silence = 1, Boing = 2, Quack = 3, Scratch = 4 };

// Unknown ids mean the tone.
BleepSound bleep_sound_from_id(std::string_view id);
std::string_view bleep_sound_id(BleepSound sound);

// round(length × rate) samples, levelled to a peak of 0.2512 with 6 ms fades at both ends.
// The same arguments always give the same samples.
std::vector<float> render_bleep(BleepSound sound, std::uint32_t rate, double length);

}  // namespace tavelin::media
