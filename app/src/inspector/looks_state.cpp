/*
 * Gives access to the looks state by reference, so writes through the non-const overload change
 * the view itself.
 */
#include "inspector/looks_state.h"

#include "brevel/brevel.h"
#include "inspector/state.h"

namespace tavelin::app {

LooksState& looks_state(Brevel& view) {
    return view.inspector->looks;
}

const LooksState& looks_state(const Brevel& view) {
    return view.inspector->looks;
}

}  // namespace tavelin::app
