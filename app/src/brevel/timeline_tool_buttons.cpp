/*
 * Builds the timeline's row of tool buttons from a list of tool codes. For each code it asks
 * whether the tool can run now, and the answer sets both the button's enabled look and the reason
 * in its tooltip. A click goes back to the view through a weak handle, runs the tool and asks for
 * a redraw.
 */
#include "brevel/timeline_tool_buttons.h"
#include "brevel/timeline.h"

#include <array>

#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

namespace {

struct ToolLook {
    const char* id;
    const char* icon;
};
// The code is the index into this table, so its order must follow the numbering of TimelineTool.
constexpr std::array<ToolLook, kToolCount> kLooks = {{{"tl-split", "scissors"},
                                                      {"tl-delete", "trash"},
                                                      {"tl-freeze", "freeze"},
                                                      {"tl-reverse", "reverse"},
                                                      {"tl-mirror", "mirror"},
                                                      {"tl-rotate", "rotate"},
                                                      {"tl-crop", "crop"}}};

}  // namespace

// With a reason, the tooltip becomes the description followed by "(not now: reason)"; key_label
// gets the joined text.
SharedText timeline_tool_tooltip(TimelineTool code, const std::optional<std::string>& reason) {
    std::string tip(timeline_tool_description(code));
    if (reason) tip += " (not now: " + *reason + ")";
    return key_label(tip);
}

void timeline_tool_click(ui::Weak<Brevel> handle, TimelineTool code, ui::Window& window) {
    handle.update(
        window.app(),
        [&](Brevel& view, ui::Ctx<Brevel>& cx) {
            run_timeline_tool(view, code);
            cx.notify();
        },
        &window);
}

std::vector<ui::Box> timeline_tool_buttons(const Brevel& view, ui::Weak<Brevel> handle,
                                           std::span<const TimelineTool> codes, bool crop_active) {
    std::vector<ui::Box> out;
    out.reserve(codes.size());
    for (TimelineTool code : codes) {
        // Codes past the table have no button.
        if (code >= kToolCount) continue;
        const auto reason = timeline_tool_problem(view, code);
        ui::Box b = icon_button(kLooks[code].id, kLooks[code].icon, !reason);
        if (code == kToolCrop && crop_active) b.bg(rgba(palette::accent_tint));
        attach_tip(b, timeline_tool_tooltip(code, reason));
        // The handle and code are copied, since the click comes after this function has returned.
        b.on_click([handle, code](const ui::ClickEvent&, ui::Window& w) {
            timeline_tool_click(handle, code, w);
        });
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace tavelin::app
