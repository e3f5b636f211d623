/*
 * Builds small layers with known pixels, has them composed onto a canvas and compares single bytes
 * of the result. A layer travels in two halves: a RenderLayer with its settings, and a LayerFrame
 * with the picture and the plan made for one moment, tied together by the layer's index. The plan
 * and the composition must therefore be given the same canvas size and time. Other tests call the
 * blend, draw and motion blur steps directly, where the expected numbers can be worked out by
 * hand.
 */
#include "tavelin/media/compositor.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include "frame_fixtures.h"
#include "tavelin/media/film_bars.h"

namespace tavelin::media {
namespace {

// Bytes are stored blue, green, red, alpha, so the colour arguments come in that order too.
BgraFrame solid(std::uint32_t w, std::uint32_t h, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                std::uint8_t a = 255) {
    return test::make_frame(w, h, [&](auto, auto, std::uint8_t* p) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    });
}

RenderLayer layer() {
    RenderLayer l;
    l.path = "/m/a.mp4";
    l.duration = 10;
    return l;
}

// An item drawn as the plan for a picture of the given size says.
LayerFrame item(const RenderLayer& l, std::size_t index, BgraFrame pic, std::uint32_t W,
                std::uint32_t H, double t = 1) {
    // The plan needs the picture's size, so it is made before the picture is moved into the frame.
    auto plan = export_frame_plan(l, pic.width, pic.height, W, H, t, false);
    EXPECT_TRUE(plan);
    LayerFrame f;
    f.plan = *plan;
    f.picture = std::move(pic);
    // This is the position in the layers vector later given to compose_layers, so it has to match
    // the order used there.
    f.layer = index;
    return f;
}

// Holds the spare canvases and scalers that compose_layers reuses, so several runs in one test
// share them. The items are taken by value because composing can take a picture's buffer out of
// them.
struct Composer {
    SpareCanvases spares;
    ScalerCache scalers;
    BgraFrame run(const std::vector<RenderLayer>& layers, std::vector<LayerFrame> items,
                  std::uint32_t W, std::uint32_t H, double t = 1,
                  const DrawCallback& draw = nullptr) {
        return compose_layers(layers, items, t, W, H, draw, spares, scalers);
    }
};

// Steps four bytes at a time and wants zero colour with alpha 255; a cleared but transparent
// canvas fails.
bool opaque_black(const BgraFrame& f) {
    for (std::size_t i = 0; i < f.data.size(); i += 4)
        if (f.data[i] || f.data[i + 1] || f.data[i + 2] || f.data[i + 3] != 255) return false;
    return true;
}

TEST(ComposeLayers, NoLayersOrOnlySkippedOnesGiveOpaqueBlack) {
    Composer c;
    // The spare has exactly the size of an 8 x 6 canvas, 192 bytes, so it is fit for reuse and has
    // to be cleared first.
    c.spares.push_back(std::vector<std::uint8_t>(8 * 6 * 4, 77));  // old contents must not show
    BgraFrame empty = c.run({}, {}, 8, 6);
    EXPECT_EQ(empty.width, 8u);
    EXPECT_TRUE(opaque_black(empty));
    LayerFrame gone;
    // A null shared picture marks an item with nothing to draw, although its layer is still in the
    // list.
    gone.picture = std::shared_ptr<const BgraFrame>();
    EXPECT_TRUE(opaque_black(c.run({layer()}, {std::move(gone)}, 8, 6)));
}

TEST(ComposeLayers, AnOpaqueFullFrameLayerTakesOverTheCanvas) {
    Composer c;
    const BgraFrame pic = test::noise_frame(16, 9);
    BgraFrame opaque = pic;
    // The noise may have varied alpha, so it is set to 255 before the picture counts as opaque.
    for (std::size_t i = 3; i < opaque.data.size(); i += 4) opaque.data[i] = 255;
    LayerFrame it = item(layer(), 0, opaque, 16, 9);
    // The address is noted before the item is moved. Moving a vector hands over its heap buffer,
    // so the same address at the end proves that the picture became the canvas without a copy.
    const std::uint8_t* buffer = std::get<BgraFrame>(it.picture).data.data();
    std::vector<LayerFrame> items;
    items.push_back(std::move(it));
    BgraFrame out = compose_layers({layer()}, items, 1, 16, 9, nullptr, c.spares, c.scalers);
    EXPECT_EQ(out.data, opaque.data);
    EXPECT_EQ(out.data.data(), buffer);
}

TEST(ComposeLayers, APictureWithAlphaNeverLeavesHolesInTheCanvas) {
    // A transparent full-frame picture from a source that carries alpha (ProRes 4444, a PNG
    // still) is drawn over black instead of becoming the canvas.
    Composer c;
    // Grey 200 with alpha 0 tells the two outcomes apart: taken over as the canvas it would leave
    // 200s and a zero alpha, drawn over black it leaves opaque black.
    LayerFrame owned = item(layer(), 0, solid(4, 4, 200, 200, 200, 0), 4, 4);
    owned.source_alpha = true;
    std::vector<LayerFrame> items;
    items.push_back(std::move(owned));
    EXPECT_TRUE(opaque_black(c.run({layer()}, std::move(items), 4, 4)));

    // The same check for a picture still held as a decoder frame. Format and size must be set
    // before av_frame_get_buffer, which works out the allocation from them.
    AVFrame* raw = av_frame_alloc();
    raw->format = AV_PIX_FMT_BGRA;
    raw->width = 4;
    raw->height = 4;
    ASSERT_EQ(av_frame_get_buffer(raw, 0), 0);
    // FFmpeg may pad its rows, so each row is found through linesize and just its 4 x 4 = 16
    // picture bytes are cleared.
    for (int y = 0; y < 4; ++y) std::memset(raw->data[0] + y * raw->linesize[0], 0, 16);
    // The shared pointer owns the frame from here on. av_frame_free takes the address of a
    // non-const pointer and sets it to null, hence the cast and the local copy.
    std::shared_ptr<const AVFrame> shared(raw, [](const AVFrame* f) {
        AVFrame* m = const_cast<AVFrame*>(f);
        av_frame_free(&m);
    });
    LayerFrame decoded;
    auto plan = export_frame_plan(layer(), 4, 4, 4, 4, 1, true);
    ASSERT_TRUE(plan);
    decoded.plan = *plan;
    decoded.picture = DecodedPicture{shared, 0, 1.0, {}, 4, 4};
    std::vector<LayerFrame> d;
    d.push_back(std::move(decoded));
    EXPECT_TRUE(opaque_black(c.run({layer()}, std::move(d), 4, 4)));
}

TEST(ComposeLayers, TheFirstLayerIsDrawnNormallyWhateverItsBlend) {
    Composer c;
    RenderLayer l = layer();
    l.blend = BlendMode::Multiply;
    // Half scale leaves the corners uncovered, so one run shows both the drawn picture and the
    // black around it.
    l.scale = 0.5;
    std::vector<LayerFrame> items;
    items.push_back(item(l, 0, solid(4, 4, 10, 100, 250), 8, 8));
    BgraFrame out = c.run({l}, std::move(items), 8, 8);
    EXPECT_EQ(test::px(out, 4, 4)[2], 250);  // multiply over black would be 0
    EXPECT_EQ(test::px(out, 0, 0)[2], 0);
    EXPECT_EQ(test::px(out, 0, 0)[3], 255);
}

TEST(BlendChannel, Cases) {
    struct Case {
        BlendMode mode;
        std::uint8_t c, p, want;
    };
    // In each row c is the canvas value and p the picture value, as Normal shows by giving back p.
    // The rows sit at the ends of the range, where a blend could overflow or drift: Add turns 200
    // + 100 into 255, and SoftLight with a middle grey of 128 leaves 64 as it was.
    const Case cases[] = {
        {BlendMode::Screen, 0, 0, 0},        {BlendMode::Screen, 255, 37, 255},
        {BlendMode::Add, 200, 100, 255},     {BlendMode::Darken, 10, 20, 10},
        {BlendMode::Overlay, 0, 180, 0},     {BlendMode::Multiply, 255, 51, 51},
        {BlendMode::Normal, 9, 51, 51},      {BlendMode::SoftLight, 0, 255, 0},
        {BlendMode::SoftLight, 255, 0, 255}, {BlendMode::SoftLight, 64, 128, 64},
    };
    for (const Case& k : cases)
        EXPECT_EQ(blend_channel(k.mode, k.c, k.p), k.want) << int(k.mode) << " " << int(k.c);
}

TEST(DrawLayer, HalfTransparentPixelOverBlack) {
    std::vector<std::uint8_t> canvas(4 * 4, 0);
    for (std::size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 255;
    draw_layer(canvas, 2, 2, solid(2, 2, 200, 100, 7, 128), {}, 1, 1, 1.0f, BlendMode::Normal);
    // The blend rounds to the nearest value instead of cutting off: 200 gives 100.39 and so 100,
    // while 7 gives 3.51 and so 4.
    EXPECT_EQ(canvas[0], std::uint8_t(std::lround(200 * 128 / 255.0)));
    EXPECT_EQ(canvas[1], std::uint8_t(std::lround(100 * 128 / 255.0)));
    EXPECT_EQ(canvas[2], std::uint8_t(std::lround(7 * 128 / 255.0)));
    EXPECT_EQ(canvas[3], 255);
}

TEST(DrawLayer, BlendModesUseTheirTablesAndAlpha) {
    std::vector<std::uint8_t> canvas(4, 100);
    canvas[3] = 255;
    // Screen of 100 with 255 is 255, and opacity 0.5 becomes a weight of 128 out of 256. The
    // result is 45568 >> 8 = 178.
    draw_layer(canvas, 1, 1, solid(1, 1, 255, 255, 255), {}, 0.5, 0.5, 0.5f, BlendMode::Screen);
    // k = 128: (128 * 255 + 100 * 128 + 128) >> 8
    EXPECT_EQ(canvas[0], (128 * 255 + 100 * 128 + 128) >> 8);
}

TEST(ComposeLayers, AWipeToTheLeftDrawsOnlyItsRevealedColumns) {
    Composer c;
    RenderLayer under = layer();
    RenderLayer wiped = layer();
    wiped.path = "/m/b.mp4";
    wiped.transition = TransitionSide{0, 2, core::TransitionKind::Wipe, Direction::Left, false};
    // smoothstep(p) = 0.25 at p = 0.3263518...
    const double p = 0.32635182233307;
    // The transition runs for 2 seconds from 0, so progress p is reached at 2 x p, about 0.65 s.
    const double t = 2 * p;
    std::vector<LayerFrame> items;
    items.push_back(item(under, 0, solid(1080, 4, 0, 0, 0), 1080, 4, t));
    items.push_back(item(wiped, 1, solid(1080, 4, 255, 255, 255), 1080, 4, t));
    // The column checks below rely on this value: an error of 1e-5 shifts the edge by about 0.01
    // of a column at a width of 1080.
    ASSERT_NEAR(items[1].plan.transition.reveal, 0.25f, 1e-5);
    BgraFrame out = c.run({under, wiped}, std::move(items), 1080, 4, t);
    // A quarter of 1080 is 270 columns, and a wipe to the left uncovers them from the right edge,
    // so the first one shown is 1080 - 270 = 810.
    EXPECT_EQ(test::px(out, 809, 2)[0], 0);
    EXPECT_EQ(test::px(out, 810, 2)[0], 255);
    EXPECT_EQ(test::px(out, 1079, 2)[0], 255);
}

TEST(ComposeLayers, TurnsAreTakenModuloAWholeTurn) {
    // A 4 x 2 picture on an 8 x 8 canvas: turned a quarter it stands 2 wide and 4 high.
    auto white_columns = [](double rotation) {
        Composer c;
        RenderLayer l = layer();
        l.rotation = rotation;
        std::vector<LayerFrame> items;
        items.push_back(item(l, 0, solid(4, 2, 255, 255, 255), 8, 8));
        BgraFrame out = c.run({l}, std::move(items), 8, 8);
        int n = 0;
        // Row 4 crosses the middle of the picture. The threshold of 128 leaves out columns that
        // are at most about half covered, such as soft edges.
        for (std::uint32_t x = 0; x < 8; ++x) n += test::px(out, x, 4)[0] > 128;
        return n;
    };
    // The 0.005 degrees left after a whole turn are too little to change the result, so the
    // picture still counts as upright.
    EXPECT_EQ(white_columns(360.005), 4);
    EXPECT_EQ(white_columns(-720), 4);
    // The turned picture is 2 columns wide; the limit of 3 leaves room for a blended edge yet
    // still rules out the upright width of 4.
    EXPECT_LE(white_columns(-90), 3);
    EXPECT_LE(white_columns(359.995 - 90), 3);
}

TEST(MotionBlurOffsets, SlowLayersDrawOnceAndFastOnesUseAtMostSixteenSamples) {
    RenderLayer l = layer();
    l.motion_blur = true;
    l.shutter_angle = 180;
    EXPECT_TRUE(motion_blur_offsets(l, 1, 1920, 1080).empty());  // standing still
    l.keyframes = TransformLanes{};
    // This moves 0.0001 of the width a second: 0.0001 x 1920 / 60 is about 0.003 pixels during the
    // exposure, too little to blur.
    l.keyframes->x = {{0, 0.5, true}, {10, 0.5 + 10 * 0.0001, true}};  // creeping
    EXPECT_TRUE(motion_blur_offsets(l, 1, 1920, 1080).empty());
    l.keyframes->x = {{0, 0.0, true}, {1, 1.0, true}};  // one frame width a second
    auto fast = motion_blur_offsets(l, 0.5, 1920, 1080);
    EXPECT_EQ(fast.size(), 13u);  // 1920 / 60 = 32 px, / 2.5
    // Ten widths a second is 320 pixels in 1/60 s. At 2.5 pixels a sample that asks for 128
    // samples, and the cap brings it down to 16.
    l.keyframes->x = {{0, 0.0, true}, {1, 10.0, true}};
    auto faster = motion_blur_offsets(l, 0.5, 1920, 1080);
    EXPECT_EQ(faster.size(), 16u);
    // Samples lie at the middle of 16 equal slices of the exposure, centred on the frame's time.
    // The first is 0.5 - 1/32 = 0.46875 of the exposure early, which gives 10 / 60 x 0.46875 =
    // 0.078125 widths to the left.
    EXPECT_NEAR(faster.front().dx, -(1.0 / 60) * 10 * (0.5 - 0.5 / 16), 1e-9);
    l.shutter_angle = 0;
    EXPECT_TRUE(motion_blur_offsets(l, 0.5, 1920, 1080).empty());
}

TEST(DrawLayerMotionBlurred, AveragesTheSamples) {
    std::vector<std::uint8_t> canvas(4 * 4, 0);
    for (std::size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 255;
    // A one-pixel white dot drawn at two places of a 4 x 1 canvas: each shows half of it.
    draw_layer_motion_blurred(canvas, 4, 1, solid(1, 1, 255, 255, 255), {}, 0.5, 0.5, 1.0f,
                              BlendMode::Normal, {{0, 0}, {0.25, 0}});
    // An offset of 0.25 on a canvas 4 wide is one column, so the dots land side by side. Each has
    // half the weight, and 127.5 rounds up to 128.
    EXPECT_EQ(canvas[0], 128);
    EXPECT_EQ(canvas[4], 128);
    EXPECT_EQ(canvas[8], 0);
}

TEST(ComposeLayers, ABlurFillPairFadesAsOne) {
    Composer c;
    RenderLayer below = layer();
    below.path = "/m/under.mp4";
    RenderLayer backdrop = layer();
    backdrop.blur = 0.1f;
    backdrop.transition =
        TransitionSide{0, 2, core::TransitionKind::Dissolve, Direction::Right, false};
    // Copying the backdrop gives both layers the same path and transition; they differ in blur and
    // scale alone. The layer below has another path and stays outside the pair.
    RenderLayer front = backdrop;
    front.blur = 0;
    front.scale = 0.5;
    const double t = 1.0;  // dissolve at p = 0.5: fade 0.5
    std::vector<LayerFrame> items;
    items.push_back(item(below, 0, solid(8, 8, 0, 0, 200), 8, 8, t));
    items.push_back(item(backdrop, 1, solid(8, 8, 100, 100, 100), 8, 8, t));
    items.push_back(item(front, 2, solid(4, 4, 250, 250, 250), 8, 8, t));
    ASSERT_FLOAT_EQ(items[1].plan.transition.fade, 0.5f);
    BgraFrame out = c.run({below, backdrop, front}, std::move(items), 8, 8, t);
    // Merged with weight 128: the front clip does not show the backdrop through it.
    EXPECT_EQ(test::px(out, 4, 4)[0], (128 * 0 + 128 * 250 + 128) >> 8);
    EXPECT_EQ(test::px(out, 0, 0)[0], (128 * 0 + 128 * 100 + 128) >> 8);
    EXPECT_EQ(test::px(out, 0, 0)[2], (128 * 200 + 128 * 100 + 128) >> 8);
    // The pair needs a canvas of its own while it is merged; the pool of spares must stay small
    // afterwards.
    EXPECT_LE(c.spares.size(), 2u);
}

TEST(ComposeLayers, TheDrawingCallbackSeesTheFinishedCanvas) {
    Composer c;
    int calls = 0;
    BgraFrame out =
        c.run({}, {}, 4, 2, 3.5,
              [&](std::span<std::uint8_t> px, std::uint32_t w, std::uint32_t h, double t) {
                  ++calls;
                  EXPECT_EQ(px.size(), 4u * 2 * 4);
                  EXPECT_EQ(w, 4u);
                  EXPECT_EQ(h, 2u);
                  EXPECT_EQ(t, 3.5);
                  EXPECT_EQ(px[3], 255);
                  // The span is a view of the canvas itself, so this write must show up in the
                  // returned frame.
                  px[0] = 9;
              });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(out.data[0], 9);
}

TEST(ComposeLayers, TheColourMaskFollowsTheLayerCutAtTheFrameEdge) {
    // A layer twice the frame's width, half of it beyond the left edge; a colour mask on its
    // left quarter lies wholly outside the frame, so nothing drawn is coloured.
    Composer c;
    RenderLayer l = layer();
    // The layer is placed by its centre, so 0 puts the middle of its 16 columns on the frame's
    // left edge, and columns 0 to 7 are cut off.
    l.x = 0.0;
    l.color.look.fade = 1.0f;
    l.mask = MovingMask{};
    l.mask->mask.shape = core::MaskShape::Rect;
    l.mask->mask.effect = core::MaskEffect::Colour;
    // A centre of 0.125 and a width of 0.25 cover the layer from 0 to 0.25, which is its columns 0
    // to 3, all within the part cut off. Measured on the remaining 8 columns instead, the mask
    // would wrongly cover columns 0 and 1 of the frame.
    l.mask->mask.x = 0.125f;
    l.mask->mask.w = 0.25f;
    l.mask->mask.h = 2.0f;
    l.mask->mask.feather = 0.0f;
    std::vector<LayerFrame> items;
    items.push_back(item(l, 0, solid(16, 4, 0, 0, 0), 8, 4));
    ASSERT_EQ(items[0].plan.cut_x, 8u);
    // The plan was made for the full 16 columns, so the picture is swapped afterwards; planning
    // from the narrow one would give no cut.
    std::get<BgraFrame>(items[0].picture) = solid(8, 4, 0, 0, 0);  // the decoder's cut part
    BgraFrame out = c.run({l}, std::move(items), 8, 4);
    for (std::uint32_t x = 0; x < 8; ++x) EXPECT_EQ(test::px(out, x, 1)[0], 0) << x;
}

}  // namespace
}  // namespace tavelin::media

namespace tavelin::media {
namespace {

TEST(ComposeLayers, MirrorAndLetterboxBars) {
    Composer c;
    RenderLayer l = layer();
    l.flip = true;
    l.color.look.bars = 1.0f;
    l.color.look.bars_ratio = core::FilmBarRatio::Scope239;
    const BgraFrame pic = test::make_frame(64, 64, [](auto x, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = x < 32 ? 255 : 0;
        p[3] = 255;
    });
    std::vector<LayerFrame> items;
    items.push_back(item(l, 0, pic, 64, 64));
    BgraFrame out = c.run({l}, std::move(items), 64, 64);
    const FilmBarSizes bars = film_bar_sizes(64, 64, core::FilmBarRatio::Scope239, 1.0f);
    ASSERT_GT(bars.top, 0u);
    const std::uint32_t mid = 32;
    // Column 60 comes from source column 63 - 60 = 3, which is white, and column 2 from 61, which
    // is black.
    EXPECT_EQ(test::px(out, 60, mid)[0], 255);  // mirrored: white now on the right
    EXPECT_EQ(test::px(out, 2, mid)[0], 0);
    // Column 60 is white in the mirrored picture, so black here can come from the bar alone. Row
    // bars.top is the first row below the bar.
    EXPECT_EQ(test::px(out, 60, 0)[0], 0);  // under the top bar
    EXPECT_EQ(test::px(out, 60, std::uint32_t(bars.top))[0], 255);
}

}  // namespace
}  // namespace tavelin::media
