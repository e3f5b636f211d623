/*
 * Clicks through the home screen in a shown test window, finding elements by id, then reads the
 * flags left on Brevel or asks whether another element is drawn. Table rows each get a fresh
 * Shown, because a click may open a project or dialog that would stay up for the next row. The
 * deleted-projects case works on the fixture's project folder directly, then calls read_home_lists
 * so that the window takes up what changed on disk.
 */
#include <gtest/gtest.h>

#include "brevel/home_builders.h"
#include "brevel/home_commands.h"
#include "brevel/pickers.h"
#include "brevel_fixture.h"
#include "help/state.h"
#include "recording/state.h"
#include "shown_window.h"
#include "text/state.h"

namespace tavelin::app {
namespace {

using test::Shown;

// Replaces the id that new_project gave, so that a test can name the project later. A failed save
// is reported but does not end the calling test.
void store(const std::filesystem::path& dir, const std::string& id) {
    core::Project p = core::new_project("Talk " + id);
    p.id = id;
    EXPECT_TRUE(ProjectStore{dir}.save(p));
}

TEST(HomeScreen, EveryWayToStartIsThere) {
    Shown h({});
    for (const char* id : {"nav-home", "nav-templates", "nav-brand", "nav-help", "start-short",
                           "start-moments", "start-template", "start-blank", "quick-0", "quick-1",
                           "quick-screen", "home-drop-area", "home-open-file", "home-scroll"})
        EXPECT_TRUE(h.has(id)) << id;
    // No saved projects: the placeholder instead of cards; no deleted ones: no section.
    EXPECT_FALSE(h.has("recent-0"));
    EXPECT_FALSE(h.has("recently-deleted"));
    // The four start cards share one row equally.
    EXPECT_NEAR(h.at("start-short").w, h.at("start-blank").w, 0.5);
    EXPECT_NEAR(h.at("start-short").y, h.at("start-blank").y, 0.5);
}

TEST(HomeScreen, NavigationAndStartCardsSetTheirScreens) {
    struct Case {
        const char* id;
        // A lambda without captures converts to this pointer, so each row carries its own flag to
        // read.
        bool (*flag)(const Brevel&);
    };
    auto templates = [](const Brevel& b) { return b.text->template_picker_open; };
    for (const Case& c :
         {Case{"nav-templates", templates}, Case{"start-template", templates},
          Case{"nav-brand", [](const Brevel& b) { return b.text->brand_kit_open; }},
          Case{"nav-help", [](const Brevel& b) { return b.help->help_open; }},
          Case{"start-blank", [](const Brevel& b) { return b.home->format_chooser_open; }}}) {
        Shown h({});
        h.click(c.id);
        EXPECT_TRUE(c.flag(h.f.b())) << c.id;
        EXPECT_FALSE(h.f.b().project_open) << c.id;
    }
    Shown h({});
    h.click("start-blank");
    EXPECT_TRUE(h.has("fmt-youtube"));
    // A second window, because the format chooser opened above is still up in the first.
    Shown r({});
    r.click("quick-screen");
    EXPECT_TRUE(r.f.b().recording->screen_setup);
    EXPECT_TRUE(r.has("screen-setup-box"));
    EXPECT_FALSE(r.f.b().project_open);
}

TEST(HomeScreen, WithoutPickersAShortStillStartsAProject) {
    for (const char* id : {"start-short", "start-moments", "home-drop-area"}) {
        Shown h({});
        // The case holds for pickers switched off, so that is asserted before the click. The
        // project then opens at once, with no settle() between.
        ASSERT_FALSE(h.f.b().pickers->file_pickers_allowed);
        h.click(id);
        EXPECT_TRUE(h.f.b().project_open) << id;
        EXPECT_EQ(h.f.b().project.name, "Untitled") << id;
        EXPECT_TRUE(h.has("stage")) << id;
    }
}

TEST(HomeScreen, RecentlyDeletedFoldsAndUnfolds) {
    EXPECT_EQ(recently_deleted_label(3, false), "\u25B8 Recently deleted (3)");
    EXPECT_EQ(recently_deleted_label(3, true), "\u25BE Recently deleted (3)");
    Shown h({}, {1280, 1400});
    for (const char* id : {"a", "b", "c"}) store(h.f.projects(), id);
    // Moving the projects through a store of its own goes behind the window's back, hence
    // read_home_lists afterwards.
    const ProjectStore st{h.f.projects()};
    for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(st.move_to_recently_deleted(id));
    ASSERT_TRUE(h.read_home_lists());
    ASSERT_TRUE(h.has("recently-deleted"));
    // The restore rows are drawn just while the section is unfolded, so their presence tells its
    // state.
    EXPECT_FALSE(h.has("restore-0"));
    h.click("recently-deleted");
    for (const char* id : {"restore-0", "restore-1", "restore-2"}) EXPECT_TRUE(h.has(id)) << id;
    h.click("recently-deleted");
    EXPECT_FALSE(h.has("restore-0"));
}

}  // namespace
}  // namespace tavelin::app
