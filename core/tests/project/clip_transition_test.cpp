/*
 * Runs one table of stored texts through read_transition_in and transition_of: the first also
 * returns values of kind none, the second returns just those that play, and both must agree when
 * one plays.
 */
#include "tavelin/core/project/clip_transition.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

using namespace tavelin::core;

namespace {

TEST(ClipTransition, AClipHasATransitionOnlyWhenItsValueReadsAsAKind) {
    struct Case {
        std::optional<const char*> stored;
        std::optional<TransitionIn> read;  // read_transition_in
        bool plays;                        // transition_of
    };
    const TransitionIn none{};
    const TransitionIn slide{TransitionKind::Slide, 0.8, Direction::Up};
    // "{}" reads as kind none, so it is read but does not play. The array row gives kind, duration
    // and direction by position and equals the object row.
    for (const Case& c : {
             Case{std::nullopt, std::nullopt, false},
             Case{"null", std::nullopt, false},
             Case{R"({"kind":"bogus"})", std::nullopt, false},
             Case{R"("fade")", std::nullopt, false},
             Case{"{}", none, false},
             Case{R"({"kind":"none","duration":2})", TransitionIn{TransitionKind::None, 2.0, {}},
                  false},
             Case{R"({"kind":"slide","duration":0.8,"direction":"up"})", slide, true},
             Case{R"(["slide",0.8,"up"])", slide, true},
         }) {
        MediaClip m;
        // The text "null" is never parsed; it leaves the field unset, so that row behaves like the
        // absent one.
        if (c.stored && std::string_view(*c.stored) != "null")
            m.transition_in = Json::parse(*c.stored);
        EXPECT_EQ(read_transition_in(m), c.read) << c.stored.value_or("(absent)");
        EXPECT_EQ(transition_of(m).has_value(), c.plays) << c.stored.value_or("(absent)");
        if (c.plays) {
            EXPECT_EQ(*transition_of(m), *c.read);
        }
    }
}

}  // namespace
