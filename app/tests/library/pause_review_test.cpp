// The pause and filler review: the speech level envelope, snapping onto quiet frames, the
// rows found, their texts, and the cuts made from them through the view.
#include <gtest/gtest.h>

#include "brevel/brevel_fixture.h"
#include "brevel/open_tool.h"
#include "brevel/shown_window.h"
#include "edit/edit_fixture.h"
#include "engine/state.h"
#include "library/pause_review.h"
#include "library/state.h"
#include "library/words_drawer.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/core/transcript/transcript_store.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

using namespace core::testing;

// Follows pauses and filler words from sound peaks to cuts. speech_level_envelope turns the peaks
// of spoken clips into 20 levels a second along the timeline, find_pauses reads quiet stretches
// from it, and filler rows come from the transcript. The found rows wait in the library's
// word_review until they are applied or cancelled. loud_but() makes the peaks and talk() a project
// with one clip on one video track, so no sound file is read; the Review and ReviewWindow fixtures
// put such projects behind a view.
std::shared_ptr<const std::vector<float>> peaks(std::vector<float> v) {
    return std::make_shared<const std::vector<float>>(std::move(v));
}

// Loud everywhere but the quiet seconds given, 20 peaks a second.
std::vector<float> loud_but(double seconds, std::vector<std::pair<double, double>> quiet) {
    std::vector<float> v(static_cast<std::size_t>(seconds * 20), 0.5f);
    // Seconds become indexes at 20 a second, the end left out: 1.0 to 2.0 fills 20 to 39. The
    // ranges must lie inside the given length, as the writes are not bounds-checked.
    for (auto [a, b] : quiet)
        for (auto k = static_cast<std::size_t>(a * 20); k < static_cast<std::size_t>(b * 20); ++k)
            v[k] = 0.001f;
    return v;
}

core::Project talk(double seconds, bool with_words = true) {
    core::Project p = blank_project();
    add_track(p, "v", core::TrackKind::Video);
    add_asset(p, "a", core::AssetKind::Video, seconds);
    p.assets["a"].src = "/nowhere/talk.mp4";
    put(p, core::testing::media("c", "v", 0, seconds, "a"));
    // The transcript is what makes the asset count as speech. Without it the same clip and peaks
    // are just sound.
    if (with_words) core::store_transcript(p, "a", {{"hello", 0.2, 0.6}}, std::nullopt);
    return p;
}

TEST(SpeechEnvelope, OnlyHeardSpeechWithPeaksCountsAndTheRestStaysLoud) {
    core::Project p = talk(4.01);
    PeaksByAsset none;
    auto env = speech_level_envelope(p, none);
    // ceil(4.01 × 20) frames, all loud without peaks.
    ASSERT_EQ(env.size(), 81u);
    EXPECT_EQ(env[10], 1.0f);
    EXPECT_FALSE(speech_peaks_complete(p, none));

    PeaksByAsset have{{"a", peaks(loud_but(4.01, {{1.0, 2.0}}))}};
    EXPECT_TRUE(speech_peaks_complete(p, have));
    env = speech_level_envelope(p, have);
    // Frame 30 is 1.5 s, inside the quiet second, and frame 10 is 0.5 s, outside it.
    EXPECT_FLOAT_EQ(env[30], 0.001f);
    EXPECT_FLOAT_EQ(env[10], 0.5f);

    struct Case {
        const char* name;
        void (*change)(core::Project&);
    };
    const Case silenced[] = {
        {"a transcript without words",
         [](core::Project& q) {
             core::store_transcript(q, "a", {}, std::nullopt);
             // Another asset with words, so the project still has speech.
             add_asset(q, "b", core::AssetKind::Video, 1);
             core::store_transcript(q, "b", {{"hi", 0.1, 0.3}}, std::nullopt);
         }},
        {"an audio-muted clip",
         [](core::Project& q) { q.clips.at("c").as<core::MediaClip>()->audio_muted = true; }},
        {"a muted track", [](core::Project& q) { q.tracks.front().muted = true; }},
    };
    for (const auto& c : silenced) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh project, so one change cannot hide behind another.
        core::Project q = talk(4.01);
        c.change(q);
        const auto e = speech_level_envelope(q, have);
        // The quiet peaks are still at hand, but this clip is no longer heard speech. Its frames
        // must read as loud, or its silence would be offered as a pause.
        EXPECT_EQ(e[30], 1.0f);
        EXPECT_TRUE(find_pauses(e, 0.4).empty());
    }
}

