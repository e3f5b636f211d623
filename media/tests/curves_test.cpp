/*
 * Checks tone curves at two levels: single values read straight from a point list, and the
 * 256-entry tables that recolour a BGRA frame. The value tests pin the interpolation, its bounds
 * and its handling of broken points; the table tests pin the order of channel curve and master,
 * and that curves which change nothing give no tables. Point lists may be unsorted and may omit
 * the ends, because (0, 0) and (1, 1) are implied unless a point sits right beside that end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "frame_fixtures.h"
#include "tavelin/media/curves.h"

using namespace tavelin::media;
using tavelin::core::CurvePoint;
using tavelin::core::Curves;
using tavelin::media::test::make_frame;
using tavelin::media::test::noise_frame;

using Points = std::vector<CurvePoint>;

namespace {

// Lists left out stay empty, and an empty list is the identity curve.
Curves curves(Points master, Points red = {}, Points green = {}, Points blue = {}) {
    Curves c;
    c.master = std::move(master), c.red = std::move(red), c.green = std::move(green);
    c.blue = std::move(blue);
    return c;
}

}  // namespace

TEST(CurveValue, MonotoneCubicThroughThePoints) {
    struct Case {
        Points points;
        float x, y;
    };
    // The 0.4375 fits a Hermite segment from (0, 0) to (0.5, 0.8) with slopes 1.6 at its start and
    // 1.0, the mean of 1.6 and 0.4, at its end: 0.4 + 0.5 * (1.6 - 1.0) / 8.
    const Case cases[] = {
        {{{0.5f, 0.8f}}, 0.25f, 0.4375f},
        {{{0.5f, 0.8f}}, 0.5f, 0.8f},
        {{{0.5f, 0.8f}}, 0.0f, 0.0f},
        {{{0.5f, 0.8f}}, 1.0f, 1.0f},
        {{{0.25f, 0.1f}, {0.75f, 0.9f}}, 0.5f, 0.5f},
        {{{0.25f, 0.1f}, {0.75f, 0.9f}}, 0.0f, 0.0f},
        {{{0.75f, 0.9f}, {0.25f, 0.1f}}, 1.0f, 1.0f},
        // Closer than 0.0001 in x: only the first after sorting counts.
        {{{0.50005f, 0.2f}, {0.5f, 0.8f}}, 0.5f, 0.8f},
        {{{0.5f, 0.8f}, {0.50005f, 0.2f}}, 0.25f, 0.4375f},
        // Outside the end points x is clamped to them.
        {{{0.0005f, 0.3f}, {0.9995f, 0.6f}}, -0.5f, 0.3f},
        {{{0.0005f, 0.3f}, {0.9995f, 0.6f}}, 1.5f, 0.6f},
        {{}, 0.3f, 0.3f},
        // Points without a number for x are dropped before sorting.
        {{{NAN, 0.1f}, {0.5f, 0.8f}, {NAN, 0.9f}}, 0.25f, 0.4375f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(curve_value(c.points, c.x), c.y, 1e-6f) << c.points.size() << " at " << c.x;
}

TEST(CurveValue, NoOvershootWhereTheSlopeChangesSign) {
    const Points zigzag = {{0.2f, 0.2f}, {0.4f, 0.8f}, {0.6f, 0.3f}, {0.8f, 0.9f}, {0.9f, 0.1f}};
    // The implied end points are added by hand so that the first and last segments are bounded
    // too; curve_value itself still gets the bare list.
    Points all = {{0.0f, 0.0f}};
    all.insert(all.end(), zigzag.begin(), zigzag.end());
    all.push_back({1.0f, 1.0f});
    for (std::size_t k = 0; k + 1 < all.size(); ++k) {
        const float lo = std::min(all[k][1], all[k + 1][1]);
        const float hi = std::max(all[k][1], all[k + 1][1]);
        for (int i = 0; i <= 100; ++i) {
            const float x = all[k][0] + (all[k + 1][0] - all[k][0]) * i / 100.0f;
            const float y = curve_value(zigzag, x);
            EXPECT_GE(y, lo - 1e-6f) << x;
            EXPECT_LE(y, hi + 1e-6f) << x;
        }
    }
}

TEST(CurveValue, OddPointsNeverBreakIt) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> any(-2.0f, 3.0f);
    // 0.5 stands twice, so equal x values turn up often beside the non-finite ones.
    const float odd[] = {NAN, INFINITY, -INFINITY, 0.5f, 0.5f, 0.0f, 1.0f};
    for (int round = 0; round < 200; ++round) {
        Points p;
        for (int i = 0; i < 40; ++i) {
            const bool pick = rng() % 3 == 0;
            p.push_back({pick ? odd[rng() % 7] : any(rng), pick ? odd[rng() % 7] : any(rng)});
        }
        for (float x : {0.0f, 0.3f, 1.0f, NAN}) {
            const float y = curve_value(p, x);
            // A NaN result fails both comparisons, so this rejects it as well as values out of
            // range.
            ASSERT_TRUE(y >= 0.0f && y <= 1.0f) << y;
        }
    }
}

TEST(CurveTables, ChannelCurveThenMaster) {
    Curves master;
    master.master = {{0.5f, 0.8f}};
    const auto t = curve_tables(master);
    ASSERT_TRUE(t);
    for (auto [v, want] : {std::pair{0, 0}, {64, 112}, {128, 204}, {255, 255}}) {
        EXPECT_EQ(t->red[v], want) << v;
        EXPECT_EQ(t->blue[v], want) << v;
    }

    Curves both;
    both.red = {{0.5f, 0.8f}};
    // 204 / 255 is exactly 0.8, the master's own point, so red ends at 0.6 * 255 = 153.
    both.master = {{0.8f, 0.6f}};
    BgraFrame f =
        make_frame(1, 1, [](auto, auto, std::uint8_t* p) { p[0] = p[1] = p[2] = 128, p[3] = 31; });
    apply_curves(both, f);
    EXPECT_EQ(f.data[2], 153);  // red curve 204, then master 204 -> 153
    const auto master_only = curve_tables(curves(both.master));
    EXPECT_EQ(f.data[1], master_only->green[128]);
    EXPECT_EQ(f.data[3], 31);
}

TEST(CurveTables, IdentityCurvesLeaveTheFrame) {
    // A point 0.0005 off the diagonal, about an eighth of one 8-bit step, still counts as
    // identity.
    const Curves cases[] = {
        Curves{},
        curves({{0.2f, 0.2005f}}),
        curves({}, {{0.0f, 0.0f}, {1.0f, 1.0f}}, {}, {{0.7f, 0.7f}}),
    };
    const BgraFrame before = noise_frame(31, 7);
    for (const Curves& c : cases) {
        EXPECT_FALSE(curve_tables(c));
        BgraFrame f = before;
        apply_curves(c, f);
        EXPECT_EQ(f.data, before.data);
    }
    // One identity list among others keeps its channel as it is.
    const auto t = curve_tables(curves({}, {{0.2f, 0.2f}}, {{0.5f, 0.1f}}));
    ASSERT_TRUE(t);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(t->red[v], v);
}
