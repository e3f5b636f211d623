// Prints every client message sent to the root window of DISPLAY, a line each:
// "WINDOW TYPE FORMAT D0 D1 D2 D3 D4" with the window in hex, the type by name and the data
// words as numbers, but for the second and third, where _NET_WM_STATE names its properties,
// by name when they name an atom. "ready" comes first, once the root is watched. Runs until
// it is killed. Test-only: a window manager's view of the requests, without being one.
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace {

int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

std::string atom_or_number(Display* display, long word) {
    if (word > 0) {
        if (char* name = XGetAtomName(display, static_cast<Atom>(word))) {
            std::string text = name;
            XFree(name);
            return text;
        }
    }
    return std::to_string(word);
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("no display\n", stderr);
        return 1;
    }
    // A word that is no atom answers BadAtom; the number is printed then.
    XSetErrorHandler(ignore_errors);
    // Substructure notify only: redirecting would keep every new window from being mapped.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage) continue;
        const XClientMessageEvent& m = event.xclient;
        std::string line = "0x";
        char hex[32];
        std::snprintf(hex, sizeof hex, "%lx", m.window);
        line += hex;
        line += " " + atom_or_number(display, static_cast<long>(m.message_type));
        line += " " + std::to_string(m.format);
        for (int i = 0; i < 5; ++i) {
            const long word = m.data.l[i];
            line += " " + (i == 1 || i == 2 ? atom_or_number(display, word) : std::to_string(word));
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}
