#pragma once
// Heights measured by a panel's canvas each frame and kept for the next layout.
#include <cmath>

namespace tavelin::app {

// Keeps the measured height when it moved by more than half a pixel; true when it did, so a
// panel that settles stops asking for frames.
inline bool store_measured_height(float& stored, float measured) {
    if (!(std::abs(measured - stored) > 0.5f)) return false;
    stored = measured;
    return true;
}

}  // namespace tavelin::app
