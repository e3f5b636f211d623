// The inspector's state belongs to its view: a view never sees what another view, alive or
// ended, kept in its panel, its grading, looks or sound controls.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

#include "brevel/brevel_fixture.h"
#include "inspector/grading_state.h"
#include "inspector/looks_state.h"
#include "inspector/sound_view_state.h"
#include "inspector/state.h"

namespace tavelin::app::test {
namespace {

// Pairs a change to one piece of a view's state with a check that the piece is still at its
// default. Both tests run every pair: one builds a second view in the memory of a destroyed one,
// the other keeps two views alive together. State is reached through the view's inspector member
// or through functions that take the view. A new piece of state is covered only once it has a row
// in kept_state().
struct Kept {
    const char* what;
    std::function<void(Brevel&)> keep;
    std::function<bool(const Brevel&)> untouched;
};

// Each change must move the value its check looks at, or the row would prove nothing; the first
// test asserts this before it ends the first view.
const std::vector<Kept>& kept_state() {
    static const std::vector<Kept> cases = {
        {"tab", [](Brevel& b) { b.inspector->inspector_tab = 3; },
         [](const Brevel& b) { return b.inspector->inspector_tab == 0; }},
        {"key graph",
         [](Brevel& b) {
             b.inspector->key_graph_property = 2;
             b.inspector->key_graph_bounds = {10, 20, 260, 130};
         },
         [](const Brevel& b) {
             return b.inspector->key_graph_property == 0 && b.inspector->key_graph_bounds.w == 0;
         }},
        {"effect scope", [](Brevel& b) { b.inspector->effect_scope_part = true; },
         [](const Brevel& b) { return !b.inspector->effect_scope_part; }},
        {"copied look",
         [](Brevel& b) { b.inspector->copied_look = project_with_clips(1).clips.at("c100"); },
         [](const Brevel& b) { return !b.inspector->copied_look; }},
        {"grading",
         [](Brevel& b) {
             grading_state(b).scope_kind = 1;
             grading_state(b).curve_channel = 2;
         },
         [](const Brevel& b) {
             return grading_state(b).scope_kind == 255 && grading_state(b).curve_channel == 0;
         }},
        {"looks", [](Brevel& b) { looks_state(b).paste_look_parts = {}; },
         [](const Brevel& b) {
             // Compared with a freshly made LooksState, so the check follows the default if that
             // changes.
             return looks_state(b).paste_look_parts == LooksState{}.paste_look_parts;
         }},
        {"sound",
         [](Brevel& b) {
             sound_state(b).measuring_loudness = true;
             sound_state(b).ramp_graph_bounds = {0, 0, 200, 90};
         },
         [](const Brevel& b) {
             return !sound_state(b).measuring_loudness && sound_state(b).ramp_graph_bounds.w == 0;
         }},
    };
    return cases;
}

StartupEnv quiet_env(const tavelin::test::TempDir& dir) {
    // Both views of a test share this temporary data folder, so anything a view saved there would
    // also be within reach of the next.
    StartupEnv e = StartupEnv::from(env_of({{"BREVEL_DATA_DIR", dir.path().string()}}));
    e.no_sound = true;
    return e;
}

// A view built where an ended one lived must not find that one's state, however it is held.
TEST(InspectorState, AViewMadeWhereAnotherEndedStartsAfresh) {
    tavelin::test::TempDir dir;
    for (const Kept& k : kept_state()) {
        // Reusing one aligned buffer guarantees the second view the same address as the first, so
        // state looked up by address would be found again. Placement new has no matching delete,
        // so the destructors are called by hand.
        alignas(Brevel) unsigned char storage[sizeof(Brevel)];
        Brevel* first = new (storage) Brevel(quiet_env(dir));
        k.keep(*first);
        ASSERT_FALSE(k.untouched(*first)) << k.what;
        first->~Brevel();
        Brevel* second = new (storage) Brevel(quiet_env(dir));
        EXPECT_TRUE(k.untouched(*second)) << k.what;
        second->~Brevel();
    }
}

TEST(InspectorState, TwoLiveViewsKeepTheirOwn) {
    tavelin::test::TempDir dir;
    for (const Kept& k : kept_state()) {
        Brevel a(quiet_env(dir));
        Brevel b(quiet_env(dir));
        k.keep(a);
        EXPECT_TRUE(k.untouched(b)) << k.what;
    }
}

}  // namespace
}  // namespace tavelin::app::test
