#pragma once
// Escape closes one thing per press: the first step of this chain that finds something open.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavelin::ui {
class App;
}

namespace tavelin::app {

class Brevel;
enum class WindowLayer : std::uint8_t;

struct DismissStep {
    std::string_view name;
    // Overlay steps run wherever the key lands; editor steps only once a project is open.
    bool editor = false;
    // The layer an overlay is drawn in: the step counts only while the last render drew it,
    // so a flag set for a panel nothing draws doesn't take the key.
    std::optional<WindowLayer> layer;
    // Closes what the step looks after; false when it found nothing open. app is null where
    // no step needs it (the editor steps).
    bool (*act)(Brevel& b, ui::App* app) = nullptr;
};

// Every step, topmost first: the overlay steps, then the editor's.
std::span<const DismissStep> dismiss_steps();

// Each puts back the value its held drag started from; false when none was held.
bool cancel_slider_drag(Brevel& b);
bool cancel_divider_drag(Brevel& b);

}  // namespace tavelin::app
