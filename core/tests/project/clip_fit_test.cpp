/*
 * Checks the scales at which a picture just fits inside the frame or fills it, and how a clip's
 * scale follows when its rotation or crop changes. Scale 1 is the upright picture fitted into the
 * frame. refit_clip_scale takes the scale, fill and fit from before the change, so they have to be
 * measured first. From them it tells whether the clip was filling, fitting or had a scale of its
 * own, and moves the first two to the new measure.
 */
#include "tavelin/core/project/clip_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace tavelin::core {
namespace {

Project with_picture(Aspect aspect, std::optional<std::uint32_t> w,
                     std::optional<std::uint32_t> h) {
    Project p;
    p.settings.aspect = aspect;
    Asset a;
    a.id = "a";
    a.kind = AssetKind::Image;
    a.width = w;
    a.height = h;
    p.assets["a"] = a;
    return p;
}

MediaClip clip_of(double rotation = 0, double scale = 1) {
    MediaClip c;
    c.id = "c";
    c.asset_id = "a";
    c.transform.rotation = rotation;
    c.transform.scale = scale;
    return c;
}

const Aspect portrait = Aspect::preset(Aspect::Kind::Portrait);
const Aspect square = Aspect::preset(Aspect::Kind::Square);

TEST(ClipFit, WidePictureOnPortraitFrame) {
    Project p = with_picture(portrait, 1920, 1080);
    EXPECT_DOUBLE_EQ(clip_fit_scale(p, clip_of()), 1.0);
    // The fitted picture is as wide as the frame but has only (9/16)^2 of its height, so filling
    // takes the inverse, about 3.16.
    EXPECT_NEAR(clip_fill_scale(p, clip_of()), std::pow(1920.0 / 1080, 2), 1e-9);
    // A quarter turn gives the picture the frame's own shape, so fit and fill are both 16/9.
    EXPECT_NEAR(clip_fit_scale(p, clip_of(90)), 1920.0 / 1080, 1e-9);
    EXPECT_NEAR(clip_fill_scale(p, clip_of(90)), 1920.0 / 1080, 1e-9);
}

TEST(ClipFit, QuarterTurnWithinHalfADegree) {
    Project p = with_picture(portrait, 1920, 1080);
    struct Case {
        double rotation;
        bool turned;
    };
    for (Case c : {Case{90.4, true}, Case{90.6, false}, Case{-90, true}, Case{270, true},
                   Case{-270, true}, Case{180, false}, Case{0, false}}) {
        // An unturned picture fits at exactly 1.0, so another value shows that the rotation was
        // taken as a quarter turn.
        EXPECT_EQ(clip_fit_scale(p, clip_of(c.rotation)) != 1.0, c.turned) << c.rotation;
    }
}

TEST(ClipFit, MissingOrZeroSizeMeasuresOne) {
    // Project{} has no asset to look up at all, and measures 1.0 like those with a missing or zero
    // side.
    for (Project p : {with_picture(portrait, std::nullopt, 1080), with_picture(portrait, 1920, 0),
                      with_picture(portrait, 0, 0), Project{}}) {
        for (double rot : {0.0, 90.0}) {
            EXPECT_EQ(clip_fill_scale(p, clip_of(rot)), 1.0);
            EXPECT_EQ(clip_fit_scale(p, clip_of(rot)), 1.0);
        }
    }
    // A crop that is not a number leaves the clip measured as 1.0, not NaN.
    Project p = with_picture(portrait, 1920, 1080);
    MediaClip c = clip_of();
    c.crop.left = std::nan("");
    EXPECT_EQ(clip_fill_scale(p, c), 1.0);
}

TEST(ClipFit, CropKeepsAtLeastTwoPercent) {
    Project p = with_picture(square, 1000, 1000);
    MediaClip c = clip_of();
    // 0.6 + 0.5 would leave less than nothing, so the width is held to 0.02, the same as 0.49 +
    // 0.49 leaves. Filling the frame then takes 1 / 0.02 = 50.
    c.crop.left = 0.6;
    c.crop.right = 0.5;
    MediaClip two = clip_of();
    two.crop.left = 0.49;
    two.crop.right = 0.49;
    EXPECT_NEAR(clip_fill_scale(p, c), clip_fill_scale(p, two), 1e-9);
    EXPECT_NEAR(clip_fill_scale(p, c), 50.0, 1e-9);
}

TEST(ClipFit, FilledClipTurnedStaysFilledWithKeyframesAndRest) {
    Project p = with_picture(portrait, 1920, 1080);
    MediaClip c = clip_of(0);
    const double fill = clip_fill_scale(p, c), fit = clip_fit_scale(p, c);
    c.transform.scale = fill;
    c.keyframes = KeyframeMap{{"scale", {{0, 1.0, {}}, {1, 2.0, {}}}}, {"x", {{0, 0.3, {}}}}};
    c.extra.put("motionRest", Json{{"scale", 1.2}});
    c.transform.rotation = 90;
    refit_clip_scale(p, c, fill, fill, fit);
    EXPECT_NEAR(c.transform.scale, 1920.0 / 1080, 1e-9);
    // Going from the old fill (16/9)^2 to the new 16/9 gives 9/16 = 0.5625. Scale keys and the
    // rest take this ratio while x keys stay; a rest left behind would bring the old size back
    // once the preset is removed.
    const double ratio = (1920.0 / 1080) / fill;
    EXPECT_NEAR(ratio, 0.5625, 1e-9);
    EXPECT_NEAR(c.keyframes->at("scale")[1].v, 2.0 * ratio, 1e-9);
    EXPECT_DOUBLE_EQ(c.keyframes->at("x")[0].v, 0.3);
    EXPECT_NEAR((*c.extra.find("motionRest"))["scale"].get<double>(), 1.2 * ratio, 1e-9);
}

TEST(ClipFit, RefitRules) {
    struct Case {
        const char* what;
        Aspect aspect;
        double scale;
        bool blur, fills_frame_key;
        double want;
    };
    // The clip is turned a quarter after measuring; on the square frame a turned square
    // picture measures fit = fill = 1, so the cases tell apart by the rule taken.
    Project wide = with_picture(portrait, 1920, 1080);
    const MediaClip flat = clip_of();
    const double fill = clip_fill_scale(wide, flat);
    const double turned = 1920.0 / 1080;
    // With blurFill only the fit counts: at the fill scale the clip is left alone, at 1.0 it moves
    // to the new fit 16/9. A scale of 1.4 is neither fit nor fill and stays.
    const Case cases[] = {
        {"blur at fill counts as not filling", portrait, fill, true, false, fill},
        {"blur at fit is refitted", portrait, 1.0, true, false, turned},
        {"own scale stays", portrait, 1.4, false, false, 1.4},
    };
    for (const auto& k : cases) {
        Project p = with_picture(k.aspect, 1920, 1080);
        MediaClip c = clip_of(0, k.scale);
        if (k.blur) c.extra.put("blurFill", true);
        c.keyframes = KeyframeMap{{"scale", {{0, 1.0, {}}}}};
        const double f = clip_fill_scale(p, c), t = clip_fit_scale(p, c);
        c.transform.rotation = 90;
        refit_clip_scale(p, c, k.scale, f, t);
        EXPECT_NEAR(c.transform.scale, k.want, 1e-9) << k.what;
        if (k.want == k.scale) {
            EXPECT_EQ(c.keyframes->at("scale")[0].v, 1.0) << k.what;
        }
    }
}

TEST(ClipFit, SquareOnSquareNeedsTheFillMark) {
    // fit = fill = 1: only "fillsFrame" (any value) says the clip was filling. A crop then
    // changes the fill but not the fit.
    for (bool marked : {false, true}) {
        Project p = with_picture(square, 1000, 1000);
        MediaClip c = clip_of();
        if (marked) c.extra.put("fillsFrame", false);
        // Half the width is left at full height, so the fit is still 1, and filling the square
        // takes 1 / 0.5 = 2.
        c.crop.left = 0.5;
        refit_clip_scale(p, c, 1.0, 1.0, 1.0);
        EXPECT_NEAR(c.transform.scale, marked ? 2.0 : 1.0, 1e-9) << marked;
    }
}

TEST(ClipFit, KeyframesAndRestFollowTheRatio) {
    Project p = with_picture(square, 1000, 1000);
    MediaClip c = clip_of();
    c.extra.put("fillsFrame", true);
    // Two thirds of the width are left, so the fill goes from 1 to 1.5, and keys and rest grow
    // with it: 1.2 * 1.5 = 1.8.
    c.crop.left = 1.0 / 3;
    c.keyframes = KeyframeMap{{"scale", {{0, 1.0, {}}, {1, 2.0, {}}}}};
    c.extra.put("motionRest", Json{{"scale", 1.2}});
    refit_clip_scale(p, c, 1.0, 1.0, 1.0);
    EXPECT_NEAR(c.transform.scale, 1.5, 1e-9);
    EXPECT_NEAR(c.keyframes->at("scale")[0].v, 1.5, 1e-9);
    EXPECT_NEAR(c.keyframes->at("scale")[1].v, 3.0, 1e-9);
    EXPECT_NEAR((*c.extra.find("motionRest"))["scale"].get<double>(), 1.8, 1e-9);
}

}  // namespace
}  // namespace tavelin::core
