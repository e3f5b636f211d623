/*
 * Checks the keyframes that motion presets bake into a clip, and that they can be taken off again.
 * The clip's extra values hold the preset's text, the transform at rest (motionRest) and, if a
 * face path was there, that path (motionFollow). A bake starts from the saved rest and path, so
 * swapping presets or baking again after an edit doesn't add up. None puts rest and path back and
 * removes the extra values, while toggling a keyframe by hand cuts the tie to the preset.
 */
#include "tavelin/core/motion/motion_presets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/split_trim.h"
#include "tavelin/core/motion/keyframe_curve.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

Clip clip_of(double duration) {
    return Clip(media("c", "v", 0, duration, "a"));
}

std::vector<std::pair<double, double>> points(const Clip& c, std::string_view name) {
    std::vector<std::pair<double, double>> out;
    for (const auto& k : c.keyframes_of(name)) out.emplace_back(k.time, k.value);
    return out;
}

void expect_points(const Clip& c, std::string_view name,
                   const std::vector<std::pair<double, double>>& want) {
    const auto got = points(c, name);
    // A failed ASSERT leaves only this helper, which keeps the loop from reading past got; the
    // calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << name << " #" << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << name << " #" << i;
    }
}

TEST(MotionPresets, ZoomAmountsAreUsedOnlyBetweenOneAndThree) {
    // Both 0.5 and 3.0 fall back to 1.2, so 3 itself is already too much. With -1.0 no amount is
    // stored at all, which gives the default too.
    for (auto [amount, want] : {std::pair{-1.0, 1.2}, {3.0, 1.2}, {0.5, 1.2}, {2.0, 2.0}}) {
        Clip c = clip_of(4);
        if (amount > 0) (void)c.set_extra("motionZoom", Json(amount));
        refresh_motion_preset(c, MotionPreset::ZoomIn);
        expect_points(c, "scale", {{0, 1}, {4, want}});
        EXPECT_EQ(in_preset_kind(c), MotionPreset::ZoomIn);
    }
    Clip c = clip_of(4);
    set_motion_zoom(c, false, 2.5);
    expect_points(c, "scale", {{0, 2.5}, {4, 1}});
    set_motion_zoom(c, true, std::nan(""));
    EXPECT_TRUE(c.extra().find("motionZoom")->is_null());
    expect_points(c, "scale", {{0, 1}, {4, 1.2}});
}

TEST(MotionPresets, EntrancesAndOscillations) {
    Clip pop = clip_of(0.4);
    refresh_motion_preset(pop, MotionPreset::PopIn);
    // The pop takes at most half the clip, 0.2 s here, with scale keys at 0.7 and 1.0 of that and
    // the opacity key at 0.6.
    expect_points(pop, "scale", {{0, 0.5}, {0.14, 1.08}, {0.2, 1}});
    expect_points(pop, "opacity", {{0, 0}, {0.12, 1}});

    Clip bounce = clip_of(1);
    refresh_motion_preset(bounce, MotionPreset::Bounce);
    // Rest and peak alternate every 0.3 s. The next rest would come at 1.2 s, so the last key, at
    // the clip's end, lies a third of the way back from 0.465 to 0.5.
    expect_points(bounce, "y",
                  {{0, 0.5}, {0.3, 0.465}, {0.6, 0.5}, {0.9, 0.465}, {1.0, 0.465 + 0.035 / 3}});

    Clip spin = clip_of(5);
    spin.base().keyframes.reset();
    spin.as<MediaClip>()->transform.rotation = 10;
    refresh_motion_preset(spin, MotionPreset::Spin);
    // One turn takes 2 s, so the last second gets half a turn: 730 + 180 = 910. The keys are
    // straight because easing would slow the spin at each of them.
    expect_points(spin, "rotation", {{0, 10}, {2, 370}, {4, 730}, {5, 910}});
    for (const auto& k : spin.keyframes_of("rotation")) EXPECT_TRUE(k.linear);

    Clip long_spin = clip_of(1000);
    refresh_motion_preset(long_spin, MotionPreset::Spin);
    // The keys stop after 400 turns, at 400 * 2 = 800 s, which makes 401 with the first one.
    EXPECT_EQ(long_spin.keyframes_of("rotation").size(), 401u);
    EXPECT_EQ(long_spin.keyframes_of("rotation").back().time, 800);

    // Each phase of the drop starts where the last one ended: 19 points, the last one at rest.
    Clip drop = clip_of(2);
    refresh_motion_preset(drop, MotionPreset::DropIn);
    const auto y = drop.keyframes_of("y");
    ASSERT_EQ(y.size(), 19u);
    EXPECT_NEAR(y.front().value, -0.5, 1e-12);
    EXPECT_NEAR(y.back().time, 0.6, 1e-12);
    EXPECT_NEAR(y.back().value, 0.5, 1e-12);
}

