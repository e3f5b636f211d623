#pragma once
// The noise draw of the generated effects and transitions: a fixed mix of two keys, so a
// frame at a given time renders the same everywhere.
#include <cstdint>

namespace tavelin::media {

constexpr std::uint64_t effect_hash(std::uint64_t a, std::uint64_t b) {
    std::uint64_t z = a * 0x9e3779b97f4a7c15ull ^ b * 0x517cc1b727220a95ull;
    z ^= z >> 30;
    z *= 0xbf58476d1ce4e5b9ull;
    z ^= z >> 27;
    z *= 0x94d049bb133111ebull;
    z ^= z >> 31;
    return z;
}

// A draw in [0, 1).
constexpr float effect_unit(std::uint64_t a, std::uint64_t b) {
    return static_cast<float>(effect_hash(a, b) >> 40) * (1.0f / 16777216.0f);
}

}  // namespace tavelin::media
