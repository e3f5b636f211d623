/*
 * Checks the editor's top bar and the format menu that opens from it, mostly by clicking in a
 * shown window and reading the view's state afterwards. Window size matters throughout: it decides
 * which buttons exist, whether the stage tools sit in the bar, and which way the menu opens, so
 * each test picks its size for the layout it needs. Pure helpers such as the layout rule, the
 * labels and the search for a selected video are tested directly, without a window. Where a test
 * changes the project behind the window's back, it redraws before clicking.
 */
#include <gtest/gtest.h>

#include "brevel/actions.h"
#include "brevel/format_change.h"
#include "brevel/home_builders.h"
#include "brevel/home_commands.h"
#include "brevel/top_bar.h"
#include "brevel_fixture.h"
#include "edit/edit_fixture.h"
#include "help/state.h"
#include "recording/state.h"
#include "shell/theme.h"
#include "shown_window.h"

namespace tavelin::app {
namespace {

using test::Shown;
using Kind = core::Aspect::Kind;

// Pins both sides of each limit. The bar is compact below 1520, the shortcuts button needs 1300,
// and the stage tools move into the bar below a height of 1080 unless the third argument is set. A
// size of 0 by 0 counts as roomy, not as tiny, so it gives the full bar.
TEST(TopBarLayout, WidthAndHeightThresholds) {
    struct Case {
        float w, h;
        bool big;
        bool compact, tools, shortcuts;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, 0, false, false, false, true},
             {1299.5f, 1200, false, true, false, false},
             {1300, 1200, false, true, false, true},
             {1519, 1200, false, true, false, true},
             {1520, 1200, false, false, false, true},
             {1600, 1079, false, false, true, true},
             {1600, 1080, false, false, false, true},
             {1600, 1079, true, false, false, true},
         }) {
        const TopBarLayout l = top_bar_layout(c.w, c.h, c.big);
        EXPECT_EQ(l.compact, c.compact) << c.w << "x" << c.h;
        EXPECT_EQ(l.tools_in_bar, c.tools) << c.w << "x" << c.h;
        EXPECT_EQ(l.shortcuts_button, c.shortcuts) << c.w << "x" << c.h;
    }
}

// The state builds up without being cleared, so each new condition has to win over the ones
// already there: a failed save beats a known file, and a known file beats the general text.
TEST(TopBar, SaveTooltipFirstMatchWins) {
    test::ViewFixture f{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}};
    Brevel& b = f.b();
    const std::string general = save_status_tooltip(b);
    EXPECT_TRUE(general.starts_with("Save as a draft to finish later. It's also saved"));
    // A value of the wrong type is treated as if no file were known.
    b.project.extra.put("projectFile", 42);
    EXPECT_EQ(save_status_tooltip(b), general) << "a number is no path";
    b.project.extra.put("projectFile", "/home/me/Talk.tavelin");
    EXPECT_EQ(save_status_tooltip(b),
              "Save as a draft to finish later. (It's also saved automatically after every "
              "change, to /home/me/Talk.tavelin and to Home \u2192 Recent projects.)");
    // The project file is still set here, which shows that the failure is looked at first.
    b.save_failed = true;
    EXPECT_EQ(save_status_tooltip(b),
              "The last save didn't work (is the disk full, or the folder missing?). Click to try "
              "again.");
}

TEST(TopBar, IsFiftyTwoHighAndItsPillsSwitchTheMode) {
    // 1440 is wide enough for the shortcuts button, which would be gone below 1300.
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1440, 1200});
    EXPECT_EQ(s.at("top-bar").h, 52);
    for (const char* id : {"back", "project-name", "save-status", "mode-simple", "mode-advanced",
                           "shortcuts", "undo", "redo", "posts-open", "export"})
        EXPECT_TRUE(s.has(id)) << id;
    // Advanced is clicked first, so that the click on simple afterwards has a change to make.
    s.click("mode-advanced");
    EXPECT_TRUE(s.f.b().advanced_mode);
    s.click("mode-simple");
    EXPECT_FALSE(s.f.b().advanced_mode);
}