TEST(SnapToQuiet, EdgesMoveOntoQuietFramesOnlyWhenThereAreSome) {
    std::vector<float> env(400, 1.0f);
    env[199] = 0.01f;  // 9.95 s
    auto s = snap_spans_to_quiet(env, {{10.00, 10.40}});
    // Frame 199 starts at 199 × 0.05 = 9.95 s, so the start moves back by one frame. No quiet
    // frame lies near the end, which stays.
    EXPECT_NEAR(s[0].start, 9.95, 1e-9);
    EXPECT_NEAR(s[0].end, 10.40, 1e-9);
    // No quiet frame near the start keeps it.
    s = snap_spans_to_quiet(std::vector<float>(400, 1.0f), {{10.00, 10.40}});
    EXPECT_NEAR(s[0].start, 10.00, 1e-9);
    // The end snapping back to the start's frame would leave 0.05 s or less: unchanged.
    std::vector<float> tight(400, 1.0f);
    // Frame 200 starts at 10.00 s and is the one quiet frame near both edges, so both would be
    // drawn to it.
    tight[200] = 0.0f;
    s = snap_spans_to_quiet(tight, {{10.02, 10.06}});
    EXPECT_NEAR(s[0].start, 10.02, 1e-9);
    EXPECT_NEAR(s[0].end, 10.06, 1e-9);
}

TEST(PauseRows, TheChosenLengthDecidesAndMarginsAreKeptInside) {
    // 0.5 s quiet in the middle.
    std::vector<float> env = loud_but(6, {{2.0, 2.5}});
    auto short_ = find_pauses(env, kPauseLengths[0].min_pause);
    ASSERT_EQ(short_.size(), 1u);
    // The quiet run is 0.5 s long and 0.12 s is kept at each end: 0.5 - 0.24 = 0.26. The run
    // itself is measured against the chosen length, which is why the next choice finds nothing.
    EXPECT_NEAR(short_[0].end - short_[0].start, 0.26, 1e-6);
    EXPECT_TRUE(find_pauses(env, kPauseLengths[1].min_pause).empty());
    // A run from 0 keeps no margin at its start.
    auto first = find_pauses(loud_but(6, {{0.0, 1.0}}), 0.4);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0].start, 0.0, 1e-9);
    const auto rows = pause_review_entries({{1.0, 1.84}, {3.0, 4.26}});
    ASSERT_EQ(rows.size(), 2u);
    // The spans last 0.84 s and 1.26 s, shown to the nearest tenth. Pauses start out ticked.
    EXPECT_EQ(rows[0].label, "0.8 s pause");
    EXPECT_TRUE(rows[0].ticked);
    EXPECT_EQ(rows[1].label, "1.3 s pause");
}

TEST(FillerRows, SureFillersAreTickedAndMaybeOnesAreNot) {
    core::Project p = talk(10);
    core::store_transcript(p, "a",
                           {{"so", 0.5, 0.8},
                            {"um", 1.2, 1.5},
                            {"like", 2.0, 2.3},
                            {"the", 2.4, 2.6},
                            {"you", 3.2, 3.4},
                            {"know", 3.45, 3.7},
                            {"end", 4.5, 4.9}},
                           std::nullopt);
    const auto words = core::timeline_words_preferring_audible(p);
    // The level is loud throughout, so no edge can snap and the rows depend on the words alone.
    const auto rows = filler_review_items(words, std::vector<float>(200, 1.0f));
    std::map<std::string, bool> ticked;
    // The labels differ here, so none overwrites another. The at() calls below throw when a row
    // was not found, which fails the test.
    for (const auto& r : rows) ticked[r.label] = r.ticked;
    EXPECT_EQ(ticked.at("\u201Cum\u201D"), true);
    EXPECT_EQ(ticked.at("\u201Clike\u201D"), false);
    EXPECT_EQ(ticked.at("\u201Cyou know\u201D"), false);
}

