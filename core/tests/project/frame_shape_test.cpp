/*
 * Pins how an Aspect moves between stored text, label, picture size and frame size. Parsing and
 * writing must agree on one normal form, while the label is for display and can be the same for
 * unequal aspects. Sizes taken from a picture snap to a preset when close enough and otherwise
 * become a custom size with bounded sides.
 */
#include <gtest/gtest.h>

#include "tavelin/core/project/frame_shape.h"

using tavelin::core::Aspect;
using Kind = tavelin::core::Aspect::Kind;

namespace {

TEST(Aspect, StoredTextsReadAndWriteBack) {
    struct Case {
        const char* text;
        Aspect aspect;
        const char* stored;
        const char* label;
    };
    // Plus signs and leading zeros are accepted but not written back. The label comes from the
    // ratio: 65535 / 2 gives 32767.50:1.
    const Case cases[] = {
        {"9:16", Aspect::preset(Kind::Portrait), "9:16", "9:16"},
        {"1:1", Aspect::preset(Kind::Square), "1:1", "1:1"},
        {"4:5", Aspect::preset(Kind::Feed), "4:5", "4:5"},
        {"16:9", Aspect::preset(Kind::Landscape), "16:9", "16:9"},
        {"1080x1920", Aspect::custom(1080, 1920), "1080x1920", "9:16"},
        {"+1080x+1920", Aspect::custom(1080, 1920), "1080x1920", "9:16"},
        {"01080x1920", Aspect::custom(1080, 1920), "1080x1920", "9:16"},
        {"2x2", Aspect::custom(2, 2), "2x2", "1:1"},
        {"65535x2", Aspect::custom(65535, 2), "65535x2", "32767.50:1"},
    };
    for (const auto& c : cases) {
        auto a = Aspect::parse(c.text);
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(*a, c.aspect) << c.text;
        EXPECT_EQ(a->to_stored_text(), c.stored) << c.text;
        EXPECT_EQ(a->label(), c.label) << c.text;
    }
    // Both carry the label 9:16, yet a custom size stays distinct from the preset of the same
    // ratio.
    EXPECT_NE(*Aspect::parse("1080x1920"), Aspect::preset(Kind::Portrait));
}

TEST(Aspect, TextsThatNameNoAspect) {
    // Each side must lie in 2..65535, so 1x5 and 65536x1080 fail, and the x is lower case with no
    // spaces around it.
    for (const char* text : {"1x5", "1080X1920", "1080 x 1920", "-2x5", "2x", "x2", "2x2x2",
                             "65536x1080", "9:16 ", "", "x", "+x2", "2x+", "9:16x2"}) {
        EXPECT_FALSE(Aspect::parse(text)) << text;
    }
}

TEST(Aspect, LabelsReduceSmallRatiosAndRoundOthersToTwoDigits) {
    struct Case {
        std::uint16_t w, h;
        const char* label;
    };
    // The ratio is reduced first and kept if both terms are at most 32: 1280x720 gives 16:9, but
    // 33:8 becomes 4.12:1.
    const Case cases[] = {
        {1280, 720, "16:9"},    {1080, 2340, "6:13"},   {2560, 1080, "2.37:1"},
        {1080, 2580, "1:2.39"}, {1000, 1001, "1:1.00"}, {8, 33, "1:4.12"},
        {33, 8, "4.12:1"},      {8, 9, "8:9"},          {32, 31, "32:31"},
        {1000, 1000, "1:1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Aspect::custom(c.w, c.h).label(), c.label) << c.w << "x" << c.h;
    }
}

TEST(Aspect, FromPictureSizePicksPresetsWithinHalfAPercent) {
    struct Case {
        std::uint32_t w, h;
        Aspect aspect;
    };
    // 1920x1082 is about 0.2% off 16:9 and snaps; 1920x1088 is about 0.7% off, so its short side
    // becomes 1080 and the long one 1906. The long side stops at 4320, and zero sides still give a
    // usable aspect.
    const Case cases[] = {
        {1920, 1080, Aspect::preset(Kind::Landscape)}, {1366, 768, Aspect::preset(Kind::Landscape)},
        {1920, 1082, Aspect::preset(Kind::Landscape)}, {720, 1280, Aspect::preset(Kind::Portrait)},
        {1000, 1004, Aspect::preset(Kind::Square)},    {1080, 1350, Aspect::preset(Kind::Feed)},
        {1920, 1088, Aspect::custom(1906, 1080)},      {2560, 1080, Aspect::custom(2560, 1080)},
        {1440, 1080, Aspect::custom(1440, 1080)},      {480, 640, Aspect::custom(1080, 1440)},
        {100, 1000, Aspect::custom(1080, 4320)},       {0, 1080, Aspect::custom(1080, 4320)},
        {5000, 100, Aspect::custom(4320, 1080)},       {0, 0, Aspect::preset(Kind::Square)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Aspect::from_picture_size(c.w, c.h), c.aspect) << c.w << "x" << c.h;
    }
}

TEST(Aspect, FrameSizes) {
    EXPECT_EQ(Aspect::preset(Kind::Feed).frame_size(), std::make_pair(1080u, 1350u));
    EXPECT_EQ(Aspect::preset(Kind::Landscape).frame_size(), std::make_pair(1920u, 1080u));
    EXPECT_EQ(Aspect::custom(640, 480).frame_size(), std::make_pair(640u, 480u));
}

}  // namespace
