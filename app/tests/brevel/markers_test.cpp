/*
 * Pins how edits to markers, tracks, text positions, marks and trims change the project, and which
 * calls must leave it alone. Two tests work on a bare core::Project; the others take a Brevel from
 * a ViewFixture, give it a project of 2 s clips, set the playhead or the selection, and then make
 * the call, which reads its time or its target from there. The size of undo_stack is the measure
 * of an edit: a call that did something adds one step, and an ignored one must add none.
 */
#include <gtest/gtest.h>

#include "brevel/edit_words.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel_fixture.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tavelin/core/records/text_style.h"
#include "tavelin/core/transcript/timeline_words.h"

namespace tavelin::app {
namespace {

TEST(Markers, OneAtThePlayheadNumberedAndSortedByTime) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    b.playhead = 4.0;
    add_marker(b);
    b.playhead = 1.0;
    add_marker(b);
    ASSERT_EQ(b.project.markers.size(), 2u);
    // The list is ordered by time but the labels count up in order of creation, so the marker made
    // second, at 1.0, comes first and is still called "Marker 2".
    EXPECT_EQ(b.project.markers[0].time, 1.0);
    EXPECT_EQ(b.project.markers[0].label, "Marker 2");
    EXPECT_EQ(b.project.markers[1].label, "Marker 1");
    EXPECT_EQ(b.project.markers[0].color, "#ffb020");
    EXPECT_EQ(b.undo_stack.size(), 2u);

    // Within a millisecond of a marker: nothing, not even an undo step.
    const auto revision = b.edit_revision;
    b.playhead = 1.0009;
    add_marker(b);
    EXPECT_EQ(b.project.markers.size(), 2u);
    EXPECT_EQ(b.undo_stack.size(), 2u);
    EXPECT_EQ(b.edit_revision, revision);
    // 2 ms from the marker at 1.0 is far enough for a new one, while the 0.9 ms tried before was
    // not.
    b.playhead = 1.002;
    add_marker(b);
    EXPECT_EQ(b.project.markers.size(), 3u);
}

// Builds a marker without add_marker, so a test can pick ids, labels and times freely, duplicates
// included. What makes it a beat marker is the "beat" key in extra; the label plays no part.
core::Marker marker(std::string id, double t, std::string label, bool beat = false) {
    core::Marker m{std::move(id), t, std::move(label), "#ffb020", {}};
    if (beat) m.extra.put("beat", core::Json(true));
    return m;
}

TEST(Markers, NumberedFromAllMarkersAndPlacedInTimeOrder) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(5);
    // The new number comes from the count of all markers, the beat marker and the one labelled "x"
    // included: three are there, so the next is "Marker 4". Its time, 4.0, lies between 2.0 and
    // 6.0, which puts it at index 2 and moves "c" to index 3.
    b.project.markers = {marker("a", 1.0, "Marker 1"), marker("b", 2.0, "x", true),
                         marker("c", 6.0, "Marker 3")};
    b.playhead = 4.0;
    add_marker(b);
    ASSERT_EQ(b.project.markers.size(), 4u);
    EXPECT_EQ(b.project.markers[2].label, "Marker 4");
    EXPECT_EQ(b.project.markers[2].time, 4.0);
    EXPECT_EQ(b.project.markers[3].id, "c");
}

TEST(Markers, DeleteByIdAndClearOnlyThoseWithTheBeatKey) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    b.project.markers = {marker("same", 1.0, "A"), marker("same", 2.0, "B"),
                         marker("keep", 3.0, "C")};
    // Both markers share this id and both go, in a single undo step.
    delete_marker(b, "same");
    ASSERT_EQ(b.project.markers.size(), 1u);
    EXPECT_EQ(b.project.markers[0].id, "keep");
    EXPECT_EQ(b.undo_stack.size(), 1u);
    delete_marker(b, "nobody");
    EXPECT_EQ(b.undo_stack.size(), 1u) << "an unknown id changes nothing";

    // Label and key are crossed on purpose: "1" has only the label, "2" only the key, "4" both and
    // "3" neither. Clearing takes "2" and "4".
    b.project.markers = {marker("1", 1.0, "beat"), marker("2", 2.0, "Drop", true),
                         marker("3", 3.0, "Marker 3"), marker("4", 4.0, "beat", true)};
    clear_beat_markers(b);
    ASSERT_EQ(b.project.markers.size(), 2u);
    EXPECT_EQ(b.project.markers[0].id, "1") << "a label alone makes no beat marker";
    EXPECT_EQ(b.project.markers[1].id, "3");
    // One undo brings back all four, so the two removals were one step, and that step holds the
    // list as it was just before the clearing, though the list was assigned without an edit.
    b.undo();
    EXPECT_EQ(b.project.markers.size(), 4u);
}