TEST(ReviewTexts, HeadingsButtonsAndLabels) {
    EXPECT_EQ(review_heading(false, 1), "Found 1 pause. Untick any to keep; click one to hear it.");
    EXPECT_EQ(review_heading(false, 3),
              "Found 3 pauses. Untick any to keep; click one to hear it.");
    EXPECT_EQ(review_heading(true, 1),
              "Found 1 filler word. Untick any to keep; click one to hear it.");
    EXPECT_EQ(review_heading(true, 0), "No filler words found.");
    const std::vector<ReviewItem> rows{{"0.8 s pause", {1.0, 1.8}, true},
                                       {"0.6 s pause", {3.0, 3.6}, true},
                                       {"0.5 s pause", {5.0, 5.5}, false}};
    // The count and the sum take ticked rows only: 0.8 + 0.6 = 1.4 s, without the third row's 0.5
    // s. With nothing ticked the text is empty.
    EXPECT_EQ(review_apply_count(rows), "2 \u00B7 1.4s");
    EXPECT_EQ(review_apply_count({{"x", {0, 1}, false}}), "");
    EXPECT_EQ(remove_pauses_label(0, 0), "No pauses to remove");
    EXPECT_EQ(remove_pauses_label(1, 0.84), "Remove 1 pause (0.8 s)");
    EXPECT_EQ(remove_pauses_label(3, 2.26), "Remove 3 pauses (2.3 s)");
}

struct Review : test::ViewFixture {
    // The peaks go in under asset id "a", so the project must use that id, as talk() does. Opening
    // leaves the undo stack empty, and undo() then counts the edits made by the test.
    Review(core::Project p, std::vector<float> level) {
        b().open_project(std::move(p));
        b().previews->waveform_cache["a"] = peaks(std::move(level));
    }
    std::size_t undo() { return b().undo_stack.size(); }
};

TEST(ApplyReview, OnlyTickedRowsAreCutOverlapsOnceAndNothingTickedIsNoEdit) {
    {
        Review r(talk(10), loud_but(10, {}));
        // The ticked spans overlap from 1.5 to 2.0 s. Together they cover 1.0 to 2.5 s, so 1.5 s
        // goes and not the 2.0 s their lengths add up to.
        r.b().library->word_review.items = std::vector<ReviewItem>{
            {"a", {1.0, 2.0}, true}, {"b", {1.5, 2.5}, true}, {"c", {5.0, 6.0}, false}};
        const double d = r.b().project.duration();
        const double removed = apply_reviewed_cuts(r.b());
        EXPECT_NEAR(removed, 1.5, 1e-6);
        EXPECT_NEAR(d - r.b().project.duration(), 1.5, 1e-6);
        EXPECT_FALSE(r.b().library->word_review.items);
        EXPECT_EQ(r.undo(), 1u);
    }
    {
        Review r(talk(10), loud_but(10, {}));
        r.b().library->word_review.items = std::vector<ReviewItem>{{"a", {1.0, 2.0}, false}};
        // Applying with nothing ticked still closes the review, but leaves no undo step and no
        // message.
        EXPECT_EQ(apply_reviewed_cuts(r.b()), 0.0);
        EXPECT_FALSE(r.b().library->word_review.items);
        EXPECT_EQ(r.undo(), 0u);
        EXPECT_FALSE(r.b().status_message);
    }
}

