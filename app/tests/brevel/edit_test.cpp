/*
 * Drives the project's edit path through a view fixture: a small project goes in, commands run
 * through edit(), and the tests read back undo_stack, redo_stack and edit_revision. A command that
 * alters the project adds one undo step and one revision, while one that leaves it as it was, or
 * would bring in a non-finite number, adds neither. Slider drags take another path: they write
 * into the project in place, with a snapshot from before the drag held in slider_drag until
 * finish_drag_edit(), an edit, an undo or a redo settles it. Restored projects are mostly compared
 * as serialized JSON, so a field lost on the way shows up as a difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "brevel/snapshot.h"
#include "brevel_fixture.h"

namespace tavelin::app {
namespace {

using test::media;
using test::ViewFixture;

// The move is relative, so repeated calls with a non-zero step each alter the project. Setting a
// fixed start would count as a change only the first time.
void nudge(Brevel& b, const std::string& id, double by) {
    b.edit([&](core::Project& p) { media(p, id).start += by; });
}

TEST(EditTransaction, OnlyARealChangeBecomesAnUndoStep) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    b.edit([](core::Project& p) { media(p, "c100").volume = 1.0; });  // the value it had
    EXPECT_TRUE(b.undo_stack.empty());
    EXPECT_EQ(b.edit_revision, 0u);
    nudge(b, "c101", 0.5);
    EXPECT_EQ(b.undo_stack.size(), 1u);
    EXPECT_EQ(b.edit_revision, 1u);
}

TEST(EditTransaction, TwoHundredAndOneEditsKeepTwoHundredSteps) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    const std::string first = core::project_to_json(b.project);
    // One edit more than the limit. c100 starts at 0, so the snapshots hold starts 0 to 200; the
    // one with 0 is dropped, and 200 undos from 201 end at 1.
    for (int i = 0; i < 201; ++i) nudge(b, "c100", 1.0);
    EXPECT_EQ(b.undo_stack.size(), 200u);
    // The revision counts committed edits, not the steps still kept, so it runs past the stack's
    // limit.
    EXPECT_EQ(b.edit_revision, 201u);
    while (!b.undo_stack.empty()) b.undo();
    // The oldest edit is gone: everything undone still leaves the first move.
    EXPECT_EQ(media(b.project, "c100").start, 1.0);
    EXPECT_NE(core::project_to_json(b.project), first);
}

TEST(EditTransaction, AnOverfullStackIsCutBackToTheLimitAtOnce) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    // Pushing straight onto the stack goes round the trimming that edit() does. The next edit
    // makes 231 entries, so it has to drop 31 of them, not just one.
    for (int i = 0; i < 230; ++i) b.undo_stack.push_back(ProjectSnapshot::take(b.project));
    nudge(b, "c100", 1.0);
    EXPECT_EQ(b.undo_stack.size(), 200u);
    // The same excess, 200 + 30, but now trim_undo_stack() is called on its own, without an edit.
    for (int i = 0; i < 30; ++i) b.undo_stack.push_back(ProjectSnapshot::take(b.project));
    b.trim_undo_stack();
    EXPECT_EQ(b.undo_stack.size(), 200u);
}

TEST(EditTransaction, UndoThenRedoGivesTheSameProjectBytes) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(4);
    // Gives the snapshots a transcript to carry, so the byte comparison below covers that part of
    // the project as well as clips and name.
    b.project.transcripts.emplace("asset-1",
                                  core::Json::parse(R"({"words":[{"w":"hi","s":0.5}]})"));
    nudge(b, "c102", 0.25);
    b.edit([](core::Project& p) { p.clips.erase("c101"); });
    b.edit([](core::Project& p) { p.name = "Renamed"; });
    const std::string after = core::project_to_json(b.project);
    b.undo();
    b.undo();
    b.undo();
    // Each undo hands its step to the redo stack, so three undos leave three to redo.
    EXPECT_EQ(b.redo_stack.size(), 3u);
    b.redo();
    b.redo();
    b.redo();
    EXPECT_EQ(core::project_to_json(b.project), after);
    // A new edit after an undo throws the redo steps away.
    b.undo();
    nudge(b, "c100", 1.0);
    EXPECT_TRUE(b.redo_stack.empty());
}

TEST(EditTransaction, UndoAndRedoOnEmptyStacksDoNothing) {
    ViewFixture f;
    Brevel& b = f.b();
    b.undo();
    b.redo();
    // An undo or redo with nothing to restore must not pass for a change of the project.
    EXPECT_EQ(b.edit_revision, 0u);
}

TEST(EditTransaction, NaNAlreadyInTheProjectDoesNotMakeEveryCommandAChange) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    // Such a value may only come from outside the transaction (a drag writes in place).
    media(b.project, "c100").fade_in = std::numeric_limits<double>::quiet_NaN();
    // Writes the value c101 already has. NaN is unequal to itself under ==, so a plain comparison
    // would find c100 changed here and record a step for nothing.
    b.edit([](core::Project& p) { media(p, "c101").volume = 1.0; });
    EXPECT_TRUE(b.undo_stack.empty());
    EXPECT_EQ(b.edit_revision, 0u);
    // Other changes still count once each.
    nudge(b, "c101", 1.0);
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST(EditTransaction, AChangeToANonFiniteNumberIsRefused) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    const std::string before = core::project_to_json(b.project);
    // One command with a bad change and a good one. The refusal covers the whole command: c101's
    // valid move to 8.0 is taken back along with the infinity.
    b.edit([](core::Project& p) {
        media(p, "c100").volume = std::numeric_limits<double>::infinity();
        media(p, "c101").start = 8.0;
    });
    EXPECT_EQ(core::project_to_json(b.project), before);
    EXPECT_TRUE(b.undo_stack.empty());
    EXPECT_EQ(b.edit_revision, 0u);
    // The refusal is told to the user, since otherwise the command would seem to have had no
    // effect.
    EXPECT_TRUE(b.status_message);
}

TEST(EditTransaction, TheChangeTestComparesNumbersBitwise) {
    auto p = test::project_with_clips(1);
    auto q = p;
    // -0.0 == 0.0 holds for doubles, but the sign bit differs, so a bitwise test sees a change
    // that == would miss.
    media(q, "c100").start = -0.0;
    EXPECT_FALSE(project_equals(p, q));
    media(p, "c100").fade_in = std::nan("");
    media(q, "c100").start = 0.0;
    // Both NaNs come from the same call and have the same bits, so they match here although ==
    // would say they differ.
    media(q, "c100").fade_in = std::nan("");
    EXPECT_TRUE(project_equals(p, q));
}

// Changes the field by field comparison could pass over if it skipped a part of a record:
// each is one undo step, and undo and redo give back each side's exact bytes.
TEST(EditTransaction, SmallChangesDeepInARecordAreEachOneStepThatRestoresExactly) {
    struct Case {
        const char* what;
        std::function<void(core::Project&)> change;
    };
    // Returns a reference into the project it is given, so a case's write lands in that project.
    // The clip k1 is added in the loop below and must exist before a case runs.
    auto caption = [](core::Project& p) -> core::CaptionClip& {
        return *p.clips.at("k1").as<core::CaptionClip>();
    };
    // Several cases write values that compare equal with ==: -0.0 over 0.0, and 1.0 over the
    // integer 1 in "n". They differ only in sign or kind, which the serialized text still shows.
    // The last case changes c101 while c102 holds a NaN.
    const Case cases[] = {
        {"a caption word's text", [&](core::Project& p) { caption(p).words[1].text = "Two"; }},
        {"an open key of a caption word",
         [&](core::Project& p) { caption(p).words[0].extra.put("hidden", true); }},
        {"an open key of a clip", [](core::Project& p) { media(p, "c101").extra.put("k", 1); }},
        {"a keyframe's open key",
         [](core::Project& p) { media(p, "c100").keyframes->at("x")[0].extra.put("linear", true); }},
        {"a signed zero", [](core::Project& p) { media(p, "c100").transform.rotation = -0.0; }},
        {"a transcript value",
         [](core::Project& p) { p.transcripts.at("asset-1")["words"][0]["s"] = 0.25; }},
        {"a transcript number's kind",
         [](core::Project& p) { p.transcripts.at("asset-1")["words"][0]["n"] = 1.0; }},
        {"beside a NaN the project holds", [](core::Project& p) { media(p, "c101").speed = 2; }},
    };
    for (const auto& c : cases) {
        // A new view for each case, so the stack size of 1 checked below belongs to that case
        // alone.
        ViewFixture f;
        Brevel& b = f.b();
        b.project = test::project_with_clips(3);
        media(b.project, "c100").keyframes = core::KeyframeMap{{"x", {{0.5, 1.0, {}}}}};
        // A clip holding a NaN refuses changes of its own; others stay free.
        media(b.project, "c102").fade_in = std::nan("");
        core::CaptionClip k;
        k.id = "k1";
        k.track_id = b.project.tracks[0].id;
        k.duration = 2;
        k.words = {{"one", 0.0, 0.5, {}}, {"two", 0.5, 1.0, {}}};
        // Set up directly in the project rather than through edit(), which leaves the undo stack
        // empty before the case runs.
        b.project.clips.emplace(k.id, core::Clip(k));
        b.project.transcripts.emplace(
            "asset-1", core::Json::parse(R"({"words":[{"w":"hi","s":0.5,"n":1}]})"));
        const std::string before = core::project_to_json(b.project);
        b.edit(c.change);
        const std::string after = core::project_to_json(b.project);
        // Without this, a change that never reached the serialized text would let both byte
        // comparisons below pass while proving nothing.
        EXPECT_TRUE(after != before) << c.what;
        EXPECT_EQ(b.undo_stack.size(), 1u) << c.what;
        b.undo();
        EXPECT_EQ(core::project_to_json(b.project), before) << c.what;
        b.redo();
        EXPECT_EQ(core::project_to_json(b.project), after) << c.what;
    }
}

TEST(EditTransaction, SliderDragBecomesOneStepAtReleaseOrNone) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    b.slider_drag.emplace("c100", ProjectSnapshot::take(b.project));
    // In-place writes as a slider makes them. The last one returns to the volume the clip had at
    // the start, so the whole drag amounts to no change.
    for (double v : {0.2, 0.4, 1.0}) media(b.project, "c100").volume = v;
    b.finish_drag_edit();
    EXPECT_TRUE(b.undo_stack.empty());
    EXPECT_FALSE(b.slider_drag);

    b.slider_drag.emplace("c100", ProjectSnapshot::take(b.project));
    for (double v : {0.2, 0.4}) media(b.project, "c100").volume = v;
    b.finish_drag_edit();
    EXPECT_EQ(b.undo_stack.size(), 1u);
    EXPECT_EQ(b.edit_revision, 1u);
    b.undo();
    // Back to the volume from before the drag, not to 0.2: the values in between are not steps.
    EXPECT_EQ(media(b.project, "c100").volume, 1.0);
}

TEST(EditTransaction, UndoingTheSelectedClipsCreationClearsTheSelection) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    b.edit([](core::Project& p) {
        // A copy, so giving it a new id leaves c100 alone. The id is set before the insert to keep
        // the clip's own id and its map key the same.
        auto c = p.clips.at("c100");
        c.set_id("c900");
        p.clips.emplace("c900", c);
    });
    b.select_clip("c900");
    b.selected_clips = {"c100", "c900"};
    b.playhead = 500;
    b.undo();
    // c100 outlives the undo and was selected too, yet nothing stays selected: undo does not
    // promote another clip the way the delete in the next test does.
    EXPECT_FALSE(b.selected_clip);
    EXPECT_TRUE(b.selected_clips.empty());
    // The playhead is brought back inside the project.
    EXPECT_EQ(b.playhead, 4.0);
}

TEST(EditTransaction, DeletingThePrimaryPromotesTheSmallestOtherId) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(4);
    b.select_clip("c101");
    b.selected_clips = {"c103", "c102"};
    b.selected_gap = SelectedGap{"t", 1, 2};
    b.edit([](core::Project& p) { p.clips.erase("c101"); });
    EXPECT_EQ(b.selected_clip, "c102");
    // The promoted clip leaves the set, which holds the other selected clips beside the primary
    // one.
    EXPECT_EQ(b.selected_clips, (std::set<std::string>{"c103"}));
    EXPECT_FALSE(b.selected_gap);
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

TEST(EditTransaction, AnEditDuringAHeldSliderDragCommitsTheDragAsItsOwnStep) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    b.slider_drag.emplace("c100", ProjectSnapshot::take(b.project));
    test::media(b.project, "c100").volume = 0.3;
    b.edit([](core::Project& p) { test::media(p, "c101").volume = 0.7; });
    EXPECT_FALSE(b.slider_drag);
    // The drag is committed before the command runs, so its step lies below the command's and is
    // undone after it.
    EXPECT_EQ(b.undo_stack.size(), 2u);
    b.undo();
    EXPECT_EQ(test::media(b.project, "c101").volume, 1.0);
    EXPECT_EQ(test::media(b.project, "c100").volume, 0.3) << "the drag is a step of its own";
    b.undo();
    EXPECT_EQ(test::media(b.project, "c100").volume, 1.0);
}

TEST(EditTransaction, UndoDuringAHeldDragCancelsTheDragFirst) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    b.edit([](core::Project& p) { test::media(p, "c101").volume = 0.7; });
    b.slider_drag.emplace("c100", ProjectSnapshot::take(b.project));
    test::media(b.project, "c100").volume = 0.3;
    b.undo();
    EXPECT_FALSE(b.slider_drag);
    EXPECT_EQ(test::media(b.project, "c100").volume, 1.0) << "the drag is dropped";
    EXPECT_EQ(test::media(b.project, "c101").volume, 1.0) << "and the undo still runs";
    // Only the undone edit can be redone; the cancelled drag leaves no step behind.
    EXPECT_EQ(b.redo_stack.size(), 1u);
    b.slider_drag.emplace("c100", ProjectSnapshot::take(b.project));
    test::media(b.project, "c100").volume = 0.3;
    // The drag has to be dropped here, not committed: a commit would be a new edit and would throw
    // away the very step that is to be redone.
    b.redo();
    EXPECT_EQ(test::media(b.project, "c100").volume, 1.0);
    EXPECT_EQ(test::media(b.project, "c101").volume, 0.7);
    EXPECT_TRUE(b.redo_stack.empty());
}

}  // namespace
}  // namespace tavelin::app
