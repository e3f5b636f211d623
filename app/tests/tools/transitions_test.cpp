/*
 * Runs the commands that give a clip a lead-in transition, turn it, toggle the default one or take
 * it off, then checks what the project holds. A test places clips on the main track, selects some,
 * calls a command and reads transition_in back, parsed through t() or as raw JSON text where the
 * stored form matters. The commands start from the selection, so select() has to come first.
 * Whether a clip counts as following a cut, and whether the held-frame notice appears, depends on
 * the clip before it on the track.
 */
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "brevel/timeline_tools.h"
#include "tools/state.h"
#include "tools/tool_panel.h"
#include "tools_fixture.h"

namespace tavelin::app {
namespace {

using core::Direction;
using core::TransitionKind;
using test::add_media;
using test::kMain;
using test::select;

struct Transitions : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::tool_project();
        // One frame is 1/30 s, about 0.033 s; the cut test below needs its 0.02 s gap to be
        // shorter than that.
        b.project.settings.fps = 30;
    }
    core::MediaClip& m(const std::string& id) {
        return *b.project.clips.at(id).as<core::MediaClip>();
    }
    // Parses the stored value anew on each call, so it shows what the last command wrote; empty
    // when the clip has no transition.
    std::optional<core::TransitionIn> t(const std::string& id) {
        return transition_in_from_json(m(id));
    }
};

TEST_F(Transitions, EveryCutOfTheTrackAndNotAfterAGap) {
    add_media(b.project, "A", kMain, "vid", 0, 5);
    add_media(b.project, "B", kMain, "vid", 5, 3);
    add_media(b.project, "C", kMain, "vid", 10, 2);
    select(b, {"A"});
    // With true the command reaches past the selection: only A is selected, yet B gets the fade. A
    // has no clip before it, and C starts at 10 while B ends at 8, so neither follows a cut.
    set_transition_in(b, TransitionKind::Fade, true, 0.5);
    EXPECT_FALSE(t("A"));
    EXPECT_TRUE(t("B"));
    EXPECT_FALSE(t("C"));
    b.undo();
    // D starts 0.02 s after B's end, which still counts as a cut. It ends at 9.02, so C keeps a
    // gap before it.
    add_media(b.project, "D", kMain, "vid", 8.02, 1);
    set_transition_in(b, TransitionKind::Fade, true, 0.5);
    EXPECT_TRUE(t("B"));
    EXPECT_TRUE(t("D")) << "8.02 lies within a frame of B's end";
    EXPECT_FALSE(t("C"));
}

TEST_F(Transitions, TheDirectionCarriesOverOnlyBetweenMovingKinds) {
    add_media(b.project, "v", kMain, "vid", 0, 5);
    m("v").transition_in =
        core::transition_in_to_json({TransitionKind::Slide, 1.0, Direction::Left});
    select(b, {"v"});
    set_transition_in(b, TransitionKind::Wipe, false, 1.0);
    EXPECT_EQ(t("v")->direction, Direction::Left);
    // A fade has no direction, so the stored one is dropped here. Going back to Slide cannot bring
    // Left back, since nothing else remembers it.
    set_transition_in(b, TransitionKind::Fade, false, 1.0);
    EXPECT_FALSE(t("v")->direction);
    set_transition_in(b, TransitionKind::Slide, false, 1.0);
    EXPECT_FALSE(t("v")->direction);
    EXPECT_EQ(*m("v").transition_in, core::Json::parse(R"({"kind": "slide", "duration": 1.0})"));
    // Comparing the text also pins the key order, the decimal point of 1.0 and that a missing
    // direction writes no key at all.
    EXPECT_EQ(core::Json(*m("v").transition_in).dump(), R"({"kind":"slide","duration":1.0})");
    set_transition_direction(b, Direction::Up);
    EXPECT_EQ(m("v").transition_in->dump(), R"({"kind":"slide","duration":1.0,"direction":"up"})");
    const std::size_t steps = b.undo_stack.size();
    set_transition_in(b, TransitionKind::Slide, false, 1.0);
    // Setting the same kind again keeps Up, so the result equals what is stored and no undo step
    // is added.
    EXPECT_EQ(t("v")->direction, Direction::Up);
    EXPECT_EQ(b.undo_stack.size(), steps) << "the same transition again is no step";
    set_transition_in(b, TransitionKind::None, false, 1.0);
    // None empties the field; it is not stored as a kind of its own.
    EXPECT_FALSE(m("v").transition_in);
}

