/*
 * Adds each action type in the TAVELIN_BREVEL_ACTIONS list to the shared ui::ActionRegistry, one
 * add call per name.
 */
#include "brevel/actions.h"

namespace tavelin::app::brevel {

void register_actions() {
    auto& r = ui::ActionRegistry::instance();
#define TAVELIN_REGISTER_ACTION(Name) r.add<Name>();
    TAVELIN_BREVEL_ACTIONS(TAVELIN_REGISTER_ACTION)
#undef TAVELIN_REGISTER_ACTION
}

}  // namespace tavelin::app::brevel
