#include "requests.h"

#include <gtest/gtest.h>

namespace tavelin::writer {
namespace {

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
    EXPECT_EQ((*parsed)[0].user, std::string("a\0b", 3));
}

struct BadInput {
    const char* text;
    const char* message;
};

class ParseRequestsRejects : public testing::TestWithParam<BadInput> {};

TEST_P(ParseRequestsRejects, WithTheProblemAndItsPlace) {
    auto parsed = parse_requests(GetParam().text);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRequestsRejects,
    testing::Values(
        BadInput{"",
                 "bad requests: the input must be one JSON array of requests at line 1, column 1"},
        BadInput{R"({"user":"a"})",
                 "bad requests: the input must be one JSON array of requests at line 1, column 1"},
        BadInput{R"([{"user":"a"}] x)",
                 "bad requests: unexpected text after the array at line 1, column 16"},
        BadInput{R"([{"user":"a"}][])",
                 "bad requests: unexpected text after the array at line 1, column 15"},
        BadInput{R"([{"user":"a","user":"b"}])",
                 "bad requests: the key \"user\" is given twice at line 1, column 14"},
        BadInput{"[{\"user\":\"a\",\n \"x\":{\"k\":1,\"k\":2}}]",
                 "bad requests: the key \"k\" is given twice at line 2, column 13"},
        BadInput{R"([{"user":null}])",
                 "bad requests: \"user\" must be a text, not null at line 1, column 10"},
        BadInput{R"([{"user":"a","system":7}])",
                 "bad requests: \"system\" must be a text, not a number at line 1, column 23"},
        BadInput{
            R"([{"user":"a","max_tokens":null}])",
            "bad requests: \"max_tokens\" must be a whole number, not null at line 1, column 27"},
        BadInput{
            R"([{"user":"a","max_tokens":"5"}])",
            "bad requests: \"max_tokens\" must be a whole number, not a text at line 1, column 27"},
        BadInput{R"([{"user":"a","max_tokens":-1}])",
                 "bad requests: \"max_tokens\" must be a whole number from 0 up, not -1 at line 1, "
                 "column 27"},
        BadInput{R"([{"user":"a","max_tokens":2.5}])",
                 "bad requests: \"max_tokens\" must be a whole number from 0 up, not 2.5 at line "
                 "1, column 27"},
        BadInput{R"([{"user":"a","max_tokens":1e2}])",
                 "bad requests: \"max_tokens\" must be a whole number from 0 up, not 1e2 at line "
                 "1, column 27"},
        BadInput{R"([{"user":"a","max_tokens":18446744073709551616}])",
                 "bad requests: \"max_tokens\" must be at most 18446744073709551615, not "
                 "18446744073709551616 at "
                 "line 1, column 27"},
        BadInput{R"([{"user":"a","seed":4294967296}])",
                 "bad requests: \"seed\" must be at most 4294967295, not 4294967296 at line 1, "
                 "column 21"},
        BadInput{R"([{"system":"s"}])",
                 "bad requests: a request has no \"user\" at line 1, column 2"},
        BadInput{R"([{"user":"a"},"b"])",
                 "bad requests: a request must be a JSON object at line 1, column 15"},
        BadInput{R"([{"user":"a"},])",
                 "bad requests: a request must be a JSON object at line 1, column 15"},
        BadInput{R"([{"user":"a"})",
                 "bad requests: expected \",\" or \"]\" after a request at line 1, column 14"},
        BadInput{
            "[{\"user\":\"a\tb\"}]",
            "bad requests: a control character must be escaped inside a text at line 1, column 12"},
        BadInput{R"([{"user":"\ud800"}])",
                 "bad requests: a lone high surrogate at line 1, column 11"},
        BadInput{R"([{"user":"\x"}])",
                 "bad requests: an unknown escape in a text at line 1, column 11"},
        BadInput{R"([{"user":"a","x":01}])",
                 "bad requests: expected \",\" or \"}\" in an object at line 1, column 19"},
        BadInput{R"([{"user":"a","x":tru}])",
                 "bad requests: expected a JSON value at line 1, column 18"},
        BadInput{"[{\"user\":\"\xC3\xA9\xC3\xA9\",\"user\":1}]",
                 "bad requests: the key \"user\" is given twice at line 1, column 15"}));

TEST(ParseRequests, DeepNestingFailsInsteadOfOverflowing) {
    const std::string deep =
        "[{\"user\":\"a\",\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}]";
    auto parsed = parse_requests(deep);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().message.find("nested too deeply"), std::string::npos);
}

}  // namespace
}  // namespace tavelin::writer
