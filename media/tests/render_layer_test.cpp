/*
 * Checks the per-layer steps of rendering on small pictures and hand-computed numbers. Some
 * functions work out values for a moment in time, such as which extra masks are drawn and how far
 * a steadied clip is shifted. Others change pixels: moving, mirroring, or limiting a colour change
 * to a mask. Positions and sizes are mostly fractions of the layer, so the tests turn them into
 * columns and rows to know what to expect. Empty or mismatched pictures must come through without
 * being read past their end.
 */
#include "tavelin/media/render_layer.h"

#include <gtest/gtest.h>

#include "frame_fixtures.h"
#include "tavelin/media/mask.h"

namespace tavelin::media {
namespace {

TEST(ParseBlendMode, ExactNamesOnly) {
    const std::pair<const char*, BlendMode> cases[] = {
        {"screen", BlendMode::Screen},   {"multiply", BlendMode::Multiply},
        {"overlay", BlendMode::Overlay}, {"add", BlendMode::Add},
        {"darken", BlendMode::Darken},   {"softlight", BlendMode::SoftLight},
        {"normal", BlendMode::Normal},   {"Normal", BlendMode::Normal},
        {"Screen", BlendMode::Normal},   {"", BlendMode::Normal},
        {"lighten", BlendMode::Normal},
    };
    for (auto [name, mode] : cases) EXPECT_EQ(parse_blend_mode(name), mode) << name;
    // Pins the enumerator's number as well as its name, so reordering the enum fails here.
    EXPECT_EQ(int(parse_blend_mode("softlight")), 6);
}

TEST(ClipMoreMasksAt, DrawnWithinAFewTenthsOfTheirKeys) {
    RenderLayer l;
    MovingMask keyed;
    keyed.x = {{2.0, 0.2, true}, {5.0, 0.8, true}};
    keyed.scale = {{2.0, 10.0, false}};
    MovingMask unkeyed;
    unkeyed.y = {{0.0, 0.3, false}};
    l.more_masks = {keyed, unkeyed};
    // The x keys run from 2.0 to 5.0 and the mask shows 0.3 s beyond each end, from 1.7 to 5.3.
    // The second mask has no x keys and adds nothing at any of these times.
    EXPECT_TRUE(clip_more_masks_at(l, 1.69).empty());
    ASSERT_EQ(clip_more_masks_at(l, 1.7).size(), 1u);
    EXPECT_EQ(clip_more_masks_at(l, 5.3).size(), 1u);
    EXPECT_TRUE(clip_more_masks_at(l, 5.31).empty());
    const core::Mask m = clip_more_masks_at(l, 3.5)[0];
    // 3.5 is halfway between the keys: 0.2 + 0.5 x (0.8 - 0.2) = 0.5. An easing that is symmetric
    // about the middle gives the same value.
    EXPECT_NEAR(m.x, 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(m.w, 2.0f);  // 0.5 x 10, held at 2
}

TEST(CropKeptFraction, NeverBelowTwoPercent) {
    // The second and fourth numbers cut the width, the first and third the height. Here 1 - 0.6 -
    // 0.6 is negative, so the width is held at 0.02 while the height stays whole; below, 1 - 0.2 -
    // 0.1 = 0.7 and 1 - 0.1 - 0.3 = 0.6.
    auto k = crop_kept_fraction({0.0, 0.6, 0.0, 0.6});
    EXPECT_DOUBLE_EQ(k.w, 0.02);
    EXPECT_DOUBLE_EQ(k.h, 1.0);
    auto l = crop_kept_fraction({0.1, 0.2, 0.3, 0.1});
    EXPECT_NEAR(l.w, 0.7, 1e-12);
    EXPECT_NEAR(l.h, 0.6, 1e-12);
}

TEST(SameSourceTiming, SharesOnlyEqualVideoTiming) {
    RenderLayer a;
    a.path = "/media/a/../a/clip.mp4";
    a.start = 1;
    a.duration = 3;
    a.source_in = 2;
    RenderLayer b = a;
    // Only a doubled slash differs, so paths that are spelled differently but mean the same file
    // still match. From here on b is reset to a before each change, so that one field at a time is
    // tested.
    b.path = "/media/a/../a//clip.mp4";
    EXPECT_TRUE(same_source_timing(a, b));
    b.speed_ramp = std::vector<double>{1.0, 2.0};
    EXPECT_FALSE(same_source_timing(a, b));
    b = a;
    b.still = true;
    EXPECT_FALSE(same_source_timing(a, b));
    b = a;
    b.reversed = true;
    EXPECT_FALSE(same_source_timing(a, b));
    b = a;
    b.path = "/media/b/clip.mp4";
    EXPECT_FALSE(same_source_timing(a, b));
}

TEST(SteadyOffsetAt, ReadsLanesAtClipTime) {
    RenderLayer l;
    l.start = 10;
    EXPECT_FALSE(steady_offset_at(l, 11));
    l.steady = SteadyData{{{0.0, 0.1, true}, {2.0, 0.3, true}}, {}, {{0.0, 4.0, false}}, 1.2};
    // Time 11 is 1 s into a clip that starts at 10, halfway between the x keys: 0.2. The empty y
    // lane gives 0, and the single turn key holds its value after its own time.
    auto o = steady_offset_at(l, 11);
    ASSERT_TRUE(o);
    EXPECT_NEAR(o->x, 0.2, 1e-12);
    EXPECT_EQ(o->y, 0.0);
    EXPECT_EQ(o->turn, 4.0);
    EXPECT_EQ(o->zoom, 1.2);
    l.still = true;
    EXPECT_FALSE(steady_offset_at(l, 11));
}

TEST(SteadyTransform, IdentityKeepsThePictureAndAShiftMovesIt) {
    const BgraFrame f = test::noise_frame(9, 7);
    EXPECT_EQ(steady_transform(f, 0, 0, 0, 1).data, f.data);
    // A shift of one column: output column i shows input column i - 1, edges held.
    const BgraFrame moved = steady_transform(f, 1.0 / 9.0, 0, 0, 1);
    for (std::uint32_t i = 1; i < 9; ++i)
        EXPECT_EQ(test::px(moved, i, 3)[2], test::px(f, i - 1, 3)[2]) << i;
    EXPECT_EQ(test::px(moved, 0, 3)[2], test::px(f, 0, 3)[2]);
    EXPECT_TRUE(steady_transform(BgraFrame{}, 0.1, 0, 5, 2).data.empty());
}

TEST(FlipHorizontal, MirrorsRowsAndLeavesEmptyPicturesAlone) {
    // An odd width has a middle column that must stay where it is. Whole pixels are compared, so
    // reversing the bytes within a pixel would fail too.
    BgraFrame f = test::noise_frame(5, 3);
    const BgraFrame before = f;
    flip_horizontal(f);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 5; ++x)
            EXPECT_EQ(std::memcmp(test::px(f, x, y), test::px(before, 4 - x, y), 4), 0);
    BgraFrame empty;
    // Width and height are still zero although there are bytes, so the flip must go by the size
    // and leave the data as it is.
    empty.data = {1, 2, 3, 4};
    flip_horizontal(empty);
    EXPECT_EQ(empty.data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(MaskCoverage, EllipseAndRectangleEdges) {
    core::Mask e;
    e.shape = core::MaskShape::Ellipse;
    e.w = e.h = 1.0f;
    e.feather = 0.0f;
    EXPECT_EQ(mask_coverage(e, 0.5f + 0.4990f * 0.5f, 0.5f, 1.0f), 1.0f);
    EXPECT_EQ(mask_coverage(e, 1.0f, 0.5f, 1.0f), 0.0f);
    e.feather = 1.0f;  // soft from 0.2 of the half axis on
    EXPECT_EQ(mask_coverage(e, 0.5f + 0.1f * 0.5f, 0.5f, 1.0f), 1.0f);
    // 0.6 is midway between 0.2, where the softness starts, and the edge at 1.0, hence half
    // coverage.
    EXPECT_NEAR(mask_coverage(e, 0.5f + 0.6f * 0.5f, 0.5f, 1.0f), 0.5f, 1e-5);
    e.invert = true;
    EXPECT_NEAR(mask_coverage(e, 0.5f, 0.5f, 1.0f), 0.0f, 1e-6);

    // A 1920 x 1080 rectangle: the soft band is 76.8 pixels on every side.
    core::Mask r;
    r.shape = core::MaskShape::Rect;
    r.w = r.h = 0.5f;
    r.feather = 0.2f;
    const float aspect = 1920.0f / 1080.0f;
    // A half-size rectangle in the middle starts at 480 and 270 pixels. The band is equally wide
    // in pixels on both axes, so as a fraction it differs: 76.8 is 0.04 of the width but about
    // 0.071 of the height. That is why the aspect ratio is passed in.
    const float inner_x = (480.0f + 76.8f) / 1920.0f;
    const float inner_y = (270.0f + 76.8f) / 1080.0f;
    EXPECT_NEAR(mask_coverage(r, inner_x + 0.0005f, 0.5f, aspect), 1.0f, 1e-3);
    EXPECT_NEAR(mask_coverage(r, 0.5f, inner_y + 0.0005f, aspect), 1.0f, 1e-3);
    EXPECT_LT(mask_coverage(r, 0.5f, inner_y - 0.01f, aspect), 0.99f);
    EXPECT_EQ(mask_coverage(r, 0.2f, 0.5f, aspect), 0.0f);
    core::Mask p;
    p.shape = core::MaskShape::Person;
    EXPECT_EQ(mask_coverage(p, 0.0f, 0.0f, 1.0f), 1.0f);
}

TEST(ApplyColourMask, KeepsColourInsideAndRestoresOutside) {
    const BgraFrame clean = test::make_frame(8, 4, [](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = 10;
        p[3] = 90;
    });
    BgraFrame graded = test::make_frame(8, 4, [](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = 200;
        p[3] = 255;
    });
    core::Mask m;
    m.shape = core::MaskShape::Rect;
    m.effect = core::MaskEffect::Colour;
    // Centre 0.25 and width 0.5 cover columns 0 to 3 of 8, and a height of 2 takes in all rows.
    // Column 1 therefore keeps 200 and column 6 goes back to 10.
    m.x = 0.25f;
    m.w = 0.5f;
    m.h = 2.0f;
    m.feather = 0.0f;
    BgraFrame a = graded;
    limit_colour_to_mask(a, clean, m);
    EXPECT_EQ(test::px(a, 1, 1)[0], 200);
    EXPECT_EQ(test::px(a, 6, 1)[0], 10);
    EXPECT_EQ(test::px(a, 6, 1)[3], 255);  // alpha from the processed picture

    // The right half of the same layer, cut at the frame's left edge: the mask still covers
    // the layer's left quarter, which lies outside this piece.
    BgraFrame piece = graded;
    piece.width = 4;
    piece.data.resize(4 * 4 * 4);
    BgraFrame clean_piece = clean;
    clean_piece.width = 4;
    clean_piece.data.resize(4 * 4 * 4);
    // The 4 and 0 are the piece's offset within the 8 x 4 layer, so its columns are layer columns
    // 4 to 7, all outside the mask. Measured against the piece alone, columns 0 and 1 would
    // wrongly keep the grade.
    apply_colour_mask(piece, clean_piece, m, 4, 0, 8, 4);
    for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(test::px(piece, x, 2)[1], 10) << x;

    BgraFrame short_copy = graded;
    BgraFrame other = clean;
    // The clean copy now has fewer bytes than its size calls for; the picture must be left alone,
    // not blended from memory past the end.
    other.data.resize(8);
    limit_colour_to_mask(short_copy, other, m);
    EXPECT_EQ(short_copy.data, graded.data);
}

}  // namespace
}  // namespace tavelin::media
