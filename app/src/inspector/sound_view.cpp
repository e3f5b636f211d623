#include "inspector/sound_view.h"

#include <map>
#include <memory>

namespace tavelin::app {

namespace {

struct Held {
    // Made with its view and never handed to another, so it tells a view made later at the
    // same address apart.
    std::weak_ptr<std::mutex> owner;
    SoundViewState state;
};

}  // namespace

SoundViewState& sound_state(const Brevel& view) {
    static std::map<const Brevel*, Held> held;
    Held& h = held[&view];
    if (h.owner.lock() != view.outbox_lock) h = Held{view.outbox_lock, {}};
    return h.state;
}

}  // namespace tavelin::app
