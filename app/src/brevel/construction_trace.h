#pragma once
#include <string>
#include <vector>

namespace tavelin::app {

// For tests: while set, the view's constructor appends the name of each ordered step here.
extern std::vector<std::string>* construction_trace;

}  // namespace tavelin::app
