#include "ui/hit_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ui/element.h"

namespace tavelin::ui {
namespace {

// What the window's walk over the hitboxes gives: from the top, down to an occluding box.
std::vector<Box*> walk(const std::vector<Hitbox>& boxes, Point p) {
    std::vector<Box*> out;
    for (size_t i = boxes.size(); i-- > 0;) {
        const Hitbox& h = boxes[i];
        if (!h.bounds.intersected(h.mask).contains(p)) continue;
        out.push_back(h.box);
        if (h.box->interactivity() && h.box->interactivity()->occlude) break;
    }
    return out;
}

struct Scene {
    std::vector<Box> boxes;
    std::vector<Hitbox> hitboxes;

    // Each box as (bounds, mask, occludes), in paint order.
    explicit Scene(const std::vector<std::tuple<Rect, Rect, bool>>& spec) {
        boxes.reserve(spec.size());
        for (const auto& [bounds, mask, occludes] : spec) {
            boxes.push_back(div());
            if (occludes) boxes.back().occlude();
        }
        for (size_t i = 0; i < spec.size(); ++i)
            hitboxes.push_back({&boxes[i], std::get<0>(spec[i]), std::get<1>(spec[i])});
    }
};

constexpr Rect kAll{-1000, -1000, 3000, 3000};

TEST(HitIndex, EdgesMasksAndOccludersAnswerAsTheWalk) {
    // 0: the window; 1: a panel clipped to x < 150; 2: a button inside it; 3: an empty box;
    // 4: an occluding popup over the button's right half; 5: a tooltip-like box above all.
    Scene s({{{0, 0, 400, 300}, kAll, false},
             {{100, 50, 200, 100}, {0, 0, 150, 300}, false},
             {{110, 60, 60, 30}, kAll, false},
             {{120, 70, 0, 20}, kAll, false},
             {{140, 55, 50, 50}, kAll, true},
             {{300, 200, 20, 20}, kAll, false}});
    HitIndex index;
    index.reset(s.hitboxes);
    auto box = [&](int i) { return &s.boxes[i]; };
    const std::vector<std::pair<Point, std::vector<Box*>>> cases = {
        {{5, 5}, {box(0)}},
        {{400, 5}, {}},  // the right edge is outside
        {{399.5f, 299.5f}, {box(0)}},
        {{100, 50}, {box(1), box(0)}},  // the left and top edges are inside
        {{149.9f, 51}, {box(1), box(0)}},
        {{150, 51}, {box(0)}},  // past the mask
        {{115, 65}, {box(2), box(1), box(0)}},
        {{120, 75}, {box(2), box(1), box(0)}},  // the empty box is never hit
        {{145, 65}, {box(4)}},                  // the popup hides everything below
        {{185, 100}, {box(4)}},
        {{310, 210}, {box(5), box(0)}},
        {{-1, -1}, {}},
        {{std::nanf(""), 5}, {}},
    };
    // Forwards, then backwards, so each answer is asked both fresh and after its neighbour.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < cases.size(); ++k) {
            const auto& [p, want] = cases[pass == 0 ? k : cases.size() - 1 - k];
            EXPECT_EQ(index.at(p), want) << p.x << "," << p.y;
            EXPECT_EQ(index.at(p), want) << "asked again at " << p.x << "," << p.y;
        }
    }
}

TEST(HitIndex, AWalkOverOverlappingBoxesMatchesTheWalkAtEveryStep) {
    std::mt19937 rng(7);
    auto coord = [&](int most) {
        return static_cast<float>(std::uniform_int_distribution(0, most)(rng));
    };
    std::vector<std::tuple<Rect, Rect, bool>> spec{{{0, 0, 200, 200}, kAll, false}};
    for (int i = 0; i < 60; ++i) {
        Rect bounds{coord(190), coord(190), coord(60), coord(60)};
        Rect mask = i % 3 == 0 ? Rect{coord(150), coord(150), coord(100), coord(100)} : kAll;
        spec.emplace_back(bounds, mask, i % 11 == 5);
    }
    Scene s(spec);
    HitIndex index;
    index.reset(s.hitboxes);
    // A pointer wandering in steps of half a pixel and sometimes jumping, so that points on
    // the boxes' edges and kept regions are both crossed many times.
    Point p{100, 100};
    for (int step = 0; step < 20000; ++step) {
        if (step % 97 == 0) {
            p = {coord(210) - 5, coord(210) - 5};
        } else {
            p.x += 0.5f * std::uniform_int_distribution(-1, 1)(rng);
            p.y += 0.5f * std::uniform_int_distribution(-1, 1)(rng);
        }
        ASSERT_EQ(index.at(p), walk(s.hitboxes, p))
            << "step " << step << " at " << p.x << "," << p.y;
    }
}

TEST(HitIndex, ANewPrepaintIsAnsweredFromItsOwnBoxes) {
    Scene first({{{0, 0, 100, 100}, kAll, false}});
    Scene moved({{{200, 0, 100, 100}, kAll, false}, {{0, 0, 50, 50}, kAll, false}});
    HitIndex index;
    index.reset(first.hitboxes);
    const uint64_t generation = index.generation();
    EXPECT_EQ(index.at({10, 10}), (std::vector<Box*>{&first.boxes[0]}));
    index.reset(moved.hitboxes);
    EXPECT_NE(index.generation(), generation);
    // The same still point: the kept answer of the last boxes does not serve.
    EXPECT_EQ(index.at({10, 10}), (std::vector<Box*>{&moved.boxes[1]}));
    EXPECT_EQ(index.at({60, 10}), std::vector<Box*>{});
}

}  // namespace
}  // namespace tavelin::ui
