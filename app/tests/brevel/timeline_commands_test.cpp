/*
 * Drives the timeline through its commands, clip menu, selection and asset drops, and checks the
 * resulting project, selection, status text and undo stack. Commands and DropView both load the
 * same small project (A at 0..3 s, B at 5..8 s) and then lay the timeline out; tests adjust that
 * state directly before acting. Commands go through apply_timeline_command, while a drop is
 * previewed with update_drop_target and then made by drop_asset_at at the same point. Direct edits
 * to the project add no undo step, so the stack sizes count just what the tested action recorded.
 * The last test ties the reported position of time zero to time_x.
 */
#include <gtest/gtest.h>

#include <optional>

#include "brevel/qa_port.h"
#include "brevel/timeline.h"
#include "brevel/timeline_drop.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_tools.h"
#include "placed_timeline.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::ViewFixture;
using Kind = TimelineCommand::Kind;

// Each test builds its own instance, so undo steps, selection and an open menu do not carry over
// from one test to the next.
struct Commands {
    // Must stay declared before b: members are initialised in declaration order, and b is a
    // reference obtained from f.
    ViewFixture f;
    Brevel& b = f.b();
    Commands() {
        b.project = test::two_clips_with_a_gap();
        test::place_timeline(b);
    }
    // The id is a track, clip or asset depending on the kind. It stays empty for commands that
    // work on the selection or need no target, such as Group or AddTrack.
    void run(Kind k, std::string id = {}) { b.apply_timeline_command(TimelineCommand::of(k, id)); }
    std::vector<std::string> track_names() const {
        std::vector<std::string> out;
        for (const auto& t : b.project.tracks) out.push_back(t.name);
        return out;
    }
    std::string track(core::TrackKind k) const { return test::track_of_kind(b.project, k); }
    // Lists the open menu in order, with "-" standing for an entry without a label, so separators
    // take part in the comparison. A menu must be open, because context_menu is dereferenced
    // unchecked.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& it : b.timeline->context_menu->items)
            out.push_back(it.label.value_or("-"));
        return out;
    }
    // The reference points into the open menu and dies with it, so callers clone the command
    // before applying it. A missing label throws, which fails the test at once instead of checking
    // some other item.
    const ContextMenuItem& item(const std::string& label) const {
        for (const auto& it : b.timeline->context_menu->items)
            if (it.label == label) return it;
        throw std::runtime_error("no item " + label);
    }
};

TEST(TimelineCommands, DeletingTheOnlyVideoTrackEmptiesItAndKeepsIt) {
    Commands c;
    const std::string video = c.track(core::TrackKind::Video);
    // The command targets the main track, the project's single video track. The track has to
    // survive under the same id while its clips A and B go.
    c.run(Kind::DeleteTrack, video);
    EXPECT_TRUE(c.b.project.find_track(video));
    EXPECT_TRUE(c.b.project.clips.empty());
    EXPECT_EQ(c.b.status_message,
              "The main track is emptied (a video needs one to put clips on). Undo (Ctrl/Cmd+Z) "
              "brings its clips back.");
    // One undo has to bring back both clips, not one per step.
    c.b.undo();
    EXPECT_EQ(c.b.project.clips.size(), 2u);
}

TEST(TimelineCommands, DeletingOtherTracksRemovesThemAndPacksTheMainTrack) {
    Commands c;
    // With the magnet on, deleting a track also closes gaps on the main track; the fixture's
    // project starts with it off.
    c.b.project.settings.magnetic = true;
    c.run(Kind::AddTrack);  // a second video track, above the main one
    // Tracks are stored from top to bottom, so the new layer sits at index 1, between Text and
    // Video 1.
    const std::string layer = c.b.project.tracks[1].id;
    ASSERT_EQ(c.track_names(), (std::vector<std::string>{"Text", "Layer 2", "Video 1", "Audio 1"}));
    // Widens the gap by hand to 3..6 s. Deleting the empty layer then has to pull B back to 3.0,
    // where A ends, even though the deleted track held neither clip.
    c.b.project.clips.at("B").base().start = 6.0;
    c.run(Kind::DeleteTrack, layer);
    EXPECT_EQ(c.track_names(), (std::vector<std::string>{"Text", "Video 1", "Audio 1"}));
    EXPECT_EQ(c.b.status_message, "Track deleted. Undo (Ctrl/Cmd+Z) brings it back.");
    EXPECT_DOUBLE_EQ(c.b.project.clips.at("B").start(), 3.0);
    // The only audio track can go entirely; being the last of its kind protects just the main
    // video track.
    c.run(Kind::DeleteTrack, c.track(core::TrackKind::Audio));
    EXPECT_EQ(c.track_names(), (std::vector<std::string>{"Text", "Video 1"}));
}

