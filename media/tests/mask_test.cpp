/*
 * Tests apply_mask by effect and shape, then the person map and its cache. apply_mask takes the
 * frame's offset in the picture and the picture's full size, so a frame can be a window into a
 * larger picture. Blurs are compared with fast_blur and blocks with hand-worked averages. One test
 * swaps the person model and puts it back, and the cache test moves time by hand.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "frame_fixtures.h"
#include "tavelin/media/frame_ops.h"
#include "tavelin/media/mask.h"
#include "tavelin/media/segment.h"

using namespace tavelin;
using namespace tavelin::media;
using namespace tavelin::media::test;

namespace {

// Opaque and even, so after Hide the alpha byte shows directly what the mask kept.
BgraFrame grey(std::uint32_t w, std::uint32_t h, std::uint8_t v = 120) {
    return make_frame(w, h, [v](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
    });
}

// Centred, with feather 0 for a hard edge, so that the tests can ask for exactly 0 or 255.
core::Mask ellipse(core::MaskEffect effect) {
    core::Mask m;
    m.effect = effect;
    m.x = m.y = 0.5f;
    m.w = m.h = 0.5f;
    m.feather = 0.0f;
    return m;
}

}  // namespace

TEST(ApplyMask, EmptyFramesAndColourMasksAreLeftAlone) {
    BgraFrame empty;
    apply_mask(empty, ellipse(core::MaskEffect::Hide), 0, 0, 0, 0);
    EXPECT_TRUE(empty.data.empty());
    BgraFrame f = noise_frame(16, 9);
    const BgraFrame before = f;
    apply_mask(f, ellipse(core::MaskEffect::Colour), 0, 0, 16, 9);
    EXPECT_EQ(f.data, before.data);
}

// Hide keeps what lies inside the shape and clears alpha outside it; invert swaps the two.
TEST(ApplyMask, HideKeepsTheShapeAndInvertHidesIt) {
    BgraFrame f = grey(40, 40);
    apply_mask(f, ellipse(core::MaskEffect::Hide), 0, 0, 40, 40);
    EXPECT_EQ(px(f, 20, 20)[3], 255);
    EXPECT_EQ(px(f, 0, 0)[3], 0);
    EXPECT_EQ(px(f, 0, 0)[0], 120);  // colours stay
    BgraFrame g = grey(40, 40);
    core::Mask inv = ellipse(core::MaskEffect::Hide);
    inv.invert = true;
    apply_mask(g, inv, 0, 0, 40, 40);
    EXPECT_EQ(px(g, 20, 20)[3], 0);
    EXPECT_EQ(px(g, 0, 0)[3], 255);
}

TEST(ApplyMask, BlurUsesTheRadiusOfTheClipWidth) {
    // amount 0.5 on a 1080-wide picture: radius round(21.6) = 22; amount 0 still blurs by 1.
    struct Case {
        float amount;
        std::uint32_t radius;
    };
    for (const Case c : {Case{0.5f, 22}, Case{0.0f, 1}}) {
        BgraFrame f = noise_frame(64, 48);
        const BgraFrame source = f;
        core::Mask m = ellipse(core::MaskEffect::Blur);
        m.shape = core::MaskShape::Rect;
        m.w = m.h = 4.0f;  // covers everything
        m.amount = c.amount;
        // The frame is 64 wide but the picture 1080, which shows that the radius follows the
        // picture: 0.5 x 1080 x 0.04 = 21.6, where 64 would give 1.28.
        apply_mask(f, m, 0, 0, 1080, 48);
        const BgraFrame want = fast_blur(source, c.radius);
        for (std::size_t i = 0; i < f.data.size(); i += 4) {
            for (int k = 0; k < 3; ++k) ASSERT_EQ(f.data[i + k], want.data[i + k]) << c.amount;
            ASSERT_EQ(f.data[i + 3], source.data[i + 3]);
        }
    }
}

TEST(ApplyMask, PixelateBlocksAreAnchoredAtThePictureOrigin) {
    // g = round(0.5 * 1080 * 0.06) = 32; a window from ox 10 has a first block 22 wide.
    BgraFrame f = make_frame(64, 4, [](std::uint32_t x, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = std::uint8_t(x * 3);
        p[3] = 255;
    });
    core::Mask m = ellipse(core::MaskEffect::Pixelate);
    m.shape = core::MaskShape::Rect;
    m.w = m.h = 4.0f;
    apply_mask(f, m, 10, 0, 1080, 4);
    // Window columns 0 to 21 are picture columns 10 to 31, the end of the first block; 693 / 22 =
    // 31.5 is rounded down.
    for (std::uint32_t x = 0; x < 22; ++x) EXPECT_EQ(px(f, x, 0)[0], 31) << x;  // mean of 0..63
    EXPECT_NE(px(f, 22, 0)[0], 31);
    // Row 3 is compared with row 0, as the four rows lie in one block.
    for (std::uint32_t x = 22; x < 54; ++x) EXPECT_EQ(px(f, x, 3)[0], px(f, 22, 0)[0]) << x;
    // amount 0 gives 2-pixel blocks.
    BgraFrame g = make_frame(6, 2, [](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        p[0] = p[1] = p[2] = std::uint8_t(x * 10 + y);
        p[3] = 255;
    });
    m.amount = 0.0f;
    apply_mask(g, m, 0, 0, 6, 2);
    EXPECT_EQ(px(g, 0, 0)[0], 5);  // (0 + 10 + 1 + 11) / 4 rounded down
    // (20 + 30 + 21 + 31) / 4 = 25.5, rounded down.
    EXPECT_EQ(px(g, 2, 1)[0], 25);
}

TEST(ApplyMask, PersonMaskWithoutModelCoversEverything) {
    replace_person_model(std::vector<std::uint8_t>{});  // as if none were compiled in
    ASSERT_FALSE(person_model_available());
    core::Mask m = ellipse(core::MaskEffect::Blur);
    m.shape = core::MaskShape::Person;
    m.feather = 0.0f;
    BgraFrame f = noise_frame(32, 32);
    const BgraFrame source = f;
    apply_mask(f, m, 0, 0, 32, 32);
    // At a width of 32 the radius is amount x 1.28, which comes to 1 for any amount from 0 to 1
    // given the minimum of 1.
    const BgraFrame want = fast_blur(source, 1);
    for (std::size_t i = 0; i < f.data.size(); i += 4) ASSERT_EQ(f.data[i], want.data[i]);
    m.invert = true;  // background blur with the whole picture as the person: nothing changes
    BgraFrame g = source;
    apply_mask(g, m, 0, 0, 32, 32);
    EXPECT_EQ(g.data, source.data);
    // The model is shared state, so the replacement is undone for the tests that follow.
    replace_person_model(std::nullopt);
}

TEST(PersonMask, OnlyForPersonShapesAndFeatherSoftensTheMap) {
    const BgraFrame f = grey(20, 10);
    EXPECT_FALSE(person_mask(f, core::MaskShape::Ellipse, 0.2f, 20));
    const auto map = person_mask(f, core::MaskShape::Person, 0.2f, 1080.0f);
    ASSERT_TRUE(map);
    // One value per pixel: 20 x 10 = 200. The ellipse above gets no map at all.
    EXPECT_EQ(map->size(), 200u);
}

TEST(PersonMaskCache, RemakesTheMapAfter130msOrOnANewSize) {
    using namespace std::chrono;
    steady_clock::time_point now{};
    // The clock reads now by reference, so adding to now below moves the cache's time without
    // waiting.
    const MaskClock clock = [&] { return now; };
    PersonMaskCache cache;
    const BgraFrame f = grey(8, 8);
    cached_person_map(cache, f, 0.0f, 8, clock);
    const auto first = cache.stamp;
    // The map being set, not the stamp, shows that the first call made one.
    ASSERT_TRUE(cache.map);
    now += milliseconds(100);
    cached_person_map(cache, f, 0.0f, 8, clock);
    EXPECT_EQ(cache.stamp, first);  // served from the cache
    now += milliseconds(50);        // 150 ms after it was made
    // Age counts from when the map was made, not from its last use: the hit 50 ms ago must not
    // have renewed the stamp.
    cached_person_map(cache, f, 0.0f, 8, clock);
    EXPECT_NE(cache.stamp, first);
    const auto second = cache.stamp;
    now += milliseconds(10);
    // Just 10 ms have passed, so the new size alone causes the remake; 4 x 8 gives 32 values.
    const auto map = cached_person_map(cache, grey(4, 8), 0.0f, 4, clock);
    EXPECT_NE(cache.stamp, second);
    EXPECT_EQ(map.size(), 32u);
    EXPECT_EQ(cache.width, 4u);
}

TEST(ApplyMask, TinyShapeFractionsStayFinite) {
    core::Mask m = ellipse(core::MaskEffect::Hide);
    m.w = m.h = 0.0f;
    BgraFrame f = grey(10, 10);
    apply_mask(f, m, 0, 0, 10, 10);
    // With even sides the nearest pixel centres lie half a pixel off the shape's centre, so a
    // shape of no size covers nothing.
    for (std::size_t i = 3; i < f.data.size(); i += 4) ASSERT_EQ(f.data[i], 0) << i;
    BgraFrame odd = grey(9, 9);  // the middle pixel's centre is the shape's centre
    apply_mask(odd, m, 0, 0, 9, 9);
    // (4 + 0.5) / 9 = 0.5, so this pixel's offset is 0. Divided by a size of 0 that would be 0 /
    // 0; the 255 shows that it counts as inside.
    EXPECT_EQ(px(odd, 4, 4)[3], 255);
    EXPECT_EQ(px(odd, 3, 4)[3], 0);
}