TEST(FindPauses, TheChipsChangeTheRowsAndTheSearchReplacesTheReview) {
    Review r(talk(10), loud_but(10, {{2.0, 2.5}, {5.0, 6.0}}));
    EXPECT_EQ(find_pauses_or_fillers(r.b(), false), 2u);
    EXPECT_FALSE(r.b().library->word_review.kind);
    // At this length neither the 0.5 s nor the 1.0 s run is long enough.
    r.b().library->word_review.pause_length = 2;
    EXPECT_EQ(find_pauses_or_fillers(r.b(), false), 0u);
    // The list is present but empty, which tells a search that found nothing from having no review
    // at all.
    ASSERT_TRUE(r.b().library->word_review.items);
    EXPECT_TRUE(r.b().library->word_review.items->empty());
}

TEST(PausePreview, TheCountFollowsThePeaksArriving) {
    test::ViewFixture f;
    f.b().open_project(talk(10));
    EXPECT_EQ(pause_preview(f.b()).count, 0u);
    // Same revision, same length: only the peaks arrived.
    f.b().previews->waveform_cache["a"] = peaks(loud_but(10, {{5.0, 6.0}}));
    // The project did not change, so an answer remembered by revision and length alone would still
    // say 0. The seconds are the 1.0 s run less its two 0.12 s margins.
    EXPECT_EQ(pause_preview(f.b()).count, 1u);
    EXPECT_NEAR(pause_preview(f.b()).seconds, 0.76, 1e-6);
}

TEST(CutPausesAndFillers, PausesOfTheShortSizeAndSureFillersGoMusicIsLowered) {
    core::Project p = talk(10);
    core::store_transcript(p, "a",
                           {{"hello", 0.2, 0.6},
                            {"um", 1.0, 1.3},
                            {"like", 1.5, 1.8},
                            {"there", 2.0, 2.5},
                            {"friends", 7.0, 7.5}},
                           std::nullopt);
    add_track(p, "m", core::TrackKind::Audio);
    add_asset(p, "song", core::AssetKind::Audio, 30);
    p.assets["song"].src = "/nowhere/song.mp3";
    // The song starts at 0.8 so that the lowering to 0.25 shows.
    put(p, core::testing::media("music", "m", 0, 10, "song")).volume = 0.8;
    // 0.65 s and 0.3 s quiet runs.
    Review r(std::move(p), loud_but(10, {{3.0, 3.65}, {5.0, 5.3}}));
    // Moved away from the start, so that the return to 0 below proves something.
    r.b().playhead = 4.0;
    const MakeShortCleanup out = cut_pauses_and_fillers(r.b());
    EXPECT_EQ(out.pauses, 1u);
    // Just "um" is cut: "like" is a maybe and would need a tick. Of the two quiet runs, the 0.3 s
    // one is too short.
    EXPECT_EQ(out.fillers, 1u);
    EXPECT_TRUE(out.music_lowered);
    EXPECT_GT(out.caption_clips, 0u);
    EXPECT_NEAR(r.b().project.clips.at("music").as<core::MediaClip>()->volume, 0.25, 1e-9);
    // The pause cut as 0.41 s (0.65 less the margins), with the filler's own span.
    EXPECT_GT(out.seconds_removed, 0.41 - 1e-6);
    EXPECT_EQ(r.b().playhead, 0.0);
    // Cut, music, captions: three steps.
    EXPECT_EQ(r.undo(), 3u);
}

TEST(CutPausesAndFillers, WithoutWordsNoMusicChangeAndNoCaptions) {
    // No transcript and no song in this project, so there is nothing to caption and nothing to
    // lower.
    Review r(talk(10, false), loud_but(10, {{3.0, 4.0}}));
    const MakeShortCleanup out = cut_pauses_and_fillers(r.b());
    EXPECT_EQ(out.caption_clips, 0u);
    EXPECT_FALSE(out.music_lowered);
    EXPECT_EQ(r.b().playhead, 0.0);
}

struct ReviewWindow : test::Shown {
    explicit ReviewWindow(core::Project p)
        : Shown(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}) {
        // The tool is set after the project is opened, and the redraw then shows the words drawer
        // for it.
        f.with([&](Brevel& b, auto&) {
            b.open_project(std::move(p));
            b.open_tool = static_cast<std::uint8_t>(OpenTool::Words);
        });
        redraw();
    }
};

