#pragma once
// The main window's size and place on the primary display.
#include <optional>
#include <string_view>

#include "ui/geometry.h"

namespace tavelin::app {

inline constexpr ui::Size kMinWindowSize{1100, 640};

struct WindowPlace {
    ui::Size size;
    // None without a primary display: the window system places the window.
    std::optional<ui::Point> origin;
};

// BREVEL_WINDOW's "<width>x<height>", split at the first "x"; none unless both halves are
// finite decimal numbers.
std::optional<ui::Size> parse_window_size(std::string_view text);

// 94 % x 88 % of the display, at most 1440 x 900 and at most the display's height less 104
// (a BREVEL_WINDOW size replaces all of that), centred across and set 32 px below the top
// of the display's height less 96.
WindowPlace compute_window_place(std::optional<ui::Rect> display,
                                 std::optional<std::string_view> window_variable);

}  // namespace tavelin::app
