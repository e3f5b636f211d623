/*
 * Finds which parts of the window must be repainted by comparing the item lists of two frames.
 * Items found in both lists cancel out; the rectangles of the others are clipped to the viewport
 * and merged into a short list. This works only if an item's key changes whenever its pixels do
 * and its rectangle covers all of them, which is what PaintKey and paint_cover are for.
 */
#include "ui/paint_list.h"

#include <algorithm>
#include <cmath>

namespace tavelin::ui {

PaintKey& PaintKey::add(std::string_view s) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    // The length goes in as a second value after the hash of the bytes.
    return add(h).add(static_cast<uint64_t>(s.size()));
}

Rect paint_cover(Rect r, float margin, Rect mask) {
    if (r.empty() || mask.empty()) return {};
    Rect grown{r.x - margin, r.y - margin, r.w + 2 * margin, r.h + 2 * margin};
    Rect m{mask.x - 1, mask.y - 1, mask.w + 2, mask.h + 2};
    Rect c = grown.intersected(m);
    if (c.empty()) return {};
    // Rounds the edges, not the size: x 3.5 with width 14 ends at 17.5, so the result runs from 3
    // to 18 and is 15 wide.
    const float x0 = std::floor(c.x), y0 = std::floor(c.y);
    return {x0, y0, std::ceil(c.right()) - x0, std::ceil(c.bottom()) - y0};
}

Rect united(Rect a, Rect b) {
    // An empty rectangle must not count, or its position would stretch the union.
    if (a.empty()) return b;
    if (b.empty()) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.bottom(), b.bottom()) - y0};
}

namespace {

// Has to compare every field that equality does: damaged_rects takes two items as equal when
// neither is less.
bool item_less(const PaintItem& a, const PaintItem& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.rect.x != b.rect.x) return a.rect.x < b.rect.x;
    if (a.rect.y != b.rect.y) return a.rect.y < b.rect.y;
    if (a.rect.w != b.rect.w) return a.rect.w < b.rect.w;
    return a.rect.h < b.rect.h;
}

float area(Rect r) {
    return r.empty() ? 0.0f : r.w * r.h;
}

bool touch(Rect a, Rect b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

// Rectangles that touch, or whose union wastes little, become one; at most kMost remain.
std::vector<Rect> merge(std::vector<Rect> rs) {
    constexpr size_t kMost = 12;
    constexpr float kSlack = 2048;
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < rs.size() && !changed; ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                const Rect u = united(rs[i], rs[j]);
                // Two 10 by 10 rectangles 90 pixels apart in a row have a union of 110 * 10 =
                // 1100, below 200 + 2048, so they merge. The scan then restarts, as the grown
                // rectangle may now reach others.
                if (touch(rs[i], rs[j]) || area(u) <= area(rs[i]) + area(rs[j]) + kSlack) {
                    rs[i] = u;
                    rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(j));
                    changed = true;
                    break;
                }
            }
    }
    while (rs.size() > kMost) {
        size_t bi = 0, bj = 1;
        float best = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < rs.size(); ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                const float grow = area(united(rs[i], rs[j])) - area(rs[i]) - area(rs[j]);
                if (grow < best) best = grow, bi = i, bj = j;
            }
        // Joins the pair whose union adds the least area. bi < bj, so erasing bj leaves index bi
        // valid.
        rs[bi] = united(rs[bi], rs[bj]);
        rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    return rs;
}

}  // namespace

std::vector<Rect> damaged_rects(const std::vector<PaintItem>& before,
                                const std::vector<PaintItem>& after, Rect viewport) {
    // Two frames' lists mostly agree item for item from either end; only what lies between
    // is sorted and matched.
    std::size_t lo = 0, end_a = before.size(), end_b = after.size();
    while (lo < end_a && lo < end_b && before[lo] == after[lo]) ++lo;
    while (end_a > lo && end_b > lo && before[end_a - 1] == after[end_b - 1]) --end_a, --end_b;
    thread_local std::vector<PaintItem> a, b;
    // assign replaces the last call's items but keeps the buffers' memory for reuse.
    a.assign(before.begin() + static_cast<std::ptrdiff_t>(lo),
             before.begin() + static_cast<std::ptrdiff_t>(end_a));
    b.assign(after.begin() + static_cast<std::ptrdiff_t>(lo),
             after.begin() + static_cast<std::ptrdiff_t>(end_b));
    std::sort(a.begin(), a.end(), item_less);
    std::sort(b.begin(), b.end(), item_less);
    std::vector<Rect> out;
    auto add = [&](const Rect& r) {
        Rect c = r.intersected(viewport);
        if (!c.empty()) out.push_back(c);
    };
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && item_less(a[i], b[j]))) {
            add(a[i++].rect);
        } else if (i == a.size() || item_less(b[j], a[i])) {
            add(b[j++].rect);
        } else {
            // Equal items cancel one for one, so if before holds an item twice and after once, its
            // rectangle is still reported.
            ++i, ++j;
        }
    }
    return merge(std::move(out));
}

}  // namespace tavelin::ui