// The lit pill is light with dark words, hovered or not; the other is grey and brightens.
TEST(TopBar, TheLitModePillIsLightWithDarkWords) {
    const ui::Box lit = top_bar_pill_button("mode-simple", "Simple", true);
    ASSERT_TRUE(std::holds_alternative<ui::Color>(lit.style.bg));
    EXPECT_EQ(std::get<ui::Color>(lit.style.bg), rgb(0xECEEF3));
    EXPECT_EQ(lit.style.text.color, rgb(0x0E1012));
    EXPECT_EQ(lit.style.text.weight, 600);
    // The lit pill may have no hover style at all, or one that leaves the words alone. The check
    // fails only if hovering sets a text colour, which could make the dark words unreadable on the
    // light pill.
    const auto* lit_hover = lit.interactivity() ? &lit.interactivity()->hover_style : nullptr;
    EXPECT_FALSE(lit_hover && *lit_hover && (*lit_hover)->text_color);

    const ui::Box off = top_bar_pill_button("mode-advanced", "Advanced", false);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(off.style.bg));
    EXPECT_EQ(off.style.text.color, rgb(0x9AA0AD));
    EXPECT_EQ(off.style.text.weight, 500);
    // Unlike the lit pill, this one must have a hover style, and it is read right below.
    ASSERT_TRUE(off.interactivity() && off.interactivity()->hover_style);
    EXPECT_EQ(off.interactivity()->hover_style->text_color, rgb(0xECEEF3));
}

TEST(TopBar, ShortWindowsTakeTheStageToolsIntoTheBar) {
    Shown short_window(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}},
                       {1440, 900});
    const ui::Rect back = short_window.at("back");
    for (const char* id : {"format-button", "record"}) {
        const ui::Rect r = short_window.at(id);
        // The middle is compared, not the edges, because the buttons in the row may differ in
        // height. A middle between the top and bottom of the back button puts them in the same
        // row.
        const float centre = r.y + r.h / 2;
        EXPECT_GE(centre, back.y) << id;
        EXPECT_LE(centre, back.bottom()) << id;
    }
    EXPECT_FALSE(short_window.has("hear-while-recording")) << "compact below 1520";

    // 1200 is above the height limit, so the tools go back under the stage, and 1600 is wide
    // enough to leave compact mode and bring back the hearing switch.
    Shown tall(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1600, 1200});
    EXPECT_GT(tall.at("format-button").y, tall.at("top-bar").bottom());
    EXPECT_GT(tall.at("record").y, tall.at("top-bar").bottom());
    ASSERT_TRUE(tall.has("hear-while-recording"));
    tall.click("hear-while-recording");
    EXPECT_TRUE(tall.f.b().recording->hear_while_recording);
}

TEST(TopBar, HomeButtonSavesAndShowsHome) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    // Swapped in directly, so the window has to be drawn again before the click.
    s.f.with([](Brevel& b, auto&) { b.project = test::project_with_clips(1); });
    s.redraw();
    s.click("back");
    EXPECT_FALSE(s.f.b().project_open);
    EXPECT_TRUE(s.has("home-scroll"));
}

TEST(TopBar, SaveDraftOfAnEmptyProjectSaysWhy) {
    test::ViewFixture f{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}};
    // A new project has no clips, and saving it is refused with a reason.
    f.b().project = core::new_project("Empty");
    f.b().save_draft();
    EXPECT_EQ(f.b().status_message, "Nothing to save yet: add a video, photo or song first.");
    f.with([](Brevel& b, auto&) {
        b.project = test::project_with_clips(1);
        // The project was replaced without an edit, so the revision is raised by hand to make it
        // count as changed. Otherwise the later check for unsaved edits would prove little.
        ++b.edit_revision;
        b.save_draft();
    });
    // Lets the save finish before the file is looked for. The file is named after the project's
    // id.
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(f.b().has_unsaved_edits());
    EXPECT_TRUE(std::filesystem::exists(f.projects() / (f.b().project.id + ".json")));
}

// ---- The format button and its menu.