TEST(TimelineCommands, DeletingATrackTakesAllItsClipsAndUndoBringsThemBack) {
    Commands c;
    const std::string text = c.track(core::TrackKind::Text);
    // Both clips are added straight to the project, so they leave no undo step and the single step
    // counted below belongs to the deletion.
    const std::string first = c.b.project.add_text_clip("One", 0, 1);
    const std::string second = c.b.project.add_text_clip("Two", 2, 1);
    ASSERT_EQ(c.b.project.clips.at(first).track_id(), text);
    ASSERT_EQ(c.b.project.clips.at(second).track_id(), text);
    // Taken after the text clips are added, so that comparing whole projects after the undo also
    // covers the track's place, its settings and both clips.
    const core::Project before = c.b.project;
    // Selects a clip that is about to disappear: the selection must be cleared with it, or it
    // would name an id no longer in the project.
    c.b.select_clip(second);
    c.run(Kind::DeleteTrack, text);
    EXPECT_FALSE(c.b.project.clips.contains(first));
    EXPECT_FALSE(c.b.project.clips.contains(second));
    EXPECT_EQ(c.b.project.clips.size(), 2u) << "the video's clips stay";
    EXPECT_FALSE(c.b.project.find_track(text));
    EXPECT_FALSE(c.b.selected_clip);
    EXPECT_EQ(c.b.undo_stack.size(), 1u);
    c.b.undo();
    EXPECT_EQ(c.b.project, before);
}

TEST(TimelineCommands, AddTrackPlacesEachKindWhereItBelongs) {
    Commands c;
    // The cases build on each other within one project, so each expected list contains the tracks
    // added before it. Video goes directly above the main track, text to the very top and audio to
    // the bottom; reordering the cases would change the lists.
    for (auto [kind, want] :
         {std::pair{core::TrackKind::Video,
                    std::vector<std::string>{"Text", "Layer 2", "Video 1", "Audio 1"}},
          std::pair{core::TrackKind::Text,
                    std::vector<std::string>{"Text 2", "Text", "Layer 2", "Video 1", "Audio 1"}},
          std::pair{core::TrackKind::Audio,
                    std::vector<std::string>{"Text 2", "Text", "Layer 2", "Video 1", "Audio 1",
                                             "Audio 2"}}}) {
        TimelineCommand add = TimelineCommand::of(Kind::AddTrack);
        // Set explicitly here; a command that leaves it alone adds a video track, as the magnet
        // test above relies on.
        add.track_kind = kind;
        c.b.apply_timeline_command(add);
        EXPECT_EQ(c.track_names(), want);
    }
    // Layer 2 is a video track too and now stands above Video 1, yet the main track must not
    // change to it.
    EXPECT_EQ(c.b.project.find_track(*c.b.project.main_track_id())->name, "Video 1");
}

TEST(TimelineCommands, ToggleOfAnUnknownTrackRecordsNothing) {
    Commands c;
    // An id that matches no track must not leave an empty undo step, which would make the next
    // undo appear to do nothing.
    c.run(Kind::ToggleTrackMuted, "nope");
    EXPECT_TRUE(c.b.undo_stack.empty());
    c.run(Kind::ToggleTrackMuted, c.track(core::TrackKind::Audio));
    EXPECT_TRUE(c.b.project.find_track(c.track(core::TrackKind::Audio))->muted);
    EXPECT_EQ(c.b.undo_stack.size(), 1u);
}

