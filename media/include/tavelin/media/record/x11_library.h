#pragma once
// libX11, loaded when first asked for and kept: the program runs without it.
#include <optional>

namespace tavelin::media {

// Xlib's types as the table sees them; the layouts behind the pointers stay Xlib's.
struct XDisplayHandle;
using XWindowId = unsigned long;
using XErrorHandlerFn = int (*)(XDisplayHandle*, void* error_event);

struct X11Library {
    XDisplayHandle* (*XOpenDisplay)(const char* name);
    int (*XCloseDisplay)(XDisplayHandle* display);
    XWindowId (*XDefaultRootWindow)(XDisplayHandle* display);
    unsigned char (*XKeysymToKeycode)(XDisplayHandle* display, unsigned long keysym);
    int (*XGrabKey)(XDisplayHandle* display, int keycode, unsigned int modifiers,
                    XWindowId grab_window, int owner_events, int pointer_mode, int keyboard_mode);
    int (*XUngrabKey)(XDisplayHandle* display, int keycode, unsigned int modifiers,
                      XWindowId grab_window);
    int (*XPending)(XDisplayHandle* display);
    int (*XNextEvent)(XDisplayHandle* display, void* event);
    int (*XSync)(XDisplayHandle* display, int discard);
    XErrorHandlerFn (*XSetErrorHandler)(XErrorHandlerFn handler);
    int (*XMapRaised)(XDisplayHandle* display, XWindowId window);
    int (*XFlush)(XDisplayHandle* display);
};

// All twelve functions or none.
std::optional<X11Library> load_x11_library();

}  // namespace tavelin::media
