#pragma once
// What a frame paints, as rectangles each with a key hashed over everything that decides the
// pixels inside it. Two frames' lists give the parts of the window that changed; the rest of
// the last picture is kept.
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"

namespace tavelin::ui {

class Window;

struct PaintItem {
    Rect rect;
    uint64_t key = 0;
    friend bool operator==(const PaintItem&, const PaintItem&) = default;
};

class PaintKey {
public:
    explicit PaintKey(uint64_t seed = 0) : h_(seed ^ 0x51ed270b27e1f6a3ULL) {}
    PaintKey& add(uint64_t v) {
        h_ ^= v + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2);
        h_ *= 0xff51afd7ed558ccdULL;
        return *this;
    }
    PaintKey& add(float v) { return add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
    PaintKey& add(bool v) { return add(static_cast<uint64_t>(v ? 1 : 2)); }
    PaintKey& add(int v) { return add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    PaintKey& add(Rect r) { return add(r.x).add(r.y).add(r.w).add(r.h); }
    PaintKey& add(Color c) { return add(c.r).add(c.g).add(c.b).add(c.a); }
    PaintKey& add(std::string_view s);
    uint64_t value() const { return h_; }

private:
    uint64_t h_;
};

// What the list pass carries down the tree: the state paint would have at each element.
struct ListCx {
    Window* window;
    std::vector<PaintItem>* items;
    float opacity = 1;
    Color text_color;
    // Hash of the clips of the ancestors (their shapes decide the pixels too).
    uint64_t clip = 0;
};

// r grown by margin on every side, inside mask (grown by a pixel for anti-aliased clip edges),
// rounded out to whole pixels: the pixels a drawing of r may touch. Empty when nothing shows.
Rect paint_cover(Rect r, float margin, Rect mask);
Rect united(Rect a, Rect b);

// The whole-pixel rectangles inside viewport where before and after differ: every item
// without an equal item in the other list, merged into a few rectangles.
std::vector<Rect> damaged_rects(const std::vector<PaintItem>& before,
                                const std::vector<PaintItem>& after, Rect viewport);

}  // namespace tavelin::ui