TEST(MotionPresets, OutPresetsPinTheirPropertiesWhereTheyStart) {
    Clip fade = clip_of(4);
    refresh_motion_preset(fade, MotionPreset::ZoomIn);
    set_motion_out_preset(fade, MotionOutPreset::FadeOut);
    // The exit takes the last 0.45 s and so starts at 4 - 0.45 = 3.55. ZoomIn sets no opacity, so
    // the pin is the plain 1.
    expect_points(fade, "opacity", {{3.55, 1}, {4, 0}});
    expect_points(fade, "scale", {{0, 1}, {4, 1.2}});

    // The zoom-in's end is replaced by the pin; the shrink goes to a tenth of the pinned value.
    Clip zoom = clip_of(4);
    refresh_motion_preset(zoom, MotionPreset::ZoomIn);
    set_motion_out_preset(zoom, MotionOutPreset::ZoomOut);
    const double pinned = zoom.keyframes_of("scale")[1].value;
    EXPECT_GT(pinned, 1.0);
    EXPECT_LT(pinned, 1.2);
    expect_points(zoom, "scale", {{0, 1}, {3.55, pinned}, {4, 0.1 * pinned}});
    expect_points(zoom, "opacity", {{3.55, 1}, {4, 0}});

    // Entrance and exit are each held to half of 0.6 s, so the pop ends at 0.3 s, just where the
    // fade begins.
    Clip short_clip = clip_of(0.6);
    refresh_motion_preset(short_clip, MotionPreset::PopIn);
    set_motion_out_preset(short_clip, MotionOutPreset::FadeOut);
    // The pop's own opacity keys at 0 and 0.18 s, the pin at 0.3 s, the fade's end.
    expect_points(short_clip, "opacity", {{0, 0}, {0.18, 1}, {0.3, 1}, {0.6, 0}});
    EXPECT_EQ(out_preset_kind(short_clip), MotionOutPreset::FadeOut);
}

TEST(MotionPresets, RestIsKeptAndNoneRestoresIt) {
    Clip c = clip_of(4);
    refresh_motion_preset(c, MotionPreset::PanLeft);
    // For a picture that fills the frame, a scale of 1.3 gives 0.15 of spare width on each side,
    // more than the 0.11 the pan moves away from 0.5.
    EXPECT_NEAR(c.as<MediaClip>()->transform.scale, 1.3, 1e-12);
    expect_points(c, "x", {{0, 0.61}, {4, 0.39}});
    EXPECT_EQ(c.extra().find("motionRest")->at("scale"), 1.0);
    // Swapping presets starts from the rest each time: nothing accumulates.
    refresh_motion_preset(c, MotionPreset::PanRight);
    refresh_motion_preset(c, MotionPreset::PanLeft);
    EXPECT_NEAR(c.as<MediaClip>()->transform.scale, 1.3, 1e-12);
    refresh_motion_preset(c, MotionPreset::None);
    EXPECT_EQ(c.as<MediaClip>()->transform.scale, 1.0);
    EXPECT_FALSE(c.base().keyframes);
    for (auto key : {"motionRest", "motionPreset", "motionOutPreset", "motionZoom"})
        EXPECT_FALSE(c.extra().contains(key)) << key;
    EXPECT_EQ(in_preset_kind(c), MotionPreset::None);
}

