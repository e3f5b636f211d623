/*
 * Checks the bar arithmetic of film_bar_sizes first, then uses those sizes to judge draw_film_bars
 * pixel by pixel. Drawing starts from a noise picture, so a pixel wrongly painted or wrongly
 * skipped is very likely to show.
 */
#include <gtest/gtest.h>

#include "frame_fixtures.h"
#include "tavelin/media/film_bars.h"

using namespace tavelin::media;
using tavelin::core::FilmBarRatio;
using tavelin::media::test::noise_frame;
using tavelin::media::test::px;

TEST(FilmBarSizes, SizesOfEachShape) {
    struct Case {
        FilmBarRatio ratio;
        float strength;
        std::uint32_t w, h;
        FilmBarSizes want;
    };
    // Expected sizes are top, bottom, left, right. Scope239 at 1920 x 1080 keeps 1920 / 2.39 = 803
    // rows; the other 277 split into 138 and 139, the odd row going to the bottom. Univisium200
    // would drop 120 rows, so strength 0.5 drops 60, 30 a side. Strength 2 gives the same bars as
    // 1, while zero, negative or NaN strength and an empty picture give none.
    const Case cases[] = {
        {FilmBarRatio::Classic, 1.0f, 1920, 1080, {130, 130, 0, 0}},
        {FilmBarRatio::Scope239, 1.0f, 1920, 1080, {138, 139, 0, 0}},
        {FilmBarRatio::Academy43, 1.0f, 1920, 1080, {0, 0, 240, 240}},
        {FilmBarRatio::Scope239, 1.0f, 1080, 1920, {246, 246, 0, 0}},
        {FilmBarRatio::Scope239, 1.0f, 1080, 1080, {314, 314, 0, 0}},
        {FilmBarRatio::Univisium200, 0.5f, 1920, 1080, {30, 30, 0, 0}},
        {FilmBarRatio::Classic, 1.0f, 1080, 1920, {230, 230, 0, 0}},
        {FilmBarRatio::Scope239, 2.0f, 1920, 1080, {138, 139, 0, 0}},
        {FilmBarRatio::Flat185, 1.0f, 1920, 1080, {21, 21, 0, 0}},
        {FilmBarRatio::Classic, 0.0f, 1920, 1080, {}},
        {FilmBarRatio::Classic, -1.0f, 1920, 1080, {}},
        {FilmBarRatio::Classic, NAN, 1920, 1080, {}},
        {FilmBarRatio::Scope239, 1.0f, 0, 1080, {}},
        {FilmBarRatio::Scope239, 1.0f, 1920, 0, {}},
        {FilmBarRatio::Academy43, 1.0f, 3, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const FilmBarSizes got = film_bar_sizes(c.w, c.h, c.ratio, c.strength);
        EXPECT_EQ(got, c.want) << int(c.ratio) << " " << c.strength << " " << c.w << "x" << c.h
                               << ": " << got.top << " " << got.bottom << " " << got.left << " "
                               << got.right;
    }
}

TEST(DrawFilmBars, PaintsOnlyTheBarsOpaqueBlack) {
    struct Case {
        FilmBarRatio ratio;
        std::uint32_t w, h;
    };
    for (const Case c : {Case{FilmBarRatio::Classic, 20, 30}, Case{FilmBarRatio::Academy43, 40, 12},
                         Case{FilmBarRatio::Scope239, 40, 30}}) {
        const BgraFrame before = noise_frame(c.w, c.h);
        BgraFrame f = before;
        draw_film_bars(f.data, c.w, c.h, c.ratio, 1.0f);
        const FilmBarSizes bars = film_bar_sizes(c.w, c.h, c.ratio, 1.0f);
        // Without this a ratio that yields no bars would pass while testing no painting.
        ASSERT_GT(bars.top + bars.left, 0u);
        for (std::uint32_t y = 0; y < c.h; ++y)
            for (std::uint32_t x = 0; x < c.w; ++x) {
                const bool bar = y < bars.top || y >= c.h - bars.bottom || x < bars.left ||
                                 x >= c.w - bars.right;
                const std::uint8_t* p = px(f, x, y);
                const std::uint8_t* q = px(before, x, y);
                if (bar) {
                    // The OR is zero only if all three colour bytes are.
                    ASSERT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
                    ASSERT_EQ(p[3], 255);
                } else {
                    ASSERT_TRUE(std::equal(p, p + 4, q)) << x << "," << y;
                }
            }
    }
}

TEST(DrawFilmBars, NothingAtStrengthZeroOrOnAShortBuffer) {
    const BgraFrame before = noise_frame(20, 10);
    BgraFrame f = before;
    draw_film_bars(f.data, 20, 10, FilmBarRatio::Classic, 0.0f);
    EXPECT_EQ(f.data, before.data);
    // The buffer is one row short. The top bar would still fit in it, yet nothing at all may be
    // painted.
    draw_film_bars(std::span(f.data).first(20 * 9 * 4), 20, 10, FilmBarRatio::Classic, 1.0f);
    EXPECT_EQ(f.data, before.data);
}
