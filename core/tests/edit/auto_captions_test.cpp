/*
 * Runs replace_caption_clips on small projects and checks what it leaves behind. The call swaps
 * the project's automatic captions for clips made from the given lines and returns the id of the
 * track that holds them. The cases cover how new lines share time with clips on that track, with
 * captions not marked automatic and with one another, and what a locked captions track prevents.
 * Results are read back through automatic(), or by clip id where an older clip must stay or go.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "edit_fixture.h"
#include "tavelin/core/edit/captions.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

CaptionLine line(double start, double end) {
    CaptionLine l;
    l.start = start;
    l.end = end;
    l.words = {{"hello", start, end}};
    return l;
}

// The pointers lead into p.clips, so they hold only while p lives and its clips stay in place.
// They come in the order of the map, not by time, so a test that needs time order must sort.
std::vector<const CaptionClip*> automatic(const Project& p) {
    std::vector<const CaptionClip*> out;
    for (const auto& entry : p.clips)
        if (const auto* c = entry.second.as<CaptionClip>(); c && c->is_automatic())
            out.push_back(c);
    return out;
}

TEST(ReplaceCaptions, LinesMakeRoomOnlyWhereSomethingLies) {
    // A text clip at 1-3 s on the captions track: the first line trims its start, the second
    // its end; the third meets nothing; the fourth overlaps the third and trims it.
    Project p = four_tracks(false);
    // A call without lines still makes the captions track, which gives the test an id to put the
    // text clip on before any line arrives.
    const std::string id = p.replace_caption_clips({}, Json::object());
    put(p, text("t", id, 1, 2));
    (void)p.replace_caption_clips({line(0, 2), line(2.5, 4), line(5, 6), line(5.5, 7)},
                                  Json::object());
    ASSERT_TRUE(p.clips.contains("t"));
    EXPECT_NEAR(p.clips.at("t").start(), 2.0, 1e-9);
    EXPECT_NEAR(p.clips.at("t").end(), 2.5, 1e-9);
    std::vector<std::pair<double, double>> spans;
    for (const auto* c : automatic(p)) spans.emplace_back(c->start, c->end());
    std::sort(spans.begin(), spans.end());
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_NEAR(spans[0].second, 2.0, 1e-9);
    EXPECT_NEAR(spans[1].first, 2.5, 1e-9);
    EXPECT_NEAR(spans[2].first, 5.0, 1e-9);
    EXPECT_NEAR(spans[2].second, 5.5, 1e-9);
    EXPECT_NEAR(spans[3].first, 5.5, 1e-9);
}

TEST(ReplaceCaptions, MakesTheCaptionsTrackOnceOnTop) {
    Project p = four_tracks(false);
    put(p, caption("old", "T", 0, 1, "auto"));
    put(p, caption("mine", "T", 5, 1, std::nullopt));
    // Only "old" is marked "auto", so it goes even though no line takes its place, while "mine",
    // with no origin, stays.
    const std::string id = p.replace_caption_clips({}, Json::object());
    EXPECT_EQ(p.tracks.front().id, id);
    EXPECT_EQ(p.tracks.front().name, "Captions");
    EXPECT_EQ(p.tracks.front().kind, TrackKind::Text);
    EXPECT_FALSE(p.clips.contains("old"));
    EXPECT_TRUE(p.clips.contains("mine"));
    // The second call finds the track again by itself: same id, and still five tracks, the first
    // four plus one.
    EXPECT_EQ(p.replace_caption_clips({line(1, 2)}, Json::object()), id);
    EXPECT_EQ(p.tracks.size(), 5u);
}

TEST(ReplaceCaptions, LinesKeepOutOfHandMadeCaptions) {
    struct Case {
        double from, to;
        std::optional<std::pair<double, double>> result;
    };
    // The line is 1-3 s in each case. A caption over its end or start shortens it, one over all of
    // it leaves no clip, and one elsewhere changes nothing.
    const Case cases[] = {{2.0, 4.0, std::pair{1.0, 2.0}},
                          {0.5, 1.5, std::pair{1.5, 3.0}},
                          {0.5, 3.5, std::nullopt},
                          {5.0, 6.0, std::pair{1.0, 3.0}}};
    for (const auto& c : cases) {
        Project p = four_tracks(false);
        // The caption lies on T, not on the captions track, so lines must keep clear of hand-made
        // captions on other tracks too.
        put(p, caption("mine", "T", c.from, c.to - c.from, "edited"));
        p.replace_caption_clips({line(1.0, 3.0)}, Json::object());
        const auto made = automatic(p);
        if (!c.result) {
            EXPECT_TRUE(made.empty()) << c.from;
            continue;
        }
        ASSERT_EQ(made.size(), 1u) << c.from;
        EXPECT_NEAR(made[0]->start, c.result->first, 1e-9);
        EXPECT_NEAR(made[0]->end(), c.result->second, 1e-9);
    }
}

TEST(ReplaceCaptions, ClipAndWordFields) {
    Project p = four_tracks(false);
    auto& first = put(p, caption("a", "T", 20, 1, "auto"));
    first.transform.y = 0.3;
    CaptionLine l;
    // At 30 frames a second 1.01 s is frame 30.3, which rounds to frame 30, so the clip starts at
    // 1.0.
    l.start = 1.01;
    l.end = 2.0;
    l.words = {{"early", 0.9, 1.2}, {"late", 1.5, 2.5}, {"bare", 1.6, 1.7}};
    // Two sources for three words: "bare" gets none, and its source fields must stay unset.
    l.sources = {{"vid", 10.9, 11.2}, {"vid", 11.5, 12.5}};
    const Json style = {{"font", "x"}};
    const std::string track = p.replace_caption_clips({l}, style);
    const auto made = automatic(p);
    ASSERT_EQ(made.size(), 1u);
    const CaptionClip& c = *made[0];
    EXPECT_EQ(c.track_id, track);
    EXPECT_DOUBLE_EQ(c.start, 1.0);
    EXPECT_EQ(c.preset, "auto");
    EXPECT_EQ(c.style, style);
    EXPECT_EQ(c.highlight_color, "#ffd400");
    EXPECT_EQ(c.transform, (Transform{0.5, 0.3, 1, 0, 1}));  // y of the removed first caption
    ASSERT_EQ(c.words.size(), 3u);
    // "early" starts before the line and "late" ends after it, so their times are held to the
    // clip, while the source times of "early" stay as given.
    EXPECT_EQ(c.words[0].start, 0);
    EXPECT_DOUBLE_EQ(c.words[1].end, c.duration);
    EXPECT_EQ(c.words[0].asset, "vid");
    EXPECT_EQ(c.words[0].src_start, 10.9);
    EXPECT_EQ(c.words[0].src_end, 11.2);
    EXPECT_TRUE(c.words[0].extra.empty());
    EXPECT_FALSE(c.words[2].asset || c.words[2].src_start || c.words[2].src_end);
    EXPECT_TRUE(c.words[2].extra.empty());
    EXPECT_FALSE(c.link_id || c.keyframes);
}

TEST(ReplaceCaptions, LockedTracksAreNotChanged) {
    Project p = four_tracks(false);
    const std::string track = p.replace_caption_clips({}, Json::object());
    put(p, caption("kept", track, 0, 2, "auto"));
    put(p, caption("other", "T", 4, 1, "auto"));
    p.find_track(track)->locked = true;
    const Project before = p;
    // The line at 5-6 s would meet nothing, so its absence shows that the lock keeps out new clips
    // and does not merely protect old ones.
    EXPECT_EQ(p.replace_caption_clips({line(0.5, 3), line(5, 6)}, Json::object()), track);
    EXPECT_TRUE(p.clips.contains("kept"));
    EXPECT_FALSE(p.clips.contains("other"));  // its own track is not locked
    EXPECT_EQ(p.clips_on_track(track), before.clips_on_track(track));
}

}  // namespace
