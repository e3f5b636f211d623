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
#include "tools/state.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// Builds the open tool's panel anew from the view at each call: frame and title first, then the
// controls, added by the one section function that belongs to the tool. The title is found by the
// tool's numeric value, so the list must keep the order of ContextTool, and a value beyond its 14
// entries gives an empty title. The sections append to the panel they are handed and return
// nothing.
const char* tool_panel_title(ContextTool tool) {
    static constexpr const char* titles[] = {
        "Speed", "Volume",      "Fit & Fill", "Filters",       "Transition", "Beats", "Animate",
        "Zoom",  "Mask & blur", "Cinematic",  "Camera bubble", "Cursor",     "Crop",  "Effects"};
    const auto i = std::size_t(tool);
    return i < std::size(titles) ? titles[i] : "";
}

// Gives no panel when there is no selected media clip, and that holds also for tools whose section
// takes no clip, such as Beats and Cursor.
std::optional<Box> render_tool_panel(Brevel& view, ContextTool tool, ui::Ctx<Brevel>& cx) {
    const auto found = selected_media_clip(view);
    if (!found) return std::nullopt;
    // Advanced mode shows everything whatever the flag says. The flag isn't kept for each tool:
    // opened in one, it also holds for the next tool that reads it.
    const bool compact = !view.advanced_mode && !view.tools->tool_panel_more;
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
        case ContextTool::Speed:
            // The section gets a reference to the clip held in found, which ends with this
            // function; click handlers must copy what they need.
            add_speed_section(panel, view, *found, compact, cx);
            break;
        case ContextTool::Volume:
            // Sections called without compact look the same in Simple and advanced mode as far as
            // this flag goes.
            add_volume_section(panel, view, *found, cx);
            break;
        case ContextTool::Beats:
            add_beats_section(panel, view, cx);
            break;
        case ContextTool::Framing:
            add_framing_section(panel, view, *found, cx);
            break;
        case ContextTool::Crop:
            add_crop_section(panel, view, *found, cx);
            break;
        case ContextTool::Transition:
            add_transition_section(panel, view, *found, compact, cx);
            break;
        case ContextTool::Animate:
            add_animate_section(panel, view, *found, compact, cx);
            break;
        case ContextTool::Zoom:
            add_zoom_section(panel, view, *found, cx);
            break;
        case ContextTool::Look:
            add_filters_section(panel, view, *found, compact, cx);
            break;
        case ContextTool::Cinematic:
            add_cinematic_section(panel, view, *found, compact, cx);
            break;
        case ContextTool::Mask:
            add_mask_tool_section(panel, view, compact, cx);
            break;
        case ContextTool::Bubble:
            add_bubble_section(panel, view, cx);
            break;
        case ContextTool::Cursor:
            add_cursor_section(panel, view, cx);
            break;
        case ContextTool::Effects:
            add_effects_section(panel, view, *found, compact, cx);
            break;
        default:
            break;
    }
    return panel;
}

}  // namespace tavelin::app
