#pragma once
// Keeping the editor's pop-up windows (the countdown, the recording bar) above every other
// window and on every workspace, by asking the window manager through libX11.
#include <string>

namespace tavelin::media {

// Returns at once; a "keep-on-top" thread looks for the window with exactly that title for
// about 3 s. Nothing happens without DISPLAY.
void keep_window_on_top(const std::string& title);

// One try: sends the _NET_WM_STATE request (ABOVE and STICKY) for the top-level window of that
// exact title, the last one listed at the first tree level that has one.
bool raise_window_above(const std::string& title);

// The thread's rounds: up to 20, 150 ms apart, until one finds the window.
bool keep_on_top_rounds(const std::string& title);

}  // namespace tavelin::media
