/*
 * Checks copying, pasting, cutting and duplicating clips against a small project with a linked
 * picture and sound. A copy fills timeline->clip_clipboard, which is kept apart from the project,
 * so undo or a change of project leaves it alone. A paste reads it and makes clips with new ids at
 * the playhead, or at the nearest main-track edge when the magnet is on. Tests set the selection
 * and playhead first, since the commands work from those, and then look at the clips, the
 * selection, the undo steps and the message.
 */
#include <gtest/gtest.h>

#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::media_clip;
using test::track_of_kind;
using Kind = TimelineCommand::Kind;

// Main-track clips A (0..3 s) and B (3..8 s), and a sound S linked to A on the audio track.
struct Clipboard {
    test::ViewFixture f;
    Brevel& b = f.b();
    std::string main, audio;
    // Takes the tracks and assets of the shared project but replaces its clips and markers. Copied
    // clips therefore still have a real asset, "asset-1", to refer to.
    Clipboard() {
        core::Project p = test::two_clips_with_a_gap();
        main = track_of_kind(p, core::TrackKind::Video);
        audio = track_of_kind(p, core::TrackKind::Audio);
        p.settings.magnetic = true;
        p.markers.clear();
        p.clips.clear();
        core::MediaClip a = media_clip("A", main, 0, 3);
        a.link_id = "L";
        p.clips.emplace("A", core::Clip(a));
        p.clips.emplace("B", core::Clip(media_clip("B", main, 3, 5)));
        core::MediaClip s = media_clip("S", audio, 0, 3);
        s.link_id = "L";
        p.clips.emplace("S", core::Clip(s));
        b.project = std::move(p);
    }
    // Finds pasted or duplicated clips as those whose id isn't one of the starting three, so a
    // test needn't know how new ids are made.
    std::vector<std::string> fresh_ids() const {
        std::vector<std::string> out;
        for (const auto& [id, c] : b.project.clips)
            if (id != "A" && id != "B" && id != "S") out.push_back(id);
        return out;
    }
};

// At 5.5 the edges 3 and 8 are both 2.5 away, and at 1.5 the edges 0 and 3 are both 1.5 away; the
// earlier one wins each time. At 6.0 the edge 8 is nearer, 2 against 3.
TEST(ClipboardEdge, NearestMainTrackEdgeTakesTheEarlierOnATie) {
    Clipboard c;
    struct Case {
        double t, edge;
    };
    // Candidates in order: 0, 3, 3, 8, then 0.
    for (const Case k : {Case{4.9, 3.0}, Case{5.5, 3.0}, Case{6.0, 8.0}, Case{1.5, 0.0},
                         Case{100.0, 8.0}, Case{-2.0, 0.0}})
        EXPECT_EQ(nearest_main_track_edge(c.b, k.t), k.edge) << k.t;
    // S still ends at 3 on the audio track, but its edges don't count, so the answer is 0. Once
    // the video track is gone too, the time comes back unchanged.
    c.b.project.clips.erase("A");
    c.b.project.clips.erase("B");
    EXPECT_EQ(nearest_main_track_edge(c.b, 4.9), 0.0) << "an empty main track";
    c.b.project.tracks.erase(
        std::find_if(c.b.project.tracks.begin(), c.b.project.tracks.end(),
                     [](const core::Track& t) { return t.kind == core::TrackKind::Video; }));
    EXPECT_EQ(nearest_main_track_edge(c.b, 4.9), 4.9) << "no main track";
}

// At 4.9 the edge 3 is 1.9 away and 8 is 3.1 away, so the magnet puts the clip at 3. Without the
// magnet it stays at 4.9.
TEST(ClipboardPaste, AMainTrackClipSnapsToAnEdgeOnlyWithTheMagnet) {
    struct Case {
        bool magnet;
        double start;
    };
    for (const Case k : {Case{true, 3.0}, Case{false, 4.9}}) {
        Clipboard c;
        c.b.project.settings.magnetic = k.magnet;
        c.b.select_clip("B");
        ASSERT_TRUE(copy_selected_clips(c.b));
        EXPECT_TRUE(c.b.undo_stack.empty()) << "a copy is no edit";
        c.b.playhead = 4.9;
        paste_clips(c.b);
        const auto made = c.fresh_ids();
        ASSERT_EQ(made.size(), 1u) << k.magnet;
        EXPECT_NEAR(c.b.project.clips.at(made[0]).start(), k.start, 1e-9) << k.magnet;
        EXPECT_EQ(c.b.selected_clip, made[0]);
        EXPECT_EQ(c.b.undo_stack.size(), 1u);
    }
}

