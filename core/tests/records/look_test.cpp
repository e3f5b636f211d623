/*
 * Checks how a clip look and its nested adjustments are read, written and judged neutral. Reading
 * accepts objects and arrays at both levels and fills what is missing from the defaults. The
 * written form carries all keys, and reading it back must give an equal record. Neutrality is
 * tested by starting from a neutral look and changing one member at a time.
 */
#include "tavelin/core/records/look.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

TEST(Look, DefaultClipLookWritesEveryKeyWithNullsForAbsentNames) {
    // The absent filter, filmLook and logProfile are written as null, while barsRatio has a real
    // default, "classic". The film strength default 0.8f prints as 0.800000011920929.
    EXPECT_EQ(written(ClipLook{}),
              R"({"filter":null,"strength":0.0,"adjust":{"exposure":0.0,"brightness":0.0,)"
              R"("contrast":0.0,"highlights":0.0,"shadows":0.0,"saturation":0.0,)"
              R"("temperature":0.0,"tint":0.0,"fade":0.0,"vignette":0.0,"bars":0.0,"split":0.0,)"
              R"("filmLook":null,"filmStrength":0.800000011920929,"barsRatio":"classic",)"
              R"("barsYOffset":0.0,"logProfile":null}})");
}

TEST(Look, ReadsObjectsAndArraysWithDefaultsForTheRest) {
    // Unknown keys such as "opacity" and "Exposure" are skipped at both levels. The long array
    // fills all 17 places of the adjustments: the eleventh is bars, the thirteenth filmLook and
    // the fifteenth barsRatio, so moving a member changes what stored arrays mean.
    expect_reads<ClipLook>({
        {"{}", ClipLook{}},
        {"[]", ClipLook{}},
        {R"({"filter":null,"adjust":{"filmLook":null,"logProfile":null}})", ClipLook{}},
        {R"({"filter":"teal-orange","strength":1,"opacity":0.5})", with<ClipLook>([](ClipLook& l) {
             l.filter = "teal-orange";
             l.strength = 1.0f;
         })},
        {R"({"adjust":{"exposure":2,"filmLook":{"soft-film":null},"barsRatio":"scope239",)"
         R"("logProfile":"sony-s-log3","Exposure":9}})",
         with<ClipLook>([](ClipLook& l) {
             l.adjust.exposure = 2.0f;
             l.adjust.film_look = FilmLookPreset::SoftFilm;
             l.adjust.bars_ratio = FilmBarRatio::Scope239;
             l.adjust.log_profile = LogProfile::SonySLog3;
         })},
        {R"({"adjust":[0.5,0.25]})", with<ClipLook>([](ClipLook& l) {
             l.adjust.exposure = 0.5f;
             l.adjust.brightness = 0.25f;
         })},
        // Each level may take either form, independently of its parent.
        {R"(["vintage",0.5,{"fade":0.25}])", with<ClipLook>([](ClipLook& l) {
             l.filter = "vintage";
             l.strength = 0.5f;
             l.adjust.fade = 0.25f;
         })},
        {R"({"adjust":[0,0,0,0,0,0,0,0,0,0,1,0,null,0.5,"academy43",-1,null]})",
         with<ClipLook>([](ClipLook& l) {
             l.adjust.bars = 1.0f;
             l.adjust.film_strength = 0.5f;
             l.adjust.bars_ratio = FilmBarRatio::Academy43;
             l.adjust.bars_y_offset = -1.0f;
         })},
    });
    expect_reads<Look>({{"[1.5]", with<Look>([](Look& l) { l.exposure = 1.5f; })}});
}

