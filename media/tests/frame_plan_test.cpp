/*
 * Checks the timing and geometry worked out for a layer before its picture is decoded and drawn.
 * Each test builds a RenderLayer with clip(), changes a few fields and asks for one result: source
 * time, view, decode size, blur divisor, export plan, mask or effect. Times passed in are on the
 * timeline, except for the mask, which takes clip-local time. The export plan is also compared
 * with layer_state_at, since both must agree on position and fade at the same moment.
 */
#include "tavelin/media/frame_plan.h"

#include <gtest/gtest.h>

namespace tavelin::media {
namespace {

RenderLayer clip(double start = 0, double duration = 4) {
    RenderLayer l;
    l.path = "/m/a.mp4";
    l.start = start;
    l.duration = duration;
    return l;
}

// Four seconds at speed 2 use source 10 to 18. Reversed, one second in gives 18 - 2 = 16. Times
// outside the clip hold at the nearest end: 18 before it, 10 after it.
TEST(SourceTimeForExport, ReversedClipRunsBackwards) {
    RenderLayer l = clip(5, 4);
    l.source_in = 10;
    l.speed = 2;
    l.reversed = true;
    EXPECT_DOUBLE_EQ(source_time_for_export(l, 5), 18);
    EXPECT_DOUBLE_EQ(source_time_for_export(l, 6), 16);
    EXPECT_DOUBLE_EQ(source_time_for_export(l, 9), 10);
    EXPECT_DOUBLE_EQ(source_time_for_export(l, 0), 18);
    EXPECT_DOUBLE_EQ(source_time_for_export(l, 20), 10);
    l.reversed = false;
    EXPECT_DOUBLE_EQ(source_time_for_export(l, 6), 12);
}

TEST(SourceTimeForExport, ARampOfEqualSpeedsActsAsThatSpeed) {
    RenderLayer l = clip(0, 4);
    l.source_in = 1;
    l.speed = 2;
    l.speed_ramp = std::vector<double>{2.0, 2.0};
    EXPECT_NEAR(source_time_for_export(l, 1), 3, 1e-9);
    l.reversed = true;
    // The source span is 1 to 9, so one second in from the far end is 9 - 2 = 7.
    EXPECT_NEAR(source_time_for_export(l, 1), 7, 1e-9);
}

TEST(ClipViewAt, KeyframesAndFadeOut) {
    RenderLayer l = clip(10, 4);
    l.opacity = 0.8f;
    l.keyframes = TransformLanes{};
    l.keyframes->x = {{0, 0.2, true}, {2, 0.4, true}};
    l.fade_out = 2;
    ClipView v = clip_view_at(l, 11);
    // Time 11 is one second into the clip, halfway between the keys 0.2 and 0.4. The y lane is
    // empty, so y stays at the layer's own value.
    EXPECT_NEAR(v.x, 0.3, 1e-12);
    EXPECT_EQ(v.y, 0.5);
    EXPECT_FLOAT_EQ(v.opacity, 0.8f);
    // The fade covers 12 to 14; at 13 half of 0.8 is left.
    EXPECT_FLOAT_EQ(clip_view_at(l, 13).opacity, 0.4f);
}

TEST(LayerDecodeSize, BoxGrowsWithScaleAndCrop) {
    RenderLayer l = clip();
    l.keyframes = TransformLanes{};
    // The largest key decides, so one decode size serves the whole clip. The NaN key must not
    // spoil the maximum.
    l.keyframes->scale = {{0, 1, false}, {1, 3, false}, {2, std::nan(""), false}};
    EXPECT_EQ(layer_max_scale(l), 3);
    EXPECT_EQ(layer_decode_size(1080, 1920, l),
              (std::pair<std::uint32_t, std::uint32_t>{3240, 5760}));
    l.crop.left = 0.1;
    l.crop.right = 0.1;
    // Cropping a tenth from each side leaves 0.8 of the width, so 3240 / 0.8 = 4050 keeps 3240
    // columns in the visible part.
    EXPECT_EQ(layer_decode_size(1080, 1920, l).first, 4050u);
    RenderLayer tiny = clip();
    tiny.scale = 0.0001;
    // 100 x 0.0001 would round to nothing; each side stops at 2.
    EXPECT_EQ(layer_decode_size(100, 100, tiny), (std::pair<std::uint32_t, std::uint32_t>{2, 2}));
}

TEST(LayerDecodeSize, DeepZoomsAreCappedKeepingTheAspect) {
    RenderLayer l = clip();
    l.scale = 9;  // 1.5 x a zoom of 6
    auto [w, h] = layer_decode_size(1080, 1920, l);
    // The slack leaves room for rounding the sides to whole pixels.
    EXPECT_LE(double(w) * h, kMaxDecodePixels + 10000);
    EXPECT_GT(double(w) * h, kMaxDecodePixels * 0.99);
    EXPECT_NEAR(double(w) / h, 9720.0 / 17280.0, 1e-3);
}

TEST(DecodeDivisor, BlurRadiusInOutputPixels) {
    RenderLayer l = clip();
    l.blur = 0.01f;
    EXPECT_EQ(decode_divisor(l, 1080), 2u);  // 11 px
    EXPECT_EQ(decode_divisor(l, 1920), 8u);  // 19 px
    EXPECT_EQ(decode_divisor(l, 500), 1u);
    EXPECT_EQ(decode_divisor(l, 1300), 4u);  // 13 px
    RenderLayer turned = l;
    // A turned layer is decoded in full whatever its blur. 360.005 degrees counts as not turned,
    // so the angle is taken modulo a full turn with a small tolerance.
    turned.rotation = 90;
    EXPECT_EQ(decode_divisor(turned, 1920), 1u);
    turned.rotation = 360.005;
    EXPECT_EQ(decode_divisor(turned, 1920), 8u);
    RenderLayer steady = l;
    steady.steady = SteadyData{};
    EXPECT_EQ(decode_divisor(steady, 1920), 1u);
}

TEST(ExportFramePlan, CutsAtTheFrameEdge) {
    RenderLayer l = clip();
    // A 400 x 300 picture centred 100 pixels in from the left edge of a 1000 x 500 frame.
    l.x = 100.0 / 1000.0;
    // The picture spans columns -100 to 300, so its first 100 columns are cut and 300 remain,
    // centred on 150. The source region therefore starts at 100 / 400 = 0.25.
    auto plan = export_frame_plan(l, 400, 300, 1000, 500, 1, false);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->cut_x, 100u);
    EXPECT_EQ(plan->src_x, 100u);
    EXPECT_EQ(plan->src_w, 300u);
    EXPECT_EQ(plan->crop_w, 400u);
    EXPECT_DOUBLE_EQ(plan->centre_x, 150.0);  // moved right by 50
    auto region = plan_source_region(*plan);
    ASSERT_TRUE(region);
    EXPECT_DOUBLE_EQ(region->left, 0.25);
    EXPECT_DOUBLE_EQ(region->right, 1.0);

