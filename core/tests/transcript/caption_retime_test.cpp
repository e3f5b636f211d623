/*
 * Checks how hand-made captions follow their words after the video under them is cut or moved. The
 * helpers build one project whose caption words point at source times in asset "a"; a test edits
 * the media clip, retimes, then looks the caption up again by id. Word times count from the
 * caption's start, while the source times count from the start of the file and tie a word to the
 * transcript. The last test compares two routes, retiming then replacing against a single rebuild,
 * on copies of one project.
 */
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/captions.h"
#include "tavelin/core/transcript/timeline_words.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// Start and end are relative to the caption and src_start to the file. The source span gets the
// word's own length: 0.5 to 0.9 with src_start 2.5 gives src_end 2.9.
CaptionWord linked(std::string text, double start, double end, double src_start) {
    CaptionWord w;
    w.text = std::move(text);
    w.start = start;
    w.end = end;
    w.asset = "a";
    w.src_start = src_start;
    w.src_end = src_start + (end - start);
    return w;
}

// Words at 2.0, 2.5, 3.0 (each 0.4 s) in the file; one kept caption over them at 2.0.
Project captioned(std::optional<std::string> origin = "user") {
    Project p = blank_project();
    add_track(p, "v", TrackKind::Video);
    add_track(p, "t", TrackKind::Text);
    add_asset(p, "a", AssetKind::Video, 60);
    Json words = Json::array();
    for (double s : {2.0, 2.5, 3.0})
        words.push_back({{"text", "w"}, {"start", s}, {"end", s + 0.4}});
    // The transcript's times must equal the src_start values given to the caption's words below,
    // or a word finds no match and counts as cut.
    p.transcripts["a"] = Json{{"words", words}};
    put(p, media("m", "v", 0, 10, "a"));
    CaptionClip c = caption("cap", "t", 2.0, 1.4, std::move(origin));
    c.words = {linked("one", 0.0, 0.4, 2.0), linked("two", 0.5, 0.9, 2.5),
               linked("three", 1.0, 1.4, 3.0)};
    put(p, c);
    return p;
}

// Cuts from the front without moving the clip's start on the timeline, so what is left plays
// earlier by the amount cut.
void trim_front(Project& p, double by) {
    auto& m = *p.clips.at("m").as<MediaClip>();
    m.source_in += by;
    m.duration -= by;
}

// Returns null once the caption is removed. The pointer leads into the project, so the tests ask
// again after each retime instead of keeping one.
const CaptionClip* cap(const Project& p) {
    auto it = p.clips.find("cap");
    return it == p.clips.end() ? nullptr : it->second.as<CaptionClip>();
}

TEST(CaptionRetime, FollowsWordsMovedByACut) {
    Project p = captioned();
    trim_front(p, 1.5);
    p.retime_caption_clips();
    ASSERT_TRUE(cap(p));
    // The clip still begins at 0 but shows the file from 1.5, so the word at 2.0 now plays at 0.5.
    // The word times inside the caption stay the same because all three words moved together.
    EXPECT_DOUBLE_EQ(cap(p)->start, 0.5);
    EXPECT_NEAR(cap(p)->duration, 1.4, 1e-9);
    EXPECT_NEAR(cap(p)->words[1].start, 0.5, 1e-9);
    EXPECT_EQ(cap(p)->words[1].text, "two");
    ASSERT_TRUE(cap(p)->words[1].src_end);
    EXPECT_DOUBLE_EQ(*cap(p)->words[1].src_end, 2.9);
}

TEST(CaptionRetime, LostWordsTakeTheOldLeadBeforeTheFirstFoundOne) {
    Project p = captioned();
    trim_front(p, 2.95);                  // "one" and "two" are gone
    // The clip shows the file from 2.95, so source time 3.0 comes 0.05 s after its start: 4.95 +
    // 0.05 = 5.0.
    p.clips.at("m").base().start = 4.95;  // "three" now plays at 5.0
    p.retime_caption_clips();
    ASSERT_TRUE(cap(p));
    // The old lead before "three" was 1 s: the two lost words share 4.0 .. 5.0.
    EXPECT_NEAR(cap(p)->start, 4.0, 1e-9);
    EXPECT_NEAR(cap(p)->duration, 1.4, 1e-9);
    EXPECT_NEAR(cap(p)->words[0].end, 0.5, 1e-9);
    EXPECT_NEAR(cap(p)->words[1].start, 0.5, 1e-9);
    EXPECT_NEAR(cap(p)->words[2].start, 1.0, 1e-9);
}

TEST(CaptionRetime, ACutMiddleWordTakesTheGapBetweenItsNeighbours) {
    Project p = captioned();
    // Cut 2.45 .. 2.95 of the file out of the clip: "two" is gone, "three" moves up 0.5 s.
    auto& m = *p.clips.at("m").as<MediaClip>();
    m.duration = 2.45;
    MediaClip rest = media("m2", "v", 2.45, 5, "a");
    rest.source_in = 2.95;
    put(p, rest);
    p.retime_caption_clips();
    ASSERT_TRUE(cap(p));
    // "one" ends at 0.4 and "three" now begins at 0.5, so "two" is squeezed into the 0.1 s between
    // them rather than dropped.
    EXPECT_NEAR(cap(p)->words[1].start, 0.4, 1e-9);
    EXPECT_NEAR(cap(p)->words[1].end, 0.5, 1e-9);
    EXPECT_NEAR(cap(p)->words[2].start, 0.5, 1e-9);
}

