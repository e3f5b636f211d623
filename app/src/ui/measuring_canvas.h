#pragma once
// A canvas that only reads where its parent lies.
#include <functional>

#include "ui/element.h"

namespace tavelin::ui {

// Covers its positioned parent and paints nothing, so it never causes a repaint; seen is
// handed the parent's bounds in every prepaint.
CanvasElement measuring_canvas(std::function<void(Rect, Window&)> seen);

}  // namespace tavelin::ui