    l.flip = true;
    auto flipped = export_frame_plan(l, 400, 300, 1000, 500, 1, false);
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->cut_x, 0u);  // the right side's columns are the ones cut
    EXPECT_EQ(flipped->src_x, 0u);

    l.flip = false;
    // The centre is at -500 and the right edge at -300, so nothing is visible and there is no
    // plan.
    l.x = -0.5;
    EXPECT_FALSE(export_frame_plan(l, 400, 300, 1000, 500, 1, false));
}

TEST(ExportFramePlan, OnlyPlainLayersAreCutOrShrunk) {
    RenderLayer l = clip();
    l.x = 0.1;
    l.scale = 0.5;
    l.keyframes = TransformLanes{};
    l.keyframes->scale = {{0, 0.5, false}, {3, 1.0, false}};
    // At time 0 the scale is 0.5, so 400 x 300 decodes as 200 x 150. Centred on column 100, it
    // spans 0 to 200 and needs no cut.
    auto small = export_frame_plan(l, 400, 300, 1000, 500, 0, true);
    ASSERT_TRUE(small);
    EXPECT_TRUE(small->decoded_at_drawn_size);
    EXPECT_EQ(small->decode_w, 200u);
    EXPECT_EQ(small->decode_h, 150u);
    EXPECT_EQ(small->src_w, 200u);  // the half-size picture reaches exactly to the edge
    EXPECT_TRUE(plan_source_region(*small));
    // Each copy gets one feature that rules out cutting and shrinking, so a failure points to a
    // single condition. The ranged effect and the transition both cover the time 0.5 used below.
    std::vector<RenderLayer> busy(5, l);
    busy[0].effect = core::ClipEffect{};
    busy[1].blur = 0.01f;
    busy[2].rotation = 0.02;
    busy[3].ranged_effects = {{core::ClipEffect{}, 0.0, 1.0}};
    busy[4].transition = TransitionSide{0, 2, core::TransitionKind::Spin, Direction::Right, false};
    for (const RenderLayer& b : busy) {
        auto p = export_frame_plan(b, 400, 300, 1000, 500, 0.5, true);
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->decoded_at_drawn_size);
        EXPECT_EQ(p->cut_x, 0u);
        EXPECT_EQ(p->src_w, 400u);
        EXPECT_FALSE(plan_source_region(*p));
    }
}

