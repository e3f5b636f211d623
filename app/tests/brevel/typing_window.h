#pragma once
// The view in a window with the default keys bound, and keys typed into it.
#include <QKeyEvent>

#include "shell/key_table.h"
#include "shown_window.h"

namespace tavelin::app::test {

struct Typing : Shown {
    explicit Typing(std::map<std::string, std::string> vars, ui::Size size = {1280, 800})
        : Shown(std::move(vars), size) {
        f.app.bind(all_key_bindings(Keymap{}));
    }
    void key(int k, const QString& text = {}, Qt::KeyboardModifiers m = {}) {
        QKeyEvent down(QEvent::KeyPress, k, m, text);
        QCoreApplication::sendEvent(w->qwindow(), &down);
        QKeyEvent up(QEvent::KeyRelease, k, m, text);
        QCoreApplication::sendEvent(w->qwindow(), &up);
        redraw();
    }
    void type(const std::string& s) {
        for (char c : s) key(QChar(c).toUpper().unicode(), QString(QChar(c)));
    }
    // Moves the keys back to the editor, as a click elsewhere would.
    void leave_field() {
        w->focus(f.b().focus_handle);
        redraw();
    }
};

}  // namespace tavelin::app::test
