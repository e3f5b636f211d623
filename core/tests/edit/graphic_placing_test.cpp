/*
 * Checks how graphics, which are text clips whose style holds a graphic, find their place among
 * the text tracks. Index 0 is the front, and a graphic that overlaps another clip in time needs a
 * track of its own to lie over or under it. Tests therefore compare track indexes and track counts
 * after inserting, reordering and staggering, as tracks may be added or removed on the way. The
 * rest covers copying a graphic, finding one at a given place and counting them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/graphic_placing.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// Positions are floats, so they widen to inexact doubles once stored in a clip's transform.
GraphicSample box_sample(float x = 0.5f, float y = 0.5f, GKind kind = GKind::Rect) {
    GraphicSample s;
    s.style = default_text_style();
    Graphic g;
    g.kind = kind;
    s.style.graphic = g;
    s.x = x;
    s.y = y;
    return s;
}

// The clip stores its style as JSON and its position in the transform, so the sample's style and
// the x and y go to separate places.
TextClip& graphic(Project& p, std::string id, std::string track, double start, double duration,
                  GKind kind = GKind::Rect, float x = 0.5f, float y = 0.5f) {
    TextClip t = text(std::move(id), std::move(track), start, duration);
    t.style = json::to_value(box_sample(x, y, kind).style);
    t.transform.x = x;
    t.transform.y = y;
    return put(p, std::move(t));
}

// Returns the number of tracks when the clip's track is not in the list; the clip itself must
// exist.
std::size_t index_of_track(const Project& p, const std::string& clip) {
    for (std::size_t i = 0; i < p.tracks.size(); ++i)
        if (p.tracks[i].id == p.clips.at(clip).track_id()) return i;
    return p.tracks.size();
}

TEST(GraphicPlacing, AGraphicOverATitleGoesOnANewFrontTrackAndTheEmptiedTrackGoes) {
    Project p = blank_project();
    add_track(p, "A", TrackKind::Text);
    add_track(p, "B", TrackKind::Text);
    add_track(p, "V", TrackKind::Video);
    put(p, text("title", "A", 9, 3));
    // Covers 10 to 13 and so overlaps the title, which runs from 9 to 12. B is free but lies
    // behind A, so it cannot show the graphic over the title.
    const std::string id = insert_graphic_clip(p, box_sample(0.3f, 0.6f), 10, 3);
    EXPECT_EQ(index_of_track(p, id), 0u);
    // One track is added and one goes, so the count is the same as before.
    EXPECT_EQ(p.tracks.size(), 3u) << "B was emptied and removed";
    EXPECT_EQ(p.tracks[1].id, "A");
    EXPECT_EQ(p.tracks[2].id, "V");
    const auto* t = p.clips.at(id).as<TextClip>();
    // These are 0.3f and 0.6f written out as doubles; 0.3 and 0.6 would not compare equal.
    EXPECT_EQ(t->transform, (Transform{0.30000001192092896, 0.60000002384185791, 1, 0, 1}));
    EXPECT_TRUE(is_graphic(p.clips.at(id)));
    EXPECT_FALSE(is_graphic(p.clips.at("title")));
}

TEST(GraphicPlacing, TheFreeTrackTestLeavesOneClipOutAndToleratesAMicrosecond) {
    struct Case {
        double end;
        bool overlap;
    };
    for (const Case c : {Case{10.0, false}, {10.0000005, false}, {10.00001, true}}) {
        Project p = blank_project();
        add_track(p, "T", TrackKind::Text);
        // The length is chosen so that the clip ends at c.end, at or just past the start of the
        // tested range at 10.
        put(p, text("a", "T", 8, c.end - 8));
        EXPECT_EQ(track_is_free(p, "T", {}, 10, 12), !c.overlap) << c.end;
        // With a itself left out, the track is free however far a reaches into the range.
        EXPECT_TRUE(track_is_free(p, "T", "a", 10, 12));
    }
}

TEST(GraphicPlacing, ReorderMakesFrontAndBackTracksAndIgnoresTheOtherSelectedGraphics) {
    Project p = blank_project();
    add_track(p, "T0", TrackKind::Text);
    add_track(p, "T1", TrackKind::Text);
    add_track(p, "T2", TrackKind::Text);
    put(p, text("front", "T0", 0, 5));
    // Runs from 1 to 3, at the same time as both titles, so each of them is a layer to pass.
    graphic(p, "g", "T1", 1, 2);
    put(p, text("back", "T2", 0, 5));
    // Forward past track 0 needs a new track 0.
    EXPECT_TRUE(reorder_graphic(p, "g", true, {"g"}));
    EXPECT_EQ(index_of_track(p, "g"), 0u);
    EXPECT_EQ(p.tracks.size(), 3u) << "the emptied unlocked text track T1 goes";
    // Back past the last track needs a new last track.
    EXPECT_TRUE(reorder_graphic(p, "g", false, {}));
    // The front track g leaves is emptied and removed, so T0 is index 0 again and g sits on a new
    // track between T0 and T2.
    EXPECT_EQ(index_of_track(p, "g"), 1u) << "just behind front";
    EXPECT_TRUE(reorder_graphic(p, "g", false, {}));
    EXPECT_EQ(index_of_track(p, "g"), p.tracks.size() - 1);
    EXPECT_FALSE(reorder_graphic(p, "g", false, {})) << "nothing is behind it any more";
    // With both titles ignored there is nothing left to pass, so nothing moves and the result is
    // false.
    EXPECT_FALSE(reorder_graphic(p, "g", true, {"front", "back"})) << "ignored clips";
    EXPECT_FALSE(reorder_graphic(p, "missing", true, {}));
}

TEST(GraphicPlacing, ReorderNeverUsesOrRemovesALockedTrack) {
    Project p = blank_project();
    add_track(p, "L", TrackKind::Text, true);
    add_track(p, "T0", TrackKind::Text);
    add_track(p, "GL", TrackKind::Text, true);
    put(p, text("front", "T0", 0, 5));
    graphic(p, "g", "GL", 1, 2);
    // The graphic's own track is locked, yet it can still be moved off it.
    ASSERT_TRUE(reorder_graphic(p, "g", true, {}));
    // L holds no clip and would have room, but it is locked.
    EXPECT_NE(p.clips.at("g").track_id(), "L");
    EXPECT_EQ(index_of_track(p, "g"), 1u) << "a new track just in front of T0, behind L";
    EXPECT_NE(p.find_track("GL"), nullptr) << "an emptied locked track stays";
}

TEST(GraphicPlacing, StaggerSpacesStartsFromTheEarliestOnTheFrameGrid) {
    struct Case {
        double fps;
        double first, second, third;  // the new starts of the clips listed at 5.0, 2.0, 2.0
    };
    // The clips are spaced 0.4 s apart from 2.0 and rounded to whole frames. At 24 fps, 2.4 s is
    // 57.6 frames, rounded to 58 or 2.416667 s, and 2.8 s is 67.2 frames, rounded to 67 or
    // 2.791667 s.
    for (const Case c : {Case{30, 2.8, 2.0, 2.4}, {24, 2.791667, 2.0, 2.416667}}) {
        Project p = blank_project();
        p.settings.fps = c.fps;
        add_track(p, "T0", TrackKind::Text);
        add_track(p, "T1", TrackKind::Text);
        add_track(p, "T2", TrackKind::Text);
        graphic(p, "a", "T0", 5.0, 1);
        graphic(p, "b", "T1", 2.0, 1);
        graphic(p, "c", "T2", 2.0, 1);
        // The unknown id is skipped and not counted. b and c both start at 2.0, and b takes the
        // first place.
        const auto [n, first] = stagger_graphics(p, {"a", "b", "c", "missing"});
        EXPECT_EQ(n, 3u);
        EXPECT_EQ(first, 2.0);
        EXPECT_NEAR(start_of(p, "a"), c.first, 1e-6) << c.fps;
        EXPECT_NEAR(start_of(p, "b"), c.second, 1e-6) << c.fps;
        EXPECT_NEAR(start_of(p, "c"), c.third, 1e-6) << c.fps;
    }
    Project empty = blank_project();
    EXPECT_EQ(stagger_graphics(empty, {}), (std::pair<std::size_t, double>{0, 0.0}));
}

TEST(GraphicPlacing, AStaggeredClipThatNowCollidesMovesToAFreeTextTrack) {
    Project p = blank_project();
    add_track(p, "T0", TrackKind::Text);
    add_track(p, "Locked", TrackKind::Text, true);
    add_track(p, "T2", TrackKind::Text);
    graphic(p, "a", "T0", 0.0, 1);
    graphic(p, "b", "T0", 2.0, 1);
    put(p, text("blocker", "T2", 0.0, 10));
    // b moves to 0.4 and now overlaps a on T0. The first in start order, a, is the one
    // checked first: the locked and the full track are passed over for a new front track.
    stagger_graphics(p, {"a", "b"});
    EXPECT_NEAR(start_of(p, "b"), 0.4, 1e-9);
    EXPECT_EQ(index_of_track(p, "a"), 0u) << "a new front track";
    // The three tracks from before plus the new one. Once a has left T0, b has it to itself and
    // need not move.
    EXPECT_EQ(p.tracks.size(), 4u);
    EXPECT_EQ(p.clips.at("b").track_id(), "T0");
    EXPECT_NE(p.find_track("T0"), nullptr) << "no track is removed";
}

TEST(GraphicPlacing, ACopyLandsALittleRightAndDownUnclamped) {
    Project p = blank_project();
    add_track(p, "T", TrackKind::Text);
    TextClip& src = graphic(p, "g", "T", 1.01, 2.005, GKind::Rect, 0.99f, 0.5f);
    // Changed on the stored clip, so the copy made below should carry the scale and the rotation.
    src.transform.scale = 1.5;
    src.transform.rotation = 30;
    const auto copy = duplicate_graphic_clip(p, "g");
    ASSERT_TRUE(copy);
    const auto* t = p.clips.at(*copy).as<TextClip>();
    // Gives 1.02, past the right edge of the frame, where a clamped position would stop at 1.
    EXPECT_NEAR(t->transform.x, 0.99 + 0.03, 1e-6) << "1080 × 1920: 0.03 of the short side";
    // The same distance in pixels as sideways, but measured against the height: 0.03 × 1080 / 1920
    // = 0.016875.
    EXPECT_NEAR(t->transform.y, 0.5 + 0.03 * 1080 / 1920, 1e-6);
    EXPECT_EQ(t->transform.scale, 1.5);
    EXPECT_EQ(t->transform.rotation, 30);
    // 2.005 s is 60.15 frames at 30 fps, so a snapped length would be 2.0.
    EXPECT_EQ(t->duration, 2.005) << "the source's own length, not the snapped one";
    EXPECT_EQ(t->style, p.clips.at("g").as<TextClip>()->style);
    // A media clip is no graphic, even on a text track, so it gives no copy, just like an unknown
    // id.
    put(p, media("m", "T", 20, 1));
    EXPECT_FALSE(duplicate_graphic_clip(p, "m"));
    EXPECT_FALSE(duplicate_graphic_clip(p, "missing"));
}

TEST(GraphicPlacing, HasGraphicAtComparesKindEndsAndPlace) {
    Project p = blank_project();
    add_track(p, "T", TrackKind::Text);
    graphic(p, "box", "T", 0, 1, GKind::Rect, 0.5f, 0.5f);
    TextClip& arrow = graphic(p, "arrow", "T", 2, 1, GKind::Line, 0.2f, 0.2f);
    // The style is read from JSON, changed and written back, since the clip holds no TextStyle to
    // edit in place.
    TextStyle st = clip_text_style(arrow.style, default_text_style());
    st.graphic->head_end = true;
    arrow.style = json::to_value(st);
    struct Case {
        GraphicSample sample;
        bool found;
    };
    GraphicSample line = box_sample(0.2f, 0.2f, GKind::Line);
    GraphicSample head = line;
    head.style.graphic->head_end = true;
    GraphicSample plain;
    // A place 0.0039 off still matches and one 0.005 off does not. The arrow is a line with a head
    // at its end, so the same line without a head is not found, and a sample without a graphic
    // matches nothing.
    const Case cases[] = {
        {box_sample(0.5039f, 0.5f), true},
        {box_sample(0.505f, 0.5f), false},
        {box_sample(0.5f, 0.5f, GKind::Ellipse), false},
        {head, true},
        {line, false},
        {plain, false},
    };
    for (const Case& c : cases) EXPECT_EQ(has_graphic_at(p, c.sample), c.found) << c.sample.x;
}

TEST(GraphicPlacing, CountsShapesAndNumberedBadges) {
    Project p = blank_project();
    add_track(p, "T", TrackKind::Text);
    struct Row {
        const char* id;
        GKind kind;
        const char* text;
    };
    // A number is an ellipse whose text is one to three digits: 12a has a letter, 1000 is too
    // long, and 3 sits in a rectangle. The line is left out of the shapes, which gives 5 of 6.
    const Row rows[] = {{"a", GKind::Ellipse, "12"},   {"b", GKind::Ellipse, "12a"},
                        {"c", GKind::Ellipse, "1000"}, {"d", GKind::Rect, "3"},
                        {"e", GKind::Line, "4"},       {"f", GKind::Ellipse, "007"}};
    double at = 0;
    // Each graphic starts one second after the last and lasts one second, so none overlap on the
    // shared track.
    for (const Row& r : rows) graphic(p, r.id, "T", at++, 1, r.kind).text = r.text;
    // A digit in a plain title adds to neither count.
    put(p, text("plain", "T", 10, 1)).text = "5";
    const GraphicCounts n = graphic_counts(p);
    EXPECT_EQ(n.shapes, 5u);
    EXPECT_EQ(n.numbers, 2u) << "12 and 007";
    EXPECT_EQ(n.nudge, 0u);
}

}  // namespace
