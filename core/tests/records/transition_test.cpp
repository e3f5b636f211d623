/*
 * Checks the record for an incoming transition, which has a kind, a duration and an optional
 * direction, and also the kind read on its own. Reading fills absent fields from TransitionIn{},
 * which is kind none for 0.5 with no direction, and writing leaves the direction out when it is
 * unset. The tests run from the written form through reading and errors to a round trip, and end
 * with the rule for which kinds take a direction.
 */
#include "tavelin/core/records/transition.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

TEST(Transition, DirectionIsWrittenOnlyWhenSet) {
    EXPECT_EQ(written(TransitionIn{}), R"({"kind":"none","duration":0.5})");
    // 1.25 has an exact binary form, so it is written with the same digits.
    EXPECT_EQ(json::write(transition_in_to_json({TransitionKind::TvOff, 1.25, Direction::Down}),
                          json::Layout::Compact),
              R"({"kind":"tvoff","duration":1.25,"direction":"down"})");
    // A direction on a kind that takes none is still kept.
    EXPECT_EQ(via_value<TransitionIn>(R"({"kind":"fade","direction":"up"})"),
              R"({"kind":"fade","duration":0.5,"direction":"up"})");
    // A null direction reads as unset, so the key disappears when the record is written again. On
    // success via_value gives the written record, on failure the message.
    EXPECT_EQ(via_value<TransitionIn>(R"({"kind":"wipe","direction":null})"),
              R"({"kind":"wipe","duration":0.5})");
}

TEST(Transition, ReadsObjectsAndArrays) {
    // The duration is not range-checked on reading: -2 is kept as it stands. In an array the
    // direction may be null or left off, with the same result.
    expect_reads<TransitionIn>({
        {"{}", TransitionIn{}},
        {"[]", TransitionIn{}},
        {R"({"kind":"slide","duration":1})", {TransitionKind::Slide, 1.0, {}}},
        {R"({"kind":{"zoom":null},"duration":-2,"extra":[1]})", {TransitionKind::Zoom, -2.0, {}}},
        {R"(["fade",0.3])", {TransitionKind::Fade, 0.3, {}}},
        {R"(["fade",1,null])", {TransitionKind::Fade, 1.0, {}}},
        {R"(["crosszoom",0.75,{"left":null}])", {TransitionKind::CrossZoom, 0.75, Direction::Left}},
        {R"(["fade"])", {TransitionKind::Fade, 0.5, {}}},
    });
}

TEST(Transition, ValueErrors) {
    // Each wrong type is reported the same way in an object and in an array. The kind must match
    // in lower case, so Fade is refused, and a fourth array element is too many even though the
    // first three are good.
    expect_value_errors<TransitionIn>({
        {R"({"duration":"1"})", "invalid type: string \"1\", expected f64"},
        {R"(["fade","1"])", "invalid type: string \"1\", expected f64"},
        {R"({"kind":null})", "invalid type: null, expected string or map"},
        {R"({"kind":"Fade"})",
         "unknown variant `Fade`, expected one of `none`, `fade`, `dissolve`, `slide`, `wipe`, "
         "`zoom`, `blur`, `flash`, `whip`, `spin`, `crosszoom`, `spinblur`, `glitch`, "
         "`rgbsplit`, `cover`, `pageslide`, `squeeze`, `circle`, `clockwipe`, `blinds`, "
         "`doors`, `diagonal`, `pixelate`, `shake`, `lightleak`, `filmburn`, `heartbeat`, "
         "`tvoff`"},
        {R"({"kind":{"zoom":0}})", "invalid type: integer `0`, expected unit"},
        {R"({"kind":{"zoom":null,"fade":null}})",
         "invalid value: map, expected map with a single key"},
        {R"({"kind":"fade","direction":"north"})",
         "unknown variant `north`, expected one of `left`, `right`, `up`, `down`"},
        {R"(["fade",0.3,"up",1])", "invalid length 4, expected fewer elements in array"},
        {"0.5", "invalid type: floating point `0.5`, expected struct TransitionIn"},
    });
    // The null direction already counts as given. The second key ends at column 43: 18 characters
    // up to the first comma, 14 for the kind and 11 for "direction" with its quotes.
    expect_text_results<TransitionIn>({
        {R"({"direction":null,"kind":"fade","direction":"up"})",
         "duplicate field `direction` at line 1 column 43"},
    });
}

// Leading spaces, tabs and line breaks are skipped before the value. Empty text is reported at
// column 0, as no character has been read.
TEST(Transition, KindAloneReadsFromText) {
    struct KindCase {
        const char* text;
        std::optional<TransitionKind> kind;
        const char* message;
    };
    const KindCase cases[] = {
        {" \t\n\"blinds\"", TransitionKind::Blinds, ""},
        {R"({"doors":null})", TransitionKind::Doors, ""},
        {R"("Doors")", {}, "unknown variant `Doors`, expected one of"},
        {"{}", {}, "expected value at line 1 column 2"},
        {"3", {}, "expected value at line 1 column 1"},
        {"", {}, "EOF while parsing a value at line 1 column 0"},
    };
    for (const auto& c : cases) {
        auto k = json::from_text<TransitionKind>(c.text);
        if (c.kind) {
            ASSERT_TRUE(k) << c.text << ": " << k.error().message;
            EXPECT_EQ(*k, *c.kind);
        } else {
            ASSERT_FALSE(k) << c.text;
            // Compares only the start of the message, since the unknown variant error goes on with
            // the whole list of kinds. Searching backwards from position 0 can match nowhere else.
            EXPECT_EQ(k.error().message.rfind(c.message, 0), 0u) << k.error().message;
        }
    }
}

TEST(Transition, WrittenTransitionReadsBackEqual) {
    // The second value sets all three fields, the first leaves the direction out.
    for (const TransitionIn& t :
         {TransitionIn{}, TransitionIn{TransitionKind::Squeeze, 0.1, Direction::Right}}) {
        auto back = json::from_value<TransitionIn>(transition_in_to_json(t));
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == t) << written(*back);
    }
}

TEST(Transition, SevenKindsKeepADirection) {
    int count = 0;
    // Relies on the kinds being numbered from 0 to 27 without gaps. A new kind needs a higher
    // bound here, and a new total if it takes a direction.
    for (int k = 0; k < 28; ++k) count += takes_direction(static_cast<TransitionKind>(k));
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(takes_direction(TransitionKind::Blinds));
    EXPECT_FALSE(takes_direction(TransitionKind::None));
    EXPECT_FALSE(takes_direction(TransitionKind::Doors));
}

}  // namespace