TEST(TimelineCommands, DeletingALockedTrackTakesItsClipsAsAnyOther) {
    Commands c;
    const std::string video = c.track(core::TrackKind::Video);
    // Locks are set directly on the tracks. The sound is added before its own track is locked, so
    // the lock plays no part in placing it.
    c.b.project.find_track(video)->locked = true;
    const auto sound = c.b.project.add_audio_clip("asset-1", 0.0);
    ASSERT_TRUE(sound);
    const std::string audio = c.b.project.clips.at(*sound).track_id();
    c.b.project.find_track(audio)->locked = true;
    // Removes A and B despite the lock, which takes the clip count from three to one: the sound on
    // the audio track.
    c.run(Kind::DeleteTrack, video);
    EXPECT_TRUE(c.b.project.find_track(video)) << "the main track stays, emptied";
    EXPECT_EQ(c.b.project.clips.size(), 1u) << "only the sound on the other track is left";
    EXPECT_EQ(c.b.status_message,
              "The main track is emptied (a video needs one to put clips on). Undo (Ctrl/Cmd+Z) "
              "brings its clips back.");
    c.run(Kind::DeleteTrack, audio);
    EXPECT_FALSE(c.b.project.find_track(audio));
    EXPECT_TRUE(c.b.project.clips.empty());
    EXPECT_EQ(c.b.status_message, "Track deleted. Undo (Ctrl/Cmd+Z) brings it back.");
    // One step for emptying the main track and one for removing the audio track; the locks and the
    // sound were set up without any.
    EXPECT_EQ(c.b.undo_stack.size(), 2u);
}

TEST(TimelineCommands, LockedTracksKeepTheirClipsThroughGroupAndHideAsAnyClip) {
    Commands c;
    const std::string video = c.track(core::TrackKind::Video);
    c.b.project.find_track(video)->locked = true;

    c.b.select_clip("A");
    // The primary clip is held in selected_clip and the others in selected_clips, so A and B are
    // both selected for the group command.
    c.b.selected_clips = {"B"};
    c.run(Kind::Group);
    // The refusal has to be complete: no link is written, the notice is queued and nothing is
    // recorded.
    EXPECT_FALSE(c.b.project.clips.at("A").link_id());
    EXPECT_EQ(c.b.pending_status, std::string(kLockedTrackNotice));
    EXPECT_TRUE(c.b.undo_stack.empty());
    // Hiding is the exception: a locked clip is hidden and shown like any other.
    c.run(Kind::ToggleDisabled);
    // Hidden state is the presence of a "disabled" key in the clip's extra data, so showing the
    // clip again means that key is absent.
    EXPECT_TRUE(c.b.project.clips.at("A").extra().contains("disabled"));
    EXPECT_EQ(c.b.undo_stack.size(), 1u);
}

TEST(TimelineCommands, RemovingAnAssetLeavesItsClipsWhereTheyAre) {
    Commands c;
    // A copy of the whole clip map, because A and B refer to asset-1 and must stay unchanged,
    // reference included, once the asset is gone.
    const auto clips = c.b.project.clips;
    c.run(Kind::RemoveAsset, "asset-1");
    EXPECT_TRUE(c.b.project.assets.empty());
    EXPECT_EQ(c.b.project.clips, clips);
    EXPECT_EQ(c.b.undo_stack.size(), 1u);
    c.b.undo();
    EXPECT_TRUE(c.b.project.assets.contains("asset-1"));
    // An asset that is gone already changes nothing.
    c.run(Kind::RemoveAsset, "nope");
    // The undo above already emptied the stack, so zero here means the unknown id added nothing.
    EXPECT_EQ(c.b.undo_stack.size(), 0u);
}

