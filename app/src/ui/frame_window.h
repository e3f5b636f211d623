#pragma once
// A top-level window that lays out its content with Yoga and paints it with QPainter.
#include <QRasterWindow>

namespace tavelin::ui {

class FrameWindow : public QRasterWindow {
    Q_OBJECT
public:
    explicit FrameWindow(const QString& title);

    int frames_painted() const { return frames_painted_; }
    // Bounds of the title box in the last painted frame, in logical pixels.
    QRectF title_bounds() const { return title_bounds_; }

signals:
    void frame_painted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int frames_painted_ = 0;
    QRectF title_bounds_;
};

}  // namespace tavelin::ui