TEST(Look, ValueErrors) {
    // Null means "none" for filter, filmLook and logProfile, but fails for adjust and barsRatio,
    // which have no absent state. An enum may also come as a map with a single key, whose value
    // must be null: {"soft-film":1} and {} both fail. Variant names match by exact case. The
    // adjustments have 17 places, so 18 elements are refused.
    expect_value_errors<ClipLook>({
        {"true", "invalid type: boolean `true`, expected struct ClipLook"},
        {R"({"adjust":null})", "invalid type: null, expected struct Look"},
        {R"({"filter":3})", "invalid type: integer `3`, expected a string"},
        {R"({"strength":"1"})", "invalid type: string \"1\", expected f32"},
        {R"({"adjust":{"exposure":"x"}})", "invalid type: string \"x\", expected f32"},
        {R"({"adjust":{"barsRatio":null}})", "invalid type: null, expected string or map"},
        {R"({"adjust":{"logProfile":"Apple-Log"}})",
         "unknown variant `Apple-Log`, expected one of `apple-log`, `sony-s-log3`, "
         "`canon-c-log3`"},
        {R"({"adjust":{"filmLook":{"soft-film":1}}})", "invalid type: integer `1`, expected unit"},
        {R"({"adjust":{"filmLook":{}}})", "invalid value: map, expected map with a single key"},
        {R"({"adjust":{"barsRatio":"2.39"}})",
         "unknown variant `2.39`, expected one of `classic`, `scope239`, `univisium200`, "
         "`flat185`, `academy43`"},
        {R"({"adjust":[0,0,0,0,0,0,0,0,0,0,0,0,null,0.8,null]})",
         "invalid type: null, expected string or map"},
        {R"({"adjust":[0,0,0,0,0,0,0,0,0,0,0,0,null,0.8,"classic",0,null,0]})",
         "invalid length 18, expected fewer elements in array"},
        {R"([null,0,{},1])", "invalid length 4, expected fewer elements in array"},
    });
}

TEST(Look, RepeatedKeyInTextFails) {
    // The duplicate is found inside the nested object, and its column counts from the start of the
    // whole line: the second "tint" ends at column 26.
    expect_text_results<ClipLook>({
        {R"({"adjust":{"tint":1,"tint":1}})", "duplicate field `tint` at line 1 column 26"},
    });
}

TEST(Look, WrittenLookReadsBackEqual) {
    ClipLook l;
    l.filter = "cinematic";
    l.strength = 0.7f;
    // The values go by position, in the order of the written keys. Neighbouring numbers differ, so
    // two swapped members would not go unnoticed in the comparison.
    l.adjust = Look{0.1f,
                    0.2f,
                    0.3f,
                    0.4f,
                    0.5f,
                    0.6f,
                    0.7f,
                    0.8f,
                    0.9f,
                    1.0f,
                    1.1f,
                    -1.2f,
                    FilmLookPreset::ClassicBw,
                    0.3f,
                    FilmBarRatio::Flat185,
                    0.25f,
                    LogProfile::CanonCLog3};
    // The default look covers the null names and the filled one covers names that are present.
    for (const ClipLook& c : {ClipLook{}, l}) {
        auto back = json::from_value<ClipLook>(json::to_value(c));
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == c) << written(*back);
    }
}

TEST(Look, NeutralLookIgnoresStrengthFilmStrengthAndRatio) {
    // Strength has nothing to scale without a filter, film strength nothing without a film look,
    // and the ratio nothing while bars is 0.
    ClipLook quiet;
    quiet.strength = 1.0f;
    quiet.adjust.film_strength = 0.2f;
    quiet.adjust.bars_ratio = FilmBarRatio::Scope239;
    EXPECT_TRUE(quiet.is_neutral());
    // Each change must be enough by itself, including a tiny 0.01, a negative exposure and a bar
    // offset while bars is still 0.
    const std::function<void(ClipLook&)> changes[] = {
        [](ClipLook& l) { l.filter = "warm"; },
        [](ClipLook& l) { l.adjust.split = 0.01f; },
        [](ClipLook& l) { l.adjust.exposure = -0.5f; },
        [](ClipLook& l) { l.adjust.bars_y_offset = 0.5f; },
        [](ClipLook& l) { l.adjust.film_look = FilmLookPreset::WarmPrint; },
        [](ClipLook& l) { l.adjust.log_profile = LogProfile::AppleLog; },
    };
    for (const auto& change : changes) {
        // A fresh copy keeps the changes apart. If they added up, the filter from the first one
        // would hide a member that the neutral check overlooks.
        ClipLook l = quiet;
        change(l);
        EXPECT_FALSE(l.is_neutral()) << written(l);
    }
}

}  // namespace
