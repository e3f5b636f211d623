/*
 * Reads the pointer's position and button from the X server. open_pointer_source looks up the Xlib
 * functions, connects and measures the screen, then hands the connection to an X11PointerSource,
 * which owns it and closes it when destroyed. It returns null if a step it depends on fails.
 */
#include "tavelin/media/record/pointer_source.h"

#include "record/x11_symbols.h"
#include "tavelin/media/record/x11_errors.h"
#include "tavelin/media/record/x11_library.h"

#include <X11/Xlib.h>

namespace tavelin::media {

namespace {

using OpenDisplayFn = Display* (*)(const char*);
using CloseDisplayFn = int (*)(Display*);
using RootFn = Window (*)(Display*);
using SizeFn = int (*)(Display*, int);
using QueryPointerFn = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*,
                                unsigned int*);

class X11PointerSource final : public PointerSource {
public:
    X11PointerSource(Display* display, Window root, double width, double height,
                     QueryPointerFn query, CloseDisplayFn close)
        : display_(display),
          root_(root),
          width_(width),
          height_(height),
          query_(query),
          close_(close) {}
    ~X11PointerSource() override { close_(display_); }

    std::optional<PointerReading> read() override {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        // Xlib answers False when the pointer is on another screen than this root window; that
        // gives no reading rather than a wrong position.
        if (!query_(display_, root_, &root, &child, &rx, &ry, &wx, &wy, &mask)) return std::nullopt;
        // The sizes are doubles, so this isn't integer division: 960 on a width of 1920 gives 0.5,
        // and the last pixel, 1919, stays just below 1. Only button 1 counts as pressed.
        return PointerReading{rx / width_, ry / height_, (mask & Button1Mask) != 0};
    }

private:
    Display* display_;
    Window root_;
    double width_;
    double height_;
    QueryPointerFn query_;
    CloseDisplayFn close_;
};

}  // namespace

std::unique_ptr<PointerSource> open_pointer_source() {
    const auto open = x11::symbol<OpenDisplayFn>("XOpenDisplay");
    const auto close = x11::symbol<CloseDisplayFn>("XCloseDisplay");
    const auto default_root = x11::symbol<RootFn>("XDefaultRootWindow");
    const auto display_width = x11::symbol<SizeFn>("XDisplayWidth");
    const auto display_height = x11::symbol<SizeFn>("XDisplayHeight");
    const auto query = x11::symbol<QueryPointerFn>("XQueryPointer");
    // Every function is checked before connecting, so this early return has no display to close.
    if (!open || !close || !default_root || !display_width || !display_height || !query)
        return nullptr;
    install_x11_error_handler();
    Display* display = open(nullptr);
    if (!display) return nullptr;
    const int width = display_width(display, 0);
    const int height = display_height(display, 0);
    // The sizes become divisors in read(), so they must be positive. No object owns the display
    // yet, so it is closed by hand.
    if (width <= 0 || height <= 0) {
        close(display);
        return nullptr;
    }
    return std::make_unique<X11PointerSource>(display, default_root(display), width, height, query,
                                              close);
}

}  // namespace tavelin::media
