/*
 * Draws boxes, paths, images and clips through a QPainter. A box goes down in layers, shadows
 * first, then background, then border, and quad builds a bare style to go the same way. To save
 * work, box draws only what the repainted part (damage_) needs, which relies on the QPainter being
 * clipped to that part. The mask stack and QPainter's own saved states grow and shrink together,
 * so each push_clip needs one pop_clip.
 */
#include "ui/painter.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "ui/blur.h"
#include "ui/window.h"

namespace tavelin::ui {

namespace {

QColor qcolor(Color c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                            std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f));
}

QRectF qrect(Rect r) {
    return QRectF(r.x, r.y, r.w, r.h);
}

bool any_radius(const Corners<float>& c) {
    return c.top_left > 0 || c.top_right > 0 || c.bottom_right > 0 || c.bottom_left > 0;
}

// The caller has to rule out an empty background first, since std::get throws on it.
QBrush brush_for(Rect r, const Background& bg) {
    if (auto* c = std::get_if<Color>(&bg)) return QBrush(qcolor(*c));
    const auto& g = std::get<Gradient>(bg);
    double a = g.deg * std::numbers::pi / 180;
    double dx = std::sin(a), dy = -std::cos(a);
    // The gradient line is as long as the box's projection on its direction, so the end colours
    // fall on the corners. A 100 by 50 box gives 100 at 90deg and 50 at 180deg; at 45deg it is
    // about 106.
    double len = std::abs(r.w * std::sin(a)) + std::abs(r.h * std::cos(a));
    QPointF c(r.x + r.w / 2.0, r.y + r.h / 2.0);
    QLinearGradient lg(c - QPointF(dx, dy) * len / 2, c + QPointF(dx, dy) * len / 2);
    double p0 = std::clamp(g.p0 / 100.0, 0.0, 1.0);
    double p1 = std::clamp(std::max(g.p0, g.p1) / 100.0, 0.0, 1.0);
    // setColorAt replaces a stop at an equal position, so stops that meet are kept a hair apart,
    // which gives a hard edge and loses no colour. Stops at 50 and 30 become 0.5 and 0.500001;
    // when both are at 100 the first moves back instead.
    if (p1 <= p0) p1 = std::min(1.0, p0 + 1e-6);
    if (p0 <= p1 && p0 == p1) p0 = std::max(0.0, p1 - 1e-6);
    lg.setColorAt(p0, qcolor(g.c0));
    lg.setColorAt(p1, qcolor(g.c1));
    lg.setSpread(QGradient::PadSpread);
    return QBrush(lg);
}

// Each inner corner loses the thicker of its two borders: radius 8 with a top border of 2 and a
// left one of 3 leaves 5. A border thicker than the radius gives a square inner corner.
Corners<float> inner_radii(Corners<float> r, Edges<float> b) {
    return {std::max(0.0f, r.top_left - std::max(b.top, b.left)),
            std::max(0.0f, r.top_right - std::max(b.top, b.right)),
            std::max(0.0f, r.bottom_right - std::max(b.bottom, b.right)),
            std::max(0.0f, r.bottom_left - std::max(b.bottom, b.left))};
}

}  // namespace

Corners<float> fit_radii(Rect r, Corners<float> c) {
    auto ratio = [](float side, float a, float b) {
        return a + b > 0 ? side / (a + b) : std::numeric_limits<float>::infinity();
    };
    // One factor for all four corners keeps their proportions. With 9999 everywhere on a 100 by 40
    // box the short side decides, 40 / 19998, and each radius becomes 20. A side without radii
    // yields infinity and sets no limit.
    float f = std::min(
        {1.0f, ratio(r.w, c.top_left, c.top_right), ratio(r.w, c.bottom_left, c.bottom_right),
         ratio(r.h, c.top_left, c.bottom_left), ratio(r.h, c.top_right, c.bottom_right)});
    if (f < 1) {
        c.top_left *= f;
        c.top_right *= f;
        c.bottom_right *= f;
        c.bottom_left *= f;
    }
    return c;
}

QPainterPath rounded_path(Rect r, Corners<float> c) {
    QPainterPath path;
    if (!any_radius(c)) {
        path.addRect(qrect(r));
        return path;
    }
    c = fit_radii(r, c);
    double x = r.x, y = r.y, w = r.w, h = r.h;
    // Runs clockwise from the end of the top left arc. arcTo counts angles anticlockwise from
    // three o'clock, hence the sweeps of -90, and takes the box of the full circle, hence twice
    // the radius; a square corner is reached by the line alone.
    path.moveTo(x + c.top_left, y);
    path.lineTo(x + w - c.top_right, y);
    if (c.top_right > 0)
        path.arcTo(x + w - 2 * c.top_right, y, 2 * c.top_right, 2 * c.top_right, 90, -90);
    path.lineTo(x + w, y + h - c.bottom_right);
    if (c.bottom_right > 0)
        path.arcTo(x + w - 2 * c.bottom_right, y + h - 2 * c.bottom_right, 2 * c.bottom_right,
                   2 * c.bottom_right, 0, -90);
    path.lineTo(x + c.bottom_left, y + h);
    if (c.bottom_left > 0)
        path.arcTo(x, y + h - 2 * c.bottom_left, 2 * c.bottom_left, 2 * c.bottom_left, 270, -90);
    path.lineTo(x, y + c.top_left);
    if (c.top_left > 0) path.arcTo(x, y, 2 * c.top_left, 2 * c.top_left, 180, -90);
    path.closeSubpath();
    return path;
}

