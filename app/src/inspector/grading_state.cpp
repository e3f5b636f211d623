/*
 * Both accessors return a reference into the view's inspector state, so changes land there
 * directly.
 */
#include "inspector/grading_state.h"

#include "brevel/brevel.h"
#include "inspector/state.h"

namespace tavelin::app {

GradingState& grading_state(Brevel& view) {
    return view.inspector->grading;
}

const GradingState& grading_state(const Brevel& view) {
    return view.inspector->grading;
}

}  // namespace tavelin::app
