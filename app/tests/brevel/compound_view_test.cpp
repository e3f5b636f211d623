/*
 * Makes, opens, edits, leaves and breaks apart compound clips through the editor's commands, then
 * checks the project, the selection and the undo history. Entering puts the inner timeline in
 * b.project and the outer state on compound_stack; leaving folds the inner timeline back and adds
 * an outer undo step if it changed. The tests share the Compound fixture, which ends with the new
 * compound clip selected, the playhead at 4 and one step on the undo stack, so expected step
 * counts start from one.
 */
#include <gtest/gtest.h>

#include "brevel/timeline.h"
#include "brevel_fixture.h"
#include "tavelin/core/edit/compound.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::ViewFixture;

// Main-track clips A 0..2, B 2..5 and C 5..6 (magnet on), with A and B made into a compound.
struct Compound {
    // Declared before b because b is a reference into it and members are initialised in this
    // order.
    ViewFixture f;
    Brevel& b = f.b();
    std::string video, compound;
    Compound() {
        b.project = test::project_with_clips(0);
        video = test::track_of_kind(b.project, core::TrackKind::Video);
        for (auto [id, s, d] : {std::tuple{"A", 0.0, 2.0}, {"B", 2.0, 3.0}, {"C", 5.0, 1.0}})
            b.project.clips.emplace(id, core::Clip(test::media_clip(id, video, s, d)));
        b.select_clip("A");
        // A is the primary selection and B an additional one; making the compound takes both.
        b.selected_clips = {"B"};
        make_compound_clip(b);
        compound = b.selected_clip.value_or("");
        b.playhead = 4;
    }
};

TEST(CompoundView, MakingOneSelectsItAndSaysHowToOpenIt) {
    Compound c;
    ASSERT_FALSE(c.compound.empty());
    EXPECT_EQ(c.b.status_message,
              "Made a compound clip. Double-click it (or right-click \u2192 Open) to edit what's "
              "inside.");
    // A and B have moved inside, which leaves the compound clip and C.
    EXPECT_EQ(c.b.project.clips.size(), 2u);
    EXPECT_EQ(c.b.undo_stack.size(), 1u);
    c.b.clear_selection();
    make_compound_clip(c.b);
    EXPECT_EQ(c.b.status_message, "Select the clips to put in the compound clip.");
}

TEST(CompoundView, OpeningSwapsInItsTimelineAndLeavingUnchangedKeepsNoStep) {
    Compound c;
    const core::Project outer = c.b.project;
    c.b.select_clip(c.compound);
    c.b.enter_compound_clip();
    ASSERT_EQ(c.b.compound_stack.size(), 1u);
    EXPECT_EQ(c.b.playhead, 0);
    // The inner timeline starts with a history of its own; the outer one waits on compound_stack.
    EXPECT_TRUE(c.b.undo_stack.empty());
    EXPECT_FALSE(c.b.selected_clip);
    EXPECT_EQ(c.b.project.clips.size(), 2u);
    EXPECT_TRUE(c.b.project.clips.contains("A"));
    c.b.leave_compound_clip();
    EXPECT_TRUE(c.b.compound_stack.empty());
    EXPECT_EQ(c.b.undo_stack.size(), 1u);  // only the making
    EXPECT_EQ(c.b.playhead, 4);
    EXPECT_TRUE(project_equals(c.b.project, outer));
}

