/*
 * Checks the small conversions that turn stored values into names, texts and numbers, by plain
 * calls without a view or a window.
 */
#include <gtest/gtest.h>

#include "qa/state_values.h"

namespace tavelin::app {
namespace {

TEST(StateValues, AspectIsWrittenByVariantNameNotByItsStoredText) {
    using core::Aspect;
    EXPECT_EQ(aspect_variant_name(Aspect::preset(Aspect::Kind::Portrait)), "Portrait");
    EXPECT_EQ(aspect_variant_name(Aspect::preset(Aspect::Kind::Feed)), "Feed");
    EXPECT_EQ(aspect_variant_name(Aspect::custom(1080, 1350)), "Custom(1080, 1350)");
}

TEST(StateValues, TimeZeroLiesAfterTheHeadersOfTheMode) {
    // The results fit first argument + headers - third + fourth, with headers of 178 for true and
    // 84 for false: 28 + 178 - 0 + 40 = 246, 28 + 84 - 0 + 40 = 152 and 28 + 84 - 100.5 + 0 =
    // 11.5.
    EXPECT_EQ(timeline_time_x0(28, true, 0, 40), 246.0f);
    EXPECT_EQ(timeline_time_x0(28, false, 0, 40), 152.0f);
    EXPECT_EQ(timeline_time_x0(28, false, 100.5f, 0), 11.5f);
}

TEST(StateValues, ToolAndPanelNames) {
    EXPECT_EQ(context_tool_name(0), "Speed");
    EXPECT_EQ(context_tool_name(8), "Mask");
    EXPECT_EQ(context_tool_name(13), "Effect");
    EXPECT_EQ(context_tool_name(14), std::nullopt);
    EXPECT_EQ(context_tool_name(255), std::nullopt);
    EXPECT_EQ(panel_variant_name(3), "Transcript");
    EXPECT_EQ(panel_variant_name(6), "Infographic");
}

TEST(StateValues, AFailedFeedbackStageQuotesItsMessage) {
    EXPECT_EQ(feedback_stage_text(std::nullopt), "None");
    EXPECT_EQ(feedback_stage_text(FeedbackStageKind::Sending), "Some(Sending)");
    EXPECT_EQ(feedback_stage_text(FeedbackStageKind::Failed, "say \"no\"\\ \n\t\r\x01 \u00e9"),
              "Some(Failed(\"say \\\"no\\\"\\\\ \\n\\t\\r\\u{1} \u00e9\"))");
}

TEST(StateValues, OnlyAJsonTrueLeavesTheFormatUndecided) {
    core::Json t = true, s = "true", one = 1, f = false;
    EXPECT_TRUE(format_undecided(&t));
    EXPECT_FALSE(format_undecided(&s));
    EXPECT_FALSE(format_undecided(&one));
    EXPECT_FALSE(format_undecided(&f));
    // A null pointer, meaning no stored value, counts as decided.
    EXPECT_FALSE(format_undecided(nullptr));
}

}  // namespace
}  // namespace tavelin::app
