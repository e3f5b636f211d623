#pragma once
// A point of the speed ramp graph held down: the clip, the project as it was at the press and
// the point grabbed (0 to 4).
#include <string>

#include "brevel/snapshot.h"

namespace tavelin::app {

struct RampDrag {
    std::string clip_id;
    ProjectSnapshot snapshot;
    int index = 0;
};

}  // namespace tavelin::app
