#pragma once
// The top bar's pieces that the format menu, Home and the tests share.
#include <string>

#include "brevel/brevel.h"

namespace tavelin::app {

// What the window's size gives the top bar; a size of 0 is not yet known and counts as large.
struct TopBarLayout {
    // Narrow window: short labels, no toggle beside the record button.
    bool compact = false;
    // Short window outside full-screen preview: the voice-over controls and the format button
    // move up from under the stage.
    bool tools_in_bar = false;
    bool shortcuts_button = true;
};
TopBarLayout top_bar_layout(float width, float usable_height, bool big_preview);

// The tooltip of the save status, the first that fits: a failed save, a saved file, else the
// general one.
std::string save_status_tooltip(const Brevel& view);

// The bar's own strip, empty: the editor's top bar and a template preview's bar fill it.
ui::Box top_bar_frame();

// A pill of the mode switch: bright when lit, bright on hover.
ui::Box top_bar_pill_button(const char* id, std::string label, bool lit);

}  // namespace tavelin::app