TEST(Tracks, RenameTrimsWhiteSpaceAndIgnoresAnEmptyName) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    const std::string id = b.project.tracks[1].id;
    // A copy, not a reference: the renames below overwrite the name in the track, and the last
    // check needs the first one.
    const std::string old = b.project.tracks[1].name;
    struct Case {
        std::string typed;
        std::string stored;
    };
    // The cases run in order on one track, so a blank name is expected to leave what the case
    // before it stored, here "B-roll". Trimming covers Unicode white space too, such as the
    // no-break space and the ideographic space, but the space inside a name stays. Three of the
    // five names are stored, hence three undo steps.
    for (const Case& c :
         {Case{"  B-roll  ", "B-roll"}, Case{"   ", "B-roll"}, Case{"", "B-roll"},
          Case{"\u00a0\u2003Voice\u3000\t", "Voice"}, Case{"\u00e9 t\u00e9 ", "\u00e9 t\u00e9"}}) {
        rename_track(b, id, c.typed);
        EXPECT_EQ(b.project.tracks[1].name, c.stored) << c.typed;
    }
    EXPECT_EQ(b.undo_stack.size(), 3u) << "blank names record no step";
    rename_track(b, "nobody", "Name");
    EXPECT_EQ(b.undo_stack.size(), 3u);
    b.undo();
    b.undo();
    b.undo();
    EXPECT_EQ(b.project.tracks[1].name, old);
}

TEST(Tracks, TheAddTrackMenuReplacesAnOpenMenuAndItsRowsAddTracks) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    b.select_clip("c100");
    open_clip_menu(b, "c100", 10, 10);
    ASSERT_TRUE(b.timeline->context_menu);
    open_add_track_menu(b, 300.0f, 420.0f);
    ASSERT_TRUE(b.timeline->context_menu);
    // This refers to the rows inside the open menu. The command run further down closes that menu,
    // so the rows are checked before it.
    const auto& items = b.timeline->context_menu->items;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(b.timeline->context_menu->x, 300.0f);
    EXPECT_EQ(b.timeline->context_menu->y, 420.0f);
    EXPECT_EQ(items[0].label, "Video track (videos, photos, stickers)");
    EXPECT_EQ(items[1].label, "Text track (titles)");
    EXPECT_EQ(items[2].label, "Audio track (music, voice, sound effects)");
    // The separator is a row without a label that cannot be chosen. It counts as an item, so the
    // adjustment layer is at index 4, not 3.
    EXPECT_FALSE(items[3].label);
    EXPECT_FALSE(items[3].enabled);
    EXPECT_EQ(items[4].label, "Adjustment layer (colour for everything under it)");
    EXPECT_TRUE(b.undo_stack.empty()) << "opening the menu changes nothing";
    const std::size_t before = b.project.tracks.size();
    b.apply_timeline_command(items[2].command);
    EXPECT_FALSE(b.timeline->context_menu);
    ASSERT_EQ(b.project.tracks.size(), before + 1);
    EXPECT_EQ(b.project.tracks.back().kind, core::TrackKind::Audio);
}

