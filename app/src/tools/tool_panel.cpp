// The panel of the open clip tool: its title and the tool's sections for the tool clip. In
// Simple mode it starts compact, with the common choices and a "More…" toggle.
#include "tools/tool_panel.h"
#include "inspector/masks.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "tools/bubble_tool.h"
#include "tools/cinematic_panel.h"
#include "tools/effects_panel.h"
#include "tools/filters_panel.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

const char* tool_panel_title(std::uint8_t tool) {
    static constexpr const char* titles[] = {
        "Speed", "Volume",      "Fit & Fill", "Filters",       "Transition", "Beats", "Animate",
        "Zoom",  "Mask & blur", "Cinematic",  "Camera bubble", "Cursor",     "Crop",  "Effects"};
    return tool < std::size(titles) ? titles[tool] : "";
}

std::optional<Box> render_tool_panel(Brevel& view, std::uint8_t tool, ui::Ctx<Brevel>& cx) {
    const auto found = view.selected_media_clip();
    if (!found) return std::nullopt;
    const bool compact = !view.advanced_mode && !view.tool_panel_more;
    Box panel = div();
    panel.id("tool-panel");
    qa_tag(panel, "tool-panel");
    panel.col()
        .gap(rem(0.5f))
        .p(rem(0.75f))
        .radius(8)
        .bg(rgb(palette::panel))
        .border(1, rgb(palette::border));
    panel.child(div()
                    .text_size(12)
                    .weight(600)
                    .text_color(rgb(palette::text_muted))
                    .child(ui::text(tool_panel_title(tool))));
    // A tool whose controls come with their own panel shows its title alone until then.
    switch (tool) {
        case 0:
            add_speed_section(panel, view, *found, compact, cx);
            break;
        case 1:
            add_volume_section(panel, view, *found, cx);
            break;
        case 5:
            add_beats_section(panel, view, cx);
            break;
        case 2:
            add_framing_section(panel, view, *found, cx);
            break;
        case 12:
            add_crop_section(panel, view, *found, cx);
            break;
        case 4:
            add_transition_section(panel, view, *found, compact, cx);
            break;
        case 6:
            add_animate_section(panel, view, *found, compact, cx);
            break;
        case 7:
            add_zoom_section(panel, view, *found, cx);
            break;
        case 3:
            add_filters_section(panel, view, *found, compact, cx);
            break;
        case 9:
            add_cinematic_section(panel, view, *found, compact, cx);
            break;
        case 8:
            add_mask_tool_section(panel, view, compact, cx);
            break;
        case 10:
            add_bubble_section(panel, view, cx);
            break;
        case 11:
            add_cursor_section(panel, view, cx);
            break;
        case 13:
            add_effects_section(panel, view, *found, compact, cx);
            break;
        default:
            break;
    }
    return panel;
}

}  // namespace tavelin::app
