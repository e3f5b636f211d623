// Split, delete, hide, reverse, freeze, extract, the magnet and placing media, as the view runs
// them: each one undo step (or none) with its message and the selection after.
#include <gtest/gtest.h>

#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_tools.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/motion/focus_view.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::ViewFixture;

// The tests compare this word for word with pending_status, so a change to the user's text has to
// be made here too.
constexpr const char* kNothingToCut =
    "There's nothing under the playhead to cut. Move the playhead over a clip first.";
// Read from status_message, whereas the refusals in these tests are read from pending_status. A
// test can therefore check that one came without the other.
constexpr const char* kMagnetNotice =
    "The gap closed because the magnet is on. To leave gaps, turn the magnet off (the magnet "
    "button above the timeline).";

// Main track clips A 0..4, B 4..8, C 8..12 (30 fps, magnet on), an overlay track with O 2..6
// and an audio track with S 0..4 linked to A.
struct Edits {
    // b is bound to something f hands out, so f has to stay declared first: members are
    // initialised in the order of their declaration.
    ViewFixture f;
    Brevel& b = f.b();
    std::string video, overlay, audio;
    // The project is built aside and assigned straight to b.project, not made through commands.
    // The undo stack is therefore still empty when a test starts, and a test can count its steps
    // from zero.
    Edits() {
        core::Project p = core::new_project("Edits");
        video = test::track_of_kind(p, core::TrackKind::Video);
        overlay = p.add_track(core::TrackKind::Video, 1);
        audio = test::track_of_kind(p, core::TrackKind::Audio);
        // The lengths matter later: placing the whole of "v" pushes what follows by 100 s, and
        // inserting "i" pushes it by 5 s.
        add_asset(p, "v", core::AssetKind::Video, 100, true);
        add_asset(p, "i", core::AssetKind::Image, 5, false);
        add_asset(p, "song", core::AssetKind::Audio, 30, true);
        put(p, test::media_clip("A", video, 0, 4, "v"), "g");
        put(p, test::media_clip("B", video, 4, 4, "v"));
        put(p, test::media_clip("C", video, 8, 4, "v"));
        put(p, test::media_clip("O", overlay, 2, 4, "v"));
        put(p, test::media_clip("S", audio, 0, 4, "v"), "g");
        b.project = std::move(p);
        b.playhead = 0;
    }
    // Every asset starts out upright, 1080 by 1920. The test on picture shapes overwrites width
    // and height for its own cases.
    static void add_asset(core::Project& p, std::string id, core::AssetKind kind, double d,
                          bool sound) {
        core::Asset a;
        a.id = id;
        a.kind = kind;
        a.duration = d;
        a.has_audio = sound;
        a.width = 1080;
        a.height = 1920;
        a.src = "/nowhere/" + id;
        p.assets.emplace(id, a);
    }
    // The id is copied out before c is moved. Passing c.id together with std::move(c) in the one
    // call could leave emplace reading the key from a string already moved away.
    static void put(core::Project& p, core::MediaClip c, std::optional<std::string> link = {}) {
        c.link_id = std::move(link);
        const std::string id = c.id;
        p.clips.emplace(id, core::Clip(std::move(c)));
    }
    // The id must be in the project and name a media clip, because the pointer from as() is
    // dereferenced without a check. Text clips such as T below have to be read through clips.at()
    // instead.
    core::MediaClip& m(const std::string& id) {
        return *b.project.clips.at(id).as<core::MediaClip>();
    }
    // Sets the flag directly, so locking adds no undo step to the number a test expects.
    void lock(const std::string& track) { b.project.find_track(track)->locked = true; }
    std::size_t count() const { return b.project.clips.size(); }
};

// At 3 s the selected A (0..4) becomes 0..3 and 3..4, and linked S is cut the same way, so five
// clips become seven. Both cuts share one undo step, and the selection stays on the id A.
TEST(Split, OnlyTheSelectedClipAndItsLinkedSoundAreCut) {
    Edits e;
    e.b.playhead = 3;
    e.b.select_clip("A");
    split_at_playhead(e.b);
    // A and S were cut; O, also under the playhead, was not.
    EXPECT_EQ(e.count(), 7u);
    EXPECT_EQ(e.m("O").duration, 4);
    EXPECT_EQ(e.b.undo_stack.size(), 1u);
    EXPECT_EQ(e.b.selected_clip, "A");
}

