/*
 * Renders the home and editor screens in a test window and checks which elements are drawn, where
 * they lie and what a render changes in the state. A test usually sets fields on the view
 * directly, redraws, then reads element bounds or those same fields, so the redraw has to come
 * between the change and the check. Layer order is read straight from render_layers, and the
 * sizing rules are called as plain functions with no window. Two tests use global hooks that exist
 * only in builds with TAVELIN_TEST_HOOKS and are skipped otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "brevel/editor_layout.h"
#include "brevel/layout.h"
#include "brevel/test_traces.h"
#include "brevel/window_layer.h"
#include "brevel_fixture.h"
#include "engine/preview_engine.h"
#include "help/state.h"
#include "inspector/state.h"
#include "shown_window.h"

namespace tavelin::app {
namespace {

using test::Shown;

// Keeps the layer half of each pair and drops the element, so the result has exactly the order in
// which render_layers returned its layers.
std::vector<WindowLayer> layers_of(test::ViewFixture& f) {
    return f.with([](Brevel& b, ui::Ctx<Brevel>& cx) {
        std::vector<WindowLayer> out;
        for (auto& [layer, element] : b.render_layers(cx)) out.push_back(layer);
        return out;
    });
}

TEST(BrevelRender, HomeUntilTheEditorIsAskedFor) {
    Shown home({});
    EXPECT_TRUE(home.has("home-drop-area"));
    EXPECT_TRUE(home.has("home-open-file"));
    EXPECT_FALSE(home.has("timeline"));
    EXPECT_FALSE(home.has("rail"));

    Shown editor({{"BREVEL_SCREEN", "editor"}, {"BREVEL_MODE", "advanced"}});
    for (const char* id : {"project-name", "save-status", "mode-advanced", "export", "rail",
                           "stage", "preview", "timeline", "playhead", "tl-split"})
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
    // The snapshots go straight onto the stack, 30 over the cap, so the drop from 230 to 200 has
    // to come from the render itself. This happens on Home too, since no screen was asked for.
    for (int i = 0; i < 230; ++i) b.undo_stack.push_back(ProjectSnapshot::take(b.project));
    b.pending_status = "Copied";
    s.w->refresh();
    s.w->draw_to_image();
    EXPECT_EQ(b.undo_stack.size(), 200u);
    EXPECT_FALSE(b.pending_status);
    EXPECT_EQ(b.status_message, "Copied");
    EXPECT_TRUE(s.has("notice"));
}

TEST(BrevelRender, LayersStackInTheirFixedOrderWhateverIsOpen) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    EXPECT_EQ(layers_of(f), std::vector<WindowLayer>{WindowLayer::MainContent});
    // The fields are set in another order than the expected layers, so the order cannot come from
    // which one was opened first. The banner even sorts before the main content.
    f.with([](Brevel& b, auto&) {
        b.status_message = "Saved";
        b.help->help_open = true;
        b.help->crash_notice = "crash";
    });
    EXPECT_EQ(layers_of(f),
              (std::vector<WindowLayer>{WindowLayer::NoticeBanner, WindowLayer::MainContent,
                                        WindowLayer::HelpPanel, WindowLayer::StatusNotice}));
    // Pins the number behind the last layer, so a change that shifts the enum's numbering is
    // noticed here.
    EXPECT_EQ(static_cast<int>(WindowLayer::StatusNotice), 30);
}

TEST(BrevelRender, EveryLayerOpenComposesInTheTablesOrder) {
#ifndef TAVELIN_TEST_HOOKS
    GTEST_SKIP() << "built without test hooks";
#else
    for (const char* screen : {"home", "editor"}) {
        test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", screen}});
        // A global switch, so it has to be turned off again before the test ends, or later tests
        // in the same process would draw every layer as well.
        every_layer_forced = true;
        const std::vector<WindowLayer> got = layers_of(f);
        every_layer_forced = false;
        std::vector<WindowLayer> want;
        // Walks the enum by its numbers, which works only while the values from MenuBar to
        // StatusNotice have no holes.
        for (int l = static_cast<int>(WindowLayer::MenuBar);
             l <= static_cast<int>(WindowLayer::StatusNotice); ++l)
            // No project menu is ever drawn over the editor.
            if (static_cast<WindowLayer>(l) != WindowLayer::EditorProjectMenu)
                want.push_back(static_cast<WindowLayer>(l));
        EXPECT_EQ(got, want) << screen;
    }
#endif
}

TEST(BrevelRender, ThePrologueRunsItsStepsInOrder) {
#ifndef TAVELIN_TEST_HOOKS
    GTEST_SKIP() << "built without test hooks";
#else
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    std::vector<std::string> steps;
    // Attached after the window is built, so setup leaves no entries. The exact comparison also
    // means that a step run twice in this redraw would fail.
    prologue_trace = &steps;
    s.redraw();
    // The hook points at a local vector and must be cleared before that vector goes away, or a
    // later redraw would write through a dangling pointer.
    prologue_trace = nullptr;
    EXPECT_EQ(steps, (std::vector<std::string>{"window description", "graphics device",
                                               "pending status", "undo cap", "level meter",
                                               "window size", "text editing", "autosave",
                                               "timeline zoom", "tool check", "stage", "cameras"}));
#endif
}

TEST(BrevelRender, TheEffectRangeChoiceHoldsOnlyForItsClip) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = test::project_with_clips(2);
    // The choice is a flag plus the clip it was made for. The clip has to be selected first,
    // because the scope is copied from the current selection.
    auto choose_for = [&](const char* id) {
        b.select_clip(id);
        b.inspector->effect_scope_part = true;
        b.inspector->effect_scope_clip = b.selected_clip;
    };
    choose_for("c100");
    s.redraw();
    EXPECT_TRUE(b.inspector->effect_scope_part) << "still on its own clip";
    // Only the selection changes here. The flag is left set, and by the end of the next redraw it
    // must have been dropped because its clip no longer matches.
    b.select_clip("c101");
    s.redraw();
    EXPECT_FALSE(b.inspector->effect_scope_part) << "another clip";
    // The step before cleared the flag, so it is set again; otherwise the check for an empty
    // selection would pass without testing anything.
    choose_for("c100");
    b.clear_selection();
    s.redraw();
    EXPECT_FALSE(b.inspector->effect_scope_part) << "nothing selected";
}

TEST(BrevelRender, AStatusNoticeLiesOverTheEditorWithoutShrinkingIt) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    // Both rectangles are taken before the message exists. Afterwards an equal stage height and an
    // equal timeline top show that the notice took no room from the layout.
    const ui::Rect stage = s.at("stage");
    const ui::Rect timeline = s.at("timeline");
    s.f.b().status_message = "Copied";
    s.redraw();
    ASSERT_TRUE(s.has("notice"));
    EXPECT_EQ(s.at("stage").h, stage.h);
    EXPECT_EQ(s.at("timeline").y, timeline.y);
    // It stands above the timeline, not over it.
    EXPECT_LE(s.at("notice").bottom(), timeline.y);
}

TEST(BrevelLayout, CompactWindowsAreThoseBelow1080) {
    EXPECT_TRUE(is_compact_window(1079.0f));
    EXPECT_TRUE(is_compact_window(1.0f));
    EXPECT_FALSE(is_compact_window(1080.0f));
    // Zero and NaN are not real sizes and count as not compact. NaN fails a less-than test anyway,
    // but 0 lies below 1080 and needs its own condition.
    EXPECT_FALSE(is_compact_window(0.0f));
    EXPECT_FALSE(is_compact_window(std::nanf("")));
}

TEST(BrevelLayout, TimelineHeightFollowsModeAndWindow) {
    struct Case {
        bool advanced;
        float h;
        std::optional<float> user;
        float want;
    };
    // Without a user height the panel grows with the window between a floor and a cap. In simple
    // mode 700 gives 189, while 1200 stops at 236 and 400 at 140; advanced mode has the higher cap
    // of 290. A user height is clamped too: in a 900 window 9999 becomes 584, which leaves 316 for
    // the rest, and 50 becomes 140.
    for (const Case& c :
         {Case{false, 1200, {}, 236}, Case{false, 700, {}, 189}, Case{false, 400, {}, 140},
          Case{true, 1200, {}, 290}, Case{true, 800, {}, 240}, Case{false, 900, 9999.0f, 584},
          Case{false, 900, 50.0f, 140}})
        EXPECT_NEAR(timeline_height_for(c.advanced, c.h, c.user), c.want, 0.01)
            << c.advanced << " " << c.h;
}

TEST(BrevelLayout, UiJsonHeightThatIsNoHeightIsIgnored) {
    tavelin::test::TempDir dir;
    // A negative number, one too large for a double and a number written as a string each give an
    // empty result, not a clamped or converted one.
    for (const char* text : {"{\"timelineHeight\": -40}", "{\"timelineHeight\": 1e400}",
                             "{\"timelineHeight\": \"300\"}"}) {
        tavelin::test::write_file(dir.path() / "ui.json", text);
        EXPECT_FALSE(read_timeline_height(dir.path())) << text;
    }
    tavelin::test::write_file(dir.path() / "ui.json", "{\"timelineHeight\": 9999}");
    // Reading does not limit the value to a window. That is left to timeline_height_for, which
    // knows the window's height.
    EXPECT_EQ(read_timeline_height(dir.path()), 9999.0f);
}

TEST(BrevelLayout, ModesChooseTheirRegions) {
    Shown simple({{"BREVEL_SCREEN", "editor"}}, {1440, 1200});
    EXPECT_TRUE(simple.has("context-bar"));
    EXPECT_FALSE(simple.has("inspector"));
    EXPECT_EQ(simple.at("rail").w, 76);

    Shown advanced({{"BREVEL_SCREEN", "editor"}, {"BREVEL_MODE", "advanced"}}, {1440, 1200});
    EXPECT_TRUE(advanced.has("inspector"));
    EXPECT_FALSE(advanced.has("context-bar"));
    EXPECT_EQ(advanced.at("rail").w, 72);
    // The divider straddles the panel's top edge.
    EXPECT_NEAR(advanced.at("timeline-divider").y, 1200 - 290 - 4, 1.0);

    // Big preview leaves the stage alone on screen. Turning it off must bring the other regions
    // back without the mode being chosen again.
    advanced.f.b().big_preview = true;
    advanced.redraw();
    EXPECT_TRUE(advanced.has("stage"));
    for (const char* gone : {"rail", "timeline", "inspector", "drawer"})
        EXPECT_FALSE(advanced.has(gone)) << gone;
    advanced.f.b().big_preview = false;
    advanced.redraw();
    EXPECT_TRUE(advanced.has("inspector"));
}

TEST(BrevelLayout, RailItemsStandInOrderAndAClickOpensTheirDrawer) {
    Shown s({{"BREVEL_SCREEN", "editor"}}, {1440, 1200});
    const char* order[] = {"rail-media", "rail-audio",       "rail-stickers",  "rail-captions",
                           "rail-text",  "rail-infographic", "rail-transcript"};
    // Starts below zero so that a first item at y 0 still passes; after that each item must lie
    // strictly lower than the one before.
    float y = -1;
    for (const char* id : order) {
        ASSERT_TRUE(s.has(id)) << id;
        EXPECT_GT(s.at(id).y, y) << id;
        y = s.at(id).y;
    }
    const float tall = s.at("rail-audio").h;
    s.click("rail-audio");
    EXPECT_EQ(s.f.b().open_tool, 4);
    // A second click on the same item does not toggle the drawer shut: the open tool stays 4.
    s.click("rail-audio");
    EXPECT_EQ(s.f.b().open_tool, 4);

    // A compact window uses the smaller items.
    Shown compact({{"BREVEL_SCREEN", "editor"}}, {1440, 1079});
    EXPECT_LT(compact.at("rail-audio").h, tall);
}

TEST(BrevelRender, StageAsksForTheSmallestTierThatCoversTheFrame) {
    // The scale counts: the same frame moves from 720 to 1080 when it doubles. So does the width,
    // as 500 by 100 asks for 1080 although 100 by 360 needs just 540.
    EXPECT_EQ(preview_height_tier(240, 427, 1), 720u);
    EXPECT_EQ(preview_height_tier(240, 427, 2), 1080u);
    EXPECT_EQ(preview_height_tier(100, 240, 1), 360u);
    EXPECT_EQ(preview_height_tier(100, 360, 1), 540u);

    // 500 to 600 units stays in its class; 300 to 200 moves from 540 to 360.
    EXPECT_EQ(preview_height_tier(500, 100, 1), 1080u);
    EXPECT_EQ(preview_height_tier(600, 100, 1), 1080u);
    EXPECT_EQ(preview_height_tier(300, 100, 1), 540u);
    EXPECT_EQ(preview_height_tier(200, 100, 1), 360u);

    // A new class forgets the layers last asked for, so the next request redraws everything.
    auto [tx, rx] = core::make_channel<PreviewRequest>();
    // The test keeps the receiving end of the request channel, which lets it count afterwards what
    // the engine really sent.
    PreviewEngine engine(tx, core::make_channel<PreviewFrame>(2).second,
                         std::make_shared<PreviewShared>());
    EXPECT_TRUE(engine.set_preview_size(540));
    engine.send_render_if_changed({});
    EXPECT_FALSE(engine.set_preview_size(540));
    // The layers and the size class are both unchanged, so this call sends nothing. The first call
    // and the one after the move to 360 make up the two requests counted below.
    engine.send_render_if_changed({});
    EXPECT_TRUE(engine.set_preview_size(360));
    EXPECT_EQ(engine.shared().preview_size.load(), 360u);
    engine.send_render_if_changed({});
    int sent = 0;
    while (rx.try_recv()) ++sent;
    EXPECT_EQ(sent, 2);
}

TEST(BrevelRender, ALoudPeakSetsTheWarningWhichStays) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.hold_peaks(0.5f, 0.9f);
    EXPECT_TRUE(b.meter_went_red);
    b.hold_peaks(0.0f, 0.0f);
    // A lower peak does not replace the held one at once; the held level falls by a factor
    // instead, here from 0.9 to 0.738.
    EXPECT_NEAR(b.meter_levels[1], 0.9f * 0.82f, 1e-5);
    EXPECT_TRUE(b.meter_went_red);
    s.redraw();  // not playing: the held peaks drop, the warning does not
    EXPECT_EQ(b.meter_levels[1], 0.0f);
    EXPECT_TRUE(b.meter_went_red);
}

TEST(BrevelRender, MenuBarTakesItsRowFromTheUsableHeight) {
    Shown s({{"BREVEL_SCREEN", "editor"}}, {1280, 900});
    EXPECT_EQ(s.f.b().window_height, 900);
    s.f.b().menu_bar_shown = true;
    s.redraw();
    // The bar's row of 30 comes off the height used for layout, 900 to 870, while the description
    // goes on naming the full window size.
    EXPECT_EQ(s.f.b().window_height, 870);
    EXPECT_NE(s.f.b().window_description.find("1280x900 window, scale "), std::string::npos);
}

}  // namespace
}  // namespace tavelin::app
