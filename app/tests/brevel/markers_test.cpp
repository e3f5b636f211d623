#include <gtest/gtest.h>

#include "brevel/edit_words.h"
#include "brevel_fixture.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tavelin/core/transcript/timeline_words.h"

namespace tavelin::app {
namespace {

TEST(Markers, OneAtThePlayheadNumberedAndSortedByTime) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    b.playhead = 4.0;
    b.add_marker();
    b.playhead = 1.0;
    b.add_marker();
    ASSERT_EQ(b.project.markers.size(), 2u);
    EXPECT_EQ(b.project.markers[0].time, 1.0);
    EXPECT_EQ(b.project.markers[0].label, "Marker 2");
    EXPECT_EQ(b.project.markers[1].label, "Marker 1");
    EXPECT_EQ(b.project.markers[0].color, "#ffb020");
    EXPECT_EQ(b.undo_stack.size(), 2u);

    // Within a millisecond of a marker: nothing, not even an undo step.
    const auto revision = b.edit_revision;
    b.playhead = 1.0009;
    b.add_marker();
    EXPECT_EQ(b.project.markers.size(), 2u);
    EXPECT_EQ(b.undo_stack.size(), 2u);
    EXPECT_EQ(b.edit_revision, revision);
    b.playhead = 1.002;
    b.add_marker();
    EXPECT_EQ(b.project.markers.size(), 3u);
}

TEST(Markers, StepsMoveThePlayheadByFramesOnTheGrid) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    b.project.settings.fps = 30;
    b.playhead = 1.0;
    b.step_frames(1);
    EXPECT_DOUBLE_EQ(b.playhead, 31.0 / 30.0);
    b.playhead = 6.0;
    b.step_frames(1);
    EXPECT_EQ(b.playhead, 6.0) << "not past the end";
}

TEST(Marks, InAndOutAreTheProjectsRangeThatBleepsAndUndoSee) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    b.playhead = 2.0;
    set_mark_in(b);
    b.playhead = 3.5;
    set_mark_out(b);
    ASSERT_TRUE(core::marked_range(b.project));
    EXPECT_EQ(core::marked_range(b.project)->start, 2.0);
    EXPECT_EQ(core::marked_range(b.project)->end, 3.5);
    EXPECT_EQ(b.undo_stack.size(), 2u);
    b.undo();
    EXPECT_FALSE(core::has_mark_out(b.project));
    EXPECT_TRUE(core::has_mark_in(b.project));
    b.redo();

    // A mark set past the other one drops it: no backwards range is kept.
    struct Case {
        double in, out, at;
        bool set_in, in_kept, out_kept;
    };
    for (const Case c :
         {Case{2.0, 3.5, 3.5, true, true, false}, Case{2.0, 3.5, 4.0, true, true, false},
          Case{2.0, 3.5, 3.0, true, true, true}, Case{2.0, 3.5, 2.0, false, false, true},
          Case{2.0, 3.5, 1.0, false, false, true}, Case{2.0, 3.5, 2.5, false, true, true}}) {
        b.project.extra.put("markIn", core::Json(c.in));
        b.project.extra.put("markOut", core::Json(c.out));
        b.playhead = c.at;
        c.set_in ? set_mark_in(b) : set_mark_out(b);
        EXPECT_EQ(core::has_mark_in(b.project), c.in_kept) << c.at << c.set_in;
        EXPECT_EQ(core::has_mark_out(b.project), c.out_kept) << c.at << c.set_in;
    }

    clear_marks(b);
    EXPECT_FALSE(core::has_mark_in(b.project) || core::has_mark_out(b.project));
    EXPECT_FALSE(b.project.extra.contains("markIn"));
}

TEST(TrimToPlayhead, FindsItsClipAndReBakesItsPreset) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    refresh_motion_preset(b.project.clips.at("c101"), core::MotionPreset::ZoomIn);
    // On an edge: no target, no edit.
    b.playhead = 2.0;
    EXPECT_FALSE(b.trim_selected_to_playhead(true));
    EXPECT_TRUE(b.undo_stack.empty());

    b.select_clip("c100");  // elsewhere: the clip under the playhead is taken
    b.playhead = 3.0;
    ASSERT_TRUE(b.trim_selected_to_playhead(true));
    EXPECT_EQ(b.selected_clip, "c101");
    EXPECT_EQ(b.undo_stack.size(), 1u);
    const auto scale = b.project.clips.at("c101").keyframes_of("scale");
    ASSERT_EQ(scale.size(), 2u);
    EXPECT_NEAR(scale[1].time, 1.0, 1e-9);
    EXPECT_NEAR(scale[1].value, 1.2, 1e-12);

    b.playhead = 0.5;
    ASSERT_TRUE(b.trim_selected_to_playhead(false));
    EXPECT_EQ(b.selected_clip, "c100");
    EXPECT_EQ(b.playhead, b.project.clips.at("c100").start());
}

}  // namespace
}  // namespace tavelin::app
