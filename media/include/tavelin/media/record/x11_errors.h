#pragma once
// One X error handler for the whole process, installed once: Xlib's default one ends the
// program on the first error, and a handler swapped in and out by each caller can drop
// another thread's. Errors on the display a grab check watches set the grab-failed flag;
// every other error is ignored.
#include "tavelin/media/record/x11_library.h"

namespace tavelin::media {

// Installs the handler if it is not yet; false without libX11.
bool install_x11_error_handler();

// The handler itself: marks a failed grab when the error came from the watched display.
int on_x11_error(XDisplayHandle* display, void* error_event);

// While it lives, errors on `display` count as a failed grab; cleared at its start.
class GrabCheck {
public:
    explicit GrabCheck(XDisplayHandle* display);
    GrabCheck(const GrabCheck&) = delete;
    GrabCheck& operator=(const GrabCheck&) = delete;
    ~GrabCheck();
    bool failed() const;
};

}  // namespace tavelin::media