TEST(TextPosition, CaptionsMoveTogetherATextClipAlone) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    const std::string t1 = b.project.add_text_clip("One", 0, 1);
    const std::string t2 = b.project.add_text_clip("Two", 1, 1);
    // Puts a caption straight into the clip map, which records no undo step; the stack is still
    // expected to be empty after the first call below.
    auto caption = [&](std::string id, double start) {
        core::CaptionClip c;
        c.id = id;
        c.track_id = b.project.tracks[0].id;
        c.start = start;
        c.duration = 0.5;
        b.project.clips.emplace(id, core::Clip(c));
    };
    caption("cap1", 3.0);
    caption("cap2", 4.0);
    // Text clips and captions each hold their own transform, so both types are tried. Pass only
    // ids of these two kinds: the second lookup is used without a check.
    auto y_of = [&](const std::string& id) {
        const core::Clip& c = b.project.clips.at(id);
        if (auto* t = c.as<core::TextClip>()) return t->transform.y;
        return c.as<core::CaptionClip>()->transform.y;
    };
    // New text clips stand at y 0.2.
    set_text_position_y(b, 0.3);
    EXPECT_TRUE(b.undo_stack.empty()) << "nothing selected";
    b.select_clip("cap2");
    set_text_position_y(b, 0.8);
    // Only "cap2" is selected, yet "cap1" moves along with it, while the text clips keep their
    // 0.2.
    EXPECT_EQ(y_of("cap1"), 0.8);
    EXPECT_EQ(y_of("cap2"), 0.8);
    EXPECT_EQ(y_of(t1), 0.2);
    b.select_clip(t1);
    set_text_position_y(b, 0.6);
    EXPECT_EQ(y_of(t1), 0.6);
    EXPECT_EQ(y_of(t2), 0.2);
    EXPECT_EQ(y_of("cap1"), 0.8);
    // Two steps for two effective calls: moving both captions at once counts as one.
    EXPECT_EQ(b.undo_stack.size(), 2u);
    b.select_clip("c100");
    set_text_position_y(b, 0.1);
    EXPECT_EQ(b.undo_stack.size(), 2u) << "a media clip has no text position";
}

TEST(TextPosition, ALayoutTextClipCarriesItsStyleAndLayoutName) {
    core::Project p = test::project_with_clips(1);
    core::TextStyle style = core::default_text_style();
    style.size = 0.25f;
    const std::string id = add_layout_text_clip(p, "headline", "Big news", 4.0, 0.15, style);
    const auto* t = p.clips.at(id).as<core::TextClip>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->start, 0.0);
    EXPECT_EQ(t->duration, 4.0);
    EXPECT_EQ(t->transform.y, 0.15);
    // The clip keeps its style as JSON, so the expected style goes through the same conversion
    // before the two are compared.
    EXPECT_EQ(t->style, core::json::to_value(style));
    ASSERT_TRUE(t->extra.find("layout"));
    EXPECT_EQ(*t->extra.find("layout"), core::Json("headline"));
}

TEST(Markers, StepsMoveThePlayheadByFramesOnTheGrid) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    b.project.settings.fps = 30;
    b.playhead = 1.0;
    b.step_frames(1);
    // At 30 frames a second 1.0 s is frame 30, so one step leads to frame 31, at 31 / 30 s.
    EXPECT_DOUBLE_EQ(b.playhead, 31.0 / 30.0);
    // Three clips of 2 s end at 6.0, where a further step must leave the playhead.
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
    // Setting each mark was its own step, so one undo takes back the out mark and leaves the in
    // mark.
    b.undo();
    EXPECT_FALSE(core::has_mark_out(b.project));
    EXPECT_TRUE(core::has_mark_in(b.project));
    b.redo();

    // A mark set past the other one drops it: no backwards range is kept.
    struct Case {
        double in, out, at;
        bool set_in, in_kept, out_kept;
    };
    // Meeting the other mark counts as passing it: with marks at 2.0 and 3.5, an in mark set at
    // 3.5 drops the out mark, while one set at 3.0 keeps both. The mark being set is the one that
    // stays.
    for (const Case c :
         {Case{2.0, 3.5, 3.5, true, true, false}, Case{2.0, 3.5, 4.0, true, true, false},
          Case{2.0, 3.5, 3.0, true, true, true}, Case{2.0, 3.5, 2.0, false, false, true},
          Case{2.0, 3.5, 1.0, false, false, true}, Case{2.0, 3.5, 2.5, false, true, true}}) {
        // Both marks are written afresh for each case, since the case before may have dropped one.
        b.project.extra.put("markIn", core::Json(c.in));
        b.project.extra.put("markOut", core::Json(c.out));
        b.playhead = c.at;
        c.set_in ? set_mark_in(b) : set_mark_out(b);
        EXPECT_EQ(core::has_mark_in(b.project).has_value(), c.in_kept) << c.at << c.set_in;
        EXPECT_EQ(core::has_mark_out(b.project).has_value(), c.out_kept) << c.at << c.set_in;
    }

    // The last case kept both marks, so there are two to clear, and their keys must be gone from
    // extra.
    clear_marks(b);
    EXPECT_FALSE(core::has_mark_in(b.project) || core::has_mark_out(b.project));
    EXPECT_FALSE(b.project.extra.contains("markIn"));
}

