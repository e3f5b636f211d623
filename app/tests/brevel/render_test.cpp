#include <gtest/gtest.h>

#include "brevel_fixture.h"

namespace tavelin::app {
namespace {

struct Shown {
    test::ViewFixture f;
    ui::Window* w = nullptr;
    explicit Shown(std::map<std::string, std::string> vars) : f(std::move(vars)) {
        ui::WindowOptions o;
        o.size = {1280, 800};
        o.show = false;
        auto view = f.view;
        w = f.app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); })
                ->get();
        w->draw_to_image();
    }
    bool has(const char* id) const { return w->element_bounds(id).has_value(); }
};

TEST(BrevelRender, HomeUntilTheEditorIsAskedFor) {
    Shown home({});
    EXPECT_TRUE(home.has("home-drop-area"));
    EXPECT_TRUE(home.has("home-open-file"));
    EXPECT_FALSE(home.has("timeline"));

    Shown editor({{"BREVEL_SCREEN", "editor"}, {"BREVEL_MODE", "advanced"}});
    for (const char* id : {"project-name", "save-status", "mode-advanced", "export", "rail",
                           "stage", "preview", "timeline", "playhead", "play"})
        EXPECT_TRUE(editor.has(id)) << id;
    EXPECT_FALSE(editor.has("home-drop-area"));
    // The stage lies between the rail and the window's right edge, above the timeline.
    auto stage = *editor.w->element_bounds("stage");
    auto timeline = *editor.w->element_bounds("timeline");
    EXPECT_LE(stage.bottom(), timeline.y);
    EXPECT_GT(stage.w, 600);
}

TEST(BrevelRender, ARenderTrimsTheUndoStackAndShowsAWaitingMessage) {
    Shown s({});
    Brevel& b = s.f.b();
    for (int i = 0; i < 230; ++i) b.undo_stack.push_back(ProjectSnapshot::take(b.project));
    b.pending_status = "Copied";
    s.w->refresh();
    s.w->draw_to_image();
    EXPECT_EQ(b.undo_stack.size(), 200u);
    EXPECT_FALSE(b.pending_status);
    EXPECT_EQ(b.status_message, "Copied");
    EXPECT_TRUE(s.has("notice"));
}

}  // namespace
}  // namespace tavelin::app
