#pragma once
// The shapes drawn as text clips: a line and a graphic kept inside a text style, and the
// diagram kept among the style's other keys under "diagram".
// JSON goes through json::to_value, json::from_value and json::from_text (json/record.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

// Every member is required: a line without its run or its switches has no meaning.
struct LineShape {
    float dx = 0.0f;
    float dy = 0.0f;
    float bend = 0.0f;
    bool dashed = false;
    bool head = false;

    bool operator==(const LineShape&) const = default;
};

enum class GKind { Rect, Ellipse, Triangle, Diamond, Star, Line };

struct Graphic {
    GKind kind = GKind::Rect;
    float w = 0.3f;
    float h = 0.12f;
    float dx = 0.25f;
    float dy = 0.0f;
    float bend = 0.0f;
    // A missing key gives the orange fill; null gives none.
    std::optional<std::string> fill = "#E8852B";
    std::optional<std::string> stroke;
    float thick = 0.008f;
    float round = 0.35f;
    bool dashed = false;
    bool head_start = false;
    bool head_end = false;
    // The graphic's text is a number that counts up to its target.
    bool count = false;
    // Degrees, clockwise on screen. Never stored: each drawn layer takes it from its clip's
    // transform rotation.
    float rotation = 0.0f;

    bool operator==(const Graphic&) const = default;
};

enum class DiagramKind { Flow, Branch, OneToFour, Compare, Steps, Timeline, Cycle };

struct Diagram {
    DiagramKind kind = DiagramKind::Flow;
    std::vector<std::string> texts;
    std::vector<std::string> labels;
    std::uint64_t palette = 0;
    bool paper = false;

    bool operator==(const Diagram&) const = default;
};

const json::RecordSpec<LineShape>& describe(json::Tag<LineShape>);
const json::EnumSpec<GKind>& describe(json::Tag<GKind>);
const json::RecordSpec<Graphic>& describe(json::Tag<Graphic>);
const json::EnumSpec<DiagramKind>& describe(json::Tag<DiagramKind>);
const json::RecordSpec<Diagram>& describe(json::Tag<Diagram>);

struct Rgb {
    std::uint8_t r = 255, g = 255, b = 255;
    bool operator==(const Rgb&) const = default;
};
// "#RRGGBB" (any number of leading "#", anything after six digits ignored) to its bytes; white
// for every text that is not one, the short "#RGB" form included.
Rgb parse_hex_color(std::string_view text);

// Every key written, "fill" and "stroke" as null when absent.
Json graphic_to_json(const Graphic& graphic);
Json diagram_to_json(const Diagram& diagram);
// {"diagram": <the diagram>}, the entry that puts a diagram into a text style's object.
Json diagram_style_entry(const Diagram& diagram);
// The diagram under a style object's "diagram" key; none when absent or unreadable.
std::optional<Diagram> diagram_of_style(const Json& style);

}  // namespace tavelin::core
