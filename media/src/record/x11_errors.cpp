/*
 * Notes X errors on one watched display while a GrabCheck exists, so the caller can ask failed()
 * whether its grab was refused. Xlib delivers errors late, so a sync must come between the grab
 * and failed().
 */
#include "tavelin/media/record/x11_errors.h"

#include <atomic>
#include <mutex>

namespace tavelin::media {

namespace {

std::atomic<XDisplayHandle*> watched{nullptr};
std::atomic<bool> grab_failed{false};
// One grab check at a time: the watched display is a single slot.
std::mutex grab_lock;

}  // namespace

int on_x11_error(XDisplayHandle* display, void*) {
    if (display && display == watched.load()) grab_failed.store(true);
    return 0;
}

bool install_x11_error_handler() {
    static const bool installed = [] {
        const auto x = load_x11_library();
        if (!x) return false;
        x->XSetErrorHandler(&on_x11_error);
        return true;
    }();
    return installed;
}

GrabCheck::GrabCheck(XDisplayHandle* display) {
    grab_lock.lock();
    grab_failed.store(false);
    // The flag is cleared before the display is watched, so an error noted from here on isn't
    // wiped.
    watched.store(display);
}

GrabCheck::~GrabCheck() {
    watched.store(nullptr);
    grab_lock.unlock();
}

bool GrabCheck::failed() const {
    return grab_failed.load();
}

}  // namespace tavelin::media
