#pragma once

namespace tavelin::app {

class Brevel;

// The effect-range choice holds only for the clip it was made for.
void drop_stale_effect_scope(Brevel& view);

}  // namespace tavelin::app
