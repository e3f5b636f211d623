/*
 * Feeds four stored forms of transition_in to transition_in_from_json, which yields no value for
 * one it can't read, and to transition_in_or_none, which then falls back to None for 0.5 seconds.
 */
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "tavelin/core/json/text_reader.h"

namespace tavelin::app {
namespace {

TEST(TransitionInJson, AnUnreadableValueIsNoneAndCallersTakeItAsNoneForHalfASecond) {
    struct Case {
        const char* stored;  // nullptr: no "transitionIn" at all
        bool read;
    };
    for (const Case c : {Case{nullptr, false},
                         {R"("fade")", false},
                         {R"({"kind":"spin?"})", false},
                         {R"({"kind":"fade"})", true}}) {
        core::MediaClip m;
        // value() needs text that parses, so the refused rows are valid JSON of the wrong shape or
        // kind: a bare "fade" fails although the kind exists.
        if (c.stored) m.transition_in = core::json::parse(c.stored).value();
        EXPECT_EQ(transition_in_from_json(m).has_value(), c.read) << (c.stored ? c.stored : "-");
        const core::TransitionIn shown = transition_in_or_none(m);
        if (!c.read) {
            EXPECT_EQ(shown, (core::TransitionIn{core::TransitionKind::None, 0.5, std::nullopt}));
        } else {
            EXPECT_EQ(shown.kind, core::TransitionKind::Fade);
            EXPECT_EQ(shown.duration, 0.5) << "a missing duration reads as half a second";
        }
    }
}

}  // namespace
}  // namespace tavelin::app