PathBuilder& PathBuilder::move_to(Point p) {
    steps_.push_back({Step::Move, p});
    return *this;
}
PathBuilder& PathBuilder::line_to(Point p) {
    steps_.push_back({Step::Line, p});
    return *this;
}
PathBuilder& PathBuilder::close() {
    steps_.push_back({Step::Close, {}});
    return *this;
}

Painter::Painter(QPainter& p, Window* window) : p_(p), window_(window) {
    // A window's region may be painted into an image of its own: the mask is the window's.
    if (window) {
        const Size vp = window->viewport();
        mask_ = {0, 0, vp.w, vp.h};
    } else {
        // The device's size is in physical pixels; dividing by the ratio gives logical units, so
        // 3000 pixels at ratio 2 are 1500.
        auto* dev = p.device();
        mask_ = {0, 0, static_cast<float>(dev->width() / dev->devicePixelRatioF()),
                 static_cast<float>(dev->height() / dev->devicePixelRatioF())};
    }
    damage_ = mask_;
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void Painter::push_clip(Rect r, Corners<float> radii) {
    masks_.push_back(mask_);
    mask_ = mask_.intersected(r);
    p_.save();
    if (any_radius(radii))
        p_.setClipPath(rounded_path(r, radii), Qt::IntersectClip);
    else
        p_.setClipRect(qrect(r), Qt::IntersectClip);
}

// Must match an earlier push_clip, as back() needs a saved mask. restore() also brings back the
// opacity from the time of the push, so the current one is set again; otherwise set_opacity, which
// skips equal values, could leave QPainter with the old one.
void Painter::pop_clip() {
    p_.restore();
    mask_ = masks_.back();
    masks_.pop_back();
    p_.setOpacity(opacity_);
}

void Painter::set_opacity(float o) {
    if (o == opacity_) return;
    opacity_ = o;
    p_.setOpacity(o);
}

void Painter::quad(Rect r, Corners<float> radii, Color fill, Edges<float> b, Color bc,
                   Stroke stroke) {
    Style s;
    // An invisible fill leaves the background unset, so that box skips the fill.
    if (fill.visible()) s.bg = fill;
    s.radius = radii;
    s.border = b;
    s.border_color = bc;
    s.border_style = stroke;
    box(r, s, nullptr);
}

void Painter::path(const PathBuilder& pb, Color color) {
    QPainterPath path;
    for (const auto& st : pb.steps()) {
        switch (st.kind) {
            case PathBuilder::Step::Move:
                path.moveTo(st.p.x, st.p.y);
                break;
            case PathBuilder::Step::Line:
                path.lineTo(st.p.x, st.p.y);
                break;
            case PathBuilder::Step::Close:
                path.closeSubpath();
                break;
        }
    }
    if (pb.stroke_width() > 0) {
        QPen pen(qcolor(color), pb.stroke_width());
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        p_.strokePath(path, pen);
    } else {
        p_.fillPath(path, qcolor(color));
    }
}

void Painter::box(Rect r, const Style& s, const PaintDelta* d) {
    if (r.w <= 0 || r.h <= 0) return;
    const Background& bg = d && d->bg ? *d->bg : s.bg;
    Color bc = d && d->border_color ? *d->border_color : s.border_color;
    // Fitted before use, since the margins below are taken from the radii: a raw 9999 would leave
    // no inside at all.
    Corners<float> radii = fit_radii(r, s.radius);
    bool rounded = any_radius(radii);

    if (!s.shadows.empty()) {
        qreal dpr = p_.device()->devicePixelRatioF();
        // Painted last to first, so the first shadow in the list ends up on top, as in CSS.
        for (auto it = s.shadows.rbegin(); it != s.shadows.rend(); ++it) {
            draw_shadow(p_, r, radii, *it, dpr);
        }
    }

    const Edges<float>& b = s.border;
    // Repainted only well inside its edges, where neither the corners nor the border nor the
    // anti-aliased outline reach, a plain box is its colour, fully covered.
    if (const Color* c = std::get_if<Color>(&bg); c && s.shadows.empty()) {
        // With radius 8 and border 1 the edge is 9, so a 100 by 100 box has an 82 by 82 inside.
        // Damage within that is filled as one rectangle.
        const float edge = std::max({radii.top_left, radii.top_right, radii.bottom_right,
                                     radii.bottom_left, b.top, b.right, b.bottom, b.left}) +
                           1;
        const Rect inside{r.x + edge, r.y + edge, r.w - 2 * edge, r.h - 2 * edge};
        if (inside.w > 0 && inside.h > 0 && damage_.x >= inside.x && damage_.y >= inside.y &&
            damage_.right() <= inside.right() && damage_.bottom() <= inside.bottom()) {
            p_.fillRect(qrect(damage_), qcolor(*c));
            return;
        }
    }
    // A rounded box much larger than the repainted part is outlined only around that part:
    // its corners lie beyond the clip, where they change no pixel, and its straight edges
    // rasterise the same at any length. The brush still spans the whole box.
    Rect shape = r;
    if (rounded && s.border_style == Stroke::Solid) {
        // Cutting the box also puts border along the cut sides; a reach 4 beyond the widest border
        // or radius keeps that outside the damage. Radius 8 and border 1 reach 12, so damage from
        // 100 to 120 is outlined from 88 to 132. Dashed boxes are not cut, as dashes count from
        // the start of the outline and would shift.
        const float reach = std::max({radii.top_left, radii.top_right, radii.bottom_right,
                                      radii.bottom_left, b.top, b.right, b.bottom, b.left}) +
                            4;
        const Rect band{damage_.x - reach, damage_.y - reach, damage_.w + 2 * reach,
                        damage_.h + 2 * reach};
        const Rect cut = r.intersected(band);
        if (cut.empty()) return;
        shape = cut;
        // Only the corners at the box's own edges stay round.
        if (cut.y > r.y) radii.top_left = radii.top_right = 0;
        if (cut.bottom() < r.bottom()) radii.bottom_left = radii.bottom_right = 0;
        if (cut.x > r.x) radii.top_left = radii.bottom_left = 0;
        if (cut.right() < r.right()) radii.top_right = radii.bottom_right = 0;
    }

    if (!std::holds_alternative<std::monostate>(bg)) {
        QBrush brush = brush_for(r, bg);
        if (rounded) {
            p_.fillPath(rounded_path(shape, radii), brush);
        } else {
            p_.fillRect(qrect(r), brush);
        }
    }

    bool any = b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0;
    if (!any || !bc.visible()) return;
    bool uniform = b.top == b.right && b.top == b.bottom && b.top == b.left;
    if (s.border_style == Stroke::Dashed) {
        QPen pen(qcolor(bc));
        // Dash lengths count in pen widths, so a 2 pixel border has dashes and gaps of 6.
        pen.setDashPattern({3, 3});
        pen.setCapStyle(Qt::FlatCap);
        if (uniform) {
            pen.setWidthF(b.top);
            // A pen is centred on its path, so the path runs half a width inside to keep the
            // stroke within the box.
            float h = b.top / 2;
            Rect in{r.x + h, r.y + h, r.w - 2 * h, r.h - 2 * h};
            Corners<float> ir = inner_radii(radii, Edges<float>::all(h));
            p_.strokePath(rounded_path(in, ir), pen);
            return;
        }
        auto side = [&](float w, QPointF a, QPointF z) {
            if (w <= 0) return;
            pen.setWidthF(w);
            p_.setPen(pen);
            p_.drawLine(a, z);
        };
        side(b.top, {r.x, r.y + b.top / 2}, {r.right(), r.y + b.top / 2});
        side(b.bottom, {r.x, r.bottom() - b.bottom / 2}, {r.right(), r.bottom() - b.bottom / 2});
        side(b.left, {r.x + b.left / 2, r.y}, {r.x + b.left / 2, r.bottom()});
        side(b.right, {r.right() - b.right / 2, r.y}, {r.right() - b.right / 2, r.bottom()});
        // drawLine takes the painter's own pen, unlike strokePath, so the pen is cleared for the
        // next drawing.
        p_.setPen(Qt::NoPen);
        return;
    }
    // The ring between the outer box and the box inset by each side's width.
    Rect in{shape.x + b.left, shape.y + b.top, shape.w - b.left - b.right,
            shape.h - b.top - b.bottom};
    QPainterPath ring = rounded_path(shape, radii);
    // Both outlines run clockwise, so a winding fill would cover the middle, which the odd-even
    // rule leaves open. Borders that meet leave no inner box, and the whole shape is filled.
    if (in.w > 0 && in.h > 0) ring.addPath(rounded_path(in, inner_radii(radii, b)));
    ring.setFillRule(Qt::OddEvenFill);
    p_.fillPath(ring, qcolor(bc));
}

void Painter::image(Rect r, const QImage& img, Corners<float> radii) {
    if (img.isNull() || r.empty()) return;
    if (any_radius(radii)) {
        p_.save();
        p_.setClipPath(rounded_path(r, radii), Qt::IntersectClip);
        p_.drawImage(qrect(r), img);
        p_.restore();
        p_.setOpacity(opacity_);
    } else {
        p_.drawImage(qrect(r), img);
    }
}

}  // namespace tavelin::ui
