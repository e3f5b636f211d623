#pragma once
// The style of an element: flex layout (resolved by Yoga) and paint (resolved by the painter).
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"

namespace tavelin::ui {

enum class Direction { Row, Column };
enum class Align { Auto, Start, Center, End, Stretch, Baseline };
enum class Justify { Start, Center, End, SpaceBetween, SpaceAround, SpaceEvenly };
enum class Position { Relative, Absolute };
enum class Overflow { Visible, Hidden, ScrollY };
enum class Stroke { Solid, Dashed };
enum class TextAlign { Left, Center, Right };
enum class Cursor {
    Arrow,
    PointingHand,
    IBeam,
    OpenHand,
    ResizeLeftRight,
    ResizeUpDown,
    Crosshair,
    NotAllowed
};

struct Shadow {
    float dx = 0, dy = 0, blur = 0, spread = 0;
    Color color;
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

// A linear gradient by the CSS rule: 0deg points up, 90deg right, 180deg down; stops are
// percentages along the gradient line, which spans the box corner to corner along the angle.
struct Gradient {
    float deg = 180;
    Color c0;
    float p0 = 0;
    Color c1;
    float p1 = 100;
    friend bool operator==(const Gradient&, const Gradient&) = default;
};

using Background = std::variant<std::monostate, Color, Gradient>;

// Line height: absolute pixels or a multiple of the font size.
struct LineHeight {
    bool relative = true;
    float v = 1.25f;
    friend bool operator==(const LineHeight&, const LineHeight&) = default;
};
inline LineHeight line_px(float v) {
    return {false, v};
}
inline LineHeight line_x(float v) {
    return {true, v};
}

// Inherited text properties; an unset field takes the parent's value.
struct TextDelta {
    std::optional<std::string> family = std::nullopt;
    std::optional<float> size = std::nullopt;
    std::optional<int> weight = std::nullopt;
    std::optional<LineHeight> line_height = std::nullopt;
    std::optional<Color> color = std::nullopt;
    std::optional<TextAlign> align = std::nullopt;
    // One line cut with "…" at the element's width.
    std::optional<bool> ellipsis = std::nullopt;
    // Wrapping at the available width (off: one line).
    std::optional<bool> wrap = std::nullopt;
    std::optional<bool> exact_size = std::nullopt;
    std::optional<bool> kerning = std::nullopt;
};

struct TextStyle {
    std::string family = "Inter";
    float size = 14;
    int weight = 400;
    LineHeight line_height;
    Color color = Color::rgb(0xffffff);
    TextAlign align = TextAlign::Left;
    bool ellipsis = false;
    bool wrap = true;
    // Drawn at the size to the fraction, for text that must match a picture drawn elsewhere;
    // off, the size is rounded to a whole pixel, as the interface's own labels are.
    bool exact_size = false;
    // The font's pair kerning; off, letters stand at their own advances.
    bool kerning = true;

    TextStyle refined(const TextDelta& d) const;
    float line_height_px() const {
        return line_height.relative ? line_height.v * size : line_height.v;
    }
};

// What a hover (or other state) style may change: paint only, never layout.
struct PaintDelta {
    std::optional<Background> bg = std::nullopt;
    std::optional<Color> border_color = std::nullopt;
    std::optional<Color> text_color = std::nullopt;
    std::optional<float> opacity = std::nullopt;
    // A later delta's set fields replace an earlier one's.
    void merge(const PaintDelta& later);
};

struct Style {
    // Layout.
    Direction direction = Direction::Row;
    bool wrap = false;
    Justify justify = Justify::Start;
    Align align_items = Align::Stretch;
    Align align_self = Align::Auto;
    Align align_content = Align::Start;
    Len gap_x = px(0), gap_y = px(0);
    float grow = 0, shrink = 1;
    Len basis;
    Len w, h, min_w, min_h, max_w, max_h;
    Edges<Len> padding = Edges<Len>::all(px(0));
    Edges<Len> margin = Edges<Len>::all(px(0));
    Position position = Position::Relative;
    Edges<std::optional<Len>> inset;
    Overflow overflow = Overflow::Visible;
    bool hidden = false;

    // Paint.
    Background bg;
    Edges<float> border;
    Color border_color;
    Stroke border_style = Stroke::Solid;
    Corners<float> radius;
    std::vector<Shadow> shadows;
    float opacity = 1;
    std::optional<Cursor> cursor;
    TextDelta text;
};

}  // namespace tavelin::ui
