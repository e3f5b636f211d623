#pragma once
// The boxes under a point, from the top down to the first one that occludes. The last answer
// is kept with the rectangle around its point where it stays the same, so the moves of a
// pointer across one element cost a comparison instead of a walk over every hitbox.
#include <cstdint>
#include <vector>

#include "ui/geometry.h"

namespace tavelin::ui {

class Box;
struct Hitbox;

class HitIndex {
public:
    // Takes the hitboxes of a new prepaint (in paint order) and forgets the kept answer.
    void reset(const std::vector<Hitbox>& boxes);
    // Counts the resets, so a caller can tell whether its own answers are still current.
    uint64_t generation() const { return generation_; }
    // The answer stays valid until the next reset or the next call.
    const std::vector<Box*>& at(Point p);

private:
    // Edges as Rect::contains reads them: left and top inside, right and bottom outside.
    struct Span {
        float left, top, right, bottom;
        bool contains(Point p) const {
            return p.x >= left && p.y >= top && p.x < right && p.y < bottom;
        }
    };
    struct Entry {
        Span span;
        Box* box;
        bool occludes;
    };
    std::vector<Entry> entries_;
    uint64_t generation_ = 0;
    bool kept_ = false;
    Span region_{};
    std::vector<Box*> hits_;
};

}  // namespace tavelin::ui