// A selection limits the cut only if a selected clip is under the playhead; otherwise all clips
// under it are cut. At 3 s with C selected, that means A, S and O, so 5 + 3 = 8 clips. "Under"
// leaves out a clip's own start and end.
TEST(Split, CasesByWhereThePlayheadStands) {
    struct Case {
        const char* name;
        double t;
        std::vector<std::string> selected;
        std::size_t clips;
        std::optional<std::string> message;
    };
    // Half a frame at 30 fps, about 0.0167 s. The case built from it puts the playhead 0.015 s
    // before C's end at 12, which is too close to the edge for a cut.
    const double half = 0.5 / 30;
    for (const Case& c :
         std::vector<Case>{{"selection not under: all under are cut", 3, {"C"}, 8, std::nullopt},
                           // B is not under its own start, so every clip under 4 is cut: only O,
                           // not A or B at their shared edge.
                           {"on a start: strict test, no edge cut", 4, {"B"}, 6, std::nullopt},
                           {"on a start with nothing else under", 8, {"C"}, 5, kNothingToCut},
                           {"within half a frame of an end", 12 - half * 0.9, {}, 5, kNothingToCut},
                           {"past everything", 30, {}, 5, kNothingToCut}}) {
        // A new project for each case, so no cut, selection or message is carried over from the
        // case before.
        Edits e;
        e.b.playhead = c.t;
        if (!c.selected.empty()) e.b.select_clip(c.selected.front());
        split_at_playhead(e.b);
        EXPECT_EQ(e.count(), c.clips) << c.name;
        // This holds for all five cases because none of the times lies inside B: 3 is before it, 4
        // and 8 are its edges, and the last two come after it.
        EXPECT_EQ(e.m("B").duration, 4) << c.name << ": never cut at its edges";
        EXPECT_EQ(e.b.pending_status, c.message) << c.name;
        // More than the five starting clips means something was cut, and then there is exactly one
        // step however many clips were cut. A refused split must leave no empty step behind.
        EXPECT_EQ(e.b.undo_stack.size(), c.clips > 5 ? 1u : 0u) << c.name;
    }
}

// The two refusals differ by selection. With nothing selected, locked clips don't count as
// something to cut, so the answer is that nothing is there; with A selected, the user is told
// about the lock.
TEST(Split, LockedClipsUnderThePlayheadGiveTheirMessage) {
    Edits e;
    e.lock(e.video);
    e.lock(e.overlay);
    e.lock(e.audio);
    e.b.playhead = 3;
    split_at_playhead(e.b);
    EXPECT_EQ(e.b.pending_status, kNothingToCut);
    // Cleared so that the second message can only come from the second split.
    e.b.pending_status.reset();
    e.b.select_clip("A");
    split_at_playhead(e.b);
    EXPECT_EQ(e.b.pending_status, std::string(kLockedTrackNotice));
    EXPECT_EQ(e.count(), 5u);
    EXPECT_TRUE(e.b.undo_stack.empty());
}

// The notice needs two things: a later clip that really moved, and magnet_notice_shown still being
// unset. Deleting A lets B close up from 4 to 0, which meets both and sets the flag.
TEST(Delete, TheMagnetNoticeComesOnceAndOnlyWhenSomethingClosedUp) {
    Edits e;
    // The last clip of the main track: nothing after it moves, no notice.
    e.b.select_clip("C");
    delete_selected_clips(e.b);
    EXPECT_FALSE(e.b.project.clips.contains("C"));
    EXPECT_FALSE(e.b.status_message);
    e.b.select_clip("A");
    delete_selected_clips(e.b);
    EXPECT_EQ(e.b.status_message, kMagnetNotice);
    EXPECT_TRUE(e.b.timeline->magnet_notice_shown);
    EXPECT_FALSE(e.b.project.clips.contains("S"));  // linked sound went too
    e.b.status_message.reset();
    // B now stands at 0..4, so D at 4..6 gives it a follower. Deleting B would then earn the
    // notice again, and only the flag from the earlier delete holds it back.
    e.b.project.clips.emplace("D", core::Clip(test::media_clip("D", e.video, 4, 2, "v")));
    e.b.select_clip("B");
    delete_selected_clips(e.b);
    EXPECT_FALSE(e.b.status_message);
}

