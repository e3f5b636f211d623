/*
 * Opens libX11 at run time and fills a table of function pointers, all or none: one missing name
 * gives nullopt, as a missing library does. The first load_x11_library call does the work and
 * later ones return its kept result.
 */
#include "tavelin/media/record/x11_library.h"

#include <dlfcn.h>

namespace tavelin::media {

namespace {

template <class F>
bool resolve(void* lib, const char* name, F& into) {
    void* symbol = dlsym(lib, name);
    if (!symbol) return false;
    // The field passed as `into` sets F, and dlsym knows no types, so nothing checks the field's
    // signature against the library.
    into = reinterpret_cast<F>(symbol);
    return true;
}

std::optional<X11Library> open_library() {
    // Never closed: handlers and displays from it may outlive any one caller.
    void* lib = dlopen("libX11.so.6", RTLD_NOW);
    if (!lib) return std::nullopt;
    X11Library x{};
    const bool all =
        resolve(lib, "XOpenDisplay", x.XOpenDisplay) &&
        resolve(lib, "XCloseDisplay", x.XCloseDisplay) &&
        resolve(lib, "XDefaultRootWindow", x.XDefaultRootWindow) &&
        resolve(lib, "XKeysymToKeycode", x.XKeysymToKeycode) &&
        resolve(lib, "XGrabKey", x.XGrabKey) && resolve(lib, "XUngrabKey", x.XUngrabKey) &&
        resolve(lib, "XPending", x.XPending) && resolve(lib, "XNextEvent", x.XNextEvent) &&
        resolve(lib, "XSync", x.XSync) && resolve(lib, "XSetErrorHandler", x.XSetErrorHandler) &&
        resolve(lib, "XMapRaised", x.XMapRaised) && resolve(lib, "XFlush", x.XFlush);
    if (!all) return std::nullopt;
    return x;
}

}  // namespace

std::optional<X11Library> load_x11_library() {
    // A failed load is kept too: nullopt stays for the program's life.
    static const std::optional<X11Library> library = open_library();
    return library;
}

}  // namespace tavelin::media
