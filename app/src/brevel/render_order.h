#pragma once
#include <string>
#include <vector>

namespace tavelin::app {

class Brevel;

// For tests: the render pass composes every layer, an absent one as an empty box, so the
// order of the whole table can be read from `Brevel::render_layers`.
extern bool every_layer_forced;
// For tests: while set, each step of the render's prologue appends its name here.
extern std::vector<std::string>* prologue_trace;

// The effect-range choice holds only for the clip it was made for.
void drop_stale_effect_scope(Brevel& view);

}  // namespace tavelin::app
