/*
 * Checks the measurements and choices made when a picture or video comes into a project: its
 * visible shape against the frame, its scale, a filled frame or a blurred copy, the frame rate,
 * the import order and the nearest preset aspect. The framing tests share a project with one clip
 * on the main track and change the asset's size, the crop or the project's aspect before calling
 * the function. The other tests work on a bare asset or on plain sizes. The last test starts from
 * framing made by set_clip_framing and changes one thing per case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/frame_choice.h"
#include "tavelin/core/edit/framing.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// A 16:9 project with one picture clip "c" on its main track, the asset w × h.
Project one_picture(std::uint32_t w, std::uint32_t h, AssetKind kind = AssetKind::Image) {
    Project p = four_tracks(false);
    p.settings.aspect = Aspect::preset(Aspect::Kind::Landscape);
    add_asset(p, "a", kind, 5);
    // A sound asset keeps its width and height unset, so there is no shape to measure.
    if (kind != AssetKind::Audio) {
        p.assets["a"].width = w;
        p.assets["a"].height = h;
    }
    put(p, media("c", "M", 0, 5, "a"));
    return p;
}

TEST(ClipAspectToFrame, CropAndQuarterTurnsChangeTheVisibleShape) {
    struct Case {
        const char* what;
        double crop_left, crop_right, rotation;
        double expected;
    };
    const double frame = 16.0 / 9.0;
    // The crop is taken first and the turn applied to what is left. Half the width of a square
    // gives 0.5, or 0.28125 against a 16:9 frame; a quarter turn makes that 2, or 1.125. Crops of
    // 0.6 on both sides add up to more than the picture, so a sliver of 0.02 is kept instead of a
    // negative width.
    const Case cases[] = {
        {"plain 1:1 picture", 0, 0, 0, 1.0 / frame},
        {"half the width cropped", 0.25, 0.25, 0, 0.5 / frame},
        {"more than everything cropped keeps 2 %", 0.6, 0.6, 0, 0.02 / frame},
        {"a quarter turn swaps the sides", 0.25, 0.25, 90, 2.0 / frame},
        {"minus a quarter turn too", 0.25, 0.25, -90, 2.0 / frame},
        {"within half a degree of it", 0.25, 0.25, 270.4, 2.0 / frame},
        {"45 degrees is no quarter turn", 0.25, 0.25, 45, 0.5 / frame},
        {"a half turn keeps them", 0.25, 0.25, 180, 0.5 / frame},
    };
    for (const Case& c : cases) {
        Project p = one_picture(1000, 1000);
        auto& m = *p.clips.at("c").as<MediaClip>();
        m.crop.left = c.crop_left;
        m.crop.right = c.crop_right;
        m.transform.rotation = c.rotation;
        auto r = clip_aspect_to_frame(p, p.clips.at("c"));
        ASSERT_TRUE(r) << c.what;
        EXPECT_NEAR(*r, c.expected, 1e-9) << c.what;
    }
    Project unknown = one_picture(1000, 1000);
    // With one side unknown there is no ratio, and the result is empty rather than a guess.
    unknown.assets["a"].width.reset();
    EXPECT_FALSE(clip_aspect_to_frame(unknown, unknown.clips.at("c")));
}

TEST(AutoFrameClips, ExactlyEightPercentOffFillsAndMoreGetsTheBlurredFill) {
    struct Case {
        std::uint32_t w, h;
        const char* frame;
    };
    // 1:1 frame: the ratio is the picture's own.
    const Case cases[] = {
        {108, 100, "fill"}, {1081, 1000, "blur"}, {100, 108, "fill"}, {1000, 1081, "blur"}};
    for (const Case& c : cases) {
        Project p = one_picture(c.w, c.h);
        // Replaces the 16:9 frame of one_picture, and must come before the framing is chosen.
        p.settings.aspect = Aspect::preset(Aspect::Kind::Square);
        auto_frame_clips(p, {"c"});
        const auto& m = *p.clips.at("c").as<MediaClip>();
        const Json* how = m.extra.find("autoFrame");
        ASSERT_TRUE(how) << c.w << "x" << c.h;
        EXPECT_EQ(how->get<std::string>(), c.frame) << c.w << "x" << c.h;
        // The word in autoFrame and the two flags must agree: one of blurFill and fillsFrame is
        // present, never both.
        EXPECT_EQ(m.extra.contains("blurFill"), std::string(c.frame) == "blur");
        EXPECT_EQ(m.extra.contains("fillsFrame"), std::string(c.frame) == "fill");
    }
}

TEST(PictureFitScale, SixtyPercentOfTheFrameHeightNeverLargerThanFitted) {
    struct Case {
        std::uint32_t w, h;
        double frame_aspect;
        double expected;
    };
    // A fitted picture wider than the frame does not reach its full height, so it needs more than
    // 0.6 to cover 60 % of it. At 1.2:1 in a square that is 0.6 × 1.2 = 0.72; at 16:9 it would be
    // 1.07, which is capped at 1.
    const Case cases[] = {
        {1000, 1000, 16.0 / 9.0, 0.6},  // the frame is wider
        {1920, 1080, 1.0, 1.0},         // 0.6 × 1.78 is more than fitted
        {1200, 1000, 1.0, 0.72},        // 0.6 × 1.2
        {1000, 1000, 1.0, 0.6},         // the same shape
        {1080, 1920, 9.0 / 16.0, 0.6},
    };
    for (const Case& c : cases) {
        Project p = one_picture(c.w, c.h);
        auto s = picture_fit_scale(p, p.clips.at("c"), c.frame_aspect);
        ASSERT_TRUE(s);
        EXPECT_NEAR(*s, c.expected, 1e-9) << c.w << "x" << c.h;
    }
    Project sound = one_picture(0, 0, AssetKind::Audio);
    EXPECT_FALSE(picture_fit_scale(sound, sound.clips.at("c"), 1.0));
}

TEST(AssetFrameRate, TheFpsKeyOrTheProbedRateToTheNearestProjectRate) {
    struct Case {
        std::optional<double> key, probed;
        std::uint32_t expected;
    };
    // The key wins over the probed rate. A usable rate goes to the nearest project rate, so 90
    // comes down to 60 and 10 goes up to 12. With no rate at all, or with 0.5 or NaN, the result
    // is 30.
    const Case cases[] = {
        {std::nullopt, 29.97, 30}, {std::nullopt, 23.976, 24},
        {std::nullopt, 90, 60},    {std::nullopt, 10, 12},
        {std::nullopt, 59.94, 60}, {std::nullopt, 35.4, 35},
        {25.0, 29.97, 25},         {std::nullopt, std::nullopt, 30},
        {std::nullopt, 0.5, 30},   {std::nullopt, std::numeric_limits<double>::quiet_NaN(), 30},
    };
    for (const Case& c : cases) {
        Asset a;
        if (c.key) a.extra.put("fps", *c.key);
        EXPECT_EQ(asset_frame_rate(a, c.probed), c.expected)
            << (c.probed ? *c.probed : -1.0) << " key " << (c.key ? *c.key : -1.0);
    }
    Asset text_key;
    // A key that holds text does not count, so the probed 29.97 decides and gives 30.
    text_key.extra.put("fps", "25");
    EXPECT_EQ(asset_frame_rate(text_key, 29.97), 30u);
}

TEST(AssetImportOrder, OnlyANonNegativeIntegerCounts) {
    // The largest value stands for no order, so such assets come last when sorted upwards.
    constexpr auto last = std::numeric_limits<std::uint64_t>::max();
    Asset missing;
    EXPECT_EQ(asset_import_order(missing), last);
    struct Case {
        Json value;
        std::uint64_t expected;
    };
    // Zero is a real order. A negative number, a fraction or a number written as text is treated
    // like a missing key.
    const Case cases[] = {
        {Json(3), 3}, {Json(0), 0}, {Json(-1), last}, {Json(1.5), last}, {Json("2"), last}};
    for (const Case& c : cases) {
        Asset a;
        a.extra.put("importOrder", c.value);
        EXPECT_EQ(asset_import_order(a), c.expected) << c.value.dump();
    }
}

TEST(NearestPresetAspect, TheVideosShapeByTheLogOfItsRatio) {
    struct Case {
        std::uint32_t w, h;
        const char* label;
    };
    // 1080 × 1350 is exactly 4:5. Shapes beyond the presets take the nearest end, so 3:1 gives
    // 16:9 and 1:10 gives 9:16. A height of 0 has no ratio and gives 16:9.
    const Case cases[] = {{1920, 1080, "16:9"}, {1080, 1920, "9:16"}, {1000, 1000, "1:1"},
                          {1080, 1350, "4:5"},  {3000, 1000, "16:9"}, {100, 1000, "9:16"},
                          {1000, 0, "16:9"}};
    for (const Case& c : cases)
        EXPECT_EQ(nearest_preset_aspect(c.w, c.h).label(), c.label) << c.w << "x" << c.h;
}

}  // namespace

namespace {

// What a clip's framing looks like after the program framed it: blurred copy or filled.
Project framed(bool fill) {
    // In the square frame set below, the square picture fits exactly when filled, while the 1:2
    // one leaves room at its sides for the blurred copy.
    Project p = one_picture(fill ? 1000 : 500, fill ? 1000 : 1000);
    p.settings.aspect = Aspect::preset(Aspect::Kind::Square);
    set_clip_framing(p, "c", fill);
    return p;
}

}  // namespace

// Only the framing the program made counts, so a format change never re-frames a clip the
// user placed: a turn of any size, a position or scale keyframe, or a blur without "autoFrame".
TEST(IsAutoFramed, OnlyTheProgramsOwnUntouchedFramingCounts) {
    struct Case {
        const char* what;
        bool fill;
        void (*change)(MediaClip&);
        bool automatic;
    };
    // The scale may drift by 0.0004 but not by 0.002, while a turn of 0.0005 already counts as the
    // user's. The flags must match the word in autoFrame: a missing flag, the other one beside it,
    // an unknown word or a value that is not text each make the answer false.
    const Case cases[] = {
        {"blur as made", false, [](MediaClip&) {}, true},
        {"fill as made", true, [](MediaClip&) {}, true},
        {"blur at 1.0004", false, [](MediaClip& m) { m.transform.scale = 1.0004; }, true},
        {"blur at 1.002", false, [](MediaClip& m) { m.transform.scale = 1.002; }, false},
        {"an x keyframe", false,
         [](MediaClip& m) {
             // The key holds the centre value 0.5, so the picture looks unmoved; having the
             // keyframe is enough.
             m.keyframes = KeyframeMap{{"x", {Keyframe{0, 0.5, {}}}}};
         },
         false},
        {"a scale keyframe", true,
         [](MediaClip& m) {
             m.keyframes = KeyframeMap{{"scale", {Keyframe{0, 1, {}}}}};
         },
         false},
        {"turned 0.0005", false, [](MediaClip& m) { m.transform.rotation = 0.0005; }, false},
        {"moved", false, [](MediaClip& m) { m.transform.x = 0.51; }, false},
        {"blurFill alone", false, [](MediaClip& m) { m.extra.erase("autoFrame"); }, false},
        {"blur without blurFill", false, [](MediaClip& m) { m.extra.erase("blurFill"); }, false},
        {"fill with blurFill", true, [](MediaClip& m) { m.extra.put("blurFill", Json(true)); },
         false},
        {"fill without fillsFrame", true, [](MediaClip& m) { m.extra.erase("fillsFrame"); }, false},
        {"another word", false, [](MediaClip& m) { m.extra.put("autoFrame", Json("blurs")); },
         false},
        {"not a text", false, [](MediaClip& m) { m.extra.put("autoFrame", Json(1)); }, false},
    };
    for (const Case& c : cases) {
        Project p = framed(c.fill);
        auto& m = *p.clips.at("c").as<MediaClip>();
        // Applied after the framing is made, so each case differs from it in this one change.
        c.change(m);
        EXPECT_EQ(is_auto_framed(p, m), c.automatic) << c.what;
    }
}
