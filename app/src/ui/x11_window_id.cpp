/*
 * Yields nothing off "xcb" or while the window has no QWindow, since winId() names an X window
 * only on that platform.
 */
#include "ui/x11_window_id.h"

#include <QGuiApplication>
#include <QWindow>

#include "ui/window.h"

namespace tavelin::ui {

std::optional<std::uint32_t> x11_window_id(const Window& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    const QWindow* w = window.qwindow();
    if (!w) return std::nullopt;
    return static_cast<std::uint32_t>(w->winId());
}

}  // namespace tavelin::ui
