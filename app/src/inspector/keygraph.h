#pragma once
// The key graph's five settings and their value ranges.
#include <array>

namespace tavelin::app {

struct KeyGraphRow {
    const char* key;
    const char* label;
    double minimum;
    double maximum;
};
// "scale", "x", "y", "rotation", "opacity", in that order.
const std::array<KeyGraphRow, 5>& key_graph_rows();

}  // namespace tavelin::app
