#include "inspector/looks_state.h"

#include <map>

namespace tavelin::app {

namespace {

// The views are few and live long; each keeps its record here until it is destroyed.
std::map<const Brevel*, std::unique_ptr<LooksState>>& looks_states() {
    static std::map<const Brevel*, std::unique_ptr<LooksState>> states;
    return states;
}

}  // namespace

LooksState& looks_state(const Brevel& view) {
    auto& slot = looks_states()[&view];
    if (!slot) slot = std::make_unique<LooksState>();
    return *slot;
}

void forget_looks_state(const Brevel* view) {
    looks_states().erase(view);
}

}  // namespace tavelin::app
