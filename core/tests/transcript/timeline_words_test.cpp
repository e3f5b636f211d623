/*
 * Checks where stored transcript words land on the timeline when clips play their asset, and how
 * bleeps follow those words after an edit. The word cases mostly put clips over a known transcript
 * and compare the listed words with times worked out by hand. The bleep cases copy a project, edit
 * the copy and hand both to resync_bleeps_to_words, which changes the second one in place. The
 * copy must be taken before the edit, because the first project is what tells where the words used
 * to be.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "edit/edit_fixture.h"
#include "tavelin/core/transcript/timeline_words.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

Json transcript(std::vector<std::tuple<std::string, double, double>> words) {
    Json list = Json::array();
    for (const auto& [text, s, e] : words)
        list.push_back({{"text", text}, {"start", s}, {"end", e}});
    return Json{{"words", list}};
}

// Holds no clip, so it lists no words until a test puts one in. "four" stands well apart from the
// rest: a clip playing the first 5 s of the file lists exactly three words.
Project speech_project() {
    Project p = blank_project();
    add_track(p, "v", TrackKind::Video);
    add_asset(p, "a", AssetKind::Video, 60);
    p.transcripts["a"] = transcript(
        {{"one", 1.0, 1.5}, {"two", 2.2, 2.8}, {"three", 4.0, 4.5}, {"four", 10.0, 11.0}});
    return p;
}

TEST(TimelineWords, PlacesWordsThroughSpeedAndTrim) {
    Project p = speech_project();
    // The clip plays 8-16 s of the file within 4 s of timeline, so only "four" falls inside it. It
    // starts at 5 + (10 - 8) / 2 = 6.0 and ends at 5 + (11 - 8) / 2 = 6.5.
    MediaClip m = media("c", "v", 5, 4, "a");
    m.source_in = 8;
    m.speed = 2;
    put(p, m);
    const auto words = timeline_words(p, false);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "four");
    EXPECT_DOUBLE_EQ(words[0].start, 6.0);
    EXPECT_DOUBLE_EQ(words[0].end, 6.5);
    EXPECT_EQ(words[0].clip_id, "c");
    EXPECT_EQ(words[0].asset_id, "a");
    // The source time stays in seconds of the file, untouched by speed and trim.
    EXPECT_EQ(words[0].src_start, 10.0);
}

// The share of a word that is left can't decide alone. "short" keeps 40% and is dropped, while
// EachClipFindsItsWordsWhateverTheStoredOrder lists a word that keeps 0.1 s of 0.3 s.
TEST(TimelineWords, KeepsEnoughOfAWordOnly) {
    Project p = blank_project();
    add_track(p, "v", TrackKind::Video);
    add_asset(p, "a", AssetKind::Video, 60);
    p.transcripts["a"] = transcript({{"long", 0.85, 1.25}, {"short", 2.96, 3.06}});
    MediaClip m = media("c", "v", 0, 2, "a");
    m.source_in = 1.0;  // cuts 0.15 s off "long"; "short" keeps 0.04 s
    put(p, m);
    const auto words = timeline_words(p, true);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "long");
    // Unclamped, the word would start at 0.85 - 1.0 = -0.15, before its clip. The source start
    // still names the whole word, so it can be matched to the transcript.
    EXPECT_EQ(words[0].start, 0.0);
    EXPECT_EQ(words[0].src_start, 0.85);
}

TEST(TimelineWords, AudibilityReversedAndFrozenClips) {
    Project p = speech_project();
    add_track(p, "muted", TrackKind::Video);
    p.tracks.back().muted = true;
    put(p, media("c", "muted", 0, 5, "a"));
    // Passing false leaves out words on muted tracks and passing true takes them in. The
    // preferring form falls back to the full list here, since nothing is audible.
    EXPECT_TRUE(timeline_words(p, false).empty());
    EXPECT_EQ(timeline_words(p, true).size(), 3u);
    EXPECT_EQ(timeline_words_preferring_audible(p).size(), 3u);

    // 0 reverses the clip, 1 freezes it with a real boolean, 2 stores a text under the same key.
    // The first two list no words; the text doesn't count as a freeze, so the three words stay.
    for (auto change : {0, 1, 2}) {
        Project q = speech_project();
        MediaClip m = media("c", "v", 0, 5, "a");
        Clip c(m);
        if (change == 0) c.as<MediaClip>()->reversed = true;
        if (change == 1) (void)c.set_extra("freeze", Json(true));
        if (change == 2) (void)c.set_extra("freeze", Json("yes"));
        q.clips["c"] = c;
        EXPECT_EQ(timeline_words(q, true).size(), change == 2 ? 3u : 0u) << change;
    }
}

TEST(TimelineWords, EchoesOfOverlappingCopiesAndParagraphs) {
    Project p = speech_project();
    add_track(p, "v2", TrackKind::Video);
    put(p, media("c1", "v", 0, 5, "a"));
    // Both clips play the same words 0.01 s apart, so the second copy is taken for an echo and
    // dropped. At 0.06 s apart, below, both copies count and the list doubles to six.
    put(p, media("c2", "v2", 0.01, 5, "a"));
    EXPECT_EQ(timeline_words(p, true).size(), 3u);
    p.clips.at("c2").base().start = 0.06;
    const auto twice = timeline_words(p, true);
    ASSERT_EQ(twice.size(), 6u);
    EXPECT_EQ(twice[0].clip_id, "c1");
    // This project has a transcript but no clip, so an empty word list must give no paragraphs
    // rather than one empty paragraph.
    const auto paragraphs = words_into_paragraphs(timeline_words(speech_project(), true));
    EXPECT_TRUE(paragraphs.empty());
    // The pause before "b" is 2.1 - 1 = 1.1 s and keeps the paragraph going; the one before "c" is
    // 4.3 - 3 = 1.3 s and starts a new one. The result holds indices into the list, not words.
    const std::vector<TimelineWord> ws = {
        {"a", 0, 1, {}, {}}, {"b", 2.1, 3, {}, {}}, {"c", 4.3, 5, {}, {}}};
    EXPECT_EQ(words_into_paragraphs(ws), (std::vector<std::vector<std::size_t>>{{0, 1}, {2}}));
}

TEST(TimelineWords, AWordSplitAcrossTwoClipsEndToEndIsHeardOnce) {
    // "four" is stored at 10-11 s; the clip is cut at 10.5 s of its source.
    struct Case {
        const char* what;
        double right_start;  // timeline start of the second piece
        const char* right_asset;
        std::size_t fours;
    };
    const Case cases[] = {
        {"end to end", 5.5, "a", 1},
        {"a gap between the pieces", 6.0, "a", 2},
        {"another asset's word of the same text", 5.5, "b", 2},
    };
    for (const auto& c : cases) {
        Project p = speech_project();
        add_asset(p, "b", AssetKind::Video, 60);
        p.transcripts["b"] = transcript({{"four", 10.0, 11.0}});
        MediaClip left = media("c1", "v", 0, 5.5, "a");
        left.source_in = 5.0;  // plays 5-10.5 s of the source
        // The second piece has the lower id, "c0", so a merge that simply kept the word of the
        // lowest id would name the wrong clip below.
        MediaClip right = media("c0", "v", c.right_start, 3, c.right_asset);
        right.source_in = 10.5;
        put(p, left);
        put(p, right);
        const auto words = timeline_words(p, true);
        std::vector<TimelineWord> fours;
        for (const auto& w : words)
            if (w.text == "four") fours.push_back(w);
        ASSERT_EQ(fours.size(), c.fours) << c.what;
        // The left piece plays "four" at 5.0-5.5 and the right one at 5.5-6.0. The joined word
        // takes its clip and source start from the piece that comes first in time and reaches to
        // the end of the second.
        if (c.fours == 1) {
            EXPECT_EQ(fours[0].clip_id, "c1");
            EXPECT_DOUBLE_EQ(fours[0].start, 5.0);
            EXPECT_DOUBLE_EQ(fours[0].end, 6.0);
            EXPECT_EQ(fours[0].src_start, 10.0);
            EXPECT_EQ(timeline_words_preferring_audible(p).size(), words.size());
        }
    }
}

TEST(TimelineWords, EachClipFindsItsWordsWhateverTheStoredOrder) {
    // "long" covers most of the file, so a clip deep inside it must still list it; the same
    // words stored out of order must give the same list.
    const std::vector<std::tuple<std::string, double, double>> stored = {
        {"long", 0.0, 10.0}, {"a", 1.0, 1.3}, {"b", 5.5, 5.8}, {"c", 6.9, 7.2}, {"d", 8.0, 8.3}};
    // The swaps give the order c, d, b, long, a, so neither the starts nor the ends rise through
    // the list.
    auto shuffled = stored;
    std::swap(shuffled[0], shuffled[3]);
    std::swap(shuffled[1], shuffled[4]);
    for (const auto& words : {stored, shuffled}) {
        Project p = blank_project();
        add_track(p, "v", TrackKind::Video);
        add_asset(p, "a", AssetKind::Video, 60);
        p.transcripts["a"] = transcript(words);
        // Plays 5-7 s of the file. "long" began earlier and is clamped to 0.0, "b" lands at 0.5
        // and "c" at 1.9, while "d" at 8.0 is out of reach.
        MediaClip deep = media("c1", "v", 0, 2, "a");
        deep.source_in = 5.0;
        put(p, deep);
        put(p, media("c2", "v", 20, 1.2, "a"));
        std::vector<std::pair<std::string, double>> got;
        for (const auto& w : timeline_words(p, true)) got.emplace_back(w.text, w.start);
        const std::vector<std::pair<std::string, double>> want = {
            {"long", 0.0}, {"b", 0.5}, {"c", 1.9}, {"long", 20.0}, {"a", 21.0}};
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].first, want[i].first) << i;
            EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << i;
        }
    }
}

// Clips whose ids are out of time order (a nudge, a split's new half) give the list a stable
// sort by start gives, also where one clip's words meet or run into another's.
TEST(TimelineWords, ClipsOutOfIdOrderListTheirWordsByStart) {
    struct Place {
        const char* id;
        const char* asset;
        double start;
    };
    struct Case {
        const char* name;
        std::vector<Place> clips;
    };
    // "a" says x at 1.0 and y at 2.0 of a 3 s clip, "b" says p at 0.0 and q at 1.0.
    const Case cases[] = {
        {"apart", {{"k1", "a", 10}, {"k2", "b", 0}, {"k3", "a", 4}}},
        // One clip's first word starts where the other's last does: the lower id goes first.
        {"meeting at a word", {{"k1", "b", 2}, {"k2", "a", 0}}},
        {"meeting the other way", {{"k2", "b", 2}, {"k1", "a", 0}}},
        {"running into each other", {{"k1", "a", 0.5}, {"k2", "b", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = blank_project();
        add_track(p, "v", TrackKind::Video);
        add_track(p, "w", TrackKind::Video);
        add_asset(p, "a", AssetKind::Video, 60);
        add_asset(p, "b", AssetKind::Video, 60);
        p.transcripts["a"] = transcript({{"x", 1.0, 1.3}, {"y", 2.0, 2.3}});
        p.transcripts["b"] = transcript({{"p", 0.0, 0.3}, {"q", 1.0, 1.3}});
        std::vector<TimelineWord> want;
        for (const auto& clip : c.clips) {
            // Two words are added per clip, so the size here is 0, 2, 4 and the clips go to "v",
            // "w", "v". Neighbours in the list thus sit on different tracks and may overlap in
            // time.
            put(p, media(clip.id, want.size() % 4 ? "w" : "v", clip.start, 3, clip.asset));
            const double offset = std::string(clip.asset) == "a" ? 1.0 : 0.0;
            for (double at : {offset, offset + 1.0})
                want.push_back({"", clip.start + at, 0, clip.id, {}});
        }
        // Two sorts build the expected list: first by clip id and by start within a clip, then a
        // stable sort by start alone. Words with equal starts therefore keep id order. In "meeting
        // at a word" both clips have a word at 2.0, and k1 comes before k2.
        std::sort(want.begin(), want.end(), [](const TimelineWord& x, const TimelineWord& y) {
            return x.clip_id < y.clip_id || (x.clip_id == y.clip_id && x.start < y.start);
        });
        std::stable_sort(want.begin(), want.end(), [](const TimelineWord& x, const TimelineWord& y) {
            return x.start < y.start;
        });
        const auto got = timeline_words(p, true);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].clip_id, want[i].clip_id) << i;
            EXPECT_DOUBLE_EQ(got[i].start, want[i].start) << i;
        }
    }
}

TEST(TimelineWords, ListsOfAnEditMatchTheOnesMadeApart) {
    Project before = speech_project();
    add_track(before, "muted", TrackKind::Video);
    before.tracks.back().muted = true;
    // Plays only "one" and "two", audibly. The muted clip plays all four words, so the audible
    // list and the full list differ, which the EXPECT_NE below relies on.
    put(before, media("c", "v", 0, 3, "a"));
    put(before, media("quiet", "muted", 20, 15, "a"));
    Project after = before;
    after.clips.at("c").base().start = 1.0;
    const auto lists = edit_word_lists(before, after);
    EXPECT_TRUE(lists.same_transcripts);
    // The pair of lists must equal what separate calls give for each project, so sharing work
    // between the two sides can't change a result.
    for (const auto* p : {&before, &after}) {
        const auto& l = p == &before ? lists.before : lists.after;
        EXPECT_EQ(l.preferring_audible(), timeline_words_preferring_audible(*p));
        EXPECT_EQ(l.all, timeline_words(*p, true));
    }
    EXPECT_NE(lists.before.preferring_audible(), lists.before.all);

    // A changed transcript is read for itself, not taken from the project before.
    after.transcripts["a"] = transcript({{"new", 1.0, 1.5}});
    const auto changed = edit_word_lists(before, after);
    EXPECT_FALSE(changed.same_transcripts);
    EXPECT_EQ(changed.after.all, timeline_words(after, true));
    // Nothing audible: every word is preferred.
    after.tracks[0].muted = true;
    EXPECT_EQ(timeline_word_lists(after).preferring_audible(), timeline_words(after, true));
}

TEST(AnchorWordSpan, TakesWordsOfTheAssetWithinTheSpanOnly) {
    // Makes a word 0.5 s long on the timeline, whatever its source times s0 and s1 are.
    auto w = [](std::string asset, double start, double s0, double s1) {
        return TimelineWord{"w", start, start + 0.5, "c", std::move(asset), s0, s1};
    };
    // The last word ends before it starts: it still lies within [4.5, 5.5] by both tests.
    const std::vector<TimelineWord> words = {w("a", 1, 4.5, 4.9), w("b", 2, 4.6, 4.8),
                                             w("a", 3, 5.2, 5.6), w("a", 7, 6.0, 4.0),
                                             w("a", 0.5, 4.4995, 5.0)};
    // The span runs from the smallest timeline start to the largest end, not from the first to the
    // last match: 0.5 comes from the last word and 7 + 0.5 = 7.5 from the one before it. The
    // source start 4.4995 still fits the bound 4.5, so the match allows a small tolerance.
    const auto span = anchor_word_span(words, "a", 4.5, 5.5);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->first, 0.5);
    EXPECT_EQ(span->second, 7.5);
    EXPECT_FALSE(anchor_word_span(words, "a", 8, 9));
    EXPECT_FALSE(anchor_word_span(words, "z", 4.5, 5.5));
    // Comparisons with NaN are false, so no word fits and the result is empty.
    EXPECT_FALSE(anchor_word_span(words, "a", std::nan(""), 5.5));
}

TEST(SpeechSources, SoundIsSpeechOnlyWithoutOtherSpeech) {
    Project p = blank_project();
    add_asset(p, "song", AssetKind::Audio, 60);
    EXPECT_TRUE(p.is_speech_source("song"));  // a sound-only podcast
    add_asset(p, "vid", AssetKind::Video, 60);
    // Adding a video asset is enough to make the song count as music.
    EXPECT_FALSE(p.is_speech_source("song"));
    // Beside a video, a sound asset still counts as speech when its name begins with "Voiceover",
    // capital included, or when it has a transcript of its own, as "song" gets below.
    add_asset(p, "vo", AssetKind::Audio, 60, true, "Voiceover 1");
    add_asset(p, "lower", AssetKind::Audio, 60, true, "voiceover 2");
    EXPECT_TRUE(p.is_speech_source("vo"));
    EXPECT_FALSE(p.is_speech_source("lower"));
    p.transcripts["song"] = transcript({{"la", 1, 2}});
    EXPECT_TRUE(p.is_speech_source("song"));
}

// Start and end are timeline times, while s0 and s1 are the source span of the words the bleep
// covers. That span ties it to the words; a bleep with no asset is detached and stays where it is.
BleepClip anchored(std::string id, double start, double end, double s0, double s1) {
    BleepClip b;
    b.id = std::move(id);
    b.track_id = "b";
    b.start = start;
    b.duration = end - start;
    b.asset = "a";
    b.src_start = s0;
    b.src_end = s1;
    return b;
}

// Words "one" 1-1.5, "two" 2.2-2.8, "three" 4-4.5 on a clip playing the file from 0.
Project bleeped(double bleep_start, double bleep_end) {
    // The clip starts at 0 at normal speed, so source and timeline times agree. A bleep at 2.2-4.5
    // sits exactly on "two" and "three", and other values stand for a bleep that was dragged.
    Project p = speech_project();
    add_track(p, "b", TrackKind::Text);
    put(p, media("c", "v", 0, 10, "a"));
    put(p, anchored("bl", bleep_start, bleep_end, 2.2, 4.5));
    return p;
}

// Returns null once the bleep has been removed. The pointer leads into the project's own clips, so
// it is good only while that project and its clip stay in place.
const BleepClip* bleep_of(const Project& p) {
    auto it = p.clips.find("bl");
    return it == p.clips.end() ? nullptr : it->second.as<BleepClip>();
}

TEST(BleepResync, FollowsItsWordsThroughACut) {
    const Project before = bleeped(2.2, 4.5);
    Project after = before;
    auto& m = *after.clips.at("c").as<MediaClip>();
    m.source_in = 1.6;  // cuts 1.6 s before the words
    m.duration = 8.4;
    resync_bleeps_to_words(before, after);
    const auto* b = bleep_of(after);
    ASSERT_TRUE(b);
    // The words move from 2.2 and 4.5 to 0.6 and 2.9. The expected times are rounded to whole
    // frames at 30 per second, here frames 18 and 87.
    EXPECT_NEAR(b->start, std::round(0.6 * 30) / 30, 1e-12);
    EXPECT_NEAR(b->end(), std::round(2.9 * 30) / 30, 1e-12);
    EXPECT_EQ(b->asset, "a");
}

TEST(BleepResync, CasesOfSittingDetachingAndRemoval) {
    struct Case {
        const char* what;
        double bleep_start;  // before the edit; the bleep ends 2.3 s later
        double source_in;    // the edit: the clip's new source in (its start stays 0)
        enum { Moved, Detached, Removed } outcome;
    };
    // The distance between the bleep and its words before the edit decides: 0.05 s still counts as
    // sitting on them, 0.1 s doesn't. With a source in of 5.0 neither covered word plays any more,
    // so there is nothing left to bleep.
    const Case cases[] = {
        {"dragged 0.05 s still follows", 2.25, 1.0, Case::Moved},
        {"dragged 0.1 s is detached", 2.3, 1.0, Case::Detached},
        {"its words cut away", 2.2, 5.0, Case::Removed},
    };
    for (const auto& c : cases) {
        const Project before = bleeped(c.bleep_start, c.bleep_start + 2.3);
        Project after = before;
        after.clips.at("c").as<MediaClip>()->source_in = c.source_in;
        resync_bleeps_to_words(before, after);
        const auto* b = bleep_of(after);
        switch (c.outcome) {
            case Case::Moved:
                ASSERT_TRUE(b) << c.what;
                // The words now start at 2.2 - 1.0 = 1.2. The bleep lands on them exactly, so the
                // 0.05 s of drag is not carried over.
                EXPECT_NEAR(b->start, 1.2, 1e-9) << c.what;
                break;
            case Case::Detached:
                ASSERT_TRUE(b) << c.what;
                EXPECT_FALSE(b->asset) << c.what;
                EXPECT_EQ(b->start, c.bleep_start) << c.what;
                break;
            case Case::Removed:
                EXPECT_FALSE(b) << c.what;
                break;
        }
    }
}

TEST(BleepResync, NoWordChangeLeavesEvenADraggedBleep) {
    const Project before = bleeped(2.2, 4.5);
    Project after = before;
    after.clips.at("bl").base().start = 6.0;  // dragged off, with a change that moves no word
    resync_bleeps_to_words(before, after);
    EXPECT_EQ(bleep_of(after)->asset, "a");
    // The next edit that moves words detaches it where it was put.
    Project later = after;
    later.clips.at("c").as<MediaClip>()->source_in = 1.0;
    // The project with the dragged bleep is now the earlier one. There the bleep is 6.0 - 2.2 =
    // 3.8 s from its words, so it loses its asset and keeps its place.
    resync_bleeps_to_words(after, later);
    EXPECT_FALSE(bleep_of(later)->asset);
    EXPECT_EQ(bleep_of(later)->start, 6.0);
}

TEST(BleepResync, ReversingRemovesMutingKeepsAndNewBleepsStay) {
    const Project before = bleeped(2.2, 4.5);
    Project reversed = before;
    reversed.clips.at("c").as<MediaClip>()->reversed = true;
    resync_bleeps_to_words(before, reversed);
    // A reversed clip lists no words, so the bleep goes just as if they had been cut away.
    EXPECT_FALSE(bleep_of(reversed));

    Project muted = before;
    muted.clips.at("c").as<MediaClip>()->audio_muted = true;
    // Muting the clip's sound doesn't take its words out of the matching, so the bleep still
    // follows them to 2.2 - 0.5 = 1.7.
    muted.clips.at("c").as<MediaClip>()->source_in = 0.5;
    resync_bleeps_to_words(before, muted);
    ASSERT_TRUE(bleep_of(muted));
    EXPECT_NEAR(bleep_of(muted)->start, 1.7, 1e-9);

    Project fresh = speech_project();
    add_track(fresh, "b", TrackKind::Text);
    put(fresh, media("c", "v", 0, 10, "a"));
    Project added = fresh;
    added.clips.at("c").as<MediaClip>()->source_in = 1.0;
    // The earlier project has no bleep with this id, so there is no old position to compare. It
    // stays at 7.0 although its words now start at 1.2.
    put(added, anchored("bl", 7, 8, 2.2, 4.5));
    resync_bleeps_to_words(fresh, added);
    EXPECT_EQ(bleep_of(added)->start, 7.0);
}

TEST(BleepResync, SlowingStretchesAndDurationKeepsAFrame) {
    const Project before = bleeped(2.2, 4.5);
    Project slow = before;
    auto& m = *slow.clips.at("c").as<MediaClip>();
    // Half speed over 20 s still plays the same 10 s of the file, so the words spread to 2.2 / 0.5
    // = 4.4 and 4.5 / 0.5 = 9.0 and the bleep grows with them.
    m.speed = 0.5;
    m.duration = 20;
    resync_bleeps_to_words(before, slow);
    EXPECT_NEAR(bleep_of(slow)->start, 4.4, 1e-9);
    EXPECT_NEAR(bleep_of(slow)->end(), 9.0, 1e-9);

    Project tiny = speech_project();
    add_track(tiny, "b", TrackKind::Text);
    // The word lasts 0.01 s, less than a frame at 30 per second. Rounding both ends to frames
    // could leave the bleep no length, so one frame is the least it keeps.
    tiny.transcripts["a"] = transcript({{"x", 2.0, 2.01}});
    put(tiny, media("c", "v", 0, 10, "a"));
    put(tiny, anchored("bl", 2.0, 2.01, 2.0, 2.01));
    Project moved = tiny;
    moved.clips.at("c").base().start = 1.0;
    resync_bleeps_to_words(tiny, moved);
    EXPECT_NEAR(bleep_of(moved)->duration, 1.0 / 30, 1e-12);
}

}  // namespace
