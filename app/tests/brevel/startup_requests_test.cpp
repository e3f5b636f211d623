/*
 * Follows start-up variables from their text to their effect on the editor. Parsing comes first
 * and only yields optional requests, which the apply functions then carry out on a view that
 * already exists. Most tests call one of these halves directly, and the last one passes the
 * variables to the fixture to run both together. The order matters for the title, which is placed
 * in a project that has to be open by then.
 */
#include <gtest/gtest.h>

#include "brevel/open_tool.h"
#include "brevel/startup_requests.h"
#include "brevel_fixture.h"
#include "posts/state.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// Runs both parsing steps, the environment and then the requests, without making a view.
StartupRequests requests(std::map<std::string, std::string> vars) {
    return startup_requests_of(StartupEnv::from(test::env_of(std::move(vars))));
}

TEST(StartupRequests, ListsWithoutAPathMakeNoRequest) {
    EXPECT_FALSE(requests({{"BREVEL_SHORT", ",,"}}).short_files);
    EXPECT_FALSE(requests({{"BREVEL_OPEN", ""}, {"BREVEL_PANEL", "audio"}}).open_files);
    EXPECT_FALSE(requests({{"BREVEL_OPEN", ","}, {"BREVEL_PANEL", "audio"}}).panel);
    // ",a b,,c" splits into "", "a b", "" and "c"; the empty pieces go and the space inside a name
    // stays. The panel name is passed on as written, even one that matches no drawer.
    const auto r = requests({{"BREVEL_SHORT", ",a b,,c"},
                             {"BREVEL_OPEN", "x"},
                             {"BREVEL_PANEL", "Words"},
                             {"BREVEL_MENU", "title"}});
    EXPECT_EQ(r.short_files, (std::vector<fs::path>{"a b", "c"}));
    EXPECT_EQ(r.open_files, (std::vector<fs::path>{"x"}));
    EXPECT_EQ(r.panel, "Words");
    EXPECT_TRUE(r.title);
    EXPECT_FALSE(requests({{"BREVEL_MENU", "Title"}}).title);
}

// The file named does not exist, and still the project is started and marked as having no format
// decided. A panel name that is unknown, differs in case or is absent gives the media drawer.
TEST(StartupRequests, TheOpenRequestStartsAProjectAndOpensTheDrawerNamedExactly) {
    struct Case {
        std::optional<std::string> panel;
        OpenTool drawer;
    };
    for (const Case& c : {Case{"audio", OpenTool::Audio}, Case{"stickers", OpenTool::Stickers},
                          Case{"Words", OpenTool::Media}, Case{"Audio", OpenTool::Media},
                          Case{std::nullopt, OpenTool::Media}}) {
        test::ViewFixture f;
        f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
            apply_open_request(b, {f.dir.path() / "none.mp4"}, c.panel, cx);
        });
        EXPECT_TRUE(f.b().project_open);
        EXPECT_TRUE(f.b().project.extra.contains("formatUndecided"));
        EXPECT_EQ(f.b().open_tool, static_cast<std::uint8_t>(c.drawer)) << c.panel.value_or("-");
    }
}

TEST(StartupRequests, TheShortRequestWaitsForItsImport) {
    test::ViewFixture f;
    apply_short_request(f.b(), {f.dir.path() / "none.mp4"});
    EXPECT_TRUE(f.b().project_open);
    // Stage 0 is the import step; 255 is the value when no Short is under way.
    EXPECT_EQ(f.b().posts->short_stage, 0);
}

TEST(StartupRequests, TheTitleOnAnEmptyProjectStaysAtTheStart) {
    test::ViewFixture f;
    f.b().start_new_project();
    apply_title_request(f.b());
    EXPECT_EQ(f.b().playhead, 0.0);
    EXPECT_EQ(f.b().open_tool, static_cast<std::uint8_t>(OpenTool::Text));
    // Exactly one clip must exist before begin() is dereferenced, and the title must be the only
    // thing added.
    ASSERT_EQ(f.b().project.clips.size(), 1u);
    const auto& [id, clip] = *f.b().project.clips.begin();
    const auto* t = clip.as<core::TextClip>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "Your text here");
    EXPECT_EQ(t->start, 0.0);
    EXPECT_NEAR(t->duration, 3.0, 1e-9);
    EXPECT_EQ(f.b().selected_clip, id);
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
}

// With the editor screen requested as well, the title lands at 2 seconds, not at the start as in a
// project without clips. Playhead and clip start must agree, and the insertion is one undo step.
TEST(StartupRequests, TheTitleRequestRunsOnceTheViewIsMade) {
    test::ViewFixture f(
        std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}, {"BREVEL_MENU", "title"}});
    EXPECT_NEAR(f.b().playhead, 2.0, 1e-9);
    ASSERT_TRUE(f.b().selected_clip);
    const auto* t = f.b().project.clips.at(*f.b().selected_clip).as<core::TextClip>();
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->start, 2.0, 1e-9);
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
}

}  // namespace
}  // namespace tavelin::app
