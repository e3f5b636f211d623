#include <gtest/gtest.h>

#include "brevel_fixture.h"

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

}  // namespace
}  // namespace tavelin::app
