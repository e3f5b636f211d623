// The blend preview's one composed picture: its black canvas, each layer's size, mode, region
// and motion-blur copies.
#include "brevel/blend_preview.h"

#include <gtest/gtest.h>

namespace tavelin::app {
namespace {

// A straight BGRA picture of one colour.
std::shared_ptr<const ui::Picture> solid(int w, int h, std::array<std::uint8_t, 4> bgra) {
    auto p = std::make_shared<ui::Picture>();
    p->id = ui::next_picture_id();
    p->width = w;
    p->height = h;
    p->format = ui::Picture::Format::Bgra;
    for (int i = 0; i < w * h; ++i) p->bytes.insert(p->bytes.end(), bgra.begin(), bgra.end());
    return p;
}

CompositeLayer whole(std::shared_ptr<const ui::Picture> picture, float W, float H) {
    CompositeLayer l;
    l.picture = std::move(picture);
    l.x1 = W;
    l.y1 = H;
    return l;
}

std::array<std::uint8_t, 4> pixel(const ui::Picture& p, int x, int y) {
    const std::size_t at = (std::size_t(y) * p.width + x) * 4;
    return {p.bytes[at], p.bytes[at + 1], p.bytes[at + 2], p.bytes[at + 3]};
}

constexpr std::array<std::uint8_t, 4> kBlack{0, 0, 0, 255};
constexpr std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};
constexpr std::array<std::uint8_t, 4> kGrey{100, 100, 100, 255};

TEST(BlendPreview, EmptyCanvasesAndDegenerateBoxes) {
    const auto black = compose_blend_preview({}, 8, 4, 80, 40);
    ASSERT_EQ(black->bytes.size(), 8u * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(*black, x, y), kBlack);
    const auto none = compose_blend_preview({}, 0, 5, 80, 40);
    EXPECT_TRUE(none->bytes.empty());
    EXPECT_EQ(none->width, 0);
    EXPECT_EQ(none->height, 5);

    // A box of no size, or turned inside out, still shows as one pixel.
    for (float size : {0.0f, -3.0f}) {
        CompositeLayer dot;
        dot.picture = solid(4, 4, kWhite);
        dot.x0 = dot.y0 = 20;
        dot.x1 = dot.y1 = 20 + size;
        EXPECT_EQ(blend_layer_target(dot, 1, 1), (std::pair<std::uint32_t, std::uint32_t>{1, 1}));
        const auto shown = compose_blend_preview({dot}, 40, 40, 40, 40);
        int lit = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) lit += pixel(*shown, x, y) != kBlack;
        EXPECT_EQ(lit, 1) << size;
    }
}

TEST(BlendPreview, AHugeLayerIsCappedAtSixtyFourMillionPixels) {
    struct Case {
        float w, h;
        std::uint32_t tw, th;
    };
    for (Case c : {Case{10000, 10000, 8000, 8000}, Case{8001, 8000, 8000, 7999},
                   Case{100.4f, 99.5f, 100, 100}}) {
        CompositeLayer l;
        l.x1 = c.w;
        l.y1 = c.h;
        EXPECT_EQ(blend_layer_target(l, 1, 1), (std::pair{c.tw, c.th})) << c.w << " " << c.h;
    }
}

TEST(BlendPreview, TheFirstLayerIsPaintedNormalWhateverItsMode) {
    CompositeLayer grey = whole(solid(2, 2, kGrey), 10, 10);
    CompositeLayer white = whole(solid(2, 2, kWhite), 10, 10);
    white.blend = media::BlendMode::Multiply;
    CompositeLayer empty = whole(std::make_shared<ui::Picture>(), 10, 10);

    EXPECT_EQ(pixel(*compose_blend_preview({white}, 10, 10, 10, 10), 5, 5), kWhite)
        << "multiply over black would leave it black";
    EXPECT_EQ(pixel(*compose_blend_preview({grey, white}, 10, 10, 10, 10), 5, 5), kGrey)
        << "second, it multiplies";
    EXPECT_EQ(pixel(*compose_blend_preview({empty, white}, 10, 10, 10, 10), 5, 5), kBlack)
        << "a layer without pixels is skipped, and the next keeps its own mode";
}

