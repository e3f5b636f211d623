#include "brevel/brevel.h"
#include "qa/qa_registry.h"

namespace tavelin::app {

// The least Home screen: the drop area and the open button the editor's tests reach.
ui::Box Brevel::render_home(ui::Ctx<Brevel>&) {
    ui::Box home = ui::div();
    home.id("home-drop-area").flex1().size(ui::full()).col().center().gap(ui::px(12));
    qa_tag(home, "home-drop-area");
    home.child(ui::text("Drop videos here to start"));
    ui::Box open = ui::div();
    open.id("home-open-file").p(ui::px(8)).child(ui::text("Open a file"));
    qa_tag(open, "home-open-file");
    home.child(std::move(open));
    return home;
}

}  // namespace tavelin::app
