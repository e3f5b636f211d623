/*
 * Checks how masks are read from JSON, singly and in a list, and written back. Missing members
 * take the defaults of Mask{}, and unknown keys are skipped. A finite mask survives the round trip
 * unchanged, but one holding NaN or infinity is written in a form that the reader refuses.
 */
#include "tavelin/core/records/mask.h"

#include <gtest/gtest.h>

#include <limits>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

TEST(Mask, AlwaysWritesNineKeysWithExactFloatDigits) {
    // None of the nine members is optional, so the default has no nulls. 0.2f prints as
    // 0.20000000298023224.
    EXPECT_EQ(written(Mask{}),
              R"({"shape":"ellipse","effect":"hide","x":0.5,"y":0.5,"w":0.5,"h":0.5,)"
              R"("feather":0.20000000298023224,"invert":false,"amount":0.5})");
}

TEST(Mask, ReadsObjectsAndArraysWithDefaultsForTheRest) {
    // Numbers are not clamped on reading: x -1 and amount 2 come through as given. An effect may
    // be a plain name or a map from that name to null.
    expect_reads<Mask>({
        {"{}", Mask{}},
        {"[]", Mask{}},
        {R"(["rect","blur"])", with<Mask>([](Mask& m) {
             m.shape = MaskShape::Rect;
             m.effect = MaskEffect::Blur;
         })},
        {R"({"effect":{"blur":null},"opacity":0.3})",
         with<Mask>([](Mask& m) { m.effect = MaskEffect::Blur; })},
        {R"({"effect":"colour","shape":"person","invert":true,"x":-1,"amount":2})",
         with<Mask>([](Mask& m) {
             m.effect = MaskEffect::Colour;
             m.shape = MaskShape::Person;
             m.invert = true;
             m.x = -1.0f;
             m.amount = 2.0f;
         })},
    });
    // A list of masks, as kept under "moreMasks".
    auto list = read_value<std::vector<Mask>>(R"([{}, ["rect"]])");
    // The assertion has to stop the test here, because the lines below dereference the list.
    ASSERT_TRUE(list) << list.error().message;
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].shape, MaskShape::Rect);
}

TEST(Mask, ValueErrors) {
    // The spelling is "colour", and "color" is refused. Ten elements are one more than the nine
    // places.
    expect_value_errors<Mask>({
        {R"({"shape":"circle"})",
         "unknown variant `circle`, expected one of `rect`, `ellipse`, `person`"},
        {R"({"effect":"Blur"})",
         "unknown variant `Blur`, expected one of `hide`, `blur`, `pixelate`, `colour`"},
        {R"({"effect":"color"})",
         "unknown variant `color`, expected one of `hide`, `blur`, `pixelate`, `colour`"},
        {R"({"shape":null})", "invalid type: null, expected string or map"},
        {R"({"invert":null})", "invalid type: null, expected a boolean"},
        {R"({"invert":0})", "invalid type: integer `0`, expected a boolean"},
        {R"({"feather":null})", "invalid type: null, expected f32"},
        {R"(["rect","blur",0,0,0,0,0,false,0,0])",
         "invalid length 10, expected fewer elements in array"},
        {R"("mask")", "invalid type: string \"mask\", expected struct Mask"},
    });
    // The repeated key need not be adjacent: the second "x" ends at column 16, after "y".
    expect_text_results<Mask>(
        {{R"({"x":1,"y":1,"x":1})", "duplicate field `x` at line 1 column 16"}});
}

TEST(Mask, NotANumberIsWrittenAsNullSoTheMaskNoLongerReads) {
    Mask m;
    m.feather = std::numeric_limits<float>::quiet_NaN();
    m.w = std::numeric_limits<float>::infinity();
    const Json value = json::to_value(m);
    // The null is already in the Json value, before any text is written, so a reader of the value
    // sees it too.
    EXPECT_TRUE(value["feather"].is_null());
    EXPECT_TRUE(value["w"].is_null());
    auto back = json::from_value<Mask>(value);
    ASSERT_FALSE(back);
    EXPECT_EQ(back.error().message, "invalid type: null, expected f32");
}

TEST(Mask, WrittenMaskReadsBackEqual) {
    // The members differ from their defaults, so one that was not written or read would come back
    // changed.
    const Mask m{MaskShape::Rect, MaskEffect::Pixelate, 0.1f, 0.9f, 0.33f, 0.66f, 0.0f, true, 1.0f};
    for (const Mask& c : {Mask{}, m}) {
        auto back = json::from_value<Mask>(json::to_value(c));
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == c) << written(*back);
    }
}

}  // namespace
