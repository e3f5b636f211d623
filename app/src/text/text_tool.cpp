#include "text/text_tool.h"

#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

std::optional<ui::Box> render_text_tool(Brevel& view, ui::Ctx<Brevel>& cx) {
    // With a clip tool open, its panel; it has none unless a media clip is selected.
    if (view.context_tool == kNoContextTool) return std::nullopt;
    auto panel = render_tool_panel(view, view.context_tool, cx);
    if (!panel) return std::nullopt;
    ui::Box column = ui::div();
    column.id("text-tool");
    qa_tag(column, "text-tool");
    column.w(ui::px(300))
        .shrink(0)
        .col()
        .p(ui::rem(0.5f))
        .bg(rgb(palette::panel))
        .child(std::move(*panel));
    return column;
}

}  // namespace tavelin::app
