#pragma once
// A timeline laid out at known coordinates; apart from timeline_fixture.h since it needs the
// timeline's state, which most of that fixture's users never read.
#include "brevel/brevel.h"
#include "brevel/timeline_state.h"

namespace tavelin::app::test {

// A view without a window whose timeline area is at the window's top-left corner, 1000 px
// wide, in Simple mode (time t lies at x = 112 + t × zoom) with rows Text 24..56, Video 56..122
// and Audio 122..164.
inline void place_timeline(Brevel& b, float zoom = 100.0f) {
    b.timeline->timeline_left = 0.0f;
    b.timeline->timeline_top = 0.0f;
    b.timeline->timeline_width = 1000.0f;
    b.timeline->timeline_area_height = 200.0f;
    b.window_height = 900.0f;
    b.window_width = 1200.0f;
    b.timeline->pixels_per_second = zoom;
    b.timeline->scroll_x = 0.0f;
    b.timeline->scroll_y = 0.0f;
    b.advanced_mode = false;
    b.timeline->fit_timeline_pending = false;
}
inline constexpr float kVideoRowY = 90.0f;

}  // namespace tavelin::app::test