TEST(FormatButton, LabelsAndTheSelectedRow) {
    // A custom shape gets this label even when it is square: the kind decides, not the ratio. The
    // second argument asks for the short form, used below for 9:16 and 16:9.
    EXPECT_EQ(format_label(core::Aspect::custom(1080, 1080), false), "Same as my video");
    EXPECT_EQ(format_label(core::Aspect::preset(Kind::Portrait), false), "Shorts / Reels / TikTok");
    EXPECT_EQ(format_label(core::Aspect::preset(Kind::Portrait), true), "9:16");
    EXPECT_EQ(format_label(core::Aspect::preset(Kind::Landscape), true), "16:9");

    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1600, 1200});
    // Starts from a custom square, so choosing 1:1 is a real change to the preset of the same
    // shape and leaves one undo step.
    s.f.b().project.settings.aspect = core::Aspect::custom(1080, 1080);
    s.redraw();
    s.click("format-button");
    ASSERT_TRUE(s.has("format-menu"));
    for (const char* id : {"format-16:9", "format-9:16", "format-1:1", "format-4:5", "format-same"})
        EXPECT_TRUE(s.has(id)) << id;
    s.click("format-1:1");
    EXPECT_FALSE(s.has("format-menu"));
    EXPECT_EQ(s.f.b().project.settings.aspect, core::Aspect::preset(Kind::Square));
    EXPECT_EQ(s.f.b().undo_stack.size(), 1u);
}

// The menu opens towards the free space. In the bar it starts at or below the button's bottom
// edge; under the stage it ends at or above the button's top, with the right edges lined up to
// half a pixel.
TEST(FormatMenu, DropsDownInTheBarAndOpensUpwardsUnderTheStage) {
    Shown bar(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1440, 900});
    bar.click("format-button");
    ASSERT_TRUE(bar.has("format-menu"));
    EXPECT_GE(bar.at("format-menu").y, bar.at("format-button").bottom());

    Shown stage(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1600, 1200});
    stage.click("format-button");
    ASSERT_TRUE(stage.has("format-menu"));
    EXPECT_LE(stage.at("format-menu").bottom(), stage.at("format-button").y);
    EXPECT_NEAR(stage.at("format-menu").right(), stage.at("format-button").right(), 0.5);
}

TEST(FormatMenu, APressElsewhereOrEscClosesItWithoutAnEdit) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1440, 900});
    s.click("format-button");
    ASSERT_TRUE(s.has("format-16:9"));
    // The preview stands for any place outside the menu. The press closes the menu and must not
    // count as choosing a shape.
    s.click("preview");
    EXPECT_FALSE(s.has("format-16:9"));
    EXPECT_FALSE(s.f.b().home->format_menu_open);
    EXPECT_TRUE(s.f.b().undo_stack.empty());

    s.click("format-button");
    ASSERT_TRUE(s.f.b().home->format_menu_open);
    s.act(brevel::Dismiss{});
    EXPECT_FALSE(s.f.b().home->format_menu_open);
    EXPECT_FALSE(s.has("format-menu"));

    s.click("format-button");
    // The second press lands outside the menu but on its button. If the menu closed for the
    // outside press and the button then toggled it, it would open again at once.
    s.click("format-button");
    EXPECT_FALSE(s.f.b().home->format_menu_open) << "the button closes what it opened";
}

TEST(FormatMenu, ChoosingAShapeIsOneUndoStep) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1440, 900});
    s.click("format-button");
    s.click("format-16:9");
    EXPECT_EQ(s.f.b().project.settings.aspect.kind(), Kind::Landscape);
    EXPECT_EQ(s.f.b().undo_stack.size(), 1u);
    s.click("undo");
    // A new project is portrait, so undoing the one step has to lead back there.
    EXPECT_EQ(s.f.b().project.settings.aspect.kind(), Kind::Portrait);
}

TEST(FormatMenu, SameAsMyVideoTakesTheVideosShapeOrSaysWhyNot) {
    test::ViewFixture f{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}};
    // The sample project's video can't be read for its rate, so the project keeps its own.
    f.b().match_project_format_to_video();
    EXPECT_EQ(f.b().status_message, "Project set to 16:9 at 30 frames a second to match ep42.mp4.");
    EXPECT_EQ(f.b().project.settings.aspect.kind(), Kind::Landscape);
    f.b().project = core::new_project("Empty");
    // Emptied so that a step left by the match above can't be taken for one from the refused call.
    f.b().undo_stack.clear();
    f.b().match_project_format_to_video();
    EXPECT_EQ(f.b().status_message,
              "Add a video first: the frame will take its shape and frame rate.");
    EXPECT_TRUE(f.b().undo_stack.empty());
}