// Locking is judged clip by clip, not for the selection as a whole: O on the free overlay goes
// while B stays. Nothing on the main track closed up, so the lock message comes without the magnet
// notice.
TEST(Delete, ALockedMainTrackKeepsItsClipsAndSaysSoWithoutTheNotice) {
    Edits e;
    e.lock(e.video);
    e.b.select_clip("B");
    // selected_clip is the primary clip and selected_clips holds the further ones. A command on
    // the selection has to take both into account.
    e.b.selected_clips = {"O"};
    delete_selected_clips(e.b);
    EXPECT_TRUE(e.b.project.clips.contains("B"));
    EXPECT_FALSE(e.b.project.clips.contains("O"));
    EXPECT_EQ(e.b.pending_status, std::string(kLockedTrackNotice));
    EXPECT_FALSE(e.b.status_message);
    // The locked clip stays selected.
    EXPECT_EQ(e.b.selected_clip, "B");
}

// A selected focus zoom takes precedence over the selected clip. Without that order, pressing
// delete on a zoom would remove B, the clip that carries it.
TEST(Delete, ASelectedFocusZoomIsAllThatGoes) {
    Edits e;
    core::ZoomBox box{0.25, 0.25, 0.5, 0.5};
    auto zoom = e.b.project.add_focus_zoom("B", box, 1.0);
    ASSERT_TRUE(zoom);
    e.b.select_clip("B");
    // The pair holds the clip's id first and the zoom's id second. B is selected as well, so that
    // delete has a real choice between the two.
    e.b.timeline->selected_focus_zoom = std::make_pair(std::string("B"), *zoom);
    delete_selected_clips(e.b);
    EXPECT_TRUE(e.b.project.clips.contains("B"));
    // Passes whether removing the last zoom drops the whole list or leaves an empty one.
    EXPECT_FALSE(e.m("B").focus_zooms && !e.m("B").focus_zooms->empty());
    EXPECT_FALSE(e.b.status_message);
}

// Four ways of removing clips are run one after the other with nothing selected. One check at the
// end is enough, since a step or message from any of them would still be there.
TEST(Delete, NothingSelectedMeansNoStepForEveryRemoval) {
    Edits e;
    delete_selected_clips(e.b);
    remove_selected_clips(e.b);
    e.b.ripple_delete_selected();
    e.b.apply_timeline_command(TimelineCommand::of(TimelineCommand::Kind::Cut));
    EXPECT_TRUE(e.b.undo_stack.empty());
    EXPECT_FALSE(e.b.pending_status);
    EXPECT_FALSE(e.b.status_message);
}

// With the magnet off, moving C to 10 leaves a gap at 8..10, and closing it brings C back to 8 in
// one step. The gap is then opened again by hand and the track locked, so the same call has to
// leave C at 10 and the step count at one.
TEST(Gap, DeleteClosesASelectedGapButNotOnATrackLockedSince) {
    Edits e;
    e.b.project.settings.magnetic = false;
    e.b.project.clips.at("C").base().start = 10;
    close_gap(e.b, e.video, 8, 10);
    EXPECT_EQ(e.b.project.clips.at("C").start(), 8);
    EXPECT_EQ(e.b.undo_stack.size(), 1u);
    e.b.project.clips.at("C").base().start = 10;
    e.lock(e.video);
    close_gap(e.b, e.video, 8, 10);
    EXPECT_EQ(e.b.project.clips.at("C").start(), 10);
    EXPECT_EQ(e.b.undo_stack.size(), 1u);
}