TEST(ReviewRows, ARowPlaysFromASecondBeforeItAndATickOnlyFlips) {
    ReviewWindow w(talk(10));
    w.f.b().library->word_review.items = std::vector<ReviewItem>{{"0.5 s pause", {0.4, 0.9}, true},
                                                                 {"0.7 s pause", {5.0, 5.7}, true}};
    // Marks these rows as pauses and not fillers. The redraw must come after both fields are set,
    // since they were written behind the window's back.
    w.f.b().library->word_review.kind = false;
    w.redraw();
    ASSERT_TRUE(w.has("review"));
    ASSERT_TRUE(w.has("pause-length-2"));
    // The tick sits in a row that plays when clicked, so a click on it must flip the tick without
    // starting playback.
    w.click("review-tick-1");
    EXPECT_FALSE((*w.f.b().library->word_review.items)[1].ticked);
    EXPECT_FALSE(w.f.b().playing);
    w.click("review-0");
    // The row starts at 0.4 s, and a second before that would be below zero, so playback starts at
    // 0.
    EXPECT_EQ(w.f.b().playhead, 0.0);
    EXPECT_TRUE(w.f.b().playing);
    // A click while it plays stops it a second before the row; the next one plays from there.
    w.click("review-1");
    EXPECT_NEAR(w.f.b().playhead, 4.0, 1e-9);
    EXPECT_FALSE(w.f.b().playing);
    EXPECT_FALSE(w.f.b().play_task.active());
    w.click("review-1");
    EXPECT_NEAR(w.f.b().playhead, 4.0, 1e-9);
    EXPECT_TRUE(w.f.b().playing);
    w.click("review-cancel");
    EXPECT_FALSE(w.f.b().library->word_review.items);
}

// Frames outside the runs are loud, so a pause at a run's edge is inside the timeline and keeps
// its margins; only the timeline's own ends keep none.
TEST(PauseRows, APauseAtTheEdgeOfAPlayingClipKeepsItsMargins) {
    const std::vector<float> quiet(20, 0.0f);
    std::vector<float> quiet_then_loud(quiet);
    quiet_then_loud.resize(40, 1.0f);
    struct Case {
        SpeechEnvelope envelope;
        core::Span want;
    };
    // Runs are given by their first frame on a timeline of 120 frames, or 6 s. Twenty quiet frames
    // from frame 20 are 1.0 to 2.0 s, less 0.12 s at each end: 1.12 to 1.88. The run from frame
    // 100 reaches the timeline's end and keeps no margin there; the one from frame 0 keeps none at
    // its start.
    const Case cases[] = {
        {SpeechEnvelope(120, {{20, quiet_then_loud}}), {1.12, 1.88}},
        {SpeechEnvelope(120, {{100, quiet}}), {5.12, 6.0}},
        {SpeechEnvelope(120, {{0, quiet}}), {0.0, 0.88}},
        {SpeechEnvelope(120, {{40, quiet}}), {2.12, 2.88}},
    };
    for (const Case& c : cases) {
        const auto got = find_pauses(c.envelope, 0.4);
        ASSERT_EQ(got.size(), 1u) << c.want.start;
        EXPECT_NEAR(got[0].start, c.want.start, 1e-9);
        EXPECT_NEAR(got[0].end, c.want.end, 1e-9);
    }
    // Two runs, each with its pause, in timeline order.
    const auto two = find_pauses(SpeechEnvelope(200, {{20, quiet}, {100, quiet}}), 0.4);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0].start, 1.12, 1e-9);
    EXPECT_NEAR(two[1].end, 5.88, 1e-9);
}

