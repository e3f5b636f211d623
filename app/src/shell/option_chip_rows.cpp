/*
 * Builds the rows of small buttons for text tools, alignment and the movement between keyframes.
 * The row builders return loose boxes for the caller to lay out, and report a click by passing the
 * button's position in its table to the shared ChipClick.
 */
#include "shell/option_chip_rows.h"

#include <string>

#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

ui::Box text_tool_option_button(const ui::ElementId& id, std::string label, bool selected) {
    return option_chip(id, std::move(label), selected);
}

ui::Box text_tool_divider() {
    ui::Box line = ui::div();
    // Without the zero shrink a crowded row could squeeze the one-pixel line away.
    line.w(ui::px(1))
        .h(ui::px(20))
        .shrink(0)
        .m(ui::Edges<ui::Len>{ui::px(0), ui::rem(0.25f), ui::px(0), ui::rem(0.25f)})
        .bg(rgb(palette::border));
    return line;
}

std::vector<ui::Box> align_buttons(ChipClick click) {
    struct Entry {
        const char *name, *label, *tip;
    };
    // The order is part of the contract with the click handler: 0 is left, 2 is right and 5 is
    // bottom. Names become ids such as "gfx-align-left".
    static constexpr Entry entries[] = {
        {"left", "Left", "Line up the left edges"},
        {"centre", "Centre", "Line up the centres, left to right"},
        {"right", "Right", "Line up the right edges"},
        {"top", "Top", "Line up the top edges"},
        {"middle", "Middle", "Line up the centres, top to bottom"},
        {"bottom", "Bottom", "Line up the bottom edges"},
    };
    std::vector<ui::Box> out;
    for (std::uint8_t i = 0; i < std::size(entries); ++i) {
        const auto& e = entries[i];
        // Aligning is a one-time action with no state to show, so these are never drawn selected.
        ui::Box b = text_tool_option_button(std::string("gfx-align-") + e.name, e.label, false);
        attach_tip(b, key_label(e.tip));
        // The index and the callback are captured by value because the handler runs after this
        // loop has ended.
        b.on_click([click, i](const ui::ClickEvent&, ui::Window& w) { click(i, w); });
        out.push_back(std::move(b));
    }
    return out;
}

// Marks the chip whose position equals current: 0 smooth, 1 steady, 2 hold. A larger value leaves
// all three unselected.
std::vector<ui::Box> interpolation_chips(std::uint8_t current, ChipClick click) {
    struct Entry {
        const char *id, *label;
    };
    static constexpr Entry entries[] = {
        {"between-smooth", "Smooth"}, {"between-steady", "Steady"}, {"between-hold", "Hold"}};
    std::vector<ui::Box> out;
    for (std::uint8_t v = 0; v < std::size(entries); ++v) {
        const bool selected = v == current;
        ui::Box b = ui::div();
        b.id(entries[v].id);
        qa_tag(b, entries[v].id);
        b.py(ui::px(3))
            .px_(ui::rem(0.5f))
            .radius(6)
            .text_size(11.5f)
            .cursor(ui::Cursor::PointingHand)
            .text_color(rgb(selected ? palette::text_bright : palette::text_muted));
        if (selected) b.bg(rgb(palette::surface));
        b.child(ui::text(entries[v].label));
        // The selected chip is clickable too, so the callback can receive the value already in
        // use.
        b.on_click([click, v](const ui::ClickEvent&, ui::Window& w) { click(v, w); });
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace tavelin::app