// C at 10 gives the magnet a gap it could close when it is turned on. The locked track keeps C in
// place, yet the setting still changes and counts as one undo step.
TEST(Magnet, OnWithALockedMainTrackChangesOnlyTheSettingAndWithoutVideoToo) {
    Edits e;
    e.b.project.settings.magnetic = false;
    e.b.project.clips.at("C").base().start = 10;
    e.lock(e.video);
    toggle_magnet(e.b);
    EXPECT_TRUE(e.b.project.settings.magnet_on());
    EXPECT_EQ(e.b.project.clips.at("C").start(), 10);
    EXPECT_EQ(e.b.undo_stack.size(), 1u);
    // With no tracks at all there is no main track to pack. The clips go too, so that none of them
    // refers to a track that is gone. The toggle must still work and make the second step.
    e.b.project.tracks.clear();
    e.b.project.clips.clear();
    toggle_magnet(e.b);
    EXPECT_FALSE(e.b.project.settings.magnet_on());
    EXPECT_EQ(e.b.undo_stack.size(), 2u);
}

// B is hidden already and A is not. As long as one selected clip is still visible the toggle
// hides, so B isn't turned back on by the first call; S follows A through their link. Showing
// removes the key instead of storing false, which is why the checks ask for its presence.
TEST(Hide, AMixedSelectionHidesAllThenShowsAllWithTheLinkedSound) {
    Edits e;
    (void)e.b.project.clips.at("B").set_extra("disabled", true);
    e.b.select_clip("A");
    e.b.selected_clips = {"B"};
    toggle_clips_disabled(e.b);
    for (const char* id : {"A", "B", "S"})
        EXPECT_TRUE(e.b.project.clips.at(id).extra().contains("disabled")) << id;
    toggle_clips_disabled(e.b);
    for (const char* id : {"A", "B", "S"})
        EXPECT_FALSE(e.b.project.clips.at(id).extra().contains("disabled")) << id;
    EXPECT_EQ(e.b.undo_stack.size(), 2u);
    // Only text: nothing to hide, no step.
    e.b.project.clips.emplace(
        "T", core::Clip(core::TextClip{{"T", e.video, 0, 1, {}, {}, {}}, {}, {}, {}, {}}));
    e.b.select_clip("T");
    toggle_clips_disabled(e.b);
    EXPECT_EQ(e.b.undo_stack.size(), 2u);
}

// reversed is optional, and B starts with an explicit false. Going forwards again is stored as no
// value, so after two calls the field is empty and not back at false.
TEST(Reverse, TwiceLeavesNoFieldWhateverItHeld) {
    Edits e;
    e.m("B").reversed = false;
    e.b.select_clip("B");
    reverse_selected_clips(e.b);
    EXPECT_EQ(e.m("B").reversed, true);
    reverse_selected_clips(e.b);
    EXPECT_FALSE(e.m("B").reversed.has_value());
}

// At 8 s both selected clips touch the playhead, but B ends there and C starts there. Since a
// start counts and an end doesn't, there is a frame to freeze: the new clip runs from 8 to 10 and
// replaces the whole selection, further clips included.
TEST(Freeze, StartCountsEndDoesNotAndTheFreezeIsSelectedAlone) {
    Edits e;
    e.b.select_clip("B");
    e.b.selected_clips = {"C"};
    e.b.playhead = 8;  // B's end, C's start
    EXPECT_TRUE(freeze_frame(e.b));
    ASSERT_TRUE(e.b.selected_clip);
    const auto& made = e.m(*e.b.selected_clip);
    EXPECT_TRUE(made.extra.contains("freeze"));
    EXPECT_EQ(made.start, 8);
    EXPECT_EQ(made.duration, 2);
    EXPECT_TRUE(e.b.selected_clips.empty());
    // Only a text clip under the playhead: nothing.
    e.b.project.clips.emplace(
        "T", core::Clip(core::TextClip{{"T", e.video, 30, 2, {}, {}, {}}, {}, {}, {}, {}}));
    e.b.select_clip("T");
    e.b.playhead = 31;
    EXPECT_FALSE(freeze_frame(e.b));
    // Still the one step from the first freeze: the refused call added none.
    EXPECT_EQ(e.b.undo_stack.size(), 1u);
}

