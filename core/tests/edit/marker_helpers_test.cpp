/*
 * Exercises small helpers that mostly work on plain lists: keyframe times, beat markers, bleeps,
 * transcript words, chapters, animation presets and cursor or tracking samples. Each test builds
 * its input by hand, calls one or a few helpers and compares the exact result. Many inputs sit
 * just inside or just outside a limit, since the rules at stake are which end of a range is open
 * and how much rounding error is forgiven. Changing a tolerance or a comparison sign in a helper
 * should therefore show up here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tavelin/core/edit/marker_helpers.h"
#include "tavelin/core/edit/motion_helpers.h"
#include "tavelin/core/transcript/chapter_helpers.h"
#include "tavelin/core/transcript/chapters_text.h"

using namespace tavelin::core;

namespace {

// Each value is ten times its time, so a key can be told by either. The order is kept as given,
// which lets tests pass unsorted lists.
KeyframeList keys(std::initializer_list<double> times) {
    KeyframeList list;
    for (double t : times) list.push_back(Keyframe{t, t * 10, {}});
    return list;
}

std::vector<double> times_of(const KeyframeList& list) {
    std::vector<double> out;
    for (const auto& k : list) out.push_back(k.t);
    return out;
}

TEST(KeyframeRemoval, NearAndBefore) {
    auto near = keys({1.99, 2.01, 2.02, 2.0 - 1.0 / 60.0 - 1e-9, std::nan(""), 1.0});
    remove_keyframes_near(near, 2.0);
    EXPECT_EQ(times_of(near), (std::vector<double>{2.02, 2.0 - 1.0 / 60.0 - 1e-9, 1.0}));

    // The cut falls a little before the given time: 1.98 stays but 1.99 goes, so no key is left
    // almost on top of one written at 2.0.
    auto before = keys({1.98, 1.99, std::nan(""), 0.5, 2.5});
    keep_keyframes_before(before, 2.0);
    EXPECT_EQ(times_of(before), (std::vector<double>{1.98, 0.5}));
}

// Having the key is what counts, not its value: the marker at 3 holds beat = false and is still
// listed and removed. Markers without the key keep their order.
TEST(MarkerHelpers, BeatMarkersAndRemovalByKey) {
    Project p;
    auto marker = [](double t, const char* key, Json v) {
        Marker m;
        m.time = t;
        if (key) m.extra.put(key, std::move(v));
        return m;
    };
    p.markers = {marker(1, "beat", Json(true)), marker(2, nullptr, {}),
                 marker(3, "beat", Json(false)), marker(4, "chapter", Json("x"))};
    EXPECT_EQ(beat_marker_times(p), (std::vector<double>{1, 3}));
    p.remove_markers_with_key("beat");
    ASSERT_EQ(p.markers.size(), 2u);
    EXPECT_EQ(p.markers[0].time, 2);
    EXPECT_EQ(p.markers[1].time, 4);
}

// The start time itself is left out, and counting begins at the first later beat. With a step of 2
// after time 1 that picks 1.5, skips 2 and picks 2.5.
TEST(MarkerHelpers, BeatsAfter) {
    const std::vector<double> t = {0.5, 1, 1.5, 2, 2.5, 3};
    EXPECT_EQ(beats_after(t, 1, 2), (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(beats_after(t, 1, 1), (std::vector<double>{1.5, 2, 2.5, 3}));
    EXPECT_TRUE(beats_after(t, 3, 2).empty());
}

TEST(MarkerHelpers, FocusZoomsWithIdAllGo) {
    std::vector<FocusZoom> zooms(3);
    zooms[0].id = "a";
    zooms[1].id = "b";
    zooms[2].id = "a";
    remove_focus_zooms_with_id(zooms, "a");
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0].id, "b");
}

// A bound bleep also carries an asset and a source range, which is what word_bound_bleep_ids looks
// for.
Clip bleep(const std::string& id, double start, double duration, const char* mute = "main",
           bool bound = false) {
    BleepClip b;
    b.id = id;
    b.start = start;
    b.duration = duration;
    b.mute = mute;
    if (bound) {
        b.asset = "a";
        b.src_start = 1;
        b.src_end = 2;
    }
    return Clip(b);
}

// Touching is not overlapping: b1 starts at 4 and b2 ends at 2, so neither meets 2..4, while b3
// reaches in by 0.0001 s. The ids come back as b3, b4 although b4 starts earlier, so the order is
// not by time. Text clip t lies inside the range but is no bleep.
TEST(BleepHelpers, OverlapBoundAndSpans) {
    Project p;
    for (auto c : {bleep("b1", 4, 1), bleep("b2", 1, 1, "all", true), bleep("b3", 3.9999, 1.0001),
                   bleep("b4", 2.5, 0.5, "all")})
        p.clips[c.id()] = c;
    TextClip t;
    t.id = "t";
    t.start = 2;
    t.duration = 1;
    p.clips["t"] = Clip(t);
    EXPECT_EQ(p.bleeps_overlapping(2, 4), (std::vector<std::string>{"b3", "b4"}));
    EXPECT_EQ(p.word_bound_bleep_ids(), (std::vector<std::string>{"b2"}));
    const auto all = p.bleep_clips();
    ASSERT_EQ(all.size(), 4u);
    // With true only bleeps muting "all" remain, b2 at 1..2 and b4 at 2.5..3; with false all four
    // are returned.
    const auto only_all = bleep_spans_of(all, true);
    ASSERT_EQ(only_all.size(), 2u);
    EXPECT_EQ(only_all[0].start, 1);
    EXPECT_EQ(only_all[1].end, 3);
    EXPECT_EQ(bleep_spans_of(all, false).size(), 4u);
}

// The two numbers choose a half-open range of sections, not of words. Word b starts a hair before
// 5 and still counts as section 5, so rounding in transcript times cannot push a word into the
// section before it.
TEST(ChapterHelpers, WordsBySection) {
    const std::vector<TranscriptWord> w = {
        {"a", 0, 1}, {"b", 5 - 1e-10, 6}, {"c", 7, 8}, {"d", 12, 13}, {"e", 99, 100}};
    const auto sections = words_by_section(w, {0, 5, 10}, 0, 3);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].size(), 1u);
    ASSERT_EQ(sections[1].size(), 2u);
    EXPECT_EQ(sections[1][0]->text, "b");
    EXPECT_EQ(sections[2].size(), 2u);  // the last section runs to the end
    EXPECT_EQ(words_by_section(w, {0, 5, 10}, 1, 2).size(), 1u);
}

TEST(ChapterHelpers, SectionTextsAndWeights) {
    const std::vector<TranscriptWord> w = {{" hi ", 1, 2},  {"there", 2, 3}, {"x", 3 - 1e-10, 4},
                                           {"y", 9.99, 10}, {"z", 50, 51},   {"q", 50.01, 51}};
    // The start is included and the end is not, with the same small tolerance: x, at 3 less 1e-10,
    // counts as being at 3 and is left out. Texts are trimmed.
    EXPECT_EQ(section_word_texts(w, 1, 3), (std::vector<std::string>{"hi", "there"}));

    // In a 60 s video only z (at 50 s) is 10 s or more from both ends; it keeps its own score.
    const std::vector<double> scores = {1, 2, 3, 4, 5, 6};
    const auto candidates = chapter_boundary_candidates(w, scores, 0, w.size(), 60);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].start, 50);
    EXPECT_EQ(candidates[0].score, 5);
    // The index range starts at q here, past z, so no candidate remains.
    EXPECT_TRUE(chapter_boundary_candidates(w, scores, 5, w.size(), 60).empty());

    // The more frequent word gets the smaller weight: a count of 40 gives 0.05, a count of 3 about
    // 0.1335.
    const auto weights = word_weights({{"rare", 3}, {"common", 40}}, 3);
    ASSERT_EQ(weights.size(), 2u);
    EXPECT_EQ(weights[0].first, "common");
    EXPECT_EQ(weights[0].second, 0.05);
    EXPECT_NEAR(weights[1].second, 0.133531, 1e-6);
}

// The wide space U+3000 counts as blank, just like an empty text.
TEST(ChapterHelpers, BlankWordsFlattenTitles) {
    std::vector<TranscriptWord> w = {{"a", 0, 1}, {" \u3000", 1, 2}, {"", 2, 3}, {"b", 3, 4}};
    drop_blank_words(w);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[1].text, "b");
    EXPECT_EQ(flatten_section_words<int>({{1, 2}, {}, {3}}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(present_titles({"a", std::nullopt, "c"}), (std::vector<std::string>{"a", "c"}));
}

// A line needs both a time and a title, so the plain words and the bare 2:00 are dropped. Parts
// may have one digit: 1:2:3 is 3600 + 120 + 3 = 3723 s. A minus sign in any part rejects the line.
TEST(ChapterHelpers, ParseChapters) {
    const auto lines = parse_chapter_lines(
        "0:00 Intro\r\n1:05  Setup \nthree plain words\n2:00\n1:2:3\u3000End\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (Chapter{"Intro", 0}));
    EXPECT_EQ(lines[1], (Chapter{"Setup", 65}));
    EXPECT_EQ(lines[2], (Chapter{"End", 3723}));
    EXPECT_TRUE(parse_chapter_lines("5 \t ").empty());  // nothing after the time once trimmed
    EXPECT_TRUE(parse_chapter_lines("-0:05 Negative\n0:-5 Also\n").empty());
    EXPECT_TRUE(parse_chapter_lines("").empty());
}

// The two names are looked up in separate tables, so a name valid in one may give nothing in the
// other. Properties animated by both are listed twice, as opacity is here.
TEST(MotionHelpers, PresetNames) {
    EXPECT_EQ(preset_property_names("spin-in", "fade-out"),
              (std::vector<std::string>{"rotation", "scale", "opacity", "opacity"}));
    EXPECT_EQ(preset_property_names("zoom-out", "zoom-out"),
              (std::vector<std::string>{"scale", "scale", "opacity"}));
    EXPECT_TRUE(preset_property_names("fade-out", "spin-in").empty());  // wrong tables
    EXPECT_TRUE(preset_property_names(std::nullopt, "none").empty());
    EXPECT_EQ(preset_property_names("float", std::nullopt), (std::vector<std::string>{"y"}));
}

TEST(MotionHelpers, PresetKeyframeListsAndTimes) {
    MediaClip m;
    m.keyframes = KeyframeMap{{"x", keys({0, 1})}, {"y", keys({2})}, {"scale", keys({3, 0.5})}};
    const Clip clip(m);
    // x is animated by the preset and not kept: skipped; y is carried.
    auto lists = preset_keyframe_lists(clip, {"x"}, {}, {"x", "y"});
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].first, "y");
    // Kept wins over the preset; not carried means left out.
    lists = preset_keyframe_lists(clip, {"x"}, {"x"}, {"x"});
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].second.size(), 2u);
    EXPECT_TRUE(preset_keyframe_lists(clip, {}, {}, {"rotation"}).empty());

    // Each list is put in time order, but the lists are joined in the order asked for, with the
    // last argument at the end. The result as a whole is not sorted.
    EXPECT_EQ(collect_keyframe_times(clip, {"scale", "x"}, "y"),
              (std::vector<double>{0.5, 3, 0, 1, 2}));
}

TEST(MotionHelpers, CursorSmoothing) {
    const std::vector<CursorSample> apart = {{0, 0.1, 0.2}, {1, 0.9, 0.8}, {2, 0.3, 0.4}};
    EXPECT_EQ(collect_cursor_samples(apart, 0.05, 0.15), apart);

    // The window is closed: a sample exactly w away counts.
    const std::vector<CursorSample> close = {{0, 0, 0}, {0.15, 1, 1}};
    const auto smooth = collect_cursor_samples(close, 0.05, 0.15);
    // The neighbour is 0.15 / 0.05 = 3 widths away, so its weight is exp(-4.5), about 0.011,
    // against 1 for the sample itself. Dividing by the sum gives about 0.011 and 0.989.
    const double wt = std::exp(-0.5 * 9.0);
    EXPECT_NEAR(smooth[0].x, wt / (1 + wt), 1e-12);
    EXPECT_NEAR(smooth[1].y, 1 / (1 + wt), 1e-12);
    EXPECT_EQ(smooth[1].time, 0.15);
}

// Samples come in file time and leave in clip time, (file - 10) / 2. Those slightly outside the
// span 1..3 are kept, and positions are held within 0..1, so 1.2 becomes 1 and -0.1 becomes 0.
TEST(MotionHelpers, CursorSamplesInClip) {
    MediaClip m;
    m.source_in = 10;
    m.duration = 4;
    m.speed = 2;  // clip time c shows file time 10 + 2c
    const std::vector<CursorSample> samples = {
        {10 + 2 * 0.75, 1.2, -0.1},  // clip time 0.75: 0.25 before the span
        {10 + 2 * 0.65, 0.5, 0.5},   // 0.35 before: dropped
        {10 + 2 * 2.0, 0.4, 0.6},
        {9.0, 0.5, 0.5},  // before the clip's file span
    };
    const auto out = cursor_samples_in_clip(samples, m, 1.0, 3.0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(out[0].time, 0.75);
    EXPECT_EQ(out[0].x, 1.0);
    EXPECT_EQ(out[0].y, 0.0);
    EXPECT_DOUBLE_EQ(out[1].time, 2.0);
}

// The centre moves against the tracked point, and the last two arguments bound it. At zoom 2 the
// point at 0.2 drives it to the upper limit 1 and the one at 0.9 to the lower limit 0. Equal
// limits leave a single possible value.
TEST(MotionHelpers, SteadyCentres) {
    const std::vector<TrackPoint> pts = {{0, 0.5}, {1, 0.2}, {2, 0.9}};
    const auto z2 = steady_centres(pts, 2, 0, 1);
    EXPECT_EQ(z2[0].value, 0.5);
    EXPECT_EQ(z2[1].value, 1.0);
    EXPECT_EQ(z2[2].value, 0.0);
    EXPECT_EQ(z2[2].time, 2.0);
    for (const auto& p : steady_centres(pts, 1, 0.5, 0.5)) EXPECT_EQ(p.value, 0.5);
}

}  // namespace
