/*
 * Checks the colour grade record, which holds three nested wheels beside its grain, glow and
 * halation settings. It covers the written text, reading from objects and arrays with defaults at
 * both levels, the refusals, and the round trip. The last test settles when a grade counts as
 * neutral, which depends on some settings and ignores others.
 */
#include "tavelin/core/records/grade.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

// Settings are written even at their defaults, wheels included. The threshold default is 0.8 as a
// float, which prints as 0.800000011920929 once widened to double.
TEST(Grade, DefaultGradeWritesNineKeysWithNestedWheels) {
    EXPECT_EQ(written(Grade{}),
              R"({"shadows":{"x":0.0,"y":0.0,"level":0.0},"mids":{"x":0.0,"y":0.0,"level":0.0},)"
              R"("highlights":{"x":0.0,"y":0.0,"level":0.0},"grain":0.0,)"
              R"("grain_gauge":"classic","grain_size":1.0,"glow":0.0,"halation":0.0,)"
              R"("halation_threshold":0.800000011920929})");
}

// Defaults apply inside a wheel as well: {"level":0.25} leaves x and y at 0, and [0.125,0.25]
// leaves the level at 0. In the long array, {} and [] each stand for an untouched wheel, which is
// needed to reach grain and gauge behind them.
TEST(Grade, ReadsObjectsAndArraysWithDefaultsForTheRest) {
    expect_reads<Grade>({
        {"{}", Grade{}},
        {"[]", Grade{}},
        {R"({"mids":{"level":0.25}})", with<Grade>([](Grade& g) { g.mids.level = 0.25f; })},
        {R"({"shadows":[0.125,0.25]})", with<Grade>([](Grade& g) {
             g.shadows = Wheel{0.125f, 0.25f, 0.0f};
         })},
        {R"([[0.125,0.25,0.5],{},[],2,"gauge8mm"])", with<Grade>([](Grade& g) {
             g.shadows = Wheel{0.125f, 0.25f, 0.5f};
             g.grain = 2.0f;
             g.grain_gauge = GrainGauge::Gauge8mm;
         })},
        // Camel case is not the key: skipped, the gauge stays classic.
        {R"({"grainGauge":"gauge16mm","halationThreshold":0.5,"grain_gauge":{"gauge35mm":null}})",
         with<Grade>([](Grade& g) { g.grain_gauge = GrainGauge::Gauge35mm; })},
    });
}

TEST(Grade, ValueErrors) {
    // A wheel takes at most three values and a grade nine. Errors inside a wheel read the same as
    // outside, without naming the wheel. The gauge names carry their prefix, so "35mm" alone is
    // unknown.
    expect_value_errors<Grade>({
        {"[[0,0,0,0]]", "invalid length 4, expected fewer elements in array"},
        {R"({"shadows":null})", "invalid type: null, expected struct Wheel"},
        {R"({"shadows":[0,0,0,0]})", "invalid length 4, expected fewer elements in array"},
        {R"({"mids":0.5})", "invalid type: floating point `0.5`, expected struct Wheel"},
        {R"({"grain_gauge":null})", "invalid type: null, expected string or map"},
        {R"({"grain_gauge":"35mm"})",
         "unknown variant `35mm`, expected one of `classic`, `gauge35mm`, `gauge16mm`, "
         "`gauge8mm`"},
        {R"({"glow":true})", "invalid type: boolean `true`, expected f32"},
        {"[{},{},{},0,\"classic\",1,0,0,0.8,0]",
         "invalid length 10, expected fewer elements in array"},
        {R"("grade")", "invalid type: string \"grade\", expected struct Grade"},
    });
    // The repeat is found although another key lies between: column 28 is the closing quote of the
    // second "grain".
    expect_text_results<Grade>({
        {R"({"grain":1,"mids":{},"grain":1})", "duplicate field `grain` at line 1 column 28"},
    });
}

TEST(Grade, WrittenGradeReadsBackEqual) {
    // The three wheels differ from each other, so swapping two of them in the writer or reader
    // would break equality.
    Grade g{{0.1f, -0.2f, 0.3f},
            {0.0f, 0.5f, -0.5f},
            {1.0f, 1.0f, 1.0f},
            0.4f,
            GrainGauge::Gauge16mm,
            2.5f,
            0.6f,
            0.7f,
            0.8f};
    for (const Grade& c : {Grade{}, g}) {
        auto back = json::from_value<Grade>(json::to_value(c));
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == c) << written(*back);
    }
}

TEST(Grade, NeutralBelowOneThousandthWhateverGaugeSizeAndThreshold) {
    // Starts just under the limit, with gauge, size and threshold far from their defaults, to show
    // that those three have no say. Wheel offsets count by magnitude, so both 0.0009 and -0.0009
    // are small enough.
    Grade quiet;
    quiet.shadows = Wheel{0.0009f, -0.0009f, 0.0f};
    quiet.grain = 0.0009f;
    quiet.grain_gauge = GrainGauge::Gauge8mm;
    quiet.grain_size = 3.0f;
    quiet.halation_threshold = 0.1f;
    EXPECT_TRUE(quiet.is_neutral());
    // Each change alone must end neutrality. A glow of exactly 0.001 already does, so the limit
    // itself is not neutral, and negative wheel values count as much as positive ones.
    const std::function<void(Grade&)> changes[] = {
        [](Grade& g) { g.highlights.level = 0.002f; },
        [](Grade& g) { g.mids.x = -0.01f; },
        [](Grade& g) { g.grain = 0.5f; },
        [](Grade& g) { g.glow = 0.001f; },
        [](Grade& g) { g.halation = 0.2f; },
        [](Grade& g) { g.shadows.y = -0.002f; },
    };
    for (const auto& change : changes) {
        // A fresh copy each time keeps one change from hiding the effect of the next.
        Grade g = quiet;
        change(g);
        EXPECT_FALSE(g.is_neutral()) << written(g);
    }
    // Grain, glow and halation count as they stand: below 0.001 also when negative.
    const std::function<void(Grade&)> still[] = {
        [](Grade& g) { g.halation = -0.2f; },
        [](Grade& g) { g.grain = -1.0f; },
        [](Grade& g) { g.glow = -0.001f; },
    };
    for (const auto& change : still) {
        Grade g = quiet;
        change(g);
        EXPECT_TRUE(g.is_neutral()) << written(g);
    }
}

}  // namespace
