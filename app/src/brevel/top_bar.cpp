#include "brevel/actions.h"
#include "brevel/brevel.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

namespace {

ui::Box label_box(const char* id, std::string value) {
    ui::Box b = ui::div();
    b.id(id).p(ui::px(8)).child(ui::text(std::move(value)));
    qa_tag(b, id);
    return b;
}

}  // namespace

ui::Box Brevel::render_top_bar(ui::Ctx<Brevel>& cx) {
    ui::Box top = ui::div();
    top.row()
        .h(ui::px(48))
        .shrink(0)
        .bg(rgb(palette::panel))
        .items(ui::Align::Center)
        .gap(ui::px(8));
    ui::Box home = label_box("top-home", "Home");
    // Through the root, so the button and the menu's Home take one road.
    home.on_click(
        cx.listener<ui::ClickEvent>([](Brevel&, const ui::ClickEvent&, ui::Window& w,
                                       ui::Ctx<Brevel>&) { w.dispatch(brevel::GoHome{}); }));
    top.child(std::move(home));
    ui::Box name = label_box("project-name", project.name);
    name.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
            b.start_rename(std::nullopt, e.position.x, e.position.y);
            lcx.notify();
        }));
    top.child(std::move(name));
    top.child(ui::div().flex1());
    ui::Box status = label_box("save-status", save_status());
    if (save_failed) status.text_color(rgb(0xF87171));
    top.child(std::move(status));
    top.child(label_box(advanced_mode ? "mode-advanced" : "mode-simple",
                        advanced_mode ? "Advanced" : "Simple"));
    ui::Box exporting = label_box("export", "Export");
    exporting.on_click(
        cx.listener<ui::ClickEvent>([](Brevel&, const ui::ClickEvent&, ui::Window& w,
                                       ui::Ctx<Brevel>&) { w.dispatch(brevel::ExportVideo{}); }));
    top.child(std::move(exporting));
    return top;
}

}  // namespace tavelin::app