// A face path on x: 0.4 at 0 s, 0.6 at 2 s, 0.5 at 4 s.
Clip followed(double duration) {
    Clip c = clip_of(duration);
    c.replace_keyframes("x", {{0, 0.4, true}, {2, 0.6, true}, {4, 0.5, true}});
    return c;
}

TEST(MotionPresets, ASlideIsLaidOverAFacePathAndNoneGivesItBack) {
    Clip c = followed(4);
    const auto path = c.keyframes_of("x");
    refresh_motion_preset(c, MotionPreset::SlideInLeft);
    // The slide's offsets from the rest x (0.4 at 0 s) added to the path, all straight.
    const auto x = c.keyframes_of("x");
    ASSERT_EQ(x.size(), 5u);
    EXPECT_NEAR(x[0].value, 0.4 - 1, 1e-12);
    EXPECT_NEAR(x[2].time, 0.45, 1e-12);
    // The slide's offset has run out at 0.45 s, so the curve is back on the path: 0.4 + 0.2 * 0.45
    // / 2 = 0.445.
    EXPECT_NEAR(x[2].value, *keyframe_value_at(path, 0.45), 1e-12);
    EXPECT_NEAR(x[4].value, 0.5, 1e-12);
    for (const auto& k : x) EXPECT_TRUE(k.linear);
    EXPECT_TRUE(c.extra().contains("motionFollow"));
    EXPECT_EQ(in_preset_kind(c), MotionPreset::SlideInLeft);

    // A re-bake lays the slide on the saved path once, not on the merged curve.
    c.reapply_motion_preset();
    EXPECT_EQ(c.keyframes_of("x"), x);

    refresh_motion_preset(c, MotionPreset::None);
    EXPECT_EQ(c.keyframes_of("x"), path);
    EXPECT_FALSE(c.extra().contains("motionFollow"));
}

TEST(MotionPresets, TheKeyframeDiamondDetaches) {
    Clip c = clip_of(4);
    refresh_motion_preset(c, MotionPreset::ZoomIn);
    // No key lies at 2 s, so the toggle adds one, giving three. It also removes the preset's text
    // and rest; with keyframes left but no text, both sides read as Custom.
    c.toggle_keyframe("scale", 2.0);
    EXPECT_FALSE(c.extra().contains("motionPreset"));
    EXPECT_FALSE(c.extra().contains("motionRest"));
    EXPECT_EQ(in_preset_kind(c), MotionPreset::Custom);
    EXPECT_EQ(out_preset_kind(c), MotionOutPreset::Custom);
    c.reapply_motion_preset();  // nothing left to re-bake
    EXPECT_EQ(c.keyframes_of("scale").size(), 3u);
}

TEST(MotionPresets, TrimsReBakeAndMoveTheSavedPath) {
    Project p = blank_project();
    add_track(p, "v", TrackKind::Video);
    add_asset(p, "a", AssetKind::Video, 60);
    Clip c = followed(6);
    refresh_motion_preset(c, MotionPreset::ZoomIn);
    refresh_motion_preset(c, MotionPreset::SlideInLeft);
    p.clips["c"] = c;
    (void)p.trim_clips_to_time("c", TrimEdge::Start, 2.0);
    Clip& trimmed = p.clips.at("c");
    EXPECT_NEAR(trimmed.duration(), 4.0, 1e-9);
    refresh_motion_preset(trimmed, MotionPreset::None);
    // The start moved by 2 s, so each saved time drops by 2. The key that now lies before the
    // start is kept, at -2.
    expect_points(trimmed, "x", {{-2, 0.4}, {0, 0.6}, {2, 0.5}});

    Clip zoom = clip_of(6);
    refresh_motion_preset(zoom, MotionPreset::ZoomIn);
    p.clips["c"] = zoom;
    (void)p.trim_clips_to_time("c", TrimEdge::End, 3.0);
    // The zoom is baked anew for 3 s and still reaches 1.2; cutting the old curve at 3 s would
    // have stopped it short.
    expect_points(p.clips.at("c"), "scale", {{0, 1}, {3, 1.2}});
}