TEST(TimelineCommands, PasteAtMovesThePlayheadEvenWithNothingToPaste) {
    Commands c;
    TimelineCommand at = TimelineCommand::of(Kind::PasteAt);
    // The time travels inside the command. Moving the playhead is not an edit of the project,
    // hence the empty undo stack.
    at.time = 2.5;
    c.b.apply_timeline_command(at);
    EXPECT_EQ(c.b.playhead, 2.5);
    EXPECT_TRUE(c.b.undo_stack.empty());
}

TEST(ClipMenu, ShortAndFullListsAndWhatIsEnabled) {
    Commands c;
    c.b.playhead = 5.0;  // B's first frame
    open_clip_menu(c.b, "B", 300, 400);
    EXPECT_EQ(c.b.selected_clip, "B");
    EXPECT_EQ(c.labels(),
              (std::vector<std::string>{"Split at playhead", "-", "Cut", "Copy", "Paste",
                                        "Duplicate", "-", "Delete", "-", "More\u2026"}));
    // B covers 5..8 s and the playhead is at 5.0, so a split would leave nothing on the left side.
    // Paste is disabled as well, since nothing has been copied.
    EXPECT_FALSE(c.item("Split at playhead").enabled);
    EXPECT_FALSE(c.item("Paste").enabled);
    // "More…" reopens the menu at the same place with every item.
    c.b.apply_timeline_command(c.item("More\u2026").command.clone());
    ASSERT_TRUE(c.b.timeline->context_menu);
    // Separators count as items: the short list of 10 holds 7 choices and 3 separators, and the
    // full list of 24 is counted the same way.
    EXPECT_EQ(c.b.timeline->context_menu->items.size(), 24u);
    EXPECT_EQ(c.b.timeline->context_menu->x, 300);
    EXPECT_TRUE(c.item("Freeze frame (2 s)").enabled);
    EXPECT_EQ(c.b.timeline->context_menu->items.back().label, "Ripple delete");
    // The next right press is short again.
    open_clip_menu(c.b, "B", 300, 400);
    EXPECT_EQ(c.b.timeline->context_menu->items.size(), 10u);
}

TEST(ClipMenu, AMultiSelectionKeepsItsClipsAndCountsThem) {
    Commands c;
    c.b.advanced_mode = true;
    // Puts a third clip on another track directly into the map, at 0..2 s, so the selection spans
    // two tracks without an undo step.
    c.b.project.clips.emplace(
        "C", core::Clip(test::media_clip("C", c.track(core::TrackKind::Audio), 0, 2)));
    c.b.select_clip("A");
    c.b.selected_clips = {"B", "C"};
    // 1.0 s lies inside A (0..3) and C (0..2) but outside B (5..8); split is offered although one
    // selected clip is not under the playhead.
    c.b.playhead = 1.0;
    open_clip_menu(c.b, "C", 10, 10);
    // Opening the menu on C, which is already selected, must neither make it the primary clip nor
    // drop the others. In advanced mode the full list comes at once, without "More…".
    EXPECT_EQ(c.b.selected_clip, "A");
    EXPECT_EQ(c.b.timeline->context_menu->items.size(), 24u);
    EXPECT_TRUE(c.item("Delete 3 clips").danger);
    EXPECT_TRUE(c.item("Group (move together)").enabled);
    EXPECT_TRUE(c.item("Split at playhead").enabled);
    EXPECT_FALSE(c.item("Unlink / ungroup").enabled);
    EXPECT_TRUE(c.item("Hide this clip (keeps it)").enabled);
    // A choice closes the menu before its command runs.
    c.b.apply_timeline_command(c.item("Group (move together)").command.clone());
    EXPECT_FALSE(c.b.timeline->context_menu);
    // Checked before the comparison below, since two unset links would also be equal.
    EXPECT_TRUE(c.b.project.clips.at("C").link_id());
    EXPECT_EQ(c.b.project.clips.at("A").link_id(), c.b.project.clips.at("C").link_id());
}

TEST(ClipMenu, ChoosingSplitSplitsAtThePlayhead) {
    Commands c;
    c.b.playhead = 1.5;
    open_clip_menu(c.b, "A", 10, 10);
    c.b.apply_timeline_command(c.item("Split at playhead").command.clone());
    // A is cut at 1.5 s into 0..1.5 and 1.5..3, which together with B makes three clips.
    EXPECT_EQ(c.b.project.clips.size(), 3u);
    EXPECT_EQ(c.b.undo_stack.size(), 1u);
}

