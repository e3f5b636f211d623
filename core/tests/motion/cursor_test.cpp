/*
 * Follows a recorded cursor track from its JSON text to what is drawn at one moment. Track text
 * and effect settings are each written and read back; then a track and its settings are built once
 * into an overlay source, which cursor_overlay_at samples at a given time for the cursor, ripples
 * and spotlight. The expected opacities and times pin down the fade lengths and thresholds, so
 * changing one of those means changing numbers here. The last test covers clicks guessed from
 * rests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "motion/allocation_count.h"
#include "tavelin/core/motion/cursor_overlay.h"

using namespace tavelin::core;

namespace {

TEST(CursorTrackText, WritesTheCompactFormByteForByte) {
    CursorTrack track;
    track.version = 1;
    track.samples = {{0.5, 0.25, 0.75}};
    track.clicks = {{1.0, 0.5, 0.5}};
    track.clicks_captured = true;
    const std::string text = write_cursor_track_json(track);
    // Key order and number form are part of the format: times and positions keep a decimal point
    // (1.0), while the version is a bare integer.
    EXPECT_EQ(text,
              R"({"version":1,"samples":[[0.5,0.25,0.75]],"clicks":[{"t":1.0,"x":0.5,"y":0.5}],)"
              R"("clicksCaptured":true})");
    EXPECT_EQ(read_cursor_track_json(text), track);
    EXPECT_EQ(track.clicks[0].to_json(), R"({"t":1.0,"x":0.5,"y":0.5})");
}

TEST(CursorTrackText, LeavesOutValuesThatAreNotFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CursorTrack track;
    track.version = 2;
    // One bad number drops its whole sample or click, not the track: the NaN x costs the sample at
    // 0.1 s, and the infinite time costs the first click.
    track.samples = {{0.0, 0.1, 0.1}, {0.1, nan, 0.2}, {0.2, 0.3, 0.3}};
    track.clicks = {{std::numeric_limits<double>::infinity(), 0.5, 0.5}, {1.0, 0.2, 0.2}};
    auto back = read_cursor_track_json(write_cursor_track_json(track));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples.size(), 2u);
    ASSERT_EQ(back->clicks.size(), 1u);
    EXPECT_EQ(back->clicks[0].t, 1.0);
}

TEST(CursorTrackText, ReadsDefaultsAndRefusesOtherShapes) {
    auto empty = read_cursor_track_json("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, CursorTrack{});
    // Unknown keys such as "note" are skipped with their nested content, and a click may be a [t,
    // x, y] triple as well as an object.
    auto extra = read_cursor_track_json(R"({"version":3,"note":{"a":[1]},"clicks":[[1,0.5,0.5]]})");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->version, 3u);
    EXPECT_EQ(extra->clicks, (std::vector<Click>{{1, 0.5, 0.5}}));
    // One fault refuses the whole text. A repeated key fails even when the key is unknown, and so
    // do a short sample, a number given for a flag, and text after the closing brace.
    for (const char* bad : {
             "[]",
             R"({"version":1,"version":1})",
             R"({"note":1,"note":2})",
             R"({"samples":[[0,0.5]]})",
             R"({"samples":[[0,0.5,null]]})",
             R"({"clicks":[{"t":1,"x":0.5}]})",
             R"({"clicksCaptured":1})",
             R"({"version":-1})",
             R"({} x)",
         })
        EXPECT_FALSE(read_cursor_track_json(bad)) << bad;
}

TEST(CursorFxKey, OnlyActiveSettingsAreStored) {
    Clip clip{MediaClip{}};
    CursorFx fx;
    fx.click = ClickFx::Ripple;
    fx.size = CursorSize::Huge;
    write_cursor_fx(fx, clip);
    EXPECT_EQ(read_cursor_fx(clip), fx);
    EXPECT_EQ(
        json::to_text(*clip.extra().find("cursorFx"), json::Layout::Compact),
        R"({"smooth":false,"size":"huge","click":"ripple","highlight":false,"hideStill":false})");
    // Size and hide_still do not count as effects by themselves, so this write also removes the
    // key that the first write stored.
    CursorFx size_only;
    size_only.size = CursorSize::Large;
    size_only.hide_still = true;
    write_cursor_fx(size_only, clip);
    EXPECT_FALSE(clip.extra().contains("cursorFx"));
    (void)clip.set_extra("cursorFx", Json::object({{"click", "sparkle"}}));
    EXPECT_FALSE(read_cursor_fx(clip));
}

// The name is fixed, so two fingerprints can differ only through the track or the settings.
CursorOverlaySource source(std::vector<std::array<double, 3>> samples, std::vector<Click> clicks,
                           CursorFx fx) {
    CursorTrack track;
    track.samples = std::move(samples);
    track.clicks = std::move(clicks);
    return cursor_overlay_source(track, fx, "cursor.json");
}

TEST(CursorOverlay, HideStillFadesARestOfMoreThanTwoSeconds) {
    std::vector<std::array<double, 3>> samples;
    // A step of 0.025 per half second still counts as moving, which is why the rest starts at 10 s
    // and not at 9.5 s.
    for (double t = 0; t < 10; t += 0.5) samples.push_back({t, t / 20, 0.5});     // moving
    for (double t = 10; t <= 15.001; t += 0.5) samples.push_back({t, 0.5, 0.5});  // resting
    for (double t = 15.5; t < 17; t += 0.5) samples.push_back({t, t / 30, 0.2});
    CursorFx fx;
    fx.smooth = true;
    fx.hide_still = true;
    const auto s = source(samples, {}, fx);
    ASSERT_EQ(s.stills.size(), 1u);
    EXPECT_EQ(s.stills[0].start, 10.0);
    EXPECT_EQ(s.stills[0].end, 15.5);  // the first sample that moved away
    struct Case {
        double t;
        std::optional<double> opacity;
    };
    // Fading out starts 2 s into the rest and takes 0.35 s, so 12.175 is halfway. Fading in starts
    // when the rest ends at 15.5 and takes 0.15 s, so 15.575 is halfway. A nullopt means no cursor
    // is returned, not one with opacity 0.
    const Case cases[] = {{11.9, 1.0},          {12.0, 1.0},   {12.175, 0.5}, {12.35, std::nullopt},
                          {15.4, std::nullopt}, {15.575, 0.5}, {15.65, 1.0}};
    for (const auto& c : cases) {
        const auto o = cursor_overlay_at(s, c.t);
        if (c.opacity) {
            ASSERT_TRUE(o.cursor) << c.t;
            EXPECT_NEAR(o.cursor->opacity, *c.opacity, 1e-9) << c.t;
        } else {
            EXPECT_FALSE(o.cursor) << c.t;
        }
    }
    // A rest of 1.9 s never hides the cursor.
    const auto short_rest = source({{0, 0.1, 0.1}, {1.9, 0.1, 0.1}, {2.0, 0.9, 0.9}}, {}, fx);
    EXPECT_TRUE(short_rest.stills.empty());
}

TEST(CursorOverlay, RestEndingAtFifteenSeconds) {
    // The rest's end is the first sample that moved: 15 s here.
    CursorFx fx;
    fx.highlight = true;
    fx.hide_still = true;
    const auto s =
        source({{9, 0.1, 0.1}, {10, 0.5, 0.5}, {12.5, 0.5, 0.5}, {15, 0.8, 0.8}}, {}, fx);
    ASSERT_EQ(s.stills.size(), 1u);
    EXPECT_EQ(cursor_overlay_at(s, 12.0).cursor->opacity, 1.0);
    EXPECT_FALSE(cursor_overlay_at(s, 12.35).cursor);
    EXPECT_FALSE(cursor_overlay_at(s, 14.99).cursor);
    EXPECT_NEAR(cursor_overlay_at(s, 15.15).cursor->opacity, 1.0, 1e-9);
}

TEST(CursorOverlay, PositionInterpolatesAndNeedsAnEffect) {
    CursorFx fx;
    fx.smooth = true;
    const auto s = source({{1, 0.0, 0.0}, {2, 1.0, 0.5}}, {}, fx);  // two: not smoothed
    // Before the first sample and after the last, the nearest sample's position is held. Between
    // them it is linear, so 1.25 gives 0 + 0.25 * 1.
    EXPECT_EQ(cursor_overlay_at(s, 0.0).cursor->x, 0.0);
    EXPECT_DOUBLE_EQ(cursor_overlay_at(s, 1.25).cursor->x, 0.25);
    EXPECT_EQ(cursor_overlay_at(s, 9.0).cursor->y, 0.5);
    const auto off = source({{1, 0.0, 0.0}, {2, 1.0, 0.5}}, {}, CursorFx{});
    EXPECT_FALSE(cursor_overlay_at(off, 1.5).cursor);
}

TEST(CursorOverlay, RipplesGrowAndFade) {
    CursorFx fx;
    fx.click = ClickFx::Ripple;
    fx.size = CursorSize::Huge;
    const auto s = source({}, {{1.0, 0.3, 0.4}, {1.1, 0.6, 0.6}}, fx);
    const auto at_click = cursor_overlay_at(s, 1.0);
    EXPECT_FALSE(at_click.cursor);  // no samples, ripples still show
    ASSERT_EQ(at_click.ripples.size(), 1u);
    EXPECT_NEAR(at_click.ripples[0].radius, 0.12 * 0.0697137002317335, 1e-12);
    EXPECT_NEAR(at_click.ripples[0].opacity, 0.9, 1e-12);
    EXPECT_EQ(cursor_overlay_at(s, 1.2).ripples.size(), 2u);
    // The clicks are 0.55 s and 0.45 s old here, both past the end of a ripple. At 1.45 the second
    // is 0.35 s old and still shows.
    EXPECT_TRUE(cursor_overlay_at(s, 1.55).ripples.empty());
    EXPECT_EQ(cursor_overlay_at(s, 1.45).ripples.size(), 1u);
}

TEST(CursorOverlay, SpotlightRisesHoldsAndFalls) {
    CursorFx fx;
    fx.click = ClickFx::Spotlight;
    const auto s = source({}, {{5.0, 0.2, 0.8}}, fx);
    struct Case {
        double t;
        double strength;
    };
    // The light leads the click: it rises over the 0.1 s before 5.0, holds 0.55 until 5.35 and
    // falls over 0.15 s, so 4.95 and 5.425 give half. Strength 0 stands for no spotlight being
    // returned.
    const Case cases[] = {{4.85, 0},    {4.95, 0.275},  {5.0, 0.55},
                          {5.35, 0.55}, {5.425, 0.275}, {5.51, 0}};
    for (const auto& c : cases) {
        const auto o = cursor_overlay_at(s, c.t);
        if (c.strength == 0) {
            EXPECT_FALSE(o.spotlight) << c.t;
        } else {
            ASSERT_TRUE(o.spotlight) << c.t;
            EXPECT_NEAR(o.spotlight->strength, c.strength, 1e-9) << c.t;
            EXPECT_EQ(o.spotlight->x, 0.2);
        }
    }
}

TEST(CursorOverlay, FingerprintFollowsNameSettingsAndTrack) {
    CursorFx fx;
    fx.smooth = true;
    const auto a = source({{0, 0.1, 0.1}}, {}, fx);
    EXPECT_EQ(a.fingerprint, source({{0, 0.1, 0.1}}, {}, fx).fingerprint);
    EXPECT_NE(a.fingerprint, source({{0, 0.1, 0.2}}, {}, fx).fingerprint);
    fx.highlight = true;
    EXPECT_NE(a.fingerprint, source({{0, 0.1, 0.1}}, {}, fx).fingerprint);
}

TEST(CursorOverlay, EvaluatesWithoutAllocatingWhenNoRipples) {
    CursorFx fx;
    fx.smooth = true;
    fx.hide_still = true;
    fx.click = ClickFx::Spotlight;
    std::vector<std::array<double, 3>> samples;
    for (int i = 0; i < 200; ++i) samples.push_back({i * 0.1, (i % 7) * 0.1, 0.5});
    const auto s = source(samples, {{3.0, 0.5, 0.5}}, fx);
    double sum = 0;
    // Counting starts after the source is built, since building may allocate; the lookup must not.
    tavelin::core::testing::AllocationCount count;
    for (double t = 0; t < 20; t += 0.05) {
        const auto o = cursor_overlay_at(s, t);
        if (o.cursor) sum += o.cursor->x;
    }
    EXPECT_EQ(count.count(), 0u);
    EXPECT_GT(sum, 0);
}

TEST(DwellClicks, ARestOfOneSecondGivesAClickJustAfterItBegins) {
    CursorTrack track;
    for (double t = 0; t < 1.0; t += 0.1) track.samples.push_back({t, t, 0.1});
    // The bound has slack because repeatedly adding 0.1 lands slightly above 2.0; with a plain 2.0
    // the last resting sample would be left out.
    for (double t = 1.0; t <= 2.0001; t += 0.1) track.samples.push_back({t, 0.5, 0.5});
    for (double t = 2.1; t < 3; t += 0.1) track.samples.push_back({t, t / 3, 0.9});
    const auto clicks = track.dwell_clicks();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(clicks[0].t, 1.2, 1e-9);
    EXPECT_NEAR(clicks[0].x, 0.5, 1e-12);
    // No clicks were captured, so the guessed one counts. Once the flag is set, the empty click
    // list is taken as the truth and the same rest no longer counts.
    EXPECT_TRUE(track.has_clicks());
    track.clicks_captured = true;  // captured but none pressed
    EXPECT_FALSE(track.has_clicks());
}

}  // namespace