TEST_F(Transitions, TheDirectionChangesOnlyMovingTransitions) {
    add_media(b.project, "s", kMain, "vid", 0, 2);
    add_media(b.project, "f", kMain, "vid", 2, 2);
    add_media(b.project, "n", kMain, "vid", 4, 2);
    m("s").transition_in = core::transition_in_to_json({TransitionKind::Slide, 0.5, {}});
    m("f").transition_in = core::transition_in_to_json({TransitionKind::Fade, 0.5, {}});
    select(b, {"s", "f", "n"});
    // One call over a mixed selection: the slide turns, the fade stays without a direction, and
    // the clip with no transition is not given one.
    set_transition_direction(b, Direction::Down);
    EXPECT_EQ(t("s")->direction, Direction::Down);
    EXPECT_FALSE(t("f")->direction);
    EXPECT_FALSE(m("n").transition_in);
}

TEST_F(Transitions, FadeToBlackFromThePanelsChip) {
    // The index is a place in the list of kinds, so reordering that list breaks these ids. Words
    // of a kind's name are joined by hyphens.
    EXPECT_EQ(transition_chip_id(10), "transition-cross-zoom");
    EXPECT_EQ(transition_chip_id(27), "transition-tv-off");
    EXPECT_EQ(transition_chip_id(13), "transition-rgb-split");
    add_media(b.project, "v", kMain, "vid", 0, 4);
    // The stored value, the clip's length and the seconds that count. A number is held between 0
    // and the length, so 9 on a 4 s clip gives 4 and -3 gives 0; a string such as "2" counts as 0.
    struct Case {
        const char* value;
        double duration;
        double counted;
    };
    for (const Case& c :
         {Case{"9", 4, 4}, Case{"1.5", 4, 1.5}, Case{R"("2")", 4, 0}, Case{"-3", 4, 0}}) {
        m("v").duration = c.duration;
        m("v").extra.put("fadeToBlack", core::Json::parse(c.value));
        EXPECT_DOUBLE_EQ(fade_to_black_of(m("v")), c.counted) << c.value;
    }
}

TEST_F(Transitions, TheHeldFrameNoticeOnceWhenTheClipBeforeRunsOut) {
    // The file is 10 s; the clip before plays 4..9.7 of it, so 0.3 s are left.
    test::add_asset(b.project, "ten", core::AssetKind::Video, true, 1920, 1080, 10);
    core::MediaClip& before = add_media(b.project, "a", kMain, "ten", 0, 5.7);
    before.source_in = 4;
    add_media(b.project, "b", kMain, "ten", 5.7, 3);
    select(b, {"b"});
    set_transition_in(b, TransitionKind::Dissolve, false, 0.5);
    // Cleared so that a message seen below can only come from the notice call.
    b.status_message.reset();
    transition_held_frame_notice(b);
    EXPECT_TRUE(b.tools->held_frame_notice_shown);
    ASSERT_TRUE(b.status_message);
    EXPECT_NE(b.status_message->find("its last frame is held"), std::string::npos);
    b.status_message.reset();
    transition_held_frame_notice(b);
    EXPECT_FALSE(b.status_message) << "once while the view lives";

    // The first view has already shown its notice and would stay silent whatever the clips hold,
    // so the opposite case needs a fresh one.
    test::ViewFixture other;
    Brevel& o = other.b();
    o.project = b.project;
    // 3.8 + 5.7 = 9.5 leaves 0.5 s of the 10 s file, just what the 0.5 s dissolve needs: exactly
    // enough raises no notice and leaves the flag unset.
    o.project.clips.at("a").as<core::MediaClip>()->source_in = 3.8;  // 0.5 s left
    select(o, {"b"});
    transition_held_frame_notice(o);
    EXPECT_FALSE(o.tools->held_frame_notice_shown);
}

TEST_F(Transitions, TheDefaultTransitionToggles) {
    add_media(b.project, "v1", kMain, "vid", 0, 2);
    add_media(b.project, "v2", kMain, "vid", 2, 2);
    m("v1").transition_in = core::transition_in_to_json({TransitionKind::Wipe, 1, {}});
    select(b, {"v1", "v2"});
    // The selection is mixed, a 1 s wipe and nothing, so the first call gives both clips the
    // default, replacing the wipe. Only when both already have it does the next call remove it. v1
    // gets it too although no clip stands before it.
    b.add_default_transition();
    for (const char* id : {"v1", "v2"})
        EXPECT_EQ(m(id).transition_in->dump(), R"({"kind":"dissolve","duration":0.5})") << id;
    b.add_default_transition();
    EXPECT_FALSE(m("v1").transition_in);
    EXPECT_FALSE(m("v2").transition_in);

    b.clear_selection();
    // Past both clips, which end at 4 s; with the selection empty as well, the command finds no
    // clip and has to say so.
    b.playhead = 50;
    b.status_message.reset();
    b.add_default_transition();
    EXPECT_EQ(b.status_message,
              "Select a clip (or put the playhead on one) to add the default transition into it.");
}

}  // namespace
}  // namespace tavelin::app
