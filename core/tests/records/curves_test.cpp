/*
 * Checks the four colour curves, each a list of points, as JSON and as a test for having no
 * effect. Unlike settings that vanish at their defaults, empty lists are written out. The identity
 * test uses small offsets on both sides of the tolerance, and the last test reads written curves
 * back.
 */
#include "tavelin/core/records/curves.h"

#include <gtest/gtest.h>

#include <limits>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

TEST(Curves, EmptyCurvesWriteFourEmptyLists) {
    EXPECT_EQ(written(Curves{}), R"({"master":[],"red":[],"green":[],"blue":[]})");
    EXPECT_EQ(written(Curves{{{0.0f, 0.0f}, {0.5f, 0.75f}}, {}, {{1.0f, 1.0f}}, {}}),
              R"({"master":[[0.0,0.0],[0.5,0.75]],"red":[],"green":[[1.0,1.0]],"blue":[]})");
}

// The blue curve runs from x 1 down to 0 and comes back that way, so reading neither sorts nor
// checks point order. The unknown key "rgb" is skipped.
TEST(Curves, ReadsObjectsAndArraysKeepingPointOrder) {
    expect_reads<Curves>({
        {"{}", Curves{}},
        {"[]", Curves{}},
        {R"({"red":[[0,0],[0.5,0.625],[1,1]],"rgb":[[0,1]]})",
         {{}, {{0.0f, 0.0f}, {0.5f, 0.625f}, {1.0f, 1.0f}}, {}, {}}},
        {"[[[0,0],[1,1]]]", {{{0.0f, 0.0f}, {1.0f, 1.0f}}, {}, {}, {}}},
        {R"({"blue":[[1,0],[0,1]]})", {{}, {}, {}, {{1.0f, 0.0f}, {0.0f, 1.0f}}}},
    });
    // A point is an array of exactly two numbers; an object with x and y is refused. In "[[0,0]]"
    // the inner array is the master list, so its first 0 stands where a point should be, while
    // "[[[0,0],[1,1]]]" has the extra level.
    expect_value_errors<Curves>({
        {"[[0,0]]", "invalid type: integer `0`, expected an array of length 2"},
        {R"({"master":[[0.5]]})", "invalid length 1, expected an array of length 2"},
        {R"({"master":[[0.5,0.5,0.5]]})", "invalid length 3, expected fewer elements in array"},
        {R"({"green":[{"x":0,"y":0}]})", "invalid type: map, expected an array of length 2"},
        {R"({"green":[[0,null]]})", "invalid type: null, expected f32"},
        {R"({"blue":null})", "invalid type: null, expected a sequence"},
        {"[[],[],[],[],[]]", "invalid length 5, expected fewer elements in array"},
        {"1", "invalid type: integer `1`, expected struct Curves"},
    });
    expect_text_results<Curves>(
        {{R"({"red":[],"red":[]})", "duplicate field `red` at line 1 column 15"}});
}

// Offsets count in either direction: 0.5 to 0.5009 and 0.2 to 0.1991 are both 0.0009 off and pass,
// while 0.25 to 0.252 is 0.002 off and fails. One such point in a single curve is enough to lose
// identity.
TEST(Curves, IdentityWhenEveryPointLiesWithinAThousandthOfTheDiagonal) {
    // Comparisons with NaN are false, so a test written as "far from the diagonal" would let it
    // through as identity; the last case guards against that.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct IdentityCase {
        const char* name;
        Curves curves;
        bool identity;
    };
    const IdentityCase cases[] = {
        {"empty", Curves{}, true},
        {"on the diagonal", {{{0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}}, {}, {}, {}}, true},
        {"0.0009 off", {{}, {{0.5f, 0.5009f}}, {{0.2f, 0.1991f}}, {}}, true},
        {"0.1 off in red", {{}, {{0.0f, 0.0f}, {0.5f, 0.6f}, {1.0f, 1.0f}}, {}, {}}, false},
        {"0.002 off in blue", {{}, {}, {}, {{0.25f, 0.252f}}}, false},
        {"not a number", {{{nan, nan}}, {}, {}, {}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.curves.is_identity(), c.identity) << c.name;
}

TEST(Curves, WrittenCurvesReadBackEqual) {
    // Green is empty and blue runs backwards, so the round trip must keep both an empty list
    // between full ones and the point order.
    const Curves c{{{0.0f, 0.1f}, {1.0f, 0.9f}}, {{0.2f, 0.3f}}, {}, {{0.7f, 0.6f}, {0.1f, 0.0f}}};
    for (const Curves& k : {Curves{}, c}) {
        auto back = json::from_value<Curves>(json::to_value(k));
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == k) << written(*back);
    }
}

}  // namespace
