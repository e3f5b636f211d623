/*
 * Checks bleeps, clips that cover part of the sound, from placing them to their effect on the mix
 * and on captions. Each test builds a small project with one media clip, adds bleeps either
 * through the project's own methods or directly with put(), and looks at the resulting spans.
 * Adding through the project snaps, merges and picks a sound, while put() stores a clip as given,
 * which is how the tests set up exact overlaps and gaps.
 */
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "tavelin/core/transcript/bleep_mask.h"
#include "tavelin/core/transcript/words.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

BleepClip bleep(std::string id, double start, double duration, std::string mute = "main") {
    BleepClip b;
    b.id = std::move(id);
    b.track_id = "b";
    b.start = start;
    b.duration = duration;
    b.mute = std::move(mute);
    return b;
}

Project with_timeline(double length = 10) {
    Project p = blank_project();
    add_track(p, "v", TrackKind::Video);
    put(p, media("m", "v", 0, length, "a"));
    return p;
}

// The reference points into the project, so it must not be used after the project changes. The
// failed count does not stop the test, but at() throws on an empty list.
const BleepClip& only_bleep(const Project& p) {
    const auto all = p.bleep_spans();
    EXPECT_EQ(all.size(), 1u);
    return *all.at(0);
}

TEST(Bleeps, AddSnapsToFramesAndLastsAtLeastAFrame) {
    Project p = with_timeline();
    // At 30 frames a second, 1.01 is frame 30.3 and 1.015 is frame 30.45. Both snap to frame 30,
    // which would leave no length, so the bleep is given one frame.
    const auto id = p.add_bleep(std::nullopt, std::nullopt, 1.01, 1.015);
    ASSERT_TRUE(id);
    const auto& b = *p.clips.at(*id).as<BleepClip>();
    EXPECT_DOUBLE_EQ(b.start, 1.0);
    EXPECT_NEAR(b.duration, 1.0 / 30, 1e-12);
    EXPECT_EQ(b.origin, "user");
    EXPECT_EQ(b.sound, "tone");
    EXPECT_EQ(b.mute, "main");
    // The first bleep made the "Bleeps" track at the top.
    EXPECT_EQ(p.tracks.front().name, "Bleeps");
    EXPECT_EQ(p.tracks.front().kind, TrackKind::Text);
    EXPECT_EQ(b.track_id, p.tracks.front().id);
    EXPECT_EQ(p.bleeps_track(), b.track_id);  // found again, not made twice
    EXPECT_EQ(p.tracks.size(), 2u);

    // A start before zero is moved to 0.
    const auto neg = p.add_bleep("quack", std::nullopt, -2, 0.5);
    EXPECT_EQ(p.clips.at(*neg).start(), 0.0);
    EXPECT_EQ(p.clips.at(*neg).as<BleepClip>()->sound, "quack");
}

TEST(Bleeps, MergesOverlapsButNotTouches) {
    Project p = with_timeline();
    p.bleeps_track();
    put(p, bleep("x1", 1, 1));
    put(p, bleep("x2", 2, 1, "all"));  // touches x1
    EXPECT_EQ(p.bleep_spans().size(), 2u);
    // 1.5 to 2.5 overlaps both x1 (1 to 2) and x2 (2 to 3), so all three become one bleep from 1
    // to 3. One part mutes "all", and the merged bleep does too.
    const auto id = p.add_bleep(std::nullopt, BleepAnchor{"a", 1, 2}, 1.5, 2.5);
    const auto& b = only_bleep(p);
    EXPECT_EQ(b.id, *id);
    EXPECT_EQ(b.start, 1.0);
    EXPECT_EQ(b.end(), 3.0);
    EXPECT_EQ(b.mute, "all");
    EXPECT_FALSE(b.asset);  // merged: no anchor
}

TEST(Bleeps, SoundFallsBackToTheProjectDefaultThenTone) {
    Project p = with_timeline();
    p.set_default_bleep_sound("boing");
    p.set_default_bleep_sound("Boing");  // ignored: ids are exact
    EXPECT_EQ(p.bleep_sound(), "boing");
    // An unknown sound id falls back to the project's default, not straight to tone.
    const auto id = p.add_bleep("kazoo", std::nullopt, 1, 2);
    EXPECT_EQ(p.clips.at(*id).as<BleepClip>()->sound, "boing");
    (void)p.extra.put("bleepSound", Json(3));
    // The default is kept under this key in the project's extra data. A value that is not a sound
    // id, such as the number 3, counts as no choice.
    EXPECT_EQ(p.bleep_sound(), "tone");
    EXPECT_EQ(bleep_sound_label("scratch"), "Record scratch");
    EXPECT_EQ(bleep_sound_label("Tone"), "TV beep");
    EXPECT_FALSE(is_bleep_sound("Tone"));
}

TEST(Bleeps, RangeOrHalfASecondAtThePlayhead) {
    struct Case {
        double length;
        std::optional<Span> range;
        double playhead;
        double start, end;
    };
    // Without a usable range the bleep lasts half a second from the playhead. At 9.8 that would
    // end at 10.3, past the end at 10, so it moves back to 9.5. A timeline of 0.3 has no room for
    // that, and the bleep stays at 0.2 and runs past the end.
    const Case cases[] = {
        {10, std::nullopt, 9.8, 9.5, 10.0},  {10, std::nullopt, 3.0, 3.0, 3.5},
        {0.3, std::nullopt, 0.2, 0.2, 0.7},  {10, Span{2.0, 3.5}, 7.0, 2.0, 3.5},
        {10, Span{2.0, 2.0}, 7.0, 7.0, 7.5},  // an empty range: the playhead
    };
    for (const auto& c : cases) {
        Project p = with_timeline(c.length);
        const auto id = p.bleep_range(c.range, std::nullopt, c.playhead);
        ASSERT_TRUE(id);
        EXPECT_NEAR(p.clips.at(*id).start(), c.start, 1e-9) << c.playhead;
        EXPECT_NEAR(p.clips.at(*id).end(), c.end, 1e-9) << c.playhead;
    }
}

