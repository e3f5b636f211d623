/*
 * Calls `parse_requests` on literal JSON and checks either the parsed fields or the exact error
 * message. Accepted inputs have a test each, while refused ones are rows of a table that one
 * parameterised test runs through. Each test asserts whether parsing succeeded before it touches
 * the value or the error, as only one of them is there to read.
 */
#include "requests.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace tavelin::writer {
namespace {

// The second object packs the edge cases together: escapes, a surrogate pair that must become one
// four-byte character, the largest 64-bit `max_tokens` and 32-bit `seed`, and an unknown key whose
// nested value is skipped.
TEST(ParseRequests, ReadsEveryKeyAndFillsDefaults) {
    auto parsed = parse_requests(
        " \r\n\t[{\"user\":\"hi\"},\n"
        " {\"system\":\"be \\\"brief\\\"\\n\",\"user\":\"caf\\u00e9 "
        "\\ud83d\\ude00\",\"max_tokens\":18446744073709551615,"
        "\"seed\":4294967295, \"extra\":{\"a\":[1,-2.5e3,true,null,{\"b\":\"c\"}]}}] \n");
    ASSERT_TRUE(parsed) << parsed.error().message;
    ASSERT_EQ(parsed->size(), 2u);
    const Request& plain = (*parsed)[0];
    EXPECT_EQ(plain.system, "");
    EXPECT_EQ(plain.user, "hi");
    // `max_tokens` and `seed` are absent from the first object, so 300 and 0 are the defaults.
    EXPECT_EQ(plain.max_tokens, 300u);
    EXPECT_EQ(plain.seed, 0u);
    const Request& full = (*parsed)[1];
    EXPECT_EQ(full.system, "be \"brief\"\n");
    EXPECT_EQ(full.user, "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(full.max_tokens, UINT64_MAX);
    EXPECT_EQ(full.seed, UINT32_MAX);
}

TEST(ParseRequests, EmptyArrayIsValid) {
    auto parsed = parse_requests("[]");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->empty());
}

TEST(ParseRequests, NulEscapeIsKeptForTheAnswerToRefuse) {
    auto parsed = parse_requests(R"([{"user":"a\u0000b"}])");
    ASSERT_TRUE(parsed);
    // The length is given because a string built from the bare literal would stop at the NUL and
    // hold only "a".
    EXPECT_EQ((*parsed)[0].user, std::string("a\0b", 3));
}

// An input that must be refused, with the full message expected for it. `PrintTo` cuts the common
// prefix off by its length, so each message has to be at least that long.
struct BadInput {
    const char* text;
    const char* message;
};

// CTest names each case by the problem it is refused for rather than its bytes.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << std::string_view(c.message).substr(std::string_view("bad requests: ").size());
}

class ParseRequestsRejects : public testing::TestWithParam<BadInput> {};

// The place in a message is where the reader noticed the problem, not where the faulty item
// starts. In `[{"user":"a","user":"b"}]` the second key begins at column 14, but column 19, its
// closing quote, is reported.
TEST_P(ParseRequestsRejects, WithTheProblemAndItsPlace) {
    auto parsed = parse_requests(GetParam().text);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().message, GetParam().message);
}

// The reader's own wording; what matters here is that each of these is refused, with the
// prefix and a position.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRequestsRejects,
    testing::Values(
        BadInput{"", "bad requests: EOF while parsing a value at line 1 column 0"},
        BadInput{R"({"user":"a"})",
                 "bad requests: invalid type: map, expected a sequence at line 1 column 1"},
        BadInput{R"([{"user":"a"}] x)", "bad requests: trailing characters at line 1 column 16"},
        BadInput{R"([{"user":"a"}][])", "bad requests: trailing characters at line 1 column 15"},
        BadInput{R"([{"user":"a","user":"b"}])",
                 "bad requests: duplicate field `user` at line 1 column 19"},
        BadInput{R"([{"user":null}])",
                 "bad requests: invalid type: null, expected a string at line 1 column 13"},
        BadInput{R"([{"user":"a","system":7}])",
                 "bad requests: invalid type: integer `7`, expected a string at line 1 column 23"},
        BadInput{R"([{"user":"a","max_tokens":null}])",
                 "bad requests: invalid type: null, expected u64 at line 1 column 30"},
        BadInput{R"([{"user":"a","max_tokens":-1}])",
                 "bad requests: invalid value: integer `-1`, expected u64 at line 1 column 28"},
        BadInput{
            R"([{"user":"a","max_tokens":2.5}])",
            "bad requests: invalid type: floating point `2.5`, expected u64 at line 1 column 29"},
        BadInput{
            R"([{"user":"a","max_tokens":1e2}])",
            "bad requests: invalid type: floating point `100.0`, expected u64 at line 1 column 29"},
        BadInput{
            R"([{"user":"a","seed":4294967296}])",
            "bad requests: invalid value: integer `4294967296`, expected u32 at line 1 column 30"},
        BadInput{R"([{"system":"s"}])", "bad requests: missing field `user` at line 1 column 15"},
        BadInput{R"([{"user":"a"},"b"])",
                 "bad requests: invalid type: string \"b\", expected struct Request at line 1 "
                 "column 17"},
        BadInput{"[{\"user\":\"a\",\n\"user\":1}]",
                 "bad requests: duplicate field `user` at line 2 column 6"}));

// Skipping an unknown value must not use stack for each level: with 100000 nested arrays, a
// recursive reader could overflow the stack or hit a depth limit.
TEST(ParseRequests, UnknownKeysMayHoldAnyValueEvenDeeplyNested) {
    const std::string deep =
        "[{\"user\":\"a\",\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}]";
    auto parsed = parse_requests(deep);
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ((*parsed)[0].user, "a");
}

}  // namespace
}  // namespace tavelin::writer
