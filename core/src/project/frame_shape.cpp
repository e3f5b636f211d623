/*
 * Translates frame shapes between a kind, a pixel size and a stored text such as "9:16" or
 * "1200x900". One preset table serves all three directions, so a preset's forms cannot drift
 * apart, while a custom shape carries its own sides. The JSON codec relies on the same text
 * conversion.
 */
#include "tavelin/core/project/frame_shape.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tavelin::core {

namespace {

struct PresetRow {
    Aspect::Kind kind;
    std::string_view text;
    std::uint32_t width;
    std::uint32_t height;
};

constexpr PresetRow presets[] = {
    {Aspect::Kind::Portrait, "9:16", 1080, 1920},
    {Aspect::Kind::Square, "1:1", 1080, 1080},
    {Aspect::Kind::Feed, "4:5", 1080, 1350},
    {Aspect::Kind::Landscape, "16:9", 1920, 1080},
};

// An optional "+", then digits only, at most 65535.
std::optional<std::uint16_t> parse_side(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Testing after each digit keeps value at 655359 or less before the check, so even a very
        // long number cannot overflow.
        if (value > 65535) return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::uint32_t gcd(std::uint32_t a, std::uint32_t b) {
    while (b != 0) {
        const std::uint32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

std::string two_decimals(double value) {
    // The ratios passed in come from 16-bit sides, so the text is far shorter than the buffer.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> Aspect::frame_size() const {
    for (const auto& p : presets)
        if (p.kind == kind_) return {p.width, p.height};
    return {width_, height_};
}

std::optional<Aspect> Aspect::parse(std::string_view text) {
    for (const auto& p : presets)
        if (p.text == text) return preset(p.kind);
    // Splits at the first "x"; a second one ends up in the height part and fails there as a
    // non-digit.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto w = parse_side(text.substr(0, x));
    const auto h = parse_side(text.substr(x + 1));
    if (!w || !h || *w < 2 || *h < 2) return std::nullopt;
    // "1080x1350" stays a custom shape although Feed has the same size; only the text "4:5" gives
    // the preset.
    return custom(*w, *h);
}

std::string Aspect::to_stored_text() const {
    for (const auto& p : presets)
        if (p.kind == kind_) return std::string(p.text);
    return std::to_string(width_) + "x" + std::to_string(height_);
}

std::string Aspect::label() const {
    if (kind_ != Kind::Custom) return to_stored_text();
    const std::uint32_t w = width_;
    const std::uint32_t h = height_;
    std::uint32_t g = gcd(w, h);
    // The divisor is 0 only when both sides are 0, and 1 then avoids a division by zero.
    if (g == 0) g = 1;
    // 1920x1200 has the divisor 240 and reads "8:5". 1080x1337 has no common divisor, so it falls
    // through to "1:1.24".
    if (w / g <= 32 && h / g <= 32) return std::to_string(w / g) + ":" + std::to_string(h / g);
    if (w < h) return "1:" + two_decimals(static_cast<double>(h) / static_cast<double>(w));
    return two_decimals(static_cast<double>(w) / static_cast<double>(h)) + ":1";
}

Aspect Aspect::from_picture_size(std::uint32_t width, std::uint32_t height) {
    // Sides of 0 to 2 count as 2, which also keeps h from being zero in the ratio.
    const double w = width < 3 ? 2.0 : static_cast<double>(width);
    const double h = height < 3 ? 2.0 : static_cast<double>(height);
    const double r = std::clamp(w / h, 0.25, 4.0);
    // Half a percent of tolerance lets near matches take the preset: 1366x768 is about 0.05% off
    // 16:9 and becomes Landscape.
    if (std::abs(r / (16.0 / 9.0) - 1.0) < 0.005) return preset(Kind::Landscape);
    if (std::abs(r / 0.5625 - 1.0) < 0.005) return preset(Kind::Portrait);
    if (std::abs(r - 1.0) < 0.005) return preset(Kind::Square);
    if (std::abs(r / 0.8 - 1.0) < 0.005) return preset(Kind::Feed);
    // The shorter side becomes 1080 and the longer an even number: 2000x1000 gives 2160x1080. With
    // the ratio held to 4, the longer side is at most 4320 and fits 16 bits.
    if (r >= 1.0) return custom(static_cast<std::uint16_t>(2 * std::round(540.0 * r)), 1080);
    return custom(1080, static_cast<std::uint16_t>(2 * std::round(540.0 / r)));
}

}  // namespace tavelin::core

namespace tavelin::core::json {

Status Codec<Aspect>::read(Source& in, Aspect& out) {
    std::string text;
    if (auto s = in.read_string(text); !s) return s;
    auto aspect = Aspect::parse(text);
    // A text that does not parse fails the read and leaves out unchanged.
    if (!aspect) return std::unexpected(in.error("unknown frame shape " + text));
    out = *aspect;
    return {};
}

void Codec<Aspect>::write(Sink& out, const Aspect& value) {
    out.string(value.to_stored_text());
}

}  // namespace tavelin::core::json
