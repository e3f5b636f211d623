/*
 * Fixes the exact text the JSON writer produces for numbers, strings and both layouts. Most cases
 * go from a value to its text; the float and reading tests also use json::parse, to show that
 * nothing is lost on the way back or to see which number type a text turns into. The last test
 * feeds a ValueWriter the same kind of calls a text writer takes and compares the value it builds
 * through its written form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"

namespace json = tavelin::core::json;
using tavelin::core::Json;

namespace {

struct FloatCase {
    double value;
    const char* text;
};

// Plain decimals run from 0.00001 up to, but not including, 1e16; the cases beyond either end take
// an exponent, with a plus sign when it is positive. A whole number keeps its ".0", so it reads
// back as a double and not as an integer.
TEST(JsonWriter, FloatsUseShortestExactDigitsInTheFileLayout) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 0.2f is widened to a double before it is written, so its digits are those of the nearest
    // float and not "0.2".
    const FloatCase cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {30.0, "30.0"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {1000000000000000.0, "1000000000000000.0"},
        {1234567890123456.0, "1234567890123456.0"},
        {1e16, "1e+16"},
        {1.5e17, "1.5e+17"},
        {1e-6, "1e-6"},
        {2.5e-7, "2.5e-7"},
        {-2.5e-7, "-2.5e-7"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {0.2f, "0.20000000298023224"},
        {123.456, "123.456"},
        {nan, "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::format_f64(c.value), c.text) << c.text;
        // NaN and the infinities are written as null, which holds no double to compare.
        if (!std::isfinite(c.value)) continue;
        // Every finite text reads back as exactly the same double.
        auto back = json::parse(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(back->get<double>(), c.value) << c.text;
        // -0.0 == 0.0 is true, so the comparison above would miss a lost sign.
        EXPECT_EQ(std::signbit(back->get<double>()), std::signbit(c.value)) << c.text;
    }
}

TEST(JsonWriter, TextsEscapeOnlyWhatTheRuleNames) {
    struct Case {
        std::string in;
        const char* out;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"q\"b\\", R"("q\"b\\")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\x01\x1b\x1f", 3), R"("\u0001\u001b\u001f")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"\x7f/é€😀", "\"\x7f/é€😀\""},
        // Invalid UTF-8 never makes the writer fail: the bad byte becomes U+FFFD.
        {"a\xff"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC3", "\"\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::write(Json(c.in)), c.out) << c.out;
    }
}

TEST(JsonWriter, PrettyLayoutIndentsTwoSpacesAndEndsOnTheBrace) {
    // The order of the assignments is the order of the keys in both expected texts.
    Json v = Json::object();
    v["name"] = "x";
    v["empty_a"] = Json::array();
    v["empty_o"] = Json::object();
    v["list"] = Json::array({1, Json::array({true, nullptr}), Json::object({{"k", -1}})});
    v["n"] = 1.0;
    const std::string expected =
        "{\n"
        "  \"name\": \"x\",\n"
        "  \"empty_a\": [],\n"
        "  \"empty_o\": {},\n"
        "  \"list\": [\n"
        "    1,\n"
        "    [\n"
        "      true,\n"
        "      null\n"
        "    ],\n"
        "    {\n"
        "      \"k\": -1\n"
        "    }\n"
        "  ],\n"
        "  \"n\": 1.0\n"
        "}";
    // With no layout given, write uses the indented one. Empty arrays and objects stay on one
    // line, and no newline follows the last brace.
    EXPECT_EQ(json::write(v), expected);
    EXPECT_EQ(json::write(v, json::Layout::Compact),
              R"({"name":"x","empty_a":[],"empty_o":{},"list":[1,[true,null],{"k":-1}],"n":1.0})");
    EXPECT_EQ(json::write(Json::object()), "{}");
    EXPECT_EQ(json::write(Json::array()), "[]");
}

TEST(JsonWriter, ValuesReadFromTextComeBackInTheWriterForm) {
    // A fraction or an exponent makes a double, so 1e2 comes back as 100.0. 18446744073709551615
    // is the largest unsigned 64-bit integer; one more no longer fits and becomes a double. The
    // last number is the lowest signed 64-bit integer and stays exact.
    auto v = json::parse(R"([1, 1.0, -1, 1.50, 1e2, -0, "\u00e9\/", 18446744073709551615,
                             18446744073709551616, -9223372036854775808])");
    ASSERT_TRUE(v) << v.error().message;
    EXPECT_EQ(json::write(*v, json::Layout::Compact),
              "[1,1.0,-1,1.5,100.0,0,\"é/\",18446744073709551615,1.8446744073709552e+19,"
              "-9223372036854775808]");
}

TEST(JsonWriter, ValueWriterBuildsWhatTheTextWriterWrites) {
    json::ValueWriter w;
    w.begin_object();
    w.key("a");
    w.begin_array();
    // NaN turns into null, and the bad byte below into U+FFFD, as in written text.
    w.f64(std::numeric_limits<double>::quiet_NaN());
    w.i64(3);
    w.i64(-3);
    w.string("bad\xff");
    w.end_array();
    w.key("b");
    w.begin_object();
    w.end_object();
    w.end_object();
    // Taken only after each begin has met its end.
    const Json v = w.take();
    EXPECT_EQ(json::write(v, json::Layout::Compact),
              "{\"a\":[null,3,-3,\"bad\xEF\xBF\xBD\"],\"b\":{}}");
    // i64 stores a non-negative number as unsigned.
    EXPECT_TRUE(v["a"][1].is_number_unsigned());
}

}  // namespace
