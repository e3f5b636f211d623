#include "inspector/grading_state.h"

#include <map>
#include <memory>

namespace tavelin::app {

namespace {

// The views are few and live long; each keeps its record here until it is destroyed.
std::map<const Brevel*, std::unique_ptr<GradingState>>& grading_states() {
    static std::map<const Brevel*, std::unique_ptr<GradingState>> states;
    return states;
}

}  // namespace

GradingState& grading_state(const Brevel& view) {
    auto& slot = grading_states()[&view];
    if (!slot) slot = std::make_unique<GradingState>();
    return *slot;
}

void forget_grading_state(const Brevel* view) {
    grading_states().erase(view);
}

}  // namespace tavelin::app