TEST(CompoundView, AnEditInsideIsOneOuterStepAndSavingWritesTheOuterProject) {
    Compound c;
    c.b.select_clip(c.compound);
    c.b.enter_compound_clip();
    c.b.select_clip("B");
    // 3 lies inside B (2..5), so the split gives A and two parts of B: three clips.
    c.b.playhead = 3;
    split_at_playhead(c.b);
    ASSERT_EQ(c.b.project.clips.size(), 3u);
    // Saving now writes the outer project with the edit folded in; the view stays inside.
    const core::Project saved = c.b.project_to_save();
    EXPECT_EQ(saved.clips.size(), 2u);
    EXPECT_TRUE(saved.clips.contains(c.compound));
    const auto key = *core::compound_key_of(saved.clips.at(c.compound));
    EXPECT_EQ(core::compound_contents(saved, key)->clips.size(), 3u);
    EXPECT_EQ(c.b.compound_stack.size(), 1u);
    c.b.leave_compound_clip();
    // One step for the making and one for the whole visit, however many edits it held.
    EXPECT_EQ(c.b.undo_stack.size(), 2u);
    EXPECT_EQ(core::compound_contents(c.b.project, key)->clips.size(), 3u);
    c.b.undo();
    EXPECT_EQ(core::compound_contents(c.b.project, key)->clips.size(), 2u);
}

TEST(CompoundView, NestedLevelsKeepTheFirstLevelsHistory) {
    Compound c;
    c.b.select_clip(c.compound);
    c.b.enter_compound_clip();
    c.b.select_clip("A");
    make_compound_clip(c.b);
    const std::string inner = *c.b.selected_clip;
    c.b.enter_compound_clip();
    ASSERT_EQ(c.b.compound_stack.size(), 2u);
    // Entering the second level stores the first level's history, which holds the making of the
    // nested compound.
    EXPECT_EQ(c.b.compound_stack[1].undo.size(), 1u);
    EXPECT_EQ(c.b.compound_stack[0].undo.size(), 1u);
    c.b.leave_all_compound_clips();
    EXPECT_TRUE(c.b.compound_stack.empty());
    EXPECT_TRUE(c.b.project.clips.contains(c.compound));
    // Both levels fold into a single outer step on top of the making.
    EXPECT_EQ(c.b.undo_stack.size(), 2u);
    (void)inner;
}

TEST(CompoundView, BreakingApartPacksTheMainTrackInTheSameStep) {
    Compound c;
    c.b.project.clips.at(c.compound).base().duration = 4;  // trimmed: 0..4 of its 5 s
    // Opens a gap: the compound now ends at 4 and C starts at 6. Breaking apart has to pull C back
    // to 4.
    c.b.project.clips.at("C").base().start = 6;
    c.b.select_clip(c.compound);
    const auto steps = c.b.undo_stack.size();
    break_apart_compound_clip(c.b);
    EXPECT_FALSE(c.b.project.clips.contains(c.compound));
    EXPECT_EQ(c.b.project.clips.size(), 3u);
    EXPECT_EQ(c.b.project.clips.at("C").start(), 4);
    EXPECT_EQ(c.b.undo_stack.size(), steps + 1);
    EXPECT_FALSE(c.b.selected_clip);
}

TEST(CompoundView, OnlyAPrimaryCompoundClipWithContentsDoesAnything) {
    Compound c;
    c.b.select_clip("C");
    c.b.enter_compound_clip();
    break_apart_compound_clip(c.b);
    // The compound is now among the additional clips but is not the primary one, which must not be
    // enough.
    c.b.selected_clip.reset();
    c.b.selected_clips = {c.compound};
    c.b.enter_compound_clip();
    break_apart_compound_clip(c.b);
    // "compound:" with nothing stored under its empty key.
    c.b.project.clips.emplace("E", core::Clip(test::media_clip("E", c.video, 9, 1, "compound:")));
    c.b.select_clip("E");
    c.b.enter_compound_clip();
    EXPECT_TRUE(c.b.compound_stack.empty());
    // Still just the making: none of the refused calls may leave a step.
    EXPECT_EQ(c.b.undo_stack.size(), 1u);
}

TEST(CompoundView, GoingHomeLeavesEveryLevelFirst) {
    Compound c;
    c.b.select_clip(c.compound);
    c.b.enter_compound_clip();
    c.f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { b.go_home(cx); });
    EXPECT_TRUE(c.b.compound_stack.empty());
    EXPECT_TRUE(c.b.project.clips.contains(c.compound));
}

}  // namespace
}  // namespace tavelin::app
