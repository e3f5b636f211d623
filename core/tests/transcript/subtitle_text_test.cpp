/*
 * Checks the text of subtitle files: numbered blocks with a blank line between them, and times
 * that round to the nearest millisecond.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavelin/core/edit/subtitle_text.h"

using namespace tavelin::core;

namespace {

TEST(SubtitleText, TheExampleLineForLine) {
    EXPECT_EQ(subtitle_text({{0, 1.25, "Hello world"}, {61, 3725.5, "Bye"}}),
              "1\n00:00:00,000 --> 00:00:01,250\nHello world\n\n"
              "2\n00:01:01,000 --> 01:02:05,500\nBye\n");
    EXPECT_EQ(subtitle_text({}), "");
}

TEST(SubtitleText, Times) {
    struct Case {
        double seconds;
        const char* text;
    };
    // 0.0625 s is 62.5 ms and rounds up to 63. A huge value is held at 2^64 - 1 ms instead of
    // overflowing.
    const Case cases[] = {
        {0.0625, "00:00:00,063"},  {0.0004, "00:00:00,000"},   {-3, "00:00:00,000"},
        {360000, "100:00:00,000"}, {3599.999, "00:59:59,999"}, {1e300, "5124095576030:25:51,615"},
    };
    for (const auto& c : cases) EXPECT_EQ(subtitle_time(c.seconds), c.text) << c.seconds;
}

}  // namespace
