#pragma once
// Pointer and key events as handlers receive them, in window logical pixels.
#include <filesystem>
#include <optional>
#include <vector>

#include "ui/geometry.h"
#include "ui/keystroke.h"

namespace tavelin::ui {

enum class MouseButton { Left, Right, Middle };

struct MouseDownEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers mods;
    int click_count = 1;
};

struct MouseUpEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers mods;
    int click_count = 1;
};

struct MouseMoveEvent {
    Point position;
    // The button held while moving, if any.
    std::optional<MouseButton> pressed;
    Modifiers mods;
};

// Left press and release on the same element.
struct ClickEvent {
    Point position;
    Modifiers mods;
    int click_count = 1;
};

struct ScrollWheelEvent {
    Point position;
    // Positive y scrolls towards the top (content moves down), as the wheel turned away.
    Point delta;
    // Whether delta counts lines (a mouse wheel) or pixels (a touchpad).
    bool lines = false;
    Modifiers mods;
};

struct KeyDownEvent {
    Keystroke keystroke;
    bool is_held = false;
};

struct KeyUpEvent {
    Keystroke keystroke;
};

struct PathsDroppedEvent {
    Point position;
    std::vector<std::filesystem::path> paths;
};

}  // namespace tavelin::ui