TEST(Marks, ALoneMarkRunsToTheEndOrFromTheStart) {
    // Five 2 s clips: a 10 s timeline.
    core::Project p = test::project_with_clips(5);
    // A null Json means "no mark". Both keys are erased first so that no mark is left over from
    // the case before.
    auto range = [&](core::Json in, core::Json out) {
        p.extra.erase("markIn");
        p.extra.erase("markOut");
        if (!in.is_null()) p.extra.put("markIn", in);
        if (!out.is_null()) p.extra.put("markOut", out);
        return core::marked_range(p);
    };
    struct Case {
        core::Json in, out;
        std::optional<std::pair<double, double>> want;
    };
    // A missing mark is replaced by the start or end of the timeline, and marks outside it are
    // pulled in: -3 and 20 give 0 to 10. There is no range when the in mark lies past the end,
    // when the marks are in the wrong order, when they are only 0.5 ms apart, or when the sole
    // mark is a text. Whole numbers count as well as fractions.
    const Case cases[] = {
        {core::Json(), core::Json(2.0), std::pair{0.0, 2.0}},
        {core::Json(4), core::Json(), std::pair{4.0, 10.0}},
        {core::Json(12.0), core::Json(), std::nullopt},
        {core::Json(1.0), core::Json(1.0005), std::nullopt},
        {core::Json(-3.0), core::Json(20u), std::pair{0.0, 10.0}},
        {core::Json("1"), core::Json(), std::nullopt},
        {core::Json(6.0), core::Json(3.0), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = range(c.in, c.out);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.in << " " << c.out;
        if (!got) continue;
        EXPECT_DOUBLE_EQ(got->start, c.want->first) << c.in << " " << c.out;
        EXPECT_DOUBLE_EQ(got->end, c.want->second) << c.in << " " << c.out;
    }
    // Called only for its side effect of erasing both marks.
    range(core::Json(), core::Json());
    EXPECT_EQ(core::has_mark_in(p), std::nullopt);
    p.extra.put("markIn", core::Json(7));
    EXPECT_EQ(core::has_mark_in(p), 7.0);
}

TEST(Marks, InOnTheOutDropsItAndATextMarkIsNoMark) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(5);
    b.project.extra.put("markOut", core::Json(5.0));
    b.playhead = 5.0;
    set_mark_in(b);
    EXPECT_FALSE(b.project.extra.contains("markOut"));
    EXPECT_EQ(core::has_mark_in(b.project), 5.0);

    // A text is left where it is: clearing makes no edit.
    b.project.extra.erase("markIn");
    b.project.extra.put("markIn", core::Json("1"));
    const std::size_t steps = b.undo_stack.size();
    clear_marks(b);
    EXPECT_EQ(b.undo_stack.size(), steps);
    EXPECT_TRUE(b.project.extra.contains("markIn"));
}

TEST(TrimToPlayhead, FindsItsClipAndReBakesItsPreset) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    // Gives "c101" scale keyframes before the trim, so that the checks below can tell whether they
    // follow its new length.
    refresh_motion_preset(b.project.clips.at("c101"), core::MotionPreset::ZoomIn);
    // On an edge: no target, no edit.
    b.playhead = 2.0;
    EXPECT_FALSE(trim_selected_to_playhead(b, true));
    EXPECT_TRUE(b.undo_stack.empty());

    b.select_clip("c100");  // elsewhere: the clip under the playhead is taken
    b.playhead = 3.0;
    ASSERT_TRUE(trim_selected_to_playhead(b, true));
    EXPECT_EQ(b.selected_clip, "c101");
    EXPECT_EQ(b.undo_stack.size(), 1u);
    const auto scale = b.project.clips.at("c101").keyframes_of("scale");
    ASSERT_EQ(scale.size(), 2u);
    // "c101" runs from 2.0 to 4.0 and is cut at 3.0, which leaves 1 s whichever side goes. The
    // last scale key must therefore stand at 1.0.
    EXPECT_NEAR(scale[1].time, 1.0, 1e-9);
    EXPECT_NEAR(scale[1].value, 1.2, 1e-12);

    b.playhead = 0.5;
    // "c101" is still selected, but 0.5 lies in "c100", so the target and the selection change
    // again.
    ASSERT_TRUE(trim_selected_to_playhead(b, false));
    EXPECT_EQ(b.selected_clip, "c100");
    EXPECT_EQ(b.playhead, b.project.clips.at("c100").start());
}

}  // namespace
}  // namespace tavelin::app
