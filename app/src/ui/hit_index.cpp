#include "ui/hit_index.h"

#include <algorithm>

#include "ui/element.h"

namespace tavelin::ui {

void HitIndex::reset(const std::vector<Hitbox>& boxes) {
    entries_.clear();
    entries_.reserve(boxes.size());
    for (const Hitbox& h : boxes) {
        // The same sums as Rect::contains, so an edge point lands on the same side.
        const Rect c = h.bounds.intersected(h.mask);
        const bool occludes = h.box->interactivity() && h.box->interactivity()->occlude;
        entries_.push_back({{c.x, c.y, c.x + c.w, c.y + c.h}, h.box, occludes});
    }
    ++generation_;
    kept_ = false;
}

const std::vector<Box*>& HitIndex::at(Point p) {
    if (kept_ && region_.contains(p)) return hits_;
    hits_.clear();
    // The region starts as the whole plane and keeps, for each box walked, to the side of it
    // that holds p: inside the boxes hit, outside the others.
    constexpr float kFar = 1e30f;
    Span r{-kFar, -kFar, kFar, kFar};
    auto area = [](float l, float t, float rt, float b) {
        constexpr float kClamp = 1e6f;
        return (std::min(rt, kClamp) - std::max(l, -kClamp)) *
               (std::min(b, kClamp) - std::max(t, -kClamp));
    };
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        const Span& s = e.span;
        if (s.contains(p)) {
            hits_.push_back(e.box);
            r = {std::max(r.left, s.left), std::max(r.top, s.top), std::min(r.right, s.right),
                 std::min(r.bottom, s.bottom)};
            if (e.occludes) break;
            continue;
        }
        const bool empty = !(s.left < s.right && s.top < s.bottom);
        const bool overlaps =
            s.left < r.right && s.right > r.left && s.top < r.bottom && s.bottom > r.top;
        if (empty || !overlaps) continue;
        // Of the sides of the box that p lies beyond, the cut that leaves the most room.
        Span best{0, 0, 0, 0};
        float most = -1;
        auto consider = [&](Span c) {
            const float a = area(c.left, c.top, c.right, c.bottom);
            if (a > most) most = a, best = c;
        };
        if (p.x >= s.right) consider({s.right, r.top, r.right, r.bottom});
        if (p.x < s.left) consider({r.left, r.top, s.left, r.bottom});
        if (p.y >= s.bottom) consider({r.left, s.bottom, r.right, r.bottom});
        if (p.y < s.top) consider({r.left, r.top, r.right, s.top});
        // A point with no side (not a number) keeps nothing.
        r = best;
    }
    region_ = r;
    kept_ = true;
    return hits_;
}

}  // namespace tavelin::ui
