#pragma once
// The paint pass over QPainter: CSS-like boxes (per-corner radii, per-side and dashed borders,
// gradients, blurred shadows), quads and paths for canvases, with the content mask and the
// subtree opacity of the element being painted.
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/style.h"

class QPainter;
class QPainterPath;
class QImage;

namespace tavelin::ui {

class Window;

class PathBuilder {
public:
    PathBuilder& move_to(Point p);
    PathBuilder& line_to(Point p);
    PathBuilder& close();
    // Filled, or stroked at the given width.
    PathBuilder& fill() {
        stroke_ = 0;
        return *this;
    }
    PathBuilder& stroke(float width) {
        stroke_ = width;
        return *this;
    }
    struct Step {
        enum Kind { Move, Line, Close } kind;
        Point p;
    };
    const std::vector<Step>& steps() const { return steps_; }
    float stroke_width() const { return stroke_; }

private:
    std::vector<Step> steps_;
    float stroke_ = 0;
};

class Painter {
public:
    Painter(QPainter& p, Window* window);
    QPainter& qpainter() { return p_; }
    Window* window() const { return window_; }

    // The visible part of the window left by clipping ancestors.
    Rect content_mask() const { return mask_; }
    void push_clip(Rect r, Corners<float> radii = {});
    void pop_clip();
    float opacity() const { return opacity_; }
    void set_opacity(float o);
    // The part of the window this pass repaints (all of it unless told); drawing outside it
    // is clipped away, so elements outside are skipped.
    Rect damage() const { return damage_; }
    void set_damage(Rect r) { damage_ = r; }
    bool wants(Rect r) const { return !r.intersected(damage_).empty(); }
    Color text_color;

    void quad(Rect r, Corners<float> radii, Color fill, Edges<float> borders = {},
              Color border_color = {}, Stroke stroke = Stroke::Solid);
    void path(const PathBuilder& path, Color color);
    // A whole box: shadows, background, border. Paint deltas (hover) replace colours.
    void box(Rect r, const Style& s, const PaintDelta* delta);
    void image(Rect r, const QImage& img, Corners<float> radii = {});

private:
    QPainter& p_;
    Window* window_;
    Rect mask_;
    Rect damage_;
    std::vector<Rect> masks_;
    float opacity_ = 1;
};

// Radii scaled down as CSS does when adjacent corners would overlap (9999 makes a pill).
Corners<float> fit_radii(Rect r, Corners<float> radii);
QPainterPath rounded_path(Rect r, Corners<float> radii);

}  // namespace tavelin::ui
