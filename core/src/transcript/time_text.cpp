/*
 * Reads a time written as seconds, minutes:seconds or hours:minutes:seconds into seconds, giving
 * no value if any part isn't a plain non-negative number.
 */
#include "tavelin/core/transcript/time_text.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

namespace {

std::optional<double> read_finite(std::string_view raw) {
    const std::string text = trim_unicode_space(raw);
    std::string_view digits = text;
    // std::from_chars takes no leading plus, so one is removed here; a second one makes the part
    // invalid.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The sign bit, not < 0: "-0" is a negative part too, and "-0:05" would otherwise read.
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value) ||
        std::signbit(value))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> parse_timestamp(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t colon = text.find(':', from);
        parts.push_back(text.substr(from, colon == std::string_view::npos ? colon : colon - from));
        if (colon == std::string_view::npos) break;
        from = colon + 1;
    }
    if (parts.size() > 3) return std::nullopt;
    double total = 0.0;
    for (auto part : parts) {
        const auto value = read_finite(part);
        if (!value) return std::nullopt;
        // Each further part moves the total up one unit: "1:02:05" goes 1, 62, 3725. Parts have no
        // upper limit, so "90:00" is 5400.
        total = total * 60.0 + *value;
    }
    return total;
}

}  // namespace tavelin::core