TEST(ClipboardPaste, LinkedClipsComeAlongAndEachPasteMakesNewClips) {
    Clipboard c;
    c.b.select_clip("B");
    copy_selected_clips(c.b);
    c.b.clear_selection();
    // An empty selection makes the copy fail without emptying the clipboard, so B can still be
    // pasted.
    EXPECT_FALSE(copy_selected_clips(c.b));
    ASSERT_EQ(c.b.timeline->clip_clipboard.size(), 1u) << "nothing selected keeps what was copied";
    EXPECT_EQ(c.b.timeline->clip_clipboard[0].id(), "B");

    c.b.select_clip("A");
    c.b.selected_clips.insert("B");
    ASSERT_TRUE(copy_selected_clips(c.b));
    ASSERT_EQ(c.b.timeline->clip_clipboard.size(), 3u) << "A's sound is copied with it";
    EXPECT_EQ(c.b.timeline->clip_clipboard[2].id(), "S");

    c.b.project.settings.magnetic = false;
    // Past the end of every clip, so the paste has free room on both tracks.
    c.b.playhead = 20.0;
    paste_clips(c.b);
    const auto first = c.fresh_ids();
    ASSERT_EQ(first.size(), 3u);
    // Exactly the new clips are selected, none of those selected before.
    std::set<std::string> selected(c.b.selected_clips.begin(), c.b.selected_clips.end());
    ASSERT_TRUE(c.b.selected_clip);
    selected.insert(*c.b.selected_clip);
    EXPECT_EQ(selected, std::set<std::string>(first.begin(), first.end()));
    // The pasted picture and sound share a link of their own.
    std::optional<std::string> link;
    // B has no link, so the two links found are those of the copied A and S. They must be equal to
    // each other but not "L", or the pasted clips would be tied to the originals too.
    for (const auto& id : first)
        if (auto l = c.b.project.clips.at(id).link_id()) {
            EXPECT_NE(*l, "L");
            if (link) {
                EXPECT_EQ(*l, *link);
            }
            link = l;
        }
    EXPECT_TRUE(link);

    c.b.undo();
    EXPECT_EQ(c.b.timeline->clip_clipboard.size(), 3u) << "undo leaves the clipboard alone";
    // Redo brings the first three pasted clips back, so the second paste makes six. If it reused
    // ids, the count would stay lower.
    c.b.redo();
    c.b.playhead = 40.0;
    paste_clips(c.b);
    EXPECT_EQ(c.fresh_ids().size(), 6u);
}

// The copy is made before the locking, so only the paste can be refused. A was selected until
// then, and the refused paste leaves nothing selected.
TEST(ClipboardPaste, IntoALockedTrackNothingIsPastedAndOneNoticeIsLeft) {
    Clipboard c;
    c.b.select_clip("A");
    copy_selected_clips(c.b);
    for (auto& t : c.b.project.tracks) t.locked = true;
    c.b.playhead = 2.0;
    paste_clips(c.b);
    EXPECT_TRUE(c.fresh_ids().empty());
    EXPECT_TRUE(c.b.undo_stack.empty());
    EXPECT_EQ(c.b.pending_status,
              "That track is locked, so nothing was pasted into it. Unlock the track to edit it.");
    EXPECT_FALSE(c.b.selected_clip);
}

TEST(ClipboardPaste, IntoAnotherProjectTheAssetsComeAlong) {
    Clipboard c;
    // Named before the copy, so the name shows that the asset came along with the clip and not
    // from the second project.
    c.b.project.assets.at("asset-1").name = "kept.mp4";
    c.b.select_clip("B");
    copy_selected_clips(c.b);
    // The new project keeps its tracks, so there is a place to paste into, but has no assets or
    // clips of its own.
    c.b.project = test::two_clips_with_a_gap();
    c.b.project.assets.clear();
    c.b.project.clips.clear();
    paste_clips(c.b);
    ASSERT_EQ(c.b.project.clips.size(), 1u);
    ASSERT_TRUE(c.b.project.assets.contains("asset-1"));
    EXPECT_EQ(c.b.project.assets.at("asset-1").name, "kept.mp4");
    // A project that has the asset keeps its own.
    c.b.project.assets.at("asset-1").name = "own.mp4";
    paste_clips(c.b);
    EXPECT_EQ(c.b.project.assets.at("asset-1").name, "own.mp4");
    // Two undos for two pastes. The second paste found the asset already there, so it is the undo
    // of the first that removes it.
    c.b.undo();
    c.b.undo();
    EXPECT_FALSE(c.b.project.assets.contains("asset-1")) << "the paste's undo takes it away";
}

// A cut is a copy and a removal in a single undo step. With nothing selected it does neither.
TEST(ClipboardCut, OneUndoStepAndNothingWithoutASelection) {
    Clipboard c;
    c.b.apply_timeline_command(TimelineCommand::of(Kind::Cut));
    EXPECT_EQ(c.b.project.clips.size(), 3u);
    EXPECT_TRUE(c.b.undo_stack.empty());
    c.b.select_clip("B");
    c.b.apply_timeline_command(TimelineCommand::of(Kind::Cut));
    EXPECT_FALSE(c.b.project.clips.contains("B"));
    EXPECT_EQ(c.b.undo_stack.size(), 1u);
    ASSERT_EQ(c.b.timeline->clip_clipboard.size(), 1u);
}

// The copy of B (3..8) starts at 8, right where B ends. The clipboard stays empty, so duplicating
// never replaces what the user copied earlier.
TEST(ClipboardDuplicate, SelectsTheCopiesAndLeavesTheClipboard) {
    Clipboard c;
    c.b.select_clip("B");
    duplicate_selected_clips(c.b);
    const auto made = c.fresh_ids();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(c.b.selected_clip, made[0]);
    EXPECT_TRUE(c.b.selected_clips.empty());
    EXPECT_TRUE(c.b.timeline->clip_clipboard.empty());
    EXPECT_NEAR(c.b.project.clips.at(made[0]).start(), 8.0, 1e-9);
}

}  // namespace
}  // namespace tavelin::app
