/*
 * Holds a single Brevel method with an empty body: calling it changes nothing.
 */
#include "brevel/brevel.h"

namespace tavelin::app {

void Brevel::align_graphics(std::uint8_t) {}

}  // namespace tavelin::app
