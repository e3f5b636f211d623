/*
 * Gives access to the sound controls' state, stored in the view's inspector, by reference.
 */
#include "inspector/sound_view.h"

#include "inspector/state.h"

namespace tavelin::app {

SoundViewState& sound_state(Brevel& view) {
    return view.inspector->sound;
}

const SoundViewState& sound_state(const Brevel& view) {
    return view.inspector->sound;
}

}  // namespace tavelin::app
