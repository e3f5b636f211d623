/*
 * Fixes what the strict JSON reader refuses, accepts and skips. Two tables run through
 * json::parse: refusals are compared by the whole message, position included, and accepted texts
 * are written back in the compact layout to show what was read. The last test drives
 * json::TextReader by hand, in the order begin_object, next_key, skip, because skipping a value
 * follows a different depth rule from building one.
 */
#include <gtest/gtest.h>

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"

namespace json = tavelin::core::json;
using tavelin::core::Json;

namespace {

// The innermost array is empty, so the depth is the number of opening brackets: 3 gives [[[]]].
std::string nested_arrays(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonTextReader, RefusesWhatStrictJsonRefuses) {
    struct Case {
        // A std::string, not a char pointer, so that the case with a NUL inside keeps all four
        // bytes. Cut at the NUL, it would be a plain {} and would be accepted.
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"{} x", "trailing characters at line 1 column 4"},
        {"{}{}", "trailing characters at line 1 column 3"},
        {std::string("{}\0x", 4), "trailing characters at line 1 column 3"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  ", "EOF while parsing a value at line 1 column 2"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{a:1}", "key must be a string at line 1 column 2"},
        {"[nul]", "expected ident at line 1 column 5"},
        {"[True]", "expected value at line 1 column 2"},
        {"[NaN]", "expected value at line 1 column 2"},
        {"[+1]", "expected value at line 1 column 2"},
        {"[01]", "expected `,` or `]` at line 1 column 3"},
        {"[1.]", "invalid number at line 1 column 4"},
        {"[1e]", "invalid number at line 1 column 4"},
        {"[-]", "invalid number at line 1 column 3"},
        {"[1e400]", "number out of range at line 1 column 6"},
        {"[\"a\\x\"]", "invalid escape at line 1 column 5"},
        {"[\"\\u12\"]", "invalid escape at line 1 column 7"},
        {"[\"\\udc00\"]", "lone leading surrogate in hex escape at line 1 column 8"},
        {"[\"\\ud800x\"]", "unexpected end of hex escape at line 1 column 9"},
        {"[\"\\ud800\\u0041\"]", "lone leading surrogate in hex escape at line 1 column 14"},
        {"[\"a\tb\"]",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 "
         "column 4"},
        {"[\"\xff\"]", "invalid unicode code point at line 1 column 3"},
        {"[\"abc", "EOF while parsing a string at line 1 column 5"},
        {"[1,\n 2", "EOF while parsing a list at line 2 column 2"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"/* c */ {}", "expected value at line 1 column 1"},
        {"\f{}", "expected value at line 1 column 1"},
        {nested_arrays(128), "recursion limit exceeded at line 1 column 128"},
    };
    for (const auto& c : cases) {
        auto v = json::parse(c.text);
        ASSERT_FALSE(v) << c.text;
        EXPECT_EQ(v.error().message, c.message) << c.text;
    }
}

TEST(JsonTextReader, AcceptsStrictJson) {
    struct Case {
        std::string text;
        // Null where only acceptance matters, as for the deeply nested arrays.
        const char* compact;
    };
    // A number too small for a double becomes a zero that keeps its sign, while 1e400 is refused
    // as out of range. -0 has neither fraction nor exponent, so it reads as an integer and loses
    // its sign. A repeated key stays where it first stood and takes the last value: k remains
    // ahead of j, with 4.
    const Case cases[] = {
        {" \t\r\n{}\n\n  ", "{}"},
        {nested_arrays(127), nullptr},
        {R"(["\u00e9\/\ud83d\ude00", "\"\\"])", "[\"é/😀\",\"\\\"\\\\\"]"},
        {"[1e-400, -1e-400, 0.0, -0]", "[0.0,-0.0,0.0,0]"},
        {R"({"k": 1, "k": 2, "j": 3, "k": 4})", R"({"k":4,"j":3})"},
        {"[true,false,null,\"\"]", "[true,false,null,\"\"]"},
    };
    for (const auto& c : cases) {
        auto v = json::parse(c.text);
        ASSERT_TRUE(v) << c.text << ": " << v.error().message;
        if (c.compact) {
            EXPECT_EQ(json::write(*v, json::Layout::Compact), c.compact);
        }
    }
}

TEST(JsonTextReader, LargeObjectsKeepFirstPlaceAndLastValueOfARepeatedKey) {
    std::string text = "{";
    // Each entry leaves a comma behind, so the repeated keys below can follow directly.
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k3\":\"again\",\"k39\":true}";
    auto v = json::parse(text);
    ASSERT_TRUE(v) << v.error().message;
    // Forty keys, not 42: the two repeats replace values and add no entries.
    ASSERT_EQ(v->size(), 40u);
    auto it = v->begin();
    std::advance(it, 3);
    EXPECT_EQ(it.key(), "k3");
    EXPECT_EQ(*it, "again");
    EXPECT_EQ((*v)["k39"], true);
}

TEST(JsonTextReader, SkippedValuesHaveNoDepthLimitButMustBeWellFormed) {
    // The reader keeps a view of its text, so the text must outlive it.
    const std::string text = "{\"unknown\": " + nested_arrays(5000) + ", \"b\": 1}";
    json::TextReader ok(text);
    ASSERT_TRUE(ok.begin_object());
    auto key = ok.next_key();
    // The outer test is for a failed read, the inner one for a key being there; the name itself is
    // **key.
    ASSERT_TRUE(key && *key);
    // The value has to be consumed before next_key can reach "b". Its 5000 levels are far past the
    // 127 that parse accepts.
    ASSERT_TRUE(ok.skip());
    key = ok.next_key();
    ASSERT_TRUE(key && *key);
    EXPECT_EQ(**key, "b");

    json::TextReader bad("{\"unknown\": {\"x\": [1, 2,]}}");
    ASSERT_TRUE(bad.begin_object());
    ASSERT_TRUE(bad.next_key());
    auto s = bad.skip();
    ASSERT_FALSE(s);
    // Column 25 is the bracket right after the extra comma, counted from the start of the whole
    // text and not of the skipped value.
    EXPECT_EQ(s.error().message, "trailing comma at line 1 column 25");
}

}  // namespace