TEST(ExportFramePlan, FadedOutByItsTransitionHasNoPlan) {
    RenderLayer l = clip();
    l.transition = TransitionSide{0, 1, core::TransitionKind::Fade, Direction::Right, false};
    // A quarter of the way in, this fade still shows nothing, so it isn't a plain linear ramp from
    // the start.
    EXPECT_FALSE(export_frame_plan(l, 64, 48, 64, 48, 0.25, false));
    auto later = export_frame_plan(l, 64, 48, 64, 48, 0.9, false);
    ASSERT_TRUE(later);
    EXPECT_GT(later->transition.fade, 0.0f);
}

TEST(LayerStateAt, OnlyWithinTheSpanAndTheExportPlansFromIt) {
    RenderLayer l = clip(2, 4);
    EXPECT_FALSE(layer_state_at(l, 1.999));
    // The span is half-open: start 2 is included, end 6 is not.
    EXPECT_FALSE(layer_state_at(l, 6.0)) << "a clip ending at t shows nothing there";
    ASSERT_TRUE(layer_state_at(l, 2.0));
    l = clip();
    l.transition = TransitionSide{0, 1, core::TransitionKind::Fade, Direction::Right, false};
    const LayerState s = *layer_state_at(l, 0.9);
    EXPECT_FLOAT_EQ(s.opacity, s.view.opacity * s.motion.fade);
    auto plan = export_frame_plan(l, 64, 48, 64, 48, 0.9, false);
    ASSERT_TRUE(plan);
    EXPECT_FLOAT_EQ(plan->transition.fade, s.motion.fade);
    EXPECT_DOUBLE_EQ(plan->view.x, s.view.x);
}

TEST(ClipMaskAt, LanesMoveAndScaleWithinLimits) {
    RenderLayer l = clip(2, 4);  // clip-local times
    EXPECT_FALSE(clip_mask_at(l, 1));
    l.mask = MovingMask{};
    l.mask->mask.w = 0.5f;
    l.mask->x = {{0, 0.1, true}, {2, 0.3, true}};
    l.mask->scale = {{0, 10, false}};
    // Time 1 lies before the clip's timeline start of 2 but is valid here, halfway between the x
    // keys.
    auto m = clip_mask_at(l, 1);
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->x, 0.2f, 1e-6);
    // 0.5 x 10 would be 5, but the width is capped at 2; a scale of 0 below stops at 0.01 instead
    // of making the mask vanish.
    EXPECT_EQ(m->w, 2.0f);
    l.mask->scale = {{0, 0, false}};
    EXPECT_FLOAT_EQ(clip_mask_at(l, 1)->h, 0.01f);
}

TEST(EffectAt, EasesLikeTheClipEffectAndStopsTimelessClocks) {
    RangedEffect item{core::ClipEffect{}, 2.0, 2.6};
    item.effect->kind = core::ClipEffectKind::Heartbeat;
    item.effect->ease = 0.5f;
    auto e = effect_at(item, 2.15);
    ASSERT_TRUE(e);
    // 0.15 s in is halfway through an ease-in of 0.3 s, half the item's 0.6 s span. For this kind
    // the ease acts on strength and leaves mix at 1.
    EXPECT_FLOAT_EQ(e->effect.strength, 0.5f);
    EXPECT_FLOAT_EQ(e->effect.mix, 1.0f);
    EXPECT_NEAR(e->time, 0.15, 1e-12);
    item.effect->kind = core::ClipEffectKind::Mirror;
    item.effect->ease = 0.0f;
    // Mirror's clock is held at 0 although 0.15 s have passed.
    EXPECT_EQ(effect_at(item, 2.15)->time, 0.0);
    item.effect->kind = core::ClipEffectKind::OldTv;  // not timeless: it moves
    EXPECT_NEAR(effect_at(item, 2.15)->time, 0.15, 1e-12);
    EXPECT_FALSE(effect_at(RangedEffect{}, 2.15));
}

}  // namespace
}  // namespace tavelin::media
