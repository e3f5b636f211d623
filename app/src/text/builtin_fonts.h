#pragma once
// The fonts built into the program for text in pictures: 30 display faces in the order the
// font chips show them, and 9 fallbacks for the Indian scripts and emoji they lack. The bytes
// live in the program's read-only data; each font carries its licence text.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavelin::app {

struct BuiltinFont {
    std::string_view id;
    std::string_view label;
    std::string_view family;
    std::uint16_t weight = 400;
    std::span<const unsigned char> data;
};

struct FallbackFont {
    std::string_view name;
    std::span<const unsigned char> data;
    // First and last code point of each range it covers, for reference: the choice of a
    // fallback is made by the shaping's fixed classes.
    std::span<const std::pair<char32_t, char32_t>> ranges;
};

inline constexpr std::size_t kBuiltinFontCount = 30;
inline constexpr std::size_t kFallbackFontCount = 9;

std::span<const BuiltinFont> builtin_font_table();
std::span<const FallbackFont> fallback_font_table();

// The row whose id equals `id` byte for byte; the first row when none does.
std::size_t builtin_font_index(std::string_view id);

// The licence a display font (by id) or fallback (by name) is distributed under; empty for a
// name that is neither.
std::string_view font_licence_text(std::string_view id_or_name);

}  // namespace tavelin::app
