/*
 * Checks the first window's size and position for a given display and an optional size variable,
 * as a table of inputs passed to one pure function.
 */
#include "shell/window_place.h"

#include <gtest/gtest.h>

using namespace tavelin::app;
using tavelin::ui::Point;
using tavelin::ui::Rect;
using tavelin::ui::Size;

TEST(WindowPlace, SizeAndPlaceOnTheDisplay) {
    struct Case {
        std::optional<Rect> display;
        std::optional<std::string_view> variable;
        Size size;
        std::optional<Point> origin;
    };
    // Width is centred: (1920 - 1440) / 2 = 240. Height is centred in what remains after 96 px,
    // starting 32 down: 32 + (1080 - 96 - 900) / 2 = 74. Too tall a window stays at 32, while too
    // wide a one may start left of the display, as -80 shows. The position comes from the
    // unrounded size: 1280 - 1203.2 halves to 38.4, so 38. A variable that is not two finite
    // numbers gives the default, and without a display there is no position.
    const Case cases[] = {
        {Rect{0, 0, 1920, 1080}, std::nullopt, {1440, 900}, Point{240, 74}},
        // 1203.2 x 633.6, the height held to 720 - 104; 32 + (720 - 96 - 616) / 2 down.
        {Rect{0, 0, 1280, 720}, std::nullopt, {1203, 616}, Point{38, 36}},
        {Rect{0, 0, 1920, 1080}, "1600x1000", {1600, 1000}, Point{160, 32}},
        // A second display to the right: the place follows its origin.
        {Rect{1920, 100, 1920, 1080}, std::nullopt, {1440, 900}, Point{2160, 174}},
        {Rect{0, 0, 1920, 1080}, "1600", {1440, 900}, Point{240, 74}},
        {Rect{0, 0, 1920, 1080}, "x1000", {1440, 900}, Point{240, 74}},
        {Rect{0, 0, 1920, 1080}, "1600x", {1440, 900}, Point{240, 74}},
        {Rect{0, 0, 1920, 1080}, "1600x1000x2", {1440, 900}, Point{240, 74}},
        {Rect{0, 0, 1920, 1080}, "wide x tall", {1440, 900}, Point{240, 74}},
        {Rect{0, 0, 1920, 1080}, "nanxinf", {1440, 900}, Point{240, 74}},
        {Rect{0, 0, 1920, 1080}, "1440.6x899.4", {1441, 899}, Point{240, 74}},
        {std::nullopt, std::nullopt, {1440, 900}, std::nullopt},
        {std::nullopt, "800x600", {800, 600}, std::nullopt},
        // With BREVEL_WINDOW the display's height does not limit the height.
        {Rect{0, 0, 1280, 720}, "1440x900", {1440, 900}, Point{-80, 32}},
    };
    for (const auto& c : cases) {
        auto got = compute_window_place(c.display, c.variable);
        std::string label(c.variable.value_or("(none)"));
        EXPECT_EQ(got.size, c.size) << label << " " << got.size.w << "x" << got.size.h;
        EXPECT_EQ(got.origin, c.origin) << label;
    }
}
