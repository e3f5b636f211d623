/*
 * Checks how the support state is turned into file text and read back. Missing keys read as zero,
 * empty text or false, and unknown keys are skipped, while wrong types, out-of-range numbers and
 * repeated keys refuse the whole text. Writing can fail as well, so the file text comes as a
 * result that has to be tested before use.
 */
#include "tavelin/core/records/support_state.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

TEST(SupportState, ZeroStateFileTextPutsAllEightKeysInOrder) {
    auto text = support_state_file_text(Memory{});
    ASSERT_TRUE(text) << text.error().message;
    // The file is indented by two spaces and has no newline at the end.
    EXPECT_EQ(*text,
              "{\n"
              "  \"last_check\": 0,\n"
              "  \"skip_version\": \"\",\n"
              "  \"crash_handled\": \"\",\n"
              "  \"exports\": 0,\n"
              "  \"review_done\": false,\n"
              "  \"review_asked\": false,\n"
              "  \"first_seen\": 0,\n"
              "  \"rate_link_shown\": false\n"
              "}");
}

TEST(SupportState, ReadsMissingKeysAsZeroAndSkipsUnknownOnes) {
    // The cases keep only a pointer to this text, so the string must outlive the table below.
    const std::string zero =
        R"({"last_check":0,"skip_version":"","crash_handled":"","exports":0,)"
        R"("review_done":false,"review_asked":false,"first_seen":0,"rate_link_shown":false})";
    // 4294967295 and 18446744073709551615 are the largest u32 and u64, and both must be kept
    // exactly. The array case stops after review_done, and the other three members stay zero.
    expect_text_results<Memory>({
        {"{}", zero.c_str()},
        {" [] ", zero.c_str()},
        {R"({"other":{"deep":[1]},"Exports":9})", zero.c_str()},
        {R"({"exports":4294967295,"last_check":18446744073709551615})",
         R"({"last_check":18446744073709551615,"skip_version":"","crash_handled":"",)"
         R"("exports":4294967295,"review_done":false,"review_asked":false,"first_seen":0,)"
         R"("rate_link_shown":false})"},
        {R"([7,"2.0.0","c1",3,true])",
         R"({"last_check":7,"skip_version":"2.0.0","crash_handled":"c1","exports":3,)"
         R"("review_done":true,"review_asked":false,"first_seen":0,"rate_link_shown":false})"},
    });
}

TEST(SupportState, RefusesWithTheReadersMessages) {
    // exports fails at 4294967296, one above the u32 limit. Whole numbers in floating form are
    // refused too, so 1.0 fails and 1e3 is named as 1000.0. A ninth array element is reported as
    // trailing characters.
    expect_text_results<Memory>({
        {R"({"exports":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 21"},
        {R"({"exports":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 13"},
        {R"({"last_check":1.0})",
         "invalid type: floating point `1.0`, expected u64 at line 1 column 17"},
        {R"({"first_seen":1e3})",
         "invalid type: floating point `1000.0`, expected u64 at line 1 column 17"},
        {R"({"skip_version":null})", "invalid type: null, expected a string at line 1 column 20"},
        {R"({"review_done":0})",
         "invalid type: integer `0`, expected a boolean at line 1 column 16"},
        {R"({"first_seen":1,"first_seen":2})", "duplicate field `first_seen` at line 1 column 28"},
        {R"([0,"","",0,false,false,0,false,1])", "trailing characters at line 1 column 32"},
        {"\"x\"", "invalid type: string \"x\", expected struct Memory at line 1 column 3"},
        {R"({"exports":1)", "EOF while parsing an object at line 1 column 12"},
    });
}

TEST(SupportState, WrittenStateReadsBackEqual) {
    // The values go in key order, and each differs from its zero default, so a lost member fails
    // the comparison.
    const Memory full{1765900000, "1.1.0", "crash-42", 12, true, true, 1765000000, true};
    for (const Memory& m : {Memory{}, full}) {
        auto text = support_state_file_text(m);
        ASSERT_TRUE(text) << text.error().message;
        auto back = json::from_text<Memory>(*text);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == m) << *text;
    }
}

TEST(SupportState, TextThatIsNotUtf8WritesNothing) {
    Memory m;
    // The byte 0x80 can only continue a UTF-8 sequence, so after "y" it is invalid. The write
    // fails as a whole, and the message names the key at fault.
    m.crash_handled = "key\x80";
    auto text = support_state_file_text(m);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message,
              "The text at crash_handled is not valid UTF-8, so it was not written.");
}

}  // namespace
