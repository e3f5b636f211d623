#pragma once
// A panel's or a drawer's frame: it clips what it holds and scrolls it when that is taller,
// and a flex parent may give it less height than its content. What it holds takes no press
// outside it, since presses hit only the visible part of a box. A child that fills the frame
// (grow from a zero basis) keeps a scrolling list of its own.
#include "ui/element.h"

namespace tavelin::ui {

inline Box& frame(Box& b) {
    return b.min_h(px(0)).scroll_y();
}

}  // namespace tavelin::ui
