// Nudging, slipping and trimming the selected clips by the frame from the keyboard.
#include <gtest/gtest.h>

#include "brevel/timeline.h"
#include "brevel_fixture.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

// One frame at the 30 fps these projects use, about 0.0333 s.
constexpr double kFrame = 1.0 / 30;

// Clip V (2..4 s) on an overlay video track with its sound S linked, and the main track's
// clips M1 (0..3 s) and M2 (3..6 s); the magnet as given.
core::Project overlay_and_main(bool magnet) {
    // The main track's id is looked up before the overlay is added at index 0, so it can't be
    // confused with the new video track.
    core::Project p = test::project_with_clips(0);
    p.settings.magnetic = magnet;
    const std::string main = *p.main_track_id();
    const std::string overlay = p.add_track(core::TrackKind::Video, 0);
    const std::string audio = test::track_of_kind(p, core::TrackKind::Audio);
    // Takes the clip by value so that the link can be set on it. It is copied into the Clip, not
    // moved, so c.id is still whole when emplace uses it as the key.
    auto add = [&](core::MediaClip c, std::optional<std::string> link = {}) {
        if (link) c.link_id = link;
        p.clips.emplace(c.id, core::Clip(c));
    };
    add(test::media_clip("V", overlay, 2, 2), "g");
    add(test::media_clip("S", audio, 2, 2), "g");
    add(test::media_clip("M1", main, 0, 3));
    add(test::media_clip("M2", main, 3, 3));
    return p;
}

// The project is assigned directly, so the undo stack is empty when a test begins.
struct Nudged {
    test::ViewFixture f;
    Brevel& b = f.b();
    explicit Nudged(bool magnet) { b.project = overlay_and_main(magnet); }
    double start(const char* id) const { return b.project.clips.at(id).start(); }
};

// From 0.02 s a frame back would reach about -0.013 s, so the move stops at 0 for the clip and its
// linked sound. The selection also holds V twice, as primary and further clip, and an id the
// project lacks, which is passed over.
TEST(Nudge, AFrameBackFromJustAfterZeroStopsAtZeroAndAnUnknownIdMovesNothing) {
    Nudged n(true);
    n.b.project.clips.at("V").base().start = 0.02;
    n.b.project.clips.at("S").base().start = 0.02;
    n.b.select_clip("V");
    n.b.selected_clips = {"V", "ghost"};
    nudge_selected_clips(n.b, -1);
    EXPECT_EQ(n.start("V"), 0.0);
    EXPECT_EQ(n.start("S"), 0.0);
    EXPECT_EQ(n.start("M2"), 3.0);
    EXPECT_FALSE(n.b.project.clips.contains("ghost"));
}

// The same limit with the magnet off. The starts are set to 0.01 s by hand, less than one frame
// from zero.
TEST(Nudge, OneFrameWithTheLinkedSoundAndNeverBeforeZero) {
    Nudged n(false);
    n.b.select_clip("V");
    nudge_selected_clips(n.b, 1);
    EXPECT_DOUBLE_EQ(n.start("V"), 2.0 + kFrame);
    EXPECT_DOUBLE_EQ(n.start("S"), 2.0 + kFrame);
    EXPECT_EQ(n.b.undo_stack.size(), 1u);

    n.b.project.clips.at("V").as<core::MediaClip>()->start = 0.01;
    n.b.project.clips.at("S").as<core::MediaClip>()->start = 0.01;
    nudge_selected_clips(n.b, -1);
    EXPECT_EQ(n.start("V"), 0.0);
    EXPECT_EQ(n.start("S"), 0.0);
}

// A clip on the packed main track has no room to move by a frame, so a nudge swaps it with its
// neighbour: M2 goes to 0 and M1 to 3. V on the overlay moves by one frame in the same undo step.
TEST(Nudge, OnTheMagneticMainTrackClipsTradePlacesAndTheOverlayMovesAFrame) {
    Nudged n(true);
    n.b.select_clip("M1");
    n.b.selected_clips.insert("V");
    nudge_selected_clips(n.b, 1);
    EXPECT_DOUBLE_EQ(n.start("M2"), 0.0);
    EXPECT_DOUBLE_EQ(n.start("M1"), 3.0);
    EXPECT_DOUBLE_EQ(n.start("V"), 2.0 + kFrame);
    EXPECT_EQ(n.b.undo_stack.size(), 1u);
}

