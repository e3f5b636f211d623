/*
 * Asks an X server over a separate connection whether it still replies, using libxcb loaded at run
 * time. The table of functions is filled once and shared by all checks, while each check owns its
 * connection. When the library can't be used, the check reports an answer, so its absence never
 * ends a recording.
 */
#include "capture/display_check.h"

#include <dlfcn.h>

#include <cstdlib>

#include <xcb/xcb.h>

namespace tavelin::media::capture {

struct DisplayCheck::Library {
    decltype(&xcb_connect) connect = nullptr;
    decltype(&xcb_disconnect) disconnect = nullptr;
    decltype(&xcb_connection_has_error) has_error = nullptr;
    decltype(&xcb_get_input_focus) focus = nullptr;
    decltype(&xcb_get_input_focus_reply) focus_reply = nullptr;
};

namespace {

template <class F>
void resolve(void* lib, const char* name, F& into) {
    into = reinterpret_cast<F>(dlsym(lib, name));
}

// libxcb is loaded when first needed and kept, as libX11 is.
const DisplayCheck::Library* xcb_library() {
    // The initializer runs once even with several threads, and a failed load is remembered as
    // null, not tried again.
    static const auto* library = []() -> DisplayCheck::Library* {
        void* lib = dlopen("libxcb.so.1", RTLD_NOW);
        if (!lib) return nullptr;
        auto* l = new DisplayCheck::Library;
        resolve(lib, "xcb_connect", l->connect);
        resolve(lib, "xcb_disconnect", l->disconnect);
        resolve(lib, "xcb_connection_has_error", l->has_error);
        resolve(lib, "xcb_get_input_focus", l->focus);
        resolve(lib, "xcb_get_input_focus_reply", l->focus_reply);
        // All or nothing: a table with one missing function is discarded, so users need only test
        // the table's pointer.
        if (!l->connect || !l->disconnect || !l->has_error || !l->focus || !l->focus_reply) {
            delete l;
            return nullptr;
        }
        return l;
    }();
    return library;
}

}  // namespace

DisplayCheck::DisplayCheck(const std::string& address) : lib_(xcb_library()) {
    // xcb_connect returns an object even when the connection fails; has_error reveals it later, so
    // an unreachable server makes answers() false.
    if (lib_) connection_ = lib_->connect(address.c_str(), nullptr);
}

DisplayCheck::~DisplayCheck() {
    if (lib_ && connection_) lib_->disconnect(static_cast<xcb_connection_t*>(connection_));
}

bool DisplayCheck::answers() {
    if (!lib_ || !connection_) return true;
    auto* c = static_cast<xcb_connection_t*>(connection_);
    if (lib_->has_error(c)) return false;
    // Waits for the reply and gives null when the connection breaks. The focus itself is of no
    // interest.
    xcb_get_input_focus_reply_t* reply = lib_->focus_reply(c, lib_->focus(c), nullptr);
    std::free(reply);
    return reply != nullptr && !lib_->has_error(c);
}

}  // namespace tavelin::media::capture
