#include "tavelin/core/motion/cursor_overlay.h"

namespace tavelin::core {

CursorOverlay cursor_overlay_at(const CursorOverlaySource&, double) {
    return {};
}

}  // namespace tavelin::core
