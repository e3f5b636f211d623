// BREVEL_TOOL: the first main-track clip selected and the named tool opened on it, once, two
// seconds after start.
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "brevel/startup_requests.h"
#include "brevel/timeline_state.h"
#include "brevel_fixture.h"
#include "fake_clock.h"
#include "tools/headline_layout.h"

namespace tavelin::app {
namespace {

constexpr ContextTool kNone = ContextTool::None;

// The fake clock is put in before the tool is scheduled, so the delay runs on test time. It is
// checked on both sides of its end: nothing has happened at 1999 ms, and at 1999 + 1 = 2000 ms
// both the selection and the tool are set. The later 30 seconds would bring the tool back if the
// timer repeated.
TEST(StartTool, RunsOnceTwoSecondsAfterItIsScheduled) {
    test::ViewFixture f;
    auto clock = test::fake_clock(f.app, f.view);
    f.b().open_project(test::project_with_clips(2));
    f.with([](Brevel& b, auto&) { schedule_start_tool(b, "speed"); });
    clock->advance(std::chrono::milliseconds(1999));
    EXPECT_FALSE(f.b().selected_clip);
    EXPECT_EQ(f.b().context_tool, kNone);
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(f.b().selected_clip, "c100");
    EXPECT_EQ(f.b().context_tool, ContextTool::Speed);
    // Closed by the user, it stays closed.
    f.b().context_tool = kNone;
    clock->advance(std::chrono::seconds(30));
    EXPECT_EQ(f.b().context_tool, kNone);
}

// Calls the due handler directly, so no clock is needed. Ids from the project helper start at
// c100. "transition" needs a clip with another before it: with three clips it moves the selection
// on to c101, while with one clip it falls back to the framing tool on c100. "menu" selects the
// clip but leaves no tool open.
TEST(StartTool, EachNameOpensItsToolOnTheFirstClip) {
    struct Case {
        const char* name;
        int clips;
        ContextTool tool;
        const char* selected;
    };
    using enum ContextTool;
    const Case cases[] = {
        {"speed", 2, Speed, "c100"},
        {"volume", 2, Volume, "c100"},
        {"effect", 2, Effects, "c100"},
        // Any other name toggles the framing tool, and names are exact.
        {"Speed", 2, Framing, "c100"},
        {"fill", 2, Framing, "c100"},
        {"nothing-of-that-name", 2, Framing, "c100"},
        {"transition", 1, Framing, "c100"},
        {"transition", 3, Transition, "c101"},
        {"look", 2, Look, "c100"},
        {"cinematic", 2, Cinematic, "c100"},
        {"menu", 2, None, "c100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.clips));
        // A new fixture for each case starts with no tool open. In a shared one the framing tool,
        // which is toggled, would be closed again by the second name that falls back to it.
        test::ViewFixture f;
        f.b().open_project(test::project_with_clips(c.clips));
        f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { on_start_tool_due(b, c.name, cx); });
        EXPECT_EQ(f.b().context_tool, c.tool);
        EXPECT_EQ(f.b().selected_clip, c.selected);
    }
}

// Opening a tool is only part of the job for these names: they also edit the clip or the project.
// The neighbouring clip is checked for the effect and the look, so a change applied to all the
// clips would fail here.
TEST(StartTool, TheToolsThatActDoSoOnTheSelectedClip) {
    // The fixture is returned in a unique_ptr because the checks read its project after the lambda
    // has ended. The references and pointers taken from it below hold only while that pointer
    // lives.
    auto run = [](const char* name, int clips) {
        auto f = std::make_unique<test::ViewFixture>();
        f->b().open_project(test::project_with_clips(clips));
        f->with([&](Brevel& b, ui::Ctx<Brevel>& cx) { on_start_tool_due(b, name, cx); });
        return f;
    };
    auto effect = run("effect", 2);
    const auto glitch = read_clip_effect(effect->b().project.clips.at("c100"));
    // The effect is optional, so it has to be present before the lines below dereference it.
    ASSERT_TRUE(glitch);
    EXPECT_EQ(glitch->kind, core::ClipEffectKind::Glitch);
    EXPECT_EQ(glitch->strength, 1.0f);
    EXPECT_FALSE(read_clip_effect(effect->b().project.clips.at("c101")));

    auto look = run("look", 2);
    EXPECT_EQ(clip_look(look->b().project.clips.at("c100")).filter, "vintage");
    EXPECT_FALSE(clip_look(look->b().project.clips.at("c101")).filter);

    auto cinematic = run("cinematic", 2);
    // The setting is looked up in the clip's extra data, where a missing key gives a null pointer.
    // The value must be the JSON boolean true, so a 1 or a "true" string would not pass.
    const core::Json* on = cinematic->b().project.clips.at("c100").extra().find("cinematic");
    ASSERT_TRUE(on);
    EXPECT_EQ(*on, core::Json(true));

    auto transition = run("transition", 3);
    const auto& second = *transition->b().project.clips.at("c101").as<core::MediaClip>();
    const core::TransitionIn in = transition_in_or_none(second);
    EXPECT_EQ(in.kind, core::TransitionKind::Slide);
    EXPECT_DOUBLE_EQ(in.duration, 1.0);
    EXPECT_EQ(in.direction, core::Direction::Up);
    // The playhead goes half of the 1.0 second duration past the clip's start, not to the cut
    // itself.
    EXPECT_DOUBLE_EQ(transition->b().playhead, second.start + 0.5);

    auto menu = run("menu", 2);
    EXPECT_TRUE(menu->b().timeline->context_menu);

    auto headline = run("headline", 2);
    EXPECT_EQ(headline->b().context_tool, ContextTool::Framing);
    EXPECT_TRUE(headline_layout_on(headline->b().project));
    // Opening the tool and turning the layout on leave one undo step between them, so a single
    // undo takes the headline back.
    EXPECT_EQ(headline->b().undo_stack.size(), 1u);
}

// One known name and one that falls back to framing, so both routes are tried without a clip. The
// tool must stay closed and a status message must be set; its wording is not compared.
TEST(StartTool, OnAnEmptyProjectNothingIsSelectedAndTheToolSaysWhy) {
    for (const char* name : {"speed", "fill"}) {
        SCOPED_TRACE(name);
        test::ViewFixture f;
        f.b().open_project(test::project_with_clips(0));
        f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { on_start_tool_due(b, name, cx); });
        EXPECT_FALSE(f.b().selected_clip);
        EXPECT_EQ(f.b().context_tool, kNone);
        EXPECT_TRUE(f.b().status_message);
    }
}

// The tool doesn't depend on the files: a list of "," holds no path, yet the tool is still
// requested. An empty tool name counts as no request, so it comes out as nullopt and not as an
// empty string.
TEST(StartTool, IsRequestedWhenNamedWithOrWithoutFilesToOpen) {
    struct Case {
        std::map<std::string, std::string> vars;
        std::optional<std::string> tool;
    };
    const Case cases[] = {
        {{{"BREVEL_OPEN", "/a.mp4"}, {"BREVEL_TOOL", "speed"}}, "speed"},
        {{{"BREVEL_OPEN", "/a.mp4"}, {"BREVEL_TOOL", ""}}, std::nullopt},
        {{{"BREVEL_OPEN", ","}, {"BREVEL_TOOL", "speed"}}, "speed"},
        {{{"BREVEL_TOOL", "speed"}}, "speed"},
        {{{"BREVEL_TOOL", ""}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const StartupRequests r = startup_requests_of(StartupEnv::from(test::env_of(c.vars)));
        EXPECT_EQ(r.tool, c.tool);
    }
}

}  // namespace
}  // namespace tavelin::app
