#pragma once
// The user's brand (brand.json): logo with its corner, size and opacity, name, font, colours,
// intro and outro. Every key may be missing on reading; writing puts all nine, absent files
// as null. Paths, font ids, colours and the opacity are kept unchecked.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/json/record.h"
#include "tavelin/core/result.h"

namespace tavelin::core {

enum class LogoCorner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };

enum class LogoSize : std::uint8_t { Small, Medium, Large };

// The member initialisers are what an empty file reads as (an empty font, not the loader's).
struct BrandKit {
    std::optional<std::string> logo;
    std::string name;
    std::string font;
    // One text per colour slot in slot order; an empty text is a slot without a colour.
    std::vector<std::string> colors;
    std::optional<std::string> intro;
    std::optional<std::string> outro;
    LogoCorner logo_corner = LogoCorner::TopRight;
    LogoSize logo_size = LogoSize::Medium;
    float logo_opacity = 1.0f;

    // Stores one colour (none clears it); the list never ends in an empty text, so clearing
    // the last colour shortens it and clearing a middle one leaves an empty text.
    void set_color(std::size_t position, std::optional<std::string> colour);

    bool operator==(const BrandKit&) const = default;
};

const json::EnumSpec<LogoCorner>& describe(json::Tag<LogoCorner>);
const json::EnumSpec<LogoSize>& describe(json::Tag<LogoSize>);
const json::RecordSpec<BrandKit>& describe(json::Tag<BrandKit>);

// The whole of brand.json; fails, with no text, when a path is not valid UTF-8.
Result<std::string> brand_kit_file_text(const BrandKit& kit);

}  // namespace tavelin::core
