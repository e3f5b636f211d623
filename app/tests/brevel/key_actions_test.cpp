/*
 * Checks the editor's key actions by calling them on a Brevel with made-up clips, then reading
 * playback speed, timeline scale and scroll, or the clip list. Shuttle and playback need a view
 * context and so run inside f.with(); zoom, split and delete take the Brevel alone.
 */
#include <gtest/gtest.h>

#include "brevel/actions.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel_fixture.h"
#include "shell/launch.h"

namespace tavelin::app {
namespace {

TEST(KeyActions, ShuttleDoublesUpToEightAndTurningStartsOver) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    f.with([](Brevel& b, auto&) {
        b.project = test::project_with_clips(10);
        b.playhead = 5.0;
    });
    // The first press plays at 1, each further one doubles, and the fifth stays at 8.
    const double expected[] = {1, 2, 4, 8, 8};
    for (double speed : expected) {
        f.with([](Brevel& b, auto& cx) { b.shuttle(cx, 1); });
        EXPECT_TRUE(f.b().playing);
        EXPECT_EQ(f.b().play_speed, speed);
    }
    f.with([](Brevel& b, auto& cx) {
        // From 4 forward, one press the other way gives -1, not -8 or -2; doubling then begins
        // anew in that direction.
        b.start_playback(cx, 4.0);
        b.shuttle(cx, -1);
    });
    EXPECT_EQ(f.b().play_speed, -1.0);
    f.with([](Brevel& b, auto& cx) { b.shuttle(cx, -1); });
    EXPECT_EQ(f.b().play_speed, -2.0);
    f.with([](Brevel& b, auto&) { b.stop_playback(); });
}

TEST(KeyActions, ZoomKeepsThePlayheadOnScreenWithinItsLimits) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.project = test::project_with_clips(50);
    b.timeline->timeline_width = 1200.0f;
    b.playhead = 20.0;
    b.timeline->pixels_per_second = 28.0f;
    b.timeline->scroll_x = 100.0f;
    // Here 28 × 20 - 100 = 460 px. At 42 px per second the playhead lies at 840, so the scroll has
    // to become 380 to keep it there.
    const float on_screen = b.timeline->pixels_per_second * 20.0f - b.timeline->scroll_x;
    zoom_by(b, 1.5f);
    EXPECT_EQ(b.timeline->pixels_per_second, 42.0f);
    EXPECT_FLOAT_EQ(b.timeline->pixels_per_second * 20.0f - b.timeline->scroll_x, on_screen);
    zoom_by(b, 0.6666667f);
    EXPECT_EQ(b.timeline->pixels_per_second, 28.0f);

    // Already at the upper limit: a zoom that changes no scale must not shift the scroll either.
    b.timeline->pixels_per_second = 400.0f;
    b.timeline->scroll_x = 7000.0f;
    zoom_by(b, 1.5f);
    EXPECT_EQ(b.timeline->pixels_per_second, 400.0f);
    EXPECT_EQ(b.timeline->scroll_x, 7000.0f);
    b.timeline->pixels_per_second = 1.0f;
    zoom_by(b, 0.6666667f);
    EXPECT_EQ(b.timeline->pixels_per_second, 1.0f);
}

TEST(KeyActions, ZoomToFitUsesFiveSecondsForAShortTimeline) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.project = core::new_project("Empty");
    b.timeline->timeline_width = 1152.0f;  // 1152 - 100 - 12 - 40 = 1000 px over 5 s
    b.timeline->scroll_x = 30.0f;
    zoom_to_fit(b);
    EXPECT_EQ(b.timeline->pixels_per_second, 200.0f);
    EXPECT_EQ(b.timeline->scroll_x, 0.0f);
    b.advanced_mode = true;
    b.project = test::project_with_clips(5);  // 10 s
    zoom_to_fit(b);
    // Advanced mode takes 194 px off the left instead of 100, so 906 px are left for 10 s: 90.6 px
    // per second.
    EXPECT_FLOAT_EQ(b.timeline->pixels_per_second, (1152.0f - 194.0f - 12.0f - 40.0f) / 10.0f);
}

TEST(KeyActions, SplitCutsTheSelectedClipOrElseWhatIsUnderThePlayhead) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    // The clips are 2 s long, so 3.0 lies inside the second one.
    b.playhead = 3.0;
    split_at_playhead(b);
    EXPECT_EQ(b.project.clips.size(), 4u);
    EXPECT_EQ(b.undo_stack.size(), 1u);
    b.playhead = 4.0;  // on a cut: nothing strictly under it
    split_at_playhead(b);
    EXPECT_EQ(b.project.clips.size(), 4u);
    // A split that cuts nothing leaves a message for the user.
    EXPECT_TRUE(b.pending_status);
    b.select_clip("c100");
    delete_selected_clips(b);
    EXPECT_EQ(b.project.clips.size(), 3u);
}

}  // namespace
}  // namespace tavelin::app
