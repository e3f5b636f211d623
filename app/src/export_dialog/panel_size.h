#pragma once
// The export panel's size in the window: wider only while the extra choices are open in a
// window that has room for it.
#include <algorithm>

namespace tavelin::app {

inline float export_panel_width(bool choosing_with_more_choices, float window_width) {
    return choosing_with_more_choices && window_width > 760.0f ? 680.0f : 560.0f;
}

// usable_height 0 or less: the window was not measured yet.
inline float export_panel_max_height(float usable_height) {
    if (!(usable_height > 0.0f)) return 900.0f;
    return std::max(300.0f, usable_height - 24.0f);
}

}  // namespace tavelin::app