TEST(FormatMenu, TheFirstSelectedVideoIsTheFirstMediaClipOnAVideo) {
    using namespace core::testing;
    // Holds one clip for each way a selected id can fail to be a video: text, sound, photo, and a
    // clip whose asset doesn't exist. Two real videos follow.
    core::Project p = blank_project();
    add_track(p, "v", core::TrackKind::Video);
    add_asset(p, "song", core::AssetKind::Audio, 10);
    add_asset(p, "photo", core::AssetKind::Image, 10);
    add_asset(p, "wide", core::AssetKind::Video, 10);
    add_asset(p, "tall", core::AssetKind::Video, 10);
    put(p, text("t", "v", 0, 1));
    put(p, core::testing::media("s", "v", 1, 1, "song"));
    put(p, core::testing::media("i", "v", 2, 1, "photo"));
    put(p, core::testing::media("gone", "v", 3, 1, "no-such-asset"));
    put(p, core::testing::media("w", "v", 4, 1, "wide"));
    put(p, core::testing::media("h", "v", 5, 1, "tall"));
    struct Case {
        std::vector<std::string> ids;
        const char* asset;
    };
    // In the first row the ids before "h" are all passed over, including "missing", which names no
    // clip. "h" then wins over "w" although it starts later, at 5 against 4, because the order of
    // the ids counts and not the time.
    const Case cases[] = {
        {{"missing", "t", "s", "i", "gone", "h", "w"}, "tall"},
        {{"w", "h"}, "wide"},
        {{"t", "s", "i", "gone"}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        const core::Asset* a = first_selected_video_asset(c.ids, p);
        // Null is turned into "none" on both sides, so a wrong result prints as readable text.
        EXPECT_EQ(a ? a->id : "none", c.asset ? c.asset : "none") << c.ids.size();
    }
}

TEST(FormatMenu, SameAsMyVideoLooksPastASelectedTextToTheSelectedVideo) {
    test::ViewFixture f{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}};
    using namespace core::testing;
    core::Project p = blank_project();
    add_track(p, "v", core::TrackKind::Video);
    add_track(p, "o", core::TrackKind::Video);
    add_asset(p, "wide", core::AssetKind::Video, 10, true, "wide.mp4");
    add_asset(p, "tall", core::AssetKind::Video, 10, true, "tall.mp4");
    p.assets["wide"].width = 1920, p.assets["wide"].height = 1080;
    p.assets["tall"].width = 1080, p.assets["tall"].height = 1920;
    // Which of the two tracks is the main one is left to the project, so the test asks instead of
    // assuming. The wide video goes there, and the text and the tall video go on the other.
    const std::string main = *p.main_track_id(), other = main == "v" ? "o" : "v";
    put(p, core::testing::media("w", main, 0, 5, "wide"));
    put(p, text("t", other, 0, 5));
    put(p, core::testing::media("h", other, 0, 5, "tall"));
    f.b().open_project(p);
    f.b().select_clip("t");
    // Added to the set directly, so the text stays the main selected clip and the video is merely
    // among the others. Looking at the main clip alone would miss it and fall back to the wide
    // one.
    f.b().selected_clips.insert("h");
    f.b().match_project_format_to_video();
    EXPECT_EQ(f.b().status_message, "Project set to 9:16 at 30 frames a second to match tall.mp4.");
    // Nothing selected: the main track's first video.
    f.b().clear_selection();
    f.b().match_project_format_to_video();
    EXPECT_EQ(f.b().status_message, "Project set to 16:9 at 30 frames a second to match wide.mp4.");
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

TEST(TopBar, TheExportButtonTellsTheTourItsPlaceOnlyWhileTheTourShows) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1600, 1200});
    EXPECT_FALSE(s.f.b().help->tour_anchor_bounds.contains("export"));
    // A step number is what makes the tour show; before this the export button has noted no place.
    s.f.b().help->tour_step = 0;
    s.redraw();
    // The place is noted as the button is drawn, not when the step is set, so the window draws
    // twice before the test looks.
    s.redraw();
    ASSERT_TRUE(s.f.b().help->tour_anchor_bounds.contains("export"));
    const ui::Rect r = s.f.b().help->tour_anchor_bounds.at("export");
    // The noted place has to match where the button stands in the window, as the tour depends on
    // it for pointing there.
    EXPECT_EQ(r.x, s.at("export").x);
    EXPECT_EQ(r.w, s.at("export").w);
}

}  // namespace
}  // namespace tavelin::app
