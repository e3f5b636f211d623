#pragma once
// The clip tools of the bottom bar, by the numbers the automation port reports them with.
#include <cstdint>

namespace tavelin::ui {
template <class T>
class Ctx;
class Box;
}  // namespace tavelin::ui

namespace tavelin::app {

class Brevel;

enum class ContextTool : std::uint8_t {
    Speed = 0,
    Volume = 1,
    Framing = 2,  // "Fit & Fill"
    Look = 3,     // "Filters"
    Transition = 4,
    Beats = 5,
    Animate = 6,
    Zoom = 7,
    Mask = 8,
    Cinematic = 9,
    Bubble = 10,
    Cursor = 11,
    Crop = 12,
    Effects = 13,
    None = 255,
};

// Whether the tool can act on the primary selection (reads the pointer track once).
bool tool_applies(Brevel& view, ContextTool tool);
// The clip tools' toolbar of the bottom bar.
ui::Box render_context_toolbar(Brevel& view, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