// O covers 2..6, so the playhead at 3 is inside it and the lock is the only reason for the
// refusal.
TEST(Freeze, OnALockedTrackSaysSoAndChangesNothing) {
    Edits e;
    e.lock(e.overlay);
    e.b.select_clip("O");
    e.b.playhead = 3;
    freeze_frame(e.b);
    EXPECT_EQ(e.b.pending_status, std::string(kLockedTrackNotice));
    EXPECT_TRUE(e.b.undo_stack.empty());
}

// can_extract_audio and the command have to agree for S and B: both refuse S, which is already a
// sound clip, and both refuse B the second time. A refusal leaves no undo step.
TEST(Extract, DetachesOnceAndLeavesLockedAndSoundClipsAlone) {
    Edits e;
    e.b.select_clip("S");
    EXPECT_FALSE(can_extract_audio(e.b));
    EXPECT_FALSE(extract_audio_of_selected(e.b));
    EXPECT_TRUE(e.b.undo_stack.empty());
    e.b.select_clip("B");
    ASSERT_TRUE(can_extract_audio(e.b));
    EXPECT_TRUE(extract_audio_of_selected(e.b));
    EXPECT_TRUE(e.m("B").audio_muted);
    // The sound becomes a clip of its own, five clips to six, while B is muted so that it isn't
    // heard twice.
    EXPECT_EQ(e.count(), 6u);
    EXPECT_FALSE(can_extract_audio(e.b));
    EXPECT_FALSE(extract_audio_of_selected(e.b));
    EXPECT_EQ(e.b.undo_stack.size(), 1u);
    e.lock(e.overlay);
    e.b.select_clip("O");
    EXPECT_FALSE(extract_audio_of_selected(e.b));
    EXPECT_FALSE(e.m("O").audio_muted);
    EXPECT_EQ(e.b.pending_status, std::string(kLockedTrackNotice));
}

// The magnet moves the video to the cut at 4, 1 s away, rather than to 8, 3 s away. The whole
// asset of 100 s goes in there, so B moves from 4 to 104. The sound is placed at 5.5, exactly
// where the playhead stands.
TEST(Place, AVideoGoesToTheNearestMainTrackCutAndSoundIgnoresTheMagnet) {
    Edits e;
    e.b.playhead = 5;  // inside B (4..8): 4 is nearer than 8
    e.b.place_bin_asset("v");
    ASSERT_TRUE(e.b.selected_clip);
    // Copied, because the next placement makes its own clip the primary one.
    const std::string made = *e.b.selected_clip;
    EXPECT_EQ(e.b.project.clips.at(made).start(), 4);
    EXPECT_EQ(e.b.project.clips.at("B").start(), 104);
    e.b.playhead = 5.5;
    e.b.place_bin_asset("song");
    const auto& song = e.b.project.clips.at(*e.b.selected_clip);
    EXPECT_EQ(song.start(), 5.5);
    EXPECT_EQ(e.b.project.find_track(song.track_id())->kind, core::TrackKind::Audio);
    // The earlier pick stays selected behind the new one.
    EXPECT_TRUE(e.b.selected_clips.contains(made));
}

// The upright picture is given "fill" and the wide one "blur", chosen from the asset's width and
// height when it is placed.
TEST(Place, APictureOnTheMainTrackFillsOrFitsByItsShape) {
    for (auto [w, h, fill] : {std::tuple{1080u, 1920u, true}, {1920u, 1080u, false}}) {
        Edits e;
        e.b.project.assets.at("i").width = w;
        e.b.project.assets.at("i").height = h;
        e.b.playhead = 0;
        e.b.place_bin_asset("i");
        const auto& m = e.m(*e.b.selected_clip);
        EXPECT_EQ(*m.extra.find("autoFrame"), fill ? "fill" : "blur") << w;
    }
}

