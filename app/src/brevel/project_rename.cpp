#include "brevel/brevel.h"

namespace tavelin::app {

// The rename field over the window is the project commands' own; until it is built the click
// opens nothing.
void Brevel::begin_project_rename(float, float) {
    project_menu.reset();
}

}  // namespace tavelin::app
