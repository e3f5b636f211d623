/*
 * Builds the two motion chip rows from fixed preset tables, one for how a clip comes in and one
 * for how it leaves. Both public functions pass their table, its short list and an id prefix to
 * row(), which filters the presets, marks the current one and gives each chip a handler. A click
 * reports the preset's number and the window to the caller's callback; nothing is stored here.
 */
#include "tools/animation_chips.h"

#include <algorithm>
#include <span>
#include <string>

#include "shell/buttons.h"

namespace tavelin::app {

namespace {

struct Preset {
    std::uint8_t value;
    const char *id, *label;
};

// Chips appear in array order, not by value, which is why 11 sits between 4 and 5. The value is
// what clicks report and what `current` is matched against.
constexpr Preset kEntry[] = {
    {0, "none", "None"},
    {1, "zoom-in", "Slow zoom in"},
    {2, "zoom-out", "Slow zoom out"},
    {3, "pan-left", "Pan left"},
    {4, "pan-right", "Pan right"},
    {11, "punch-in", "Punch in"},
    {5, "pop-in", "Pop in"},
    {6, "slide-in-left", "Slide in from left"},
    {7, "slide-in-right", "Slide in from right"},
    {8, "slide-in-up", "Slide in from below"},
    {9, "drop-in", "Drop in"},
    {10, "spin-in", "Spin in"},
    {12, "bounce", "Bounce"},
    {13, "pulse", "Pulse"},
    {14, "spin", "Spin"},
    {15, "wiggle", "Wiggle"},
    {16, "float", "Float"},
};
constexpr std::uint8_t kEntryShort[] = {0, 1, 2, 5, 6, 12};

constexpr Preset kExit[] = {
    {0, "none", "None"},
    {1, "fade-out", "Fade out"},
    {2, "zoom-out", "Zoom out"},
    {3, "slide-out-left", "Slide left"},
    {4, "slide-out-right", "Slide right"},
    {5, "slide-out-up", "Slide up"},
    {6, "slide-out-down", "Slide down"},
    {7, "pop-out", "Pop out"},
    {8, "spin-out", "Spin out"},
    {9, "drop-out", "Drop out"},
    {10, "grow-out", "Grow out"},
};
constexpr std::uint8_t kExitShort[] = {0, 1, 2, 3, 7, 9};

std::vector<ui::Box> row(std::span<const Preset> presets, std::span<const std::uint8_t> short_list,
                         const char* prefix, bool entry, std::uint8_t current, bool short_form,
                         const PresetClick& click) {
    std::vector<ui::Box> out;
    for (const Preset& p : presets) {
        const bool listed =
            std::find(short_list.begin(), short_list.end(), p.value) != short_list.end();
        // The current preset stays visible even if unlisted: with current 14, the short entry row
        // shows 0, 1, 2, 5, 6, 12 and 14.
        if (short_form && !listed && p.value != current) continue;
        std::string label = p.label;
        if (short_form && entry && std::string_view(p.id) == "slide-in-left") label = "Slide in";
        ui::Box b = option_chip(std::string(prefix) + p.id, std::move(label), p.value == current);
        // Each handler owns a copy of the callback, since the boxes outlive this call.
        b.on_click([click, v = p.value](const ui::ClickEvent&, ui::Window& w) { click(v, w); });
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace

std::vector<ui::Box> entry_chip_row(std::uint8_t current, bool short_form, PresetClick click) {
    return row(kEntry, kEntryShort, "animate-", true, current, short_form, click);
}

std::vector<ui::Box> exit_chip_row(std::uint8_t current, bool short_form, PresetClick click) {
    return row(kExit, kExitShort, "animate-out-", false, current, short_form, click);
}

}  // namespace tavelin::app
