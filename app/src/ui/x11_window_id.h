#pragma once
// The X window behind a top-level window, for the few requests the toolkit can't make itself.
#include <cstdint>
#include <optional>

namespace tavelin::ui {

class Window;

// The window's X11 id when the program runs on X11 ("xcb"); none on any other platform.
std::optional<std::uint32_t> x11_window_id(const Window& window);

}  // namespace tavelin::ui
