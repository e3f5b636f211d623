#pragma once
// The box whose child canvas is being prepainted, for a canvas that stands for its holder (an
// element tag records the holder's own box, which a scroll area's offset does not move).
namespace tavelin::ui {
class Box;
namespace detail {
// Only while a canvas's prepaint step runs; null otherwise.
const Box* canvas_holder();
}  // namespace detail
}  // namespace tavelin::ui
