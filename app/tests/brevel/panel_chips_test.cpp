/*
 * Checks how set_motion_between turns a number into the "motionBetween" entry of the selected
 * clip, and when that adds an undo step.
 */
#include <gtest/gtest.h>

#include "brevel_fixture.h"
#include "inspector/keygraph.h"

namespace tavelin::app {
namespace {

TEST(KeyGraphInterpolation, SetsTheKeyOnTheSelectedMediaClipOnly) {
    test::ViewFixture f;
    f.b().project = test::project_with_clips(1);
    // Gives "none" when the entry is absent, since that choice is stored by removing it.
    auto between = [&] {
        const core::Json* v = f.b().project.clips.at("c100").extra().find("motionBetween");
        return v ? v->get<std::string>() : std::string("none");
    };
    // Nothing selected: nothing changes, no undo step.
    set_motion_between(f.b(), 1);
    EXPECT_EQ(between(), "none");
    EXPECT_TRUE(f.b().undo_stack.empty());

    f.b().select_clip("c100");
    // Put in directly, without an undo step. Choosing a value must also remove this entry, so that
    // the two can't disagree.
    test::media(f.b().project, "c100").extra.put("motionSteady", true);
    // The order matters: 7 follows 2 because both mean hold, so it changes nothing. The four calls
    // therefore leave three steps.
    const std::pair<std::uint8_t, const char*> cases[] = {
        {1, "steady"}, {2, "hold"}, {7, "hold"}, {0, "none"}};
    for (auto [value, want] : cases) {
        set_motion_between(f.b(), value);
        EXPECT_EQ(between(), want) << int(value);
        EXPECT_FALSE(f.b().project.clips.at("c100").extra().contains("motionSteady"));
    }
    // Hold after hold changes nothing and keeps no step.
    EXPECT_EQ(f.b().undo_stack.size(), 3u);

    // A text clip is left alone.
    const std::string text = f.b().project.add_text_clip("Hi", 0, 1);
    f.b().select_clip(text);
    const size_t steps = f.b().undo_stack.size();
    set_motion_between(f.b(), 2);
    EXPECT_FALSE(f.b().project.clips.at(text).extra().contains("motionBetween"));
    EXPECT_EQ(f.b().undo_stack.size(), steps);
}

}  // namespace
}  // namespace tavelin::app