TEST(Selection, SelectAllAndTheBoxNeverListThePrimaryTwice) {
    Commands c;
    select_all_clips(c.b);
    // The primary clip is kept out of selected_clips. Listing it in both would count or process it
    // twice.
    EXPECT_EQ(c.b.selected_clip, "A");
    EXPECT_EQ(c.b.selected_clips, (std::set<std::string>{"B"}));
    // Every track locked: nothing is selected.
    for (auto& t : c.b.project.tracks) t.locked = true;
    select_all_clips(c.b);
    EXPECT_FALSE(c.b.selected_clip);
    EXPECT_TRUE(c.b.selected_clips.empty());
    for (auto& t : c.b.project.tracks) t.locked = false;

    // A box over the video row from 2.5 s to 5.5 s, started with Shift over a selected B.
    c.b.select_clip("B");
    // The box covers 2.5..5.5 s and y 60..100, inside the video row, so it touches the end of A
    // (0..3) and the start of B (5..8). With Shift held B stays primary and only A is added.
    press_timeline_background(c.b, time_x(c.b, 2.5), 60, {.shift = true});
    timeline_pointer_move(c.b, time_x(c.b, 2.5) + 3.0f, 61, true);  // under 4 px: nothing yet
    EXPECT_EQ(c.b.timeline->box_selection.state, BoxSelection::State::Pressed);
    timeline_pointer_move(c.b, time_x(c.b, 5.5), 100, true);
    EXPECT_EQ(c.b.selected_clip, "B");
    EXPECT_EQ(c.b.selected_clips, (std::set<std::string>{"A"}));
    // A box that only reaches where A ends does not take A.
    timeline_release(c.b, time_x(c.b, 5.5), true);
    press_timeline_background(c.b, time_x(c.b, 3.0), 60, {});
    // A ends exactly at 3.0 and B starts at 5.0, so a box over 3.0..4.0 overlaps neither. Without
    // Shift the earlier selection is dropped.
    timeline_pointer_move(c.b, time_x(c.b, 4.0), 100, true);
    EXPECT_FALSE(c.b.selected_clip);
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

// Rows as placed: Text 24..56, Video 56..122, Audio 122..164 (compact: ..52, ..102, ..138).
struct DropView {
    test::ViewFixture f;
    Brevel& b;
    // The magnet setting has three states: on, off and unset (std::nullopt). It is written after
    // the project is loaded, because that project brings its own value of off.
    explicit DropView(std::optional<bool> magnet = false) : b(f.b()) {
        b.project = test::two_clips_with_a_gap();
        b.project.settings.magnetic = magnet;
        // A sound-only asset beside the project's video asset, so drops can be tested for both
        // kinds.
        core::Asset song;
        song.id = "song";
        song.kind = core::AssetKind::Audio;
        song.duration = 4;
        song.has_audio = true;
        b.project.assets.emplace(song.id, song);
        test::place_timeline(b);
    }
};

TEST(TimelineDrop, ThePreviewShowsWhereTheDropLandsAndOneUndoTakesItBack) {
    using K = DropTarget::Kind;
    // The text is passed to the failure messages. The project has three tracks, so tracks_after is
    // 4 exactly when the drop creates a new one.
    struct Case {
        const char* what;
        const char* asset;
        float y;
        float window_height;
        K kind;
        core::TrackKind track;
        std::size_t tracks_after;
    };
    const Case cases[] = {
        {"video over the ruler", "asset-1", 10, 900, K::NewAbove, core::TrackKind::Video, 4},
        {"video on the video row", "asset-1", test::kVideoRowY, 900, K::OnTrack,
         core::TrackKind::Video, 3},
        {"video on the audio row", "asset-1", 140, 900, K::OnTrack, core::TrackKind::Video, 3},
        {"sound on the audio row", "song", 140, 900, K::OnTrack, core::TrackKind::Audio, 3},
        {"sound under the last row", "song", 175, 900, K::NewBelow, core::TrackKind::Audio, 4},
        // The same point lies under the compact rows.
        {"sound at 150 px", "song", 150, 900, K::OnTrack, core::TrackKind::Audio, 3},
        {"sound at 150 px, compact", "song", 150, 700, K::NewBelow, core::TrackKind::Audio, 4},
    };
    for (const Case& c : cases) {
        DropView v;
        Brevel& b = v.b;
        // The window height decides the row heights. At y 150 a sound hits the audio row
        // (122..164) in a 900 px window, but in a 700 px window that row ends at 138 and a new
        // track is made below.
        b.window_height = c.window_height;
        const core::Project before = b.project;
        const ui::Point p{time_x(b, 10.0), c.y};
        update_drop_target(b, DraggedAsset{c.asset}, p);
        ASSERT_TRUE(b.timeline->drop_target) << c.what;
        EXPECT_EQ(b.timeline->drop_target->kind, c.kind) << c.what;
        EXPECT_NEAR(b.timeline->drop_target->start, 10.0, 1e-4) << c.what;
        // The preview may only describe the drop; the project stays untouched until the asset is
        // let go.
        EXPECT_EQ(b.project, before) << c.what;
        // Copied because the drop clears drop_target, and the prediction is still needed to
        // compare with the result.
        const DropTarget seen = *b.timeline->drop_target;

        drop_asset_at(b, DraggedAsset{c.asset}, p);
        EXPECT_FALSE(b.timeline->drop_target);
        EXPECT_EQ(b.project.tracks.size(), c.tracks_after) << c.what;
        ASSERT_TRUE(b.selected_clip) << c.what;
        const core::Clip& made = b.project.clips.at(*b.selected_clip);
        EXPECT_NEAR(made.start(), 10.0, 1.0 / 30) << c.what;
        ASSERT_TRUE(b.project.find_track(made.track_id())) << c.what;
        EXPECT_EQ(b.project.find_track(made.track_id())->kind, c.track) << c.what;
        // Just an existing track can be matched by index. It is looked up in the project from
        // before the drop, which is the one the preview's index refers to.
        if (seen.kind == K::OnTrack) {
            EXPECT_EQ(before.tracks[seen.track_index].id, made.track_id()) << c.what;
        }
        EXPECT_EQ(b.undo_stack.size(), 1u);
        // Only a drop over the ruler moves the playhead.
        EXPECT_EQ(b.playhead == 10.0, c.y < 24) << c.what << " " << b.playhead;
        b.undo();
        EXPECT_EQ(b.project, before) << c.what;
    }
}

// An unset magnet is off, as its button shows it: the drop lands where it was let go.
TEST(TimelineDrop, AProjectWithNoMagnetSettingDoesNotSnap) {
    DropView v(std::nullopt);
    update_drop_target(v.b, DraggedAsset{"asset-1"}, {time_x(v.b, 1.2), 140});
    ASSERT_TRUE(v.b.timeline->drop_target);
    EXPECT_NEAR(v.b.timeline->drop_target->start, 1.2, 1e-4);
    // Repeats the previewed point. With the magnet on, this same point at 1.2 s would go to 0 s,
    // as the next test shows.
    drop_asset_at(v.b, DraggedAsset{"asset-1"}, {time_x(v.b, 1.2), 140});
    ASSERT_TRUE(v.b.selected_clip);
    EXPECT_NEAR(v.b.project.clips.at(*v.b.selected_clip).start(), 1.2, 1.0 / 30);
}

TEST(TimelineDrop, TheMagnetSnapsVideoOffItsRowsAndAdvancedModeShiftsTheTime) {
    {
        DropView v(true);
        // 1.2 s over the audio row goes to the main track's nearest edge, 0 s, before A.
        update_drop_target(v.b, DraggedAsset{"asset-1"}, {time_x(v.b, 1.2), 140});
        ASSERT_TRUE(v.b.timeline->drop_target);
        EXPECT_EQ(v.b.timeline->drop_target->kind, DropTarget::Kind::OnTrack);
        EXPECT_EQ(v.b.project.tracks[v.b.timeline->drop_target->track_index].id,
                  v.b.project.main_track_id());
        // A's edges are at 0 and 3 s. The pointer at 1.2 s is 1.2 s from the first and 1.8 s from
        // the second, so 0 wins.
        EXPECT_NEAR(v.b.timeline->drop_target->start, 0.0, 1e-9);
    }
    DropView v;
    // Computed once, so that both previews below use the same pointer position and differ in the
    // mode alone.
    const float x = time_x(v.b, 5.0);
    v.b.advanced_mode = true;
    update_drop_target(v.b, DraggedAsset{"asset-1"}, {x, test::kVideoRowY});
    ASSERT_TRUE(v.b.timeline->drop_target);
    // On the frame grid.
    EXPECT_NEAR(v.b.timeline->drop_target->start, 5.0 - 94.0 / 100.0, 1.0 / 30);
    v.b.advanced_mode = false;
    update_drop_target(v.b, DraggedAsset{"asset-1"}, {x, test::kVideoRowY});
    EXPECT_NEAR(v.b.timeline->drop_target->start, 5.0, 1e-9);
}

TEST(TimelineDrop, AnUnknownAssetPlacesNothingAndClearsThePreview) {
    DropView v;
    Brevel& b = v.b;
    b.select_clip("A");
    update_drop_target(b, DraggedAsset{"asset-1"}, {time_x(b, 10.0), test::kVideoRowY});
    ASSERT_TRUE(b.timeline->drop_target);
    const core::Project before = b.project;
    update_drop_target(b, DraggedAsset{"gone"}, {time_x(b, 10.0), test::kVideoRowY});
    EXPECT_FALSE(b.timeline->drop_target);
    // The preview was just cleared, so a target is set by hand to prove that drop_asset_at clears
    // it too, even when the asset is unknown.
    b.timeline->drop_target = DropTarget{};
    drop_asset_at(b, DraggedAsset{"gone"}, {time_x(b, 10.0), test::kVideoRowY});
    EXPECT_FALSE(b.timeline->drop_target);
    EXPECT_EQ(b.project, before);
    EXPECT_TRUE(b.undo_stack.empty());
    // A failed drop must also leave the earlier selection alone.
    EXPECT_EQ(b.selected_clip, "A");
}

TEST(TimelineDrop, MediaOnTopOfTheVideoIsSelectedAndASoundIsNot) {
    DropView v;
    Brevel& b = v.b;
    b.playhead = 2.0;
    // A sound cannot lie on top of the picture, so this call leaves no undo step; the single step
    // counted at the end belongs to the video asset.
    add_asset_overlay(b, "song");
    EXPECT_TRUE(b.undo_stack.empty());
    add_asset_overlay(b, "asset-1");
    ASSERT_TRUE(b.selected_clip);
    const core::Clip& made = b.project.clips.at(*b.selected_clip);
    EXPECT_NEAR(made.start(), 2.0, 1e-9);
    // The clip starts at the playhead, 2.0 s, where A already occupies the main track, so it has
    // to land on another one.
    EXPECT_NE(made.track_id(), b.project.main_track_id());
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

TEST(TimelineState, TimeZeroIsReportedWhereTheTimelineAreaWasMeasured) {
    test::ViewFixture f;
    Brevel& b = f.b();
    test::place_timeline(b);
    // Time zero lies 112 px right of the measured left edge, less the scroll: 76 + 112 − 30 = 158.
    // The reported value must follow both the measured edge and the scroll, and agree with time_x.
    b.timeline->timeline_left = 76.0f;
    b.timeline->scroll_x = 30.0f;
    EXPECT_EQ(qa_state_object(b).at("timeX0").get<double>(), 76.0 + 112.0 - 30.0);
    EXPECT_EQ(qa_state_object(b).at("timeX0").get<double>(), time_x(b, 0.0));
}

}  // namespace
}  // namespace tavelin::app
