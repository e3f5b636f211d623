#pragma once
// The headline layout: the main track's pictures whole in the middle on a blurred copy of
// themselves, a headline above and a call to action below. The same command puts it on and
// takes it off; it works on the main track and its own lines, whatever the selection.
#include "brevel/brevel.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app {

// On exactly when some text clip carries the open key "layout".
bool headline_layout_on(const core::Project& project);
void apply_headline_layout(Brevel& view);

}  // namespace tavelin::app
