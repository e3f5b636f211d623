/*
 * Asks the window manager to keep a window, found by its title, above the others and on every
 * desktop. keep_window_on_top starts a detached thread that calls raise_window_above repeatedly
 * until the window has appeared or the rounds run out. Each attempt opens and closes its own X
 * connection, so nothing is shared between rounds.
 */
#include "tavelin/media/record/keep_on_top.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "record/x11_symbols.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/record/x11_errors.h"
#include "tavelin/media/record/x11_library.h"

#include <X11/Xlib.h>

namespace tavelin::media {

namespace {

using QueryTreeFn = Status (*)(Display*, Window, Window*, Window*, Window**, unsigned int*);
using FetchNameFn = Status (*)(Display*, Window, char**);
using FreeFn = int (*)(void*);
using InternAtomFn = Atom (*)(Display*, const char*, Bool);
using SendEventFn = Status (*)(Display*, Window, Bool, long, XEvent*);

}  // namespace

bool raise_window_above(const std::string& title) {
    const auto x = load_x11_library();
    if (!x) return false;
    const auto query_tree = x11::symbol<QueryTreeFn>("XQueryTree");
    const auto fetch_name = x11::symbol<FetchNameFn>("XFetchName");
    const auto x_free = x11::symbol<FreeFn>("XFree");
    const auto intern_atom = x11::symbol<InternAtomFn>("XInternAtom");
    const auto send_event = x11::symbol<SendEventFn>("XSendEvent");
    if (!query_tree || !fetch_name || !x_free || !intern_atom || !send_event) return false;
    // A window that goes while it is looked at answers with an error; the handler ignores it.
    if (!install_x11_error_handler()) return false;
    XDisplayHandle* handle = x->XOpenDisplay(nullptr);
    if (!handle) return false;
    auto* display = reinterpret_cast<Display*>(handle);
    const Window root = x->XDefaultRootWindow(handle);

    std::vector<Window> level{root};
    Window found = 0;
    // Searches level by level, down to three below the root, because window managers often wrap a
    // program's window in a frame of their own.
    for (int depth = 0; depth < 3 && !found; ++depth) {
        std::vector<Window> next;
        for (Window w : level) {
            Window r = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!query_tree(display, w, &r, &parent, &children, &count) || !children) continue;
            for (unsigned int i = 0; i < count; ++i) {
                char* name = nullptr;
                if (fetch_name(display, children[i], &name) && name) {
                    // The title must match exactly. The loop carries on after a match, and X lists
                    // siblings from bottom to top, so among siblings with the same title the
                    // topmost is taken.
                    if (title == name) found = children[i];
                    x_free(name);
                }
                next.push_back(children[i]);
            }
            // Xlib allocates both the names and the child list, and the caller has to free them.
            x_free(children);
        }
        level = std::move(next);
    }
    if (!found) {
        x->XCloseDisplay(handle);
        return false;
    }
    XEvent event;
    std::memset(&event, 0, sizeof event);
    // A window that is already mapped changes its state by a client message to the root, which the
    // window manager picks up; setting the property directly would bypass it.
    event.xclient.type = ClientMessage;
    event.xclient.send_event = True;
    event.xclient.window = found;
    event.xclient.message_type = intern_atom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = static_cast<long>(intern_atom(display, "_NET_WM_STATE_ABOVE", False));
    event.xclient.data.l[2] =
        static_cast<long>(intern_atom(display, "_NET_WM_STATE_STICKY", False));
    event.xclient.data.l[3] = 1;  // from a normal application
    event.xclient.data.l[4] = 0;
    send_event(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x->XFlush(handle);
    x->XCloseDisplay(handle);
    // True means that the request was sent, not that the window manager honoured it.
    return true;
}

// Waits before each try, since the window may not be mapped yet: 20 rounds of 150 ms give up after
// about 3 seconds plus the time of the searches.
bool keep_on_top_rounds(const std::string& title) {
    for (int round = 0; round < 20; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (raise_window_above(title)) return true;
    }
    return false;
}

void keep_window_on_top(const std::string& title) {
    if (!std::getenv("DISPLAY")) return;
    // The lambda copies the title because the detached thread outlives this call and the caller's
    // string.
    auto thread = core::start_thread("keep-on-top", [title] { (void)keep_on_top_rounds(title); });
    if (thread) thread->detach();
}

}  // namespace tavelin::media