// The saved face path moves with the clip's own keyframes: after each edit, removing the
// preset gives back the path where it now plays.
TEST(MotionPresets, TheSavedPathFollowsSplitsAndSpeedChanges) {
    // edit is a plain function pointer, so the lambdas below can't capture anything. "right" is
    // not an id but a mark, swapped further down for the id the split made.
    struct Case {
        const char* name;
        void (*edit)(Project&);
        const char* clip;
        std::vector<std::pair<double, double>> want;
    };
    // Splitting at 2 s takes 2 off the right part's times, and the left part keeps even the key at
    // 4 s, past its end. Speed 2 halves the times and speed 0.5 doubles them.
    const Case cases[] = {
        {"split, right part",
         [](Project& p) { (void)p.split_clip("c", 2.0); },
         "right",
         {{-2, 0.4}, {0, 0.6}, {2, 0.5}}},
        {"split, left part",
         [](Project& p) { (void)p.split_clip("c", 2.0); },
         "c",
         {{0, 0.4}, {2, 0.6}, {4, 0.5}}},
        {"speed 2",
         [](Project& p) { p.set_clip_speed("c", 2.0); },
         "c",
         {{0, 0.4}, {1, 0.6}, {2, 0.5}}},
        {"speed 0.5",
         [](Project& p) { p.set_clip_speed("c", 0.5); },
         "c",
         {{0, 0.4}, {4, 0.6}, {8, 0.5}}},
    };
    for (const Case& c : cases) {
        Project p = blank_project();
        add_track(p, "v", TrackKind::Video);
        add_asset(p, "a", AssetKind::Video, 60);
        Clip clip = followed(6);
        refresh_motion_preset(clip, MotionPreset::SlideInLeft);
        p.clips["c"] = clip;
        c.edit(p);
        std::string id = c.clip;
        if (id == "right")
            for (const auto& [other, _] : p.clips)
                if (other != "c") id = other;
        ASSERT_TRUE(p.clips.contains(id)) << c.name;
        Clip& edited = p.clips.at(id);
        EXPECT_EQ(in_preset_kind(edited), MotionPreset::SlideInLeft) << c.name;
        refresh_motion_preset(edited, MotionPreset::None);
        // Puts the case's name into failures reported from inside expect_points, so it has to
        // stand before the call.
        SCOPED_TRACE(c.name);
        expect_points(edited, "x", c.want);
    }
}

TEST(MotionPresets, TextsAndBadValues) {
    EXPECT_EQ(parse_out_preset("fade-out"), MotionOutPreset::FadeOut);
    EXPECT_FALSE(parse_out_preset("Fade-out"));
    EXPECT_EQ(parse_in_preset("float"), MotionPreset::Float);
    Clip c = clip_of(4);
    (void)c.set_extra("motionPreset", Json("warp"));
    EXPECT_EQ(in_preset_kind(c), MotionPreset::Custom);
    EXPECT_EQ(out_preset_kind(c), MotionOutPreset::None);
    c.reapply_motion_preset();  // an unknown text bakes as none
    EXPECT_FALSE(c.base().keyframes);

    // A rest that doesn't read falls back to the transform at 0; a length that is no number
    // bakes the rest only.
    Clip odd = clip_of(std::nan(""));
    (void)odd.set_extra("motionRest", Json("?"));
    // Length and rest are both unusable here, so the bake writes a fresh rest, with y at 0.5, and
    // no keyframes.
    refresh_motion_preset(odd, MotionPreset::Bounce);
    EXPECT_FALSE(odd.base().keyframes);
    EXPECT_EQ(odd.extra().find("motionRest")->at("y"), 0.5);
}

}  // namespace
