#pragma once
// What the view's tests read of the order it works in. Only a build with TAVELIN_TEST_HOOKS
// has these (app/CMakeLists.txt defines it on the few files that use them); the shipped
// program carries none of it.
#ifdef TAVELIN_TEST_HOOKS
#include <string>
#include <vector>

namespace tavelin::app {

// While set, the view's constructor appends the name of each ordered step here.
extern std::vector<std::string>* construction_trace;
// The render pass composes every layer, an absent one as an empty box, so the order of the
// whole table can be read from `Brevel::render_layers`.
extern bool every_layer_forced;
// While set, each step of the render's prologue appends its name here.
extern std::vector<std::string>* prologue_trace;

}  // namespace tavelin::app
#endif
