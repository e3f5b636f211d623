/*
 * Adds each command from the header's list to the shared registry, so the list alone decides.
 */
#include "input/actions.h"

namespace tavelin::app::text_input {

void register_actions() {
    auto& r = ui::ActionRegistry::instance();
#define TAVELIN_REGISTER_TEXT_ACTION(Name) r.add<Name>();
    TAVELIN_TEXT_INPUT_ACTIONS(TAVELIN_REGISTER_TEXT_ACTION)
#undef TAVELIN_REGISTER_TEXT_ACTION
}

}  // namespace tavelin::app::text_input
