#include "tavelin/media/record/recording_bar.h"

#include <cstdio>

#include "tavelin/media/record/x11_errors.h"
#include "tavelin/media/record/x11_library.h"

namespace tavelin::media {

std::string format_recording_time(std::uint64_t seconds) {
    const std::uint64_t h = seconds / 3600;
    const std::uint64_t m = (seconds / 60) % 60;
    const std::uint64_t s = seconds % 60;
    char text[48];
    if (seconds <= 3599) {
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(m),
                      static_cast<unsigned long long>(s));
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(h),
                      static_cast<unsigned long long>(m), static_cast<unsigned long long>(s));
    }
    return text;
}

void raise_x11_window(const NativeWindow& window) {
    if (window.kind != NativeWindow::Kind::x11) return;
    const auto x = load_x11_library();
    // A window that has gone makes the server answer with an error, which the process's one
    // handler ignores (Xlib's default one would end the program).
    if (!x || !install_x11_error_handler()) return;
    XDisplayHandle* display = x->XOpenDisplay(nullptr);
    if (!display) return;
    x->XMapRaised(display, window.x11_window);
    x->XFlush(display);
    x->XCloseDisplay(display);
}

}  // namespace tavelin::media
