#pragma once
// The camera bubble: how a media clip's picture is shown as a small shape in a corner, kept
// under the clip's key "bubble".
// JSON goes through json::to_value, json::from_value and json::from_text (json/record.h).
#include <array>
#include <optional>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

struct Bubble {
    enum class Shape { Circle, Rounded, Off };
    enum class Size { S, M, L };
    enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

    Shape shape = Shape::Circle;
    Size size = Size::M;
    Corner corner = Corner::BottomRight;
    // A place of its own, in place of the corner.
    std::optional<std::array<double, 2>> at;
    double zoom = 1.0;
    std::array<double, 2> pan{0.0, 0.0};

    bool operator==(const Bubble&) const = default;
};

const json::EnumSpec<Bubble::Shape>& describe(json::Tag<Bubble::Shape>);
const json::EnumSpec<Bubble::Size>& describe(json::Tag<Bubble::Size>);
const json::EnumSpec<Bubble::Corner>& describe(json::Tag<Bubble::Corner>);
const json::RecordSpec<Bubble>& describe(json::Tag<Bubble>);

}  // namespace tavelin::core
