#pragma once
#include <yoga/Yoga.h>

#include "ui/style.h"

namespace tavelin::ui {

// Sets a Yoga node's style. Defaults follow CSS flexbox rather than Yoga: shrink 1, basis
// auto, no automatic minimum size (so text shrinks and cuts with an ellipsis).
void apply_style(YGNodeRef node, const Style& s, float rem);
// Whether two styles give Yoga the same input: every field apply_style reads.
bool same_layout(const Style& a, const Style& b);
// Conformant layout (absolute insets and percentages against the padding box).
YGConfigRef layout_config();

}  // namespace tavelin::ui
