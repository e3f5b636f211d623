/*
 * Checks cutting time out of a project and finding what to cut: runs of words, filler words and
 * quiet stretches. The cutting cases start from ten_seconds and look at the clips, markers and
 * marks left behind. The finders only return spans or word runs and take plain lists, so their
 * cases need no project.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "edit/edit_fixture.h"
#include "tavelin/core/transcript/word_cuts.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// The one clip fills 0-10 s, so the project lasts 10 s and a cut inside it shortens the project by
// exactly its own length.
Project ten_seconds() {
    Project p = blank_project();
    add_track(p, "v", TrackKind::Video);
    add_track(p, "m", TrackKind::Audio);
    add_asset(p, "a", AssetKind::Video, 60);
    add_asset(p, "song", AssetKind::Audio, 60);
    put(p, media("c", "v", 0, 10, "a"));
    return p;
}

Marker marker(std::string id, double t) {
    Marker m;
    m.id = std::move(id);
    m.time = t;
    return m;
}

TEST(CutTimeRanges, CutsRipplesAndMovesMarkersCoverAndMarks) {
    Project p = ten_seconds();
    put(p, media("music", "m", 0, 10, "song"));
    // 2.5 lies inside the cut and its marker goes. 3.0 is the end of the cut, which is no longer
    // part of it, so that marker moves to 2.0.
    p.markers = {marker("gone", 2.5), marker("moved", 3.0)};
    p.cover_time = 5;
    p.extra.put("markIn", Json(5.0));
    p.extra.put("markOut", Json(9.0));
    EXPECT_DOUBLE_EQ(p.cut_time_ranges({{2.0, 3.0}}), 1.0);
    const auto on_v = p.clips_on_track("v");
    ASSERT_EQ(on_v.size(), 2u);
    EXPECT_EQ(p.clips.at(on_v[0]).end(), 2.0);
    EXPECT_EQ(p.clips.at(on_v[1]).start(), 2.0);
    EXPECT_EQ(p.clips.at(on_v[1]).end(), 9.0);
    ASSERT_EQ(p.markers.size(), 1u);
    EXPECT_EQ(p.markers[0].time, 2.0);
    EXPECT_EQ(p.cover_time, 4.0);
    EXPECT_EQ(*p.extra.find("markIn"), Json(4.0));
    EXPECT_EQ(*p.extra.find("markOut"), Json(8.0));
    // The music was neither split nor moved: trimmed to the new end and faded out.
    const auto& music = *p.clips.at("music").as<MediaClip>();
    EXPECT_EQ(music.start, 0.0);
    EXPECT_EQ(music.duration, 9.0);
    EXPECT_EQ(music.fade_out, 1.0);
}

TEST(CutTimeRanges, MergesSnapsAndDropsBadRanges) {
    struct Case {
        std::vector<Span> ranges;
        double removed;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Touching ranges add up to 2 s, and a range inside another is counted once, giving 1.0 and
    // not 1.3. A range with an infinite or NaN end is dropped whole instead of being cut off at
    // the project's end.
    const Case cases[] = {
        {{{1.0, 2.0}, {2.0, 3.0}}, 2.0},
        {{{1.0, 2.0}, {1.5, 1.8}}, 1.0},
        {{{4.02, 4.04}}, 0.0},  // both ends snap to 121 frames
        {{{4.0, inf}}, 0.0},
        {{{nan, 5.0}, {4.0, nan}}, 0.0},
        {{}, 0.0},
    };
    for (const auto& c : cases) {
        Project p = ten_seconds();
        EXPECT_NEAR(p.cut_time_ranges(c.ranges), c.removed, 1e-9);
        EXPECT_NEAR(p.duration(), 10.0 - c.removed, 1e-9);
    }
}

TEST(CutTimeRanges, LockedTracksKeepTheirClipsAndMusicAfterTheEndGoes) {
    Project p = ten_seconds();
    add_track(p, "locked", TrackKind::Video, true);
    // Lies across the cut at 4-6 s, but its track is locked, so it is neither split nor moved.
    put(p, media("held", "locked", 5, 2, "a"));
    put(p, media("late", "m", 9.5, 3, "song"));
    p.cover_time = 3;
    // The mark is a text, not a number, and must come through the cut as that same text.
    p.extra.put("markIn", Json("2"));
    p.cut_time_ranges({{4.0, 6.0}});
    EXPECT_EQ(p.clips.at("held").start(), 5.0);
    EXPECT_EQ(p.cover_time, 3.0);
    EXPECT_EQ(*p.extra.find("markIn"), Json("2"));
    // The other clips now end by 8 s; the music starting at 9.5 s goes.
    EXPECT_FALSE(p.clips.contains("late"));
}

// Source and timeline times are the same here, and all words belong to one clip and asset.
std::vector<TimelineWord> words_of(std::vector<std::tuple<std::string, double, double>> list) {
    std::vector<TimelineWord> out;
    for (const auto& [t, s, e] : list) out.push_back({t, s, e, "c", "a", s, e});
    return out;
}

TEST(WordRunCutSpan, PadsIntoPausesButNotIntoWords) {
    const auto one = words_of({{"only", 0.5, 1.0}});
    // No word comes before, so the start isn't padded. No word follows, so the end gets just 0.05
    // s.
    const Span a = word_run_cut_span(one, 0, 0);
    EXPECT_DOUBLE_EQ(a.start, 0.5);
    EXPECT_DOUBLE_EQ(a.end, 1.05);
    const auto three = words_of({{"a", 1.5, 1.98}, {"b", 2.0, 2.4}, {"c", 2.5, 3.0}});
    // Padding the start by 0.05 s would reach 1.95, inside "a", so it stops at 1.98. The end stops
    // at 2.5, where "c" begins.
    const Span b = word_run_cut_span(three, 1, 1);
    EXPECT_DOUBLE_EQ(b.start, 1.98);
    EXPECT_DOUBLE_EQ(b.end, 2.5);
    const auto spaced = words_of({{"a", 0.0, 1.0}, {"b", 2.0, 2.4}, {"c", 4.0, 5.0}});
    // With room on both sides the start moves back 0.05 s to 1.95, and the end takes 0.3 s of the
    // pause, from 2.4 to 2.7.
    const Span c = word_run_cut_span(spaced, 1, 1);
    EXPECT_DOUBLE_EQ(c.start, 1.95);
    EXPECT_DOUBLE_EQ(c.end, 2.7);
}

TEST(FillerWords, PhrasesSoundsAndFillers) {
    const auto words =
        words_of({{"You", 0, 0.2}, {"know,", 0.2, 0.4}, {"um,", 0.5, 0.6}, {"like", 0.7, 0.9}});
    const auto runs = find_filler_words(words);
    ASSERT_EQ(runs.size(), 3u);
    // A phrase becomes one run over both words and keeps their spelling and punctuation. The last
    // field is false for the bare sound "um," and true for real words that can also carry meaning.
    EXPECT_EQ(runs[0], (FillerRun{"You know,", 0, 1, true}));
    EXPECT_EQ(runs[1], (FillerRun{"um,", 2, 2, false}));
    EXPECT_EQ(runs[2], (FillerRun{"like", 3, 3, true}));
    // The key is lower case without punctuation or digits. The hyphen is dropped rather than
    // splitting the word, so "umm-hmm" becomes "ummhmm" and isn't taken for the filler "umm".
    for (auto [text, key] : {std::pair{"UM...", "um"}, std::pair{"Um2", "um"},
                             std::pair{"umm-hmm", "ummhmm"}, std::pair{"Né!", "né"}})
        EXPECT_EQ(filler_match_key(text), key) << text;
    EXPECT_TRUE(find_filler_words(words_of({{"umm-hmm", 0, 1}})).empty());
    EXPECT_TRUE(find_filler_words({}).empty());
}

TEST(QuietSpans, MarginsAndEnds) {
    std::vector<float> levels(60, 0.5f);
    // At 20 levels a second these are 1.0-2.0 s. A margin of 0.12 s is left at each side next to
    // sound, giving 1.12-1.88.
    for (int i = 20; i < 40; ++i) levels[i] = 0.001f;
    const auto spans = find_quiet_spans(levels, {0.4, 0.12, -38.0f}, 20);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(spans[0].start, 1.12, 1e-9);
    EXPECT_NEAR(spans[0].end, 1.88, 1e-9);
    std::vector<float> start_quiet(40, 0.5f);
    for (int i = 0; i < 20; ++i) start_quiet[i] = 0.0f;
    // The NaN splits the quiet second into runs of 10 and 9 levels, both shorter than the 0.6 s
    // asked for.
    start_quiet[10] = std::nanf("");  // a NaN level is not quiet: 0.5 s and 0.45 s runs
    EXPECT_TRUE(find_quiet_spans(start_quiet, {0.6, 0.12, -38.0f}, 20).empty());
    start_quiet[10] = 0.0f;
    const auto first = find_quiet_spans(start_quiet, {0.6, 0.12, -38.0f}, 20);
    ASSERT_EQ(first.size(), 1u);
    // Nothing sounds before the first level, so no margin is kept there; only the end is drawn in,
    // to 1.0 - 0.12 = 0.88.
    EXPECT_EQ(first[0].start, 0.0);
    EXPECT_NEAR(first[0].end, 0.88, 1e-9);
}

// A part of the levels searched where it stands gives what the whole list gives, to the bit.
TEST(QuietSpans, APartOfTheLevelsSearchesAsTheWhole) {
    const std::vector<float> quiet(20, 0.0f);
    for (const std::size_t first : {0u, 7u, 20u, 40u}) {
        std::vector<float> whole(60, 1.0f);
        std::copy(quiet.begin(), quiet.end(), whole.begin() + std::ptrdiff_t(first));
        const auto want = find_quiet_spans(whole, {0.4, 0.12, -38.0f}, 20);
        // The offset and the full count let the search tell the edge of the part from the edge of
        // the whole list. At offset 20 the run starts at 1.0 s next to sound and needs its margin,
        // though it begins at index 0 of the part.
        const auto got = find_quiet_spans(quiet, {0.4, 0.12, -38.0f}, 20, first, whole.size());
        ASSERT_EQ(got.size(), 1u) << first;
        ASSERT_EQ(want.size(), 1u) << first;
        EXPECT_EQ(got[0].start, want[0].start) << first;
        EXPECT_EQ(got[0].end, want[0].end) << first;
    }
}

}  // namespace