TEST(CaptionRetime, ClipsWithoutLinksOrAutomaticStayAndFullyCutGo) {
    Project hand = captioned();
    for (auto& w : hand.clips.at("cap").as<CaptionClip>()->words) {
        // All three link fields are cleared, which leaves the retiming nothing to look up.
        w.asset.reset();
        w.src_start.reset();
        w.src_end.reset();
    }
    // A copy by value, since a reference would show the clip after retiming and the comparison
    // would always hold.
    const auto before = *cap(hand);
    trim_front(hand, 1.5);
    hand.retime_caption_clips();
    EXPECT_EQ(*cap(hand), before);

    Project automatic = captioned("auto");
    trim_front(automatic, 1.5);
    automatic.retime_caption_clips();
    // Its words now play from 0.5, yet an automatic caption keeps its start of 2.0.
    EXPECT_EQ(cap(automatic)->start, 2.0);

    // A caption with no origin at all is treated as hand-made. The clip now begins at 5 in the
    // file, past the last word's end at 3.4, so no word is left to hold the caption.
    Project gone = captioned(std::nullopt);
    trim_front(gone, 5);
    gone.retime_caption_clips();
    EXPECT_FALSE(cap(gone));
}

TEST(CaptionRetime, AWordHeardTwiceFollowsItsEarlierPlace) {
    Project p = captioned();
    add_track(p, "v2", TrackKind::Video);
    MediaClip copy = media("m2", "v2", 30, 10, "a");
    put(p, copy);
    // Source time 2.0 now plays at 52 in "m" and at 32 in "m2". The earlier time wins even though
    // "m" comes first by id.
    p.clips.at("m").base().start = 50;
    p.retime_caption_clips();
    ASSERT_TRUE(cap(p));
    EXPECT_NEAR(cap(p)->start, 32.0, 1e-9);
}

TEST(CaptionRetime, SourceMatchesWithinAMillisecond) {
    for (auto [offset, kept] : {std::pair{0.0005, true}, std::pair{0.002, false}}) {
        Project p = captioned();
        auto& words = p.clips.at("cap").as<CaptionClip>()->words;
        words = {linked("one", 0.0, 0.4, 2.0 + offset)};
        p.clips.at("cap").base().duration = 0.4;
        trim_front(p, 1.0);
        p.retime_caption_clips();
        EXPECT_EQ(cap(p) != nullptr, kept) << offset;
        if (kept) {
            // The start comes from the transcript's word at 2.0, not from the caption's 2.0005,
            // which would give 1.0005 and miss the tolerance.
            EXPECT_NEAR(cap(p)->start, 1.0, 1e-9);
        }
    }
}

// A rebuild retimes the hand-made captions in the walk that finds the ones to replace; the
// project comes out as retiming first and then replacing leave it. The first caption in id
// order is a hand-made one whose words were all cut: it goes, so the height comes from the
// next, and the new line keeps out of the retimed caption's way.
TEST(CaptionRetime, ARebuildRetimesInItsOwnWalkAsRetimingFirstWould) {
    Project p = captioned();
    for (auto& t : p.tracks)
        if (t.id == "t") t.name = "Captions";
    CaptionClip gone = caption("aa-gone", "t", 0.2, 0.4, "user");
    gone.words = {linked("zero", 0.0, 0.3, 0.2)};
    gone.transform.y = 0.2;
    put(p, gone);
    CaptionClip old = caption("b-auto", "t", 6.0, 1.0, "auto");
    old.transform.y = 0.6;
    put(p, old);
    put(p, caption("c-auto", "t", 8.0, 1.0, "auto"));
    trim_front(p, 1.5);
    // Taken after the trim, because both routes need the words where they play now.
    const auto words = timeline_words_preferring_audible(p);
    CaptionLine line;
    line.words = {{"late", 2.2, 2.6}};
    line.sources = {{"a", 2.4, 2.9}};
    line.start = 2.2;
    line.end = 2.6;
    const std::vector<CaptionLine> lines{line};
    const Json style = Json{{"font", "Inter"}};

    Project first = p;
    const auto spans = retime_caption_clips(first, words);
    first.replace_caption_clips(lines, style);

    Project walked = p;
    // The constructor already does the retiming: the hand-made spans can be read before replace is
    // called.
    CaptionRebuild rebuild(walked, words);
    // Only "cap" counts: "aa-gone" lost its word, and the two automatic captions are not
    // hand-made.
    EXPECT_EQ(rebuild.hand_made().size(), 1u);
    ASSERT_EQ(rebuild.hand_made().size(), spans.size());
    EXPECT_EQ(rebuild.hand_made()[0].start, spans[0].start);
    EXPECT_EQ(rebuild.hand_made()[0].end, spans[0].end);
    EXPECT_EQ(rebuild.replace(lines, style), "t");

    // New captions get new ids: the clips are compared by what they hold.
    auto by_content = [](const Project& q) {
        std::vector<CaptionClip> out;
        for (const auto& [id, clip] : q.clips)
            if (const auto* c = clip.as<CaptionClip>()) {
                out.push_back(*c);
                // Clears the id in the copy only, so the project stays whole. Hand-made captions
                // keep theirs, which must match on both routes.
                if (c->is_automatic()) out.back().id.clear();
            }
        // The clips come in id order, and new ids may differ between the routes, so the order is
        // fixed by start time before comparing.
        std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) {
            return x.start < y.start;
        });
        return out;
    };
    EXPECT_EQ(by_content(walked), by_content(first));
    EXPECT_EQ(walked.tracks, first.tracks);
    ASSERT_FALSE(walked.clips.contains("aa-gone"));
    const auto made = by_content(walked);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].id, "cap");
    // With "aa-gone" and its 0.2 out, "b-auto" is the first caption by id, and its height of 0.6
    // passes to the new one.
    EXPECT_DOUBLE_EQ(made[1].transform.y, 0.6);
    EXPECT_GE(made[1].start, made[0].start + made[0].duration - 1e-9);
}

}  // namespace