// Source times are the timeline times plus 100, so an anchor taken from the wrong clock shows at
// once.
TimelineWord word(double start, double end, std::string asset = "a") {
    TimelineWord w;
    w.text = "w";
    w.start = start;
    w.end = end;
    w.clip_id = "m";
    w.asset_id = std::move(asset);
    w.src_start = start + 100;
    w.src_end = end + 100;
    return w;
}

TEST(Bleeps, WordsMakeOneBleepPerRun) {
    Project p = with_timeline();
    const std::vector<TimelineWord> words = {word(1.0, 1.5), word(2.5, 3.0), word(4.01, 4.5)};
    // The indices include both ends. Between the words the gaps are 2.5 - 1.5 = 1.0, which keeps
    // the run, and 4.01 - 3.0 = 1.01, which starts a new one.
    const auto ids = p.bleep_words(words, 0, 2, std::nullopt);
    ASSERT_EQ(ids.size(), 2u);  // a 1.0 s pause keeps a run, 1.01 s splits it
    const auto& first = *p.clips.at(ids[0]).as<BleepClip>();
    EXPECT_EQ(first.start, 1.0);
    EXPECT_EQ(first.end(), 3.0);
    EXPECT_EQ(first.asset, "a");
    EXPECT_EQ(first.src_start, 101.0);
    EXPECT_EQ(first.src_end, 103.0);

    Project q = with_timeline();
    // A reversed range and one reaching past the last word add nothing at all, not even the part
    // that would fit.
    EXPECT_TRUE(q.bleep_words(words, 2, 1, std::nullopt).empty());
    EXPECT_TRUE(q.bleep_words(words, 0, 3, std::nullopt).empty());
    EXPECT_TRUE(q.bleep_spans().empty());
    // Words from two assets can share a bleep, but it then has no single source to be anchored to.
    const auto mixed = q.bleep_words({word(1, 1.5), word(1.6, 2, "other")}, 0, 1, std::nullopt);
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_FALSE(q.clips.at(mixed[0]).as<BleepClip>()->asset);
}

TEST(Bleeps, MixPlanMergesTouchingRangesAndFiltersOnlyAll) {
    Project p = with_timeline();
    put(p, bleep("b3", 5, 1, "all"));
    put(p, bleep("b1", 1, 1));
    // Starts a hair after b1 ends. In the mix plan so small a gap counts as touching, so the two
    // ranges join into 1 to 3.
    put(p, bleep("b2", 2 + 1e-10, 1, "all"));
    put(p, bleep("b4", 8, 1));
    const auto all = p.bleep_mix_plan(false);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].start, 1.0);
    EXPECT_NEAR(all[0].end, 3.0, 1e-9);
    // With true only bleeps that mute "all" count, so b2 appears by itself from 2 and b1 and b4
    // are gone.
    const auto music = p.bleep_mix_plan(true);
    ASSERT_EQ(music.size(), 2u);
    EXPECT_NEAR(music[0].start, 2.0, 1e-9);
    EXPECT_EQ(music[1].start, 5.0);
    // Spans: by start, whatever the ids.
    const auto spans = p.bleep_spans();
    EXPECT_EQ(spans[0]->id, "b1");
    EXPECT_EQ(spans[2]->id, "b3");
}

TEST(Bleeps, MaskModesAndHalfCoverage) {
    EXPECT_EQ(mask_bleeped_word("damn!", "tag"), "[bleep]");
    EXPECT_EQ(mask_bleeped_word("damn!", "first"), "d***!");
    // A one-letter word has nothing left to hide after its first letter, so the letter itself is
    // masked.
    EXPECT_EQ(mask_bleeped_word("a", "first"), "*");
    EXPECT_EQ(mask_bleeped_word("damn!", "none"), "damn!");

    Project p = with_timeline();
    put(p, bleep("b", 1.0, 0.4));
    CaptionClip c = caption("c", "t", 1.0, 2.0);
    // Word times count from the caption's start at 1.0. "half" runs from 1.0 to 1.8 and the bleep
    // covers 0.4 of its 0.8, exactly half, which is enough to mask it. "less" runs from 2.0 to 3.0
    // and stays readable.
    c.words = {{"half", 0.0, 0.8, {}}, {"less", 1.0, 2.0, {}}};
    put(p, bleep("b2", 2.0, 0.4));  // 40 % of "less"
    // No mask has been chosen yet, so this also shows that "first" is the default.
    EXPECT_EQ(mask_bleeped_words(p, c), (std::vector<std::string>{"h***", "less"}));
    p.set_bleep_mask("tag");
    EXPECT_EQ(mask_bleeped_words(p, c)[0], "[bleep]");
    p.set_bleep_mask("loud");  // ignored
    EXPECT_EQ(p.bleep_mask(), "tag");
    p.set_bleep_mask("none");
    EXPECT_EQ(mask_bleeped_words(p, c)[0], "half");
}

}  // namespace
