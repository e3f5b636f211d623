#pragma once
// Rounding shared by the sound code: halves away from zero (or truncation), counts saturating
// at both ends.
#include <cmath>
#include <cstdint>
#include <limits>

namespace tavelin::media::audio {

inline std::uint64_t round_to_count(double x) {
    if (!(x > 0.0)) return 0;  // NaN and negatives
    const double r = std::round(x);
    if (r >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(r);
}

// The truncating twin, for budgets and lengths: the part of a sample that isn't whole is
// never counted.
inline std::uint64_t truncate_to_count(double x) {
    if (!(x > 0.0)) return 0;  // NaN and negatives
    if (x >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(x);
}

}  // namespace tavelin::media::audio
