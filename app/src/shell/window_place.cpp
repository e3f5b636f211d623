/*
 * Works out the main window's size and origin from the display and an optional size text, which
 * wins over the size derived from the display.
 */
#include "shell/window_place.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tavelin::app {

namespace {

std::optional<float> parse_float(std::string_view s) {
    if (s.empty()) return std::nullopt;
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads "inf" and "nan", hence the finite check; the end check refuses
    // leftovers, as in "1280x800x2", whose second half is "800x2".
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<ui::Size> parse_window_size(std::string_view text) {
    auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto w = parse_float(text.substr(0, x));
    auto h = parse_float(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return ui::Size{*w, *h};
}

// On a 1366 x 768 display the height is 675.84, cut to 664, and the result is 1284 x 664 at (41,
// 36).
WindowPlace compute_window_place(std::optional<ui::Rect> display,
                                 std::optional<std::string_view> window_variable) {
    ui::Size size{1440, 900};
    if (display)
        size = {std::min(display->w * 0.94f, 1440.0f), std::min(display->h * 0.88f, 900.0f)};
    std::optional<ui::Size> asked;
    if (window_variable) asked = parse_window_size(*window_variable);
    if (asked)
        size = *asked;
    else if (display)
        size.h = std::min(size.h, display->h - 104.0f);

    WindowPlace place;
    // The window system takes whole pixels; the place is worked out before rounding.
    place.size = {std::round(size.w), std::round(size.h)};
    if (display) {
        float x = display->x + (display->w - size.w) / 2;
        // An asked height above the display's height less 96 would make the second term negative;
        // max keeps the top edge at 32.
        float y = display->y + 32 + std::max(0.0f, (display->h - 96 - size.h) / 2);
        place.origin = ui::Point{std::round(x), std::round(y)};
    }
    return place;
}

}  // namespace tavelin::app
