#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "tavelin/core/transcript/timeline_words.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

CaptionWord linked(std::string text, double start, double end, double src_start) {
    CaptionWord w;
    w.text = std::move(text);
    w.start = start;
    w.end = end;
    w.extra.put("asset", Json("a"));
    w.extra.put("srcStart", Json(src_start));
    w.extra.put("srcEnd", Json(src_start + (end - start)));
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
    p.transcripts["a"] = Json{{"words", words}};
    put(p, media("m", "v", 0, 10, "a"));
    CaptionClip c = caption("cap", "t", 2.0, 1.4, std::move(origin));
    c.words = {linked("one", 0.0, 0.4, 2.0), linked("two", 0.5, 0.9, 2.5),
               linked("three", 1.0, 1.4, 3.0)};
    put(p, c);
    return p;
}

void trim_front(Project& p, double by) {
    auto& m = *p.clips.at("m").as<MediaClip>();
    m.source_in += by;
    m.duration -= by;
}

const CaptionClip* cap(const Project& p) {
    auto it = p.clips.find("cap");
    return it == p.clips.end() ? nullptr : it->second.as<CaptionClip>();
}

TEST(CaptionRetime, FollowsWordsMovedByACut) {
    Project p = captioned();
    trim_front(p, 1.5);
    p.retime_caption_clips();
    ASSERT_TRUE(cap(p));
    EXPECT_DOUBLE_EQ(cap(p)->start, 0.5);
    EXPECT_NEAR(cap(p)->duration, 1.4, 1e-9);
    EXPECT_NEAR(cap(p)->words[1].start, 0.5, 1e-9);
    EXPECT_EQ(cap(p)->words[1].text, "two");
    EXPECT_TRUE(cap(p)->words[1].extra.contains("srcEnd"));
}

TEST(CaptionRetime, LostWordsTakeTheOldLeadBeforeTheFirstFoundOne) {
    Project p = captioned();
    trim_front(p, 2.95);                  // "one" and "two" are gone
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
    EXPECT_NEAR(cap(p)->words[1].start, 0.4, 1e-9);
    EXPECT_NEAR(cap(p)->words[1].end, 0.5, 1e-9);
    EXPECT_NEAR(cap(p)->words[2].start, 0.5, 1e-9);
}

TEST(CaptionRetime, ClipsWithoutLinksOrAutomaticStayAndFullyCutGo) {
    Project hand = captioned();
    for (auto& w : hand.clips.at("cap").as<CaptionClip>()->words) w.extra = {};
    const auto before = *cap(hand);
    trim_front(hand, 1.5);
    hand.retime_caption_clips();
    EXPECT_EQ(*cap(hand), before);

    Project automatic = captioned("auto");
    trim_front(automatic, 1.5);
    automatic.retime_caption_clips();
    EXPECT_EQ(cap(automatic)->start, 2.0);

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
        if (kept) EXPECT_NEAR(cap(p)->start, 1.0, 1e-9);
    }
}

}  // namespace