TEST(BlendPreview, ALayerShowsOnlyInsideItsRegion) {
    CompositeLayer l = whole(solid(20, 10, kWhite), 20, 10);
    l.region = media::RevealRect{0.5f, 0.0f, 1.0f, 1.0f};
    const auto p = compose_blend_preview({l}, 20, 10, 20, 10);
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(pixel(*p, 2, y), kBlack);
        EXPECT_EQ(pixel(*p, 9, y), kBlack);
        EXPECT_EQ(pixel(*p, 10, y), kWhite);
        EXPECT_EQ(pixel(*p, 17, y), kWhite);
    }
}

TEST(BlendPreview, MotionBlurCopiesAreAveragedAndTheBarsPaintedOnce) {
    // A white square over the left half, copied once in place and once moved right by half.
    CompositeLayer l;
    l.picture = solid(10, 10, kWhite);
    l.x1 = 10;
    l.y1 = 10;
    l.repeats = {{0.0, 0.0}, {0.5, 0.0}};
    const auto p = compose_blend_preview({l}, 20, 10, 20, 10);
    const auto left = pixel(*p, 3, 5), right = pixel(*p, 15, 5);
    EXPECT_NEAR(left[0], 128, 1);
    EXPECT_NEAR(right[0], 128, 1);

    // On a tall canvas the wide bars cover its top; below them the average shows as before.
    CompositeLayer tall;
    tall.picture = solid(10, 40, kWhite);
    tall.x1 = 10;
    tall.y1 = 40;
    tall.repeats = l.repeats;
    tall.bars = StageBars{core::FilmBarRatio::Classic, 1.0f};
    const auto barred = compose_blend_preview({tall}, 20, 40, 20, 40);
    EXPECT_EQ(pixel(*barred, 3, 0), kBlack);
    EXPECT_NEAR(pixel(*barred, 3, 20)[0], 128, 1);
}

// A layer zoomed far past the canvas shows the same pixels as the same layer on a canvas big
// enough to hold it whole, copies included.
TEST(BlendPreview, ALayerLargerThanTheCanvasShowsWhatTheWholeLayerWould) {
    auto ramp = std::make_shared<ui::Picture>();
    ramp->id = ui::next_picture_id();
    ramp->width = 16;
    ramp->height = 12;
    ramp->format = ui::Picture::Format::Bgra;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ramp->bytes.insert(ramp->bytes.end(),
                               {std::uint8_t(x * 16), std::uint8_t(y * 20), 90, 255});
    for (const bool copies : {false, true}) {
        SCOPED_TRACE(copies);
        // 40 × 30 of the canvas, the layer 850 × 630 with its corner at (-403, -301).
        CompositeLayer small;
        small.picture = ramp;
        small.x0 = -403;
        small.y0 = -301;
        small.x1 = small.x0 + 850;
        small.y1 = small.y0 + 630;
        if (copies) small.repeats = {{0.0, 0.0}, {0.1, -0.05}};
        CompositeLayer big = small;
        big.x0 = big.y0 = 0;
        big.x1 = 850;
        big.y1 = 630;
        const auto cut = compose_blend_preview({small}, 40, 30, 40, 30);
        // The big canvas's copies move by its own size: the offsets scale to match.
        for (auto& [dx, dy] : big.repeats) dx *= 40.0 / 850, dy *= 30.0 / 630;
        const auto whole = compose_blend_preview({big}, 850, 630, 850, 630);
        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                differing += pixel(*cut, x, y) != pixel(*whole, x + 403, y + 301);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
}  // namespace tavelin::app
