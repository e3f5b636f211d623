#pragma once
// Saturating conversions and rounding shared by the pixel kernels: halves away from zero,
// not-a-number as 0.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tavelin::media::detail {

// Limits to 0..255 and cuts toward zero.
inline std::uint8_t to_byte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v);
}

inline std::uint8_t to_byte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<std::uint8_t>(v);
}

// Rounds half away from zero, then limits to 0..255.
inline std::uint8_t round_byte(double v) {
    return to_byte(std::round(v));
}

// Limits to 0..1; not-a-number gives 0.
inline double unit(double v) {
    return !(v > 0.0) ? 0.0 : (v > 1.0 ? 1.0 : v);
}
// The float form, written with min and max so that loops over it vectorise.
inline float unit(float v) {
    return std::min(std::max(0.0f, v), 1.0f);
}

inline std::uint32_t saturate_u32(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

inline std::uint64_t saturate_u64(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

inline std::int64_t saturate_i64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

inline std::int32_t saturate_i32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

inline std::uint32_t round_to_u32(double v) {
    return saturate_u32(std::round(v));
}
inline std::int64_t round_to_i64(double v) {
    return saturate_i64(std::round(v));
}

// Screens one colour byte with weight a (limited to 0..1): a blend that can only brighten.
// The transitions blend in 64-bit floats, the clip effects in 32-bit ones.
inline std::uint8_t screen_f64(std::uint8_t v, double a) {
    a = unit(a);
    return to_byte((1.0 - (1.0 - a) * (1.0 - v / 255.0)) * 255.0 + 0.5);
}

inline std::uint8_t screen_f32(std::uint8_t v, float a) {
    a = unit(a);
    return to_byte((1.0f - (1.0f - a) * (1.0f - v / 255.0f)) * 255.0f + 0.5f);
}

}  // namespace tavelin::media::detail
