/*
 * Lays out one 240 by 48 title box in the centre of the window with a Yoga tree built anew for
 * each paint, then draws the title in it over a plain fill.
 */
#include "ui/frame_window.h"

#include <yoga/Yoga.h>

#include <QPainter>

namespace tavelin::ui {

FrameWindow::FrameWindow(const QString& title) {
    setTitle(title);
}

void FrameWindow::paintEvent(QPaintEvent*) {
    YGNodeRef root = YGNodeNew();
    YGNodeStyleSetWidth(root, static_cast<float>(width()));
    YGNodeStyleSetHeight(root, static_cast<float>(height()));
    YGNodeStyleSetJustifyContent(root, YGJustifyCenter);
    YGNodeStyleSetAlignItems(root, YGAlignCenter);
    YGNodeRef label = YGNodeNew();
    YGNodeStyleSetWidth(label, 240);
    YGNodeStyleSetHeight(label, 48);
    YGNodeInsertChild(root, label, 0);
    YGNodeCalculateLayout(root, YGUndefined, YGUndefined, YGDirectionLTR);
    // Left and top are relative to the root, which sits at the origin, so they serve as window
    // coordinates: an 800 by 600 window gives 280 and 276.
    title_bounds_ = QRectF(YGNodeLayoutGetLeft(label), YGNodeLayoutGetTop(label),
                           YGNodeLayoutGetWidth(label), YGNodeLayoutGetHeight(label));
    YGNodeFreeRecursive(root);

    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0x11, 0x11, 0x14));
    painter.setPen(QColor(0xf2, 0xf2, 0xf5));
    painter.drawText(title_bounds_, Qt::AlignCenter, title());
    ++frames_painted_;
    emit frame_painted();
}

}  // namespace tavelin::ui
