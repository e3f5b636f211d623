/*
 * Checks the JSON forms of two small records, the AI provider choice and the cursor effects, in
 * both directions. Text is read into a record and written back for comparison, or refused with an
 * exact message and position. The two differ in strictness: an AiSettings array needs both
 * elements, while a CursorFx array may stop early and take defaults for the rest.
 */
#include "tavelin/core/records/ai_settings.h"

#include <gtest/gtest.h>

#include "record_cases.h"
#include "tavelin/core/records/cursor_fx.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

TEST(AiSettings, NoChoiceIsWrittenAsTwoNulls) {
    auto text = ai_settings_file_text(AiSettings{});
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text, "{\n  \"provider\": null,\n  \"model\": null\n}");
}

// A provider may also be spelled as an object with a null value, as in {"Gemini":null}, but it is
// written as a plain string. Unknown keys are dropped, so the "apiKey" in that row does not reach
// the output.
TEST(AiSettings, ReadsObjectsAndTwoElementArrays) {
    expect_text_results<AiSettings>({
        {"{}", R"({"provider":null,"model":null})"},
        {R"({"provider":"OpenAi"})", R"({"provider":"OpenAi","model":null})"},
        {R"({"model":"m-1"})", R"({"provider":null,"model":"m-1"})"},
        {R"({"provider":{"Gemini":null},"apiKey":"sk-1"})",
         R"({"provider":"Gemini","model":null})"},
        {R"([null,null])", R"({"provider":null,"model":null})"},
        {R"(["Claude","c-3"])", R"({"provider":"Claude","model":"c-3"})"},
    });
}

TEST(AiSettings, RefusesWithTheReadersMessages) {
    const char* unknown = "`, expected one of `Claude`, `OpenAi`, `Gemini` at line 1 column ";
    // The c_str() pointers refer to temporary strings that live until this whole call ends, so the
    // table cannot be moved into a variable as it stands. Provider names are case-sensitive. For
    // an array that is too long, the column is that of the first surplus element: the third null
    // starts at 12.
    expect_text_results<AiSettings>({
        {R"({"provider":"openai"})",
         (std::string("unknown variant `openai") + unknown + "20").c_str()},
        {R"({"provider":"OpenAI"})",
         (std::string("unknown variant `OpenAI") + unknown + "20").c_str()},
        {R"({"provider":"ChatGPT"})",
         (std::string("unknown variant `ChatGPT") + unknown + "21").c_str()},
        {R"({"model":5})", "invalid type: integer `5`, expected a string at line 1 column 10"},
        {R"({"model":"a","model":"b"})", "duplicate field `model` at line 1 column 20"},
        {R"(["Claude"])",
         "invalid length 1, expected struct AiSettings with 2 elements at line 1 column 10"},
        {R"([null,null,null])", "trailing characters at line 1 column 12"},
        {"true", "invalid type: boolean `true`, expected struct AiSettings at line 1 column 4"},
    });
}

TEST(AiSettings, WrittenSettingsReadBackEqual) {
    // The last record has an empty model, which must come back as an empty string and not as no
    // choice.
    for (const AiSettings& s :
         {AiSettings{}, AiSettings{AiProvider::Gemini, "g-2"}, AiSettings{std::nullopt, ""}}) {
        auto text = ai_settings_file_text(s);
        ASSERT_TRUE(text) << text.error().message;
        auto back = json::from_text<AiSettings>(*text);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == s) << *text;
    }
    // The byte FE never occurs in UTF-8. Writing fails as a whole and names the key, so no partial
    // text is returned.
    auto bad = ai_settings_file_text(AiSettings{AiProvider::Claude, "\xfe"});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "The text at model is not valid UTF-8, so it was not written.");
}

TEST(CursorFx, CompactTextAlwaysHoldsAllFiveKeys) {
    EXPECT_EQ(
        cursor_fx_compact_text(CursorFx{true, CursorSize::Large, ClickFx::Ripple, false, false}),
        R"({"smooth":true,"size":"large","click":"ripple","highlight":false,"hideStill":false})");
    EXPECT_EQ(
        cursor_fx_compact_text(CursorFx{}),
        R"({"smooth":false,"size":"normal","click":"none","highlight":false,"hideStill":false})");
    // Two records that differ only in which flag is set must give different texts, so swapping the
    // two keys' values would not go unnoticed as long as the texts are compared in full.
    EXPECT_NE(cursor_fx_compact_text(CursorFx{.hide_still = true}),
              cursor_fx_compact_text(CursorFx{.highlight = true}));
}

// An absent flag takes its default, but an explicit null is an error. A short array is filled up
// with defaults; a sixth element is refused.
TEST(CursorFx, ReadsLenientlyAndRefusesNullFlags) {
    expect_text_results<CursorFx>({
        {R"({"click":{"spotlight":null},"extra":1})",
         R"({"smooth":false,"size":"normal","click":"spotlight","highlight":false,"hideStill":false})"},
        {R"([true,"huge"])",
         R"({"smooth":true,"size":"huge","click":"none","highlight":false,"hideStill":false})"},
        {R"({"smooth":null})", "invalid type: null, expected a boolean at line 1 column 14"},
        {R"({"size":"Large"})",
         "unknown variant `Large`, expected one of `normal`, `large`, `huge` at line 1 column 15"},
        {R"([false,"normal","none",false,false,false])", "trailing characters at line 1 column 36"},
    });
}

}  // namespace