TEST(Nudge, AClipOnALockedTrackStaysAndSaysSo) {
    Nudged n(false);
    n.b.project.find_track(n.b.project.clips.at("V").track_id())->locked = true;
    n.b.select_clip("V");
    nudge_selected_clips(n.b, 1);
    EXPECT_EQ(n.start("V"), 2.0);
    EXPECT_EQ(n.b.pending_status,
              "Some of those clips are on a locked track, so they weren't changed. Unlock the "
              "track to edit them.");
    // Nothing selected: no edit, no notice.
    n.b.pending_status.reset();
    n.b.clear_selection();
    nudge_selected_clips(n.b, 1);
    EXPECT_FALSE(n.b.pending_status);
}

// A slip changes which part of the source is shown and leaves the clip's place alone: source_in
// goes from 1 to about 0.967 while the start stays at 2. Linked S slips by the same amount, which
// keeps picture and sound together.
TEST(Slip, MovesThePrimaryClipsSourceAFrameAndNeedsAPrimaryClip) {
    Nudged n(false);
    auto source_in = [&](const char* id) {
        return n.b.project.clips.at(id).as<core::MediaClip>()->source_in;
    };
    // Away from 0, so that a slip backwards has earlier source to show.
    n.b.project.clips.at("V").as<core::MediaClip>()->source_in = 1.0;
    n.b.project.clips.at("S").as<core::MediaClip>()->source_in = 1.0;
    // Only further clips, no primary one: nothing moves.
    n.b.selected_clips.insert("V");
    slip_selected_clip(n.b, 1);
    EXPECT_EQ(source_in("V"), 1.0);
    EXPECT_TRUE(n.b.undo_stack.empty());
    n.b.select_clip("V");
    slip_selected_clip(n.b, -1);
    EXPECT_DOUBLE_EQ(source_in("V"), 1.0 - kFrame);
    EXPECT_DOUBLE_EQ(source_in("S"), 1.0 - kFrame);
    EXPECT_EQ(n.start("V"), 2.0);
    EXPECT_EQ(n.b.undo_stack.size(), 1u);
}

// S is on an unlocked track, yet it must stay as well: slipping it alone would put it out of step
// with V.
TEST(Slip, AClipOnALockedTrackKeepsItsSourceAndSaysSo) {
    Nudged n(false);
    n.b.project.find_track(n.b.project.clips.at("V").track_id())->locked = true;
    n.b.project.clips.at("V").as<core::MediaClip>()->source_in = 1.0;
    n.b.select_clip("V");
    slip_selected_clip(n.b, 1);
    EXPECT_EQ(n.b.project.clips.at("V").as<core::MediaClip>()->source_in, 1.0);
    EXPECT_EQ(n.b.project.clips.at("S").as<core::MediaClip>()->source_in, 0.0);
    EXPECT_TRUE(n.b.undo_stack.empty());
    EXPECT_EQ(n.b.pending_status, std::string(kLockedTrackNotice));
}

// The flag picks the side: true cuts off what is after the playhead, false what is before it.
TEST(TrimToPlayhead, TakesTheSelectedTextClipAndClosesUpOnTheMagneticTrack) {
    Nudged n(true);
    const std::string text = n.b.project.add_text_clip("Hi", 1.0, 4.0);
    n.b.select_clip(text);
    n.b.playhead = 2.5;
    ASSERT_TRUE(trim_selected_to_playhead(n.b, true));
    EXPECT_DOUBLE_EQ(n.b.project.clips.at(text).end(), 2.5);
    // Start of the second main clip: it closes up to the first and the playhead follows.
    n.b.select_clip("V");
    // V ends at 4, so it isn't under the playhead, and the trim takes M2 (3..6) and selects it.
    // Cutting its start at 4 leaves 2 s, the magnet closes it up to M1's end at 3, and the
    // playhead moves with it from 4 to 3.
    n.b.playhead = 4.0;
    ASSERT_TRUE(trim_selected_to_playhead(n.b, false));
    EXPECT_EQ(n.b.selected_clip, "M2");
    EXPECT_DOUBLE_EQ(n.start("M2"), 3.0);
    EXPECT_DOUBLE_EQ(n.b.project.clips.at("M2").duration(), 2.0);
    EXPECT_DOUBLE_EQ(n.b.playhead, 3.0);
}

}  // namespace
}  // namespace tavelin::app
