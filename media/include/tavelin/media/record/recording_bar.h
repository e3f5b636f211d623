#pragma once
// What the recording bar needs beneath the UI toolkit: its time text and a raise of its window.
#include <cstdint>
#include <string>

namespace tavelin::media {

// A top-level window as the window system knows it; the app makes one from its window's id
// when it runs on X11 ("xcb"), and an `other` one anywhere else.
struct NativeWindow {
    enum class Kind { x11, other };
    Kind kind = Kind::other;
    std::uint32_t x11_window = 0;
};

// "m:ss" below an hour, "h:mm:ss" from an hour on.
std::string format_recording_time(std::uint64_t seconds);

// Maps and raises an X11 window on the default display; anything unavailable leaves it be.
void raise_x11_window(const NativeWindow& window);

}  // namespace tavelin::media