// At 2 s the playhead is inside A and S, which are cut, but only at O's start, so O stays whole
// and moves from 2 to 4. B goes from 4 to 6 and C from 8 to 10, which keeps all tracks in step.
TEST(Insert, CutsUnderThePlayheadAndPushesEveryTrackOnceByTheFrameLength) {
    Edits e;
    e.b.project.settings.magnetic = false;
    // At 30 fps 2.01 s is 60.3 frames, which becomes 60 frames or 2 s. Pushing by the raw length
    // would leave the clips after it off the frame grid.
    e.b.project.assets.at("v").duration = 2.01;
    e.b.playhead = 2;
    e.b.insert_asset_at_playhead("v");
    const std::string made = *e.b.selected_clip;
    const auto& p = e.b.project;
    EXPECT_EQ(p.clips.at(made).start(), 2);
    EXPECT_EQ(p.clips.at(made).duration(), 2);
    EXPECT_EQ(p.clips.at(made).track_id(), e.video);
    EXPECT_EQ(p.clips.at("B").start(), 6);
    EXPECT_EQ(p.clips.at("C").start(), 10);
    // A and its sound were cut at 2: both second parts moved once, by 2 s, together.
    int moved_parts = 0;
    // The second parts have ids the test doesn't know, so they are found by place: 2 + 2 = 4. A
    // part moved twice, say once for its track and once for its link, would start at 6. O also
    // starts at 4, and the track check keeps it out of the count.
    for (const auto& [id, c] : p.clips)
        if (id != made && c.start() == 4 && (c.track_id() == e.video || c.track_id() == e.audio))
            ++moved_parts;
    EXPECT_EQ(moved_parts, 2);
    EXPECT_EQ(p.clips.at("O").start(), 4);
    EXPECT_EQ(e.b.undo_stack.size(), 1u);
    // A picture pushes the rest by exactly 5 s.
    e.b.playhead = 0;
    // A, B and C have all been moved by the first insert, so C goes from 10 to 15 and not from 8.
    e.b.insert_asset_at_playhead("i");
    EXPECT_EQ(e.b.project.clips.at("C").start(), 15);
}

// S is on a sound track and can't take a video, and the refused attempt must not stay on the undo
// stack. Giving A a picture works, and A's linked sound goes because it belonged to the replaced
// video.
TEST(Replace, ASoundTrackRefusesAVideoAndNoStepIsKept) {
    Edits e;
    e.b.replace_selected_clip_media("S", "v");
    EXPECT_TRUE(e.b.undo_stack.empty());
    e.b.replace_selected_clip_media("A", "i");
    EXPECT_EQ(e.m("A").asset_id, "i");
    EXPECT_FALSE(e.b.project.clips.contains("S"));
}

// The layer is a media clip with a fixed asset id, so m() can read it. B, selected before, must
// not remain as a further clip.
TEST(AdjustmentLayer, IsAddedAtThePlayheadAndSelectedAlone) {
    Edits e;
    e.b.select_clip("B");
    e.b.playhead = 7;
    e.b.add_adjustment_layer_at_playhead();
    ASSERT_TRUE(e.b.selected_clip);
    EXPECT_EQ(e.m(*e.b.selected_clip).asset_id, "adjustment-layer");
    EXPECT_TRUE(e.b.selected_clips.empty());
    EXPECT_EQ(e.b.undo_stack.size(), 1u);
}

// A bleep asked for at the very end is moved back to stay inside the timeline: 10 - 0.5 = 9.5.
TEST(Bleep, AtTheEndOfATenSecondTimelineAndOnAnEmptyOne) {
    Edits e;
    e.b.project.clips.erase("C");
    e.b.project.clips.at("B").base().duration = 6;  // the timeline ends at 10
    auto id = add_bleep_at(e.b, std::nullopt, 10);
    ASSERT_TRUE(id);
    EXPECT_DOUBLE_EQ(e.b.project.clips.at(*id).start(), 9.5);
    EXPECT_DOUBLE_EQ(e.b.project.clips.at(*id).end(), 10.0);
    EXPECT_EQ(e.b.selected_clip, *id);
    Edits empty;
    empty.b.project.clips.clear();
    // A span of a ten-millionth of a second is too short to hear and lies beyond the end of an
    // empty timeline. It comes out at the least length of 0.5 s, starting at 0.
    auto first = add_bleep_at(empty.b, core::Span{3, 3 + 1e-7}, 0);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(empty.b.project.clips.at(*first).start(), 0.0);
    EXPECT_DOUBLE_EQ(empty.b.project.clips.at(*first).end(), 0.5);
}

}  // namespace
}  // namespace tavelin::app
