#pragma once
// The shape of a project's frame: one of four presets or an exact custom pixel size.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

class Aspect {
public:
    enum class Kind { Portrait, Square, Feed, Landscape, Custom };

    constexpr Aspect() = default;
    static constexpr Aspect preset(Kind kind) { return Aspect(kind, 0, 0); }
    static constexpr Aspect custom(std::uint16_t width, std::uint16_t height) {
        return Aspect(Kind::Custom, width, height);
    }

    Kind kind() const { return kind_; }
    // The custom numbers; 0 for the presets.
    std::uint16_t custom_width() const { return width_; }
    std::uint16_t custom_height() const { return height_; }
    // Frame size in pixels (width, height).
    std::pair<std::uint32_t, std::uint32_t> frame_size() const;

    // Reads a stored text: the exact preset texts, or "WxH" with 16-bit sides of at least 2.
    static std::optional<Aspect> parse(std::string_view text);
    std::string to_stored_text() const;
    // The short text shown to the user: the reduced ratio, or a two-decimal ratio.
    std::string label() const;
    static Aspect from_picture_size(std::uint32_t width, std::uint32_t height);

    bool operator==(const Aspect&) const = default;

private:
    constexpr Aspect(Kind kind, std::uint16_t w, std::uint16_t h)
        : kind_(kind), width_(w), height_(h) {}
    Kind kind_ = Kind::Portrait;
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
};

}  // namespace tavelin::core

// Stored as its text; a text that names no aspect is refused.
template <>
struct tavelin::core::json::Codec<tavelin::core::Aspect> {
    static Status read(Source& in, Aspect& out);
    static void write(Sink& out, const Aspect& value);
};
