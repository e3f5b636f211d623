/*
 * Exercises three functions that work out where a clip should go, without changing the clip map
 * they read. Each test builds the same three clips on two tracks and calls the functions on a
 * const map, so the returned value is the whole result. A nudge or drag returns an empty result
 * for an unknown clip or an amount that isn't finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavelin/media/clip_moves.h"

using namespace tavelin;
using namespace tavelin::media;

namespace {

core::ClipMap clips() {
    core::ClipMap m;
    // The id is copied rather than moved into the clip because the map key below still needs it.
    const auto add = [&](std::string id, std::string track, double start) {
        core::MediaClip c;
        c.id = id;
        c.track_id = std::move(track);
        c.start = start;
        m.emplace(id, core::Clip(std::move(c)));
    };
    // This start is shorter than one 1/30 step, so a single nudge to the left crosses zero.
    add("a", "main", 0.02);
    add("b", "over", 3.0);
    add("c", "over", 0.5);
    return m;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(ClipMoves, ClipOnTrack) {
    const auto m = clips();
    EXPECT_TRUE(clip_on_track(m, "main", "a"));
    EXPECT_FALSE(clip_on_track(m, "Main", "a"));
    EXPECT_FALSE(clip_on_track(m, "main", "zz"));
}

TEST(ClipMoves, NudgeStaysOnItsTrackAndNeverGoesBeforeZero) {
    const auto m = clips();
    // 0.02 - 0.0333 is about -0.0133, which has to come back as exactly 0.
    const auto early = nudge_clip_move(m, -1.0 / 30, "a");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->start, 0.0);
    EXPECT_EQ(early->track_id, "main");
    const auto late = nudge_clip_move(m, 1.0 / 30, "b");
    EXPECT_DOUBLE_EQ(late->start, 3.0 + 1.0 / 30);
    EXPECT_FALSE(nudge_clip_move(m, 0.1, "zz"));
    for (const double bad : {kInf, -kInf, std::nan("")}) EXPECT_FALSE(nudge_clip_move(m, bad, "b"));
}

TEST(ClipMoves, DragMovesOnlyThePressedClipToTheTarget) {
    const auto m = clips();
    const auto pressed = drag_clip_move(m, "b", "main", 1.0, "b", "b");
    EXPECT_EQ(pressed->track_id, "main");
    EXPECT_EQ(pressed->start, 4.0);
    // Clip b is the pressed one, so c keeps its own track and takes just the time shift: 0.5 - 1.0
    // = -0.5.
    const auto carried = drag_clip_move(m, "b", "main", -1.0, "c", "c");
    EXPECT_EQ(carried->track_id, "over");
    EXPECT_EQ(carried->start, -0.5);  // the batch move places it, not this step
    // A copy takes its start and track from the clip copied, as at the press.
    const auto copy = drag_clip_move(m, "b", "main", 1.0, "b", "b-copy");
    EXPECT_EQ(copy->clip_id, "b-copy");
    EXPECT_EQ(copy->track_id, "main");
    EXPECT_FALSE(drag_clip_move(m, "b", "main", 1.0, "zz", "zz"));
    EXPECT_FALSE(drag_clip_move(m, "b", "main", std::nan(""), "b", "b"));
    EXPECT_FALSE(drag_clip_move(m, "b", "main", kInf, "c", "c"));
}
