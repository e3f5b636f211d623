/*
 * Feeds pictures with known value counts to the code that measures channels and derives tone
 * curves from them. Percentiles come first: they give each channel's dark end, median and bright
 * end between 0 and 1. Curve points are then built from those three numbers, either to stretch a
 * channel or to match a reference. A curve without points means that the channel is left alone,
 * which is the expected answer when there is too little to measure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame_fixtures.h"
#include "tavelin/media/curves_analysis.h"

using namespace tavelin::media;
using tavelin::media::test::make_frame;
using tavelin::media::test::noise_frame;

namespace {

// Dark end, median and bright end; the results come back in this order.
const float kAuto[] = {0.005f, 0.5f, 0.995f};

}  // namespace

TEST(ChannelPercentiles, CountsOnlyPixelsThatShow) {
    BgraFrame clear = noise_frame(20, 20);
    // The colours stay as noise and just the alpha is cleared, so any result drawn from them would
    // show.
    for (std::size_t i = 3; i < clear.data.size(); i += 4) clear.data[i] = 0;
    const auto none = channel_percentiles(clear.data, kAuto);
    // With no visible pixel no count is ever reached, so each fraction falls through to 1.
    for (const auto* c : {&none.blue, &none.green, &none.red})
        EXPECT_EQ(*c, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    const auto curves = auto_colour_curves(clear.data);
    EXPECT_TRUE(curves.master.empty() && curves.red.empty() && curves.green.empty() &&
                curves.blue.empty());

    // Transparent white pixels among opaque black ones change nothing.
    const BgraFrame mixed = make_frame(10, 10, [](std::uint32_t x, auto, std::uint8_t* p) {
        const bool shown = x < 5;
        p[0] = p[1] = p[2] = shown ? 0 : 255;
        // An alpha of 1 is enough for a pixel to count; 0 alone leaves it out.
        p[3] = shown ? 1 : 0;
    });
    EXPECT_EQ(channel_percentiles(mixed.data, kAuto).red, (std::vector<float>{0, 0, 0}));
}

TEST(ChannelPercentiles, FlatGreyAndTheRankOfTheMedian) {
    const BgraFrame grey = make_frame(
        16, 16, [](auto, auto, std::uint8_t* p) { p[0] = p[1] = p[2] = 128, p[3] = 255; });
    const auto g = channel_percentiles(grey.data, kAuto);
    EXPECT_EQ(g.green, (std::vector<float>(3, 128 / 255.0f)));
    // A flat channel has a range of 0, too narrow to stretch, so it gets no curve.
    EXPECT_TRUE(auto_colour_curves(grey.data).red.empty());

    // 1000 pixels: 500 at 10, one at 20, 499 at 30. Fraction 0.5 is the 501st darkest.
    const BgraFrame ranks = make_frame(1000, 1, [](std::uint32_t x, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = x < 500 ? 10 : x == 500 ? 20 : 30, p[3] = 255;
    });
    const float half[] = {0.5f};
    // The running count must exceed 0.5 x 1000 = 500. The 500 pixels at 10 only equal that, and
    // the single one at 20 brings it to 501.
    EXPECT_EQ(channel_percentiles(ranks.data, half).blue[0], 20 / 255.0f);

    Histogram h{};
    h[3] = 4;
    EXPECT_EQ(histogram_percentile(h, 4, 0.0f), 3 / 255.0f);
    EXPECT_EQ(histogram_percentile(h, 4, 1.0f), 1.0f);  // no running count exceeds 4
    // A fraction below 0 and one that isn't a number both act like 0 and give the darkest value
    // present.
    EXPECT_EQ(histogram_percentile(h, 4, -2.0f), 3 / 255.0f);
    EXPECT_EQ(histogram_percentile(h, 4, NAN), 3 / 255.0f);
}

TEST(AutoCurvePoints, NeedARangeOfAtLeastFiveHundredths) {
    // The arguments start with low, high and median. Here the range is just wide enough; the next
    // line takes off 0.001 and gets no points.
    EXPECT_EQ(auto_curve_points(0.5f, 0.55f, 0.52f, 0.4f, 0.6f).size(), 3u);
    EXPECT_TRUE(auto_curve_points(0.5f, 0.549f, 0.52f, 0.4f, 0.6f).empty());
    const auto p = auto_curve_points(0.2f, 0.8f, 0.9f, 0.3f, 0.5f);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], (tavelin::core::CurvePoint{0.2f, 0.0f}));
    // The median of 0.9 lies above the high end of 0.8, so it is held 0.01 below it. That keeps
    // the inputs rising from point to point.
    EXPECT_FLOAT_EQ(p[1][0], 0.79f);  // the median stays inside the range
    // The output lies halfway between the last two arguments: (0.3 + 0.5) / 2.
    EXPECT_FLOAT_EQ(p[1][1], 0.4f);
    EXPECT_EQ(p[2], (tavelin::core::CurvePoint{0.8f, 1.0f}));
}

TEST(AutoColourCurves, StretchesEachChannelAndEvensTheCast) {
    // A blue cast: blue runs high, red low.
    const BgraFrame cast =
        make_frame(64, 64, [](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
            // Two rows run through 0 to 127 once, so the 64 rows hold each value 32 times. The
            // channels have equal spreads and differ in offset alone: blue spans 100 to 227 and
            // red 30 to 157.
            const std::uint32_t v = (x + y * 64) % 128;
            p[0] = std::uint8_t(100 + v), p[1] = std::uint8_t(60 + v), p[2] = std::uint8_t(30 + v);
            p[3] = 255;
        });
    const auto c = auto_colour_curves(cast.data);
    EXPECT_TRUE(c.master.empty());
    ASSERT_EQ(c.red.size(), 3u);
    ASSERT_EQ(c.blue.size(), 3u);
    // Each channel's ends move halfway toward the common black and white.
    EXPECT_LT(c.red[0][0], c.blue[0][0]);
    EXPECT_GT(c.blue[2][0], c.red[2][0]);
    EXPECT_EQ(c.red[0][1], 0.0f);
    EXPECT_EQ(c.red[2][1], 1.0f);
    for (const auto* l : {&c.red, &c.green, &c.blue}) EXPECT_LT((*l)[0][0], (*l)[1][0]);
}

TEST(MatchCurvePoints, DropsPointsTooCloseToTheLastKept) {
    struct Case {
        std::array<float, 3> current;
        std::size_t count;
    };
    const std::array<float, 3> ref = {0.2f, 0.4f, 0.7f};
    // In the first case 0.11 is too near 0.10 and is dropped, while 0.50 stays. In the last, 0.3
    // lies below the kept 0.5 and goes, and 0.9 is then measured against 0.5, not 0.3. The first
    // point is kept in each case.
    for (const Case c : {Case{{0.10f, 0.11f, 0.50f}, 2}, Case{{0.1f, 0.5f, 0.9f}, 3},
                         Case{{0.5f, 0.51f, 0.515f}, 1}, Case{{0.5f, 0.3f, 0.9f}, 2}}) {
        const auto p = match_curve_points(c.current, ref);
        ASSERT_EQ(p.size(), c.count) << c.current[0] << " " << c.current[1];
        EXPECT_EQ(p[0], (tavelin::core::CurvePoint{c.current[0], ref[0]}));
    }
    const auto two = match_curve_points({0.10f, 0.11f, 0.50f}, ref);
    // A kept point holds on to its own reference value: dropping the middle one must not pair 0.50
    // with 0.4.
    EXPECT_EQ(two[1], (tavelin::core::CurvePoint{0.50f, 0.7f}));
}
