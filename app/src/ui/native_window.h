#pragma once
#include <QPainter>
#include <QRasterWindow>

#include "ui/hit_index.h"
#include "ui/window.h"

namespace tavelin::ui {

// The Qt window under a ui::Window (inside a QWindow, plain "Window" names QSurface::Window):
// paints its frames and hands it every event.
class NativeWindow : public QRasterWindow {
public:
    explicit NativeWindow(ui::Window& w) : w_(w) {}

    // What the window's pointer events keep between them, here rather than in the window's
    // header that every view includes: the index of the last prepaint's hitboxes, the index
    // generation the hover state was worked out for, and the kept tree's root box.
    HitIndex hits;
    uint64_t hover_generation = ~uint64_t{0};
    Box* root = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        w_.paint_frame(p);
    }
    bool event(QEvent* e) override {
        if (w_.handle_event(e)) return true;
        return QRasterWindow::event(e);
    }

private:
    ui::Window& w_;
};

}  // namespace tavelin::ui