TEST(SpeechEnvelope, AClipFarOutOnTheTimelineKeepsOnlyItsOwnFrames) {
    // A 6 s talk with a 0.5 s pause, placed at 1e9 s: the whole timeline would be 2e10 frames.
    const int code = tavelin::test::run_in_limited_child(std::size_t(256) << 20, [] {
        core::Project p = talk(6);
        p.clips.at("c").base().start = 1e9;
        PeaksByAsset have{{"a", peaks(loud_but(6, {{2.0, 2.5}}))}};
        const SpeechEnvelope env = speech_level_envelope(p, have);
        std::size_t kept = 0;
        for (const auto& run : env.runs()) kept += run.values.size();
        // The size still covers the whole timeline, (1e9 + 6) × 20 frames, while the stored values
        // stay near the clip's own 120. The checks are plain conditions because the child answers
        // through its return value.
        if (kept > 200 || env.size() != 20'000'000'120u) return false;
        // The pause is found where the clip plays it, and frames elsewhere stay loud.
        // (So far out, a frame's source time is only good to a frame.)
        const auto pauses = find_pauses(env, 0.3);
        // The tolerance is just over one 0.05 s frame. Frame 45 of the clip is 2.25 s into it,
        // inside the quiet half second.
        return pauses.size() == 1 && std::abs(pauses[0].start - (1e9 + 2.12)) < 0.06 &&
               env[10] == 1.0f && env[20'000'000'000u + 45] < 0.01f;
    });
    EXPECT_EQ(code, 0);
}

TEST(SpeechEnvelope, AClipLongerThanItsFileCountsOnlyWhatTheFilePlays) {
    core::Project p = talk(4);
    // The clip claims 1e9 s of a 4 s file, so one run of 4 × 20 = 80 frames is stored.
    p.clips.at("c").base().duration = 1e9;
    PeaksByAsset have{{"a", peaks(loud_but(4, {{1.0, 2.0}}))}};
    const SpeechEnvelope env = speech_level_envelope(p, have);
    ASSERT_EQ(env.runs().size(), 1u);
    EXPECT_EQ(env.runs()[0].first, 0u);
    EXPECT_EQ(env.runs()[0].values.size(), 80u);
    EXPECT_FLOAT_EQ(env[30], 0.001f);
    // Past the file's end nothing plays: loud, so no endless pause is found there.
    EXPECT_EQ(env[81], 1.0f);
    const auto pauses = find_pauses(env, 0.4);
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_NEAR(pauses[0].start, 1.12, 1e-9);
}

TEST(SpeechEnvelope, RunsApartSearchLikeOneWholeEnvelope) {
    // Two clips with a gap between them: the pause inside each is found as on a whole list,
    // with its margins, and the gap (where nothing plays) is no pause.
    core::Project p = talk(4);
    // The second clip plays the same asset from 10 s on, so one set of peaks serves both and the
    // two pauses must be alike.
    put(p, core::testing::media("d", "v", 10, 4, "a"));
    PeaksByAsset have{{"a", peaks(loud_but(4, {{1.0, 2.0}}))}};
    const SpeechEnvelope env = speech_level_envelope(p, have);
    ASSERT_EQ(env.runs().size(), 2u);
    std::vector<float> whole(env.size());
    // Reading by index fills the gap with the loud level, which gives the plain list that the runs
    // stand for.
    for (std::size_t k = 0; k < whole.size(); ++k) whole[k] = env[k];
    const auto apart = find_pauses(env, 0.4);
    const auto together = find_pauses(SpeechEnvelope(whole), 0.4);
    ASSERT_EQ(apart.size(), 2u);
    ASSERT_EQ(together.size(), apart.size());
    for (std::size_t i = 0; i < apart.size(); ++i) {
        // Compared exactly, with no tolerance: searching run by run must give the same spans as
        // searching the whole list.
        EXPECT_EQ(apart[i].start, together[i].start);
        EXPECT_EQ(apart[i].end, together[i].end);
    }
    // The pause begins 1.0 s into the second clip, plus the margin: 10 + 1.0 + 0.12.
    EXPECT_NEAR(apart[1].start, 11.12, 1e-9);
}

}  // namespace
}  // namespace tavelin::app
