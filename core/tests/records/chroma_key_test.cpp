/*
 * Checks how a chroma key is written as JSON and read back. Colour levels are whole bytes, while
 * strength and softness are floats, and the two kinds follow different number rules. Reading goes
 * through parsed values, except for duplicate keys, which are checked from text.
 */
#include "tavelin/core/records/chroma_key.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

// 0.4 has no exact float, so widening it to double prints 0.4000000059604645; 0.5 is exact and
// stays short.
TEST(ChromaKey, WritesFiveKeysWithWholeLevels) {
    EXPECT_EQ(written(ChromaKey{}),
              R"({"r":0,"g":200,"b":60,"strength":0.5,"soft":0.4000000059604645})");
}

TEST(ChromaKey, ReadsObjectsAndArraysWithDefaultsForTheRest) {
    expect_reads<ChromaKey>({
        {"{}", ChromaKey{}},
        {"[]", ChromaKey{}},
        {R"({"g":255})", {0, 255, 60, 0.5f, 0.4f}},
        {"[0,255,0]", {0, 255, 0, 0.5f, 0.4f}},
        {R"({"R":9,"red":9,"b":0,"soft":1})", {0, 200, 0, 0.5f, 1.0f}},
    });
    // Levels run from 0 to 255 and are never rounded or clamped: 256 and -1 are refused as values,
    // and 12.0 is refused as a type although it is whole.
    expect_value_errors<ChromaKey>({
        {R"({"r":256})", "invalid value: integer `256`, expected u8"},
        {R"({"r":-1})", "invalid value: integer `-1`, expected u8"},
        {R"({"r":12.5})", "invalid type: floating point `12.5`, expected u8"},
        {R"({"r":12.0})", "invalid type: floating point `12.0`, expected u8"},
        {R"({"r":null})", "invalid type: null, expected u8"},
        {"[0,300]", "invalid value: integer `300`, expected u8"},
        {R"({"strength":null})", "invalid type: null, expected f32"},
        {"[0,255,0,0.5,0.4,1]", "invalid length 6, expected fewer elements in array"},
        {"true", "invalid type: boolean `true`, expected struct ChromaKey"},
    });
    expect_text_results<ChromaKey>(
        {{R"({"g":1,"g":2})", "duplicate field `g` at line 1 column 10"}});
}

TEST(ChromaKey, WrittenKeyReadsBackEqual) {
    // 0.9 and 0.05 are not exact floats, so exact equality shows that the written digits restore
    // the same float.
    const ChromaKey k{255, 0, 128, 0.9f, 0.05f};
    for (const ChromaKey& c : {ChromaKey{}, k}) {
        auto back = json::from_value<ChromaKey>(json::to_value(c));
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == c) << written(*back);
    }
}

}  // namespace
