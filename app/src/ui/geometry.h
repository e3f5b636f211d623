#pragma once
// Plain geometry in logical pixels (floats; the display scale is applied only when painting).
#include <algorithm>
#include <optional>

namespace tavelin::ui {

struct Point {
    float x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    float w = 0, h = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
    float right() const { return x + w; }
    float bottom() const { return y + h; }
    Point origin() const { return {x, y}; }
    Size size() const { return {w, h}; }
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Rect translated(float dx, float dy) const { return {x + dx, y + dy, w, h}; }
    // Larger origin and smaller far corner per axis; the size never goes below zero.
    Rect intersected(const Rect& o) const {
        float nx = std::max(x, o.x), ny = std::max(y, o.y);
        float fx = std::min(right(), o.right()), fy = std::min(bottom(), o.bottom());
        return {nx, ny, std::max(0.0f, fx - nx), std::max(0.0f, fy - ny)};
    }
    bool empty() const { return w <= 0 || h <= 0; }
};

template <class T>
struct Edges {
    T top{}, right{}, bottom{}, left{};
    static Edges all(T v) { return {v, v, v, v}; }
    static Edges xy(T x, T y) { return {y, x, y, x}; }
    friend bool operator==(const Edges&, const Edges&) = default;
};

template <class T>
struct Corners {
    T top_left{}, top_right{}, bottom_right{}, bottom_left{};
    static Corners all(T v) { return {v, v, v, v}; }
    friend bool operator==(const Corners&, const Corners&) = default;
};

// A length as written in a style: pixels, rem (resolved against the window's rem size at
// layout), a percentage of the parent, or automatic.
struct Len {
    enum Kind { Px, Rem, Pct, Auto } kind = Auto;
    float v = 0;
    friend bool operator==(const Len&, const Len&) = default;
    bool is_auto() const { return kind == Auto; }
};
inline Len px(float v) {
    return {Len::Px, v};
}
inline Len rem(float v) {
    return {Len::Rem, v};
}
inline Len pct(float v) {
    return {Len::Pct, v};
}
inline Len full() {
    return {Len::Pct, 100};
}
inline Len auto_len() {
    return {};
}

}  // namespace tavelin::ui
