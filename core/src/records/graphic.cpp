/*
 * Declares the JSON records for shapes, lines and diagrams, parses hex colours, and stores a
 * diagram inside a style object. Writing and reading both go through the same specs, so a key or
 * enum name is changed in one place. diagram_style_entry and diagram_of_style are a pair that must
 * agree on the "diagram" key.
 */
#include "tavelin/core/records/graphic.h"

namespace tavelin::core {

// All the fields are required, unlike those of Graphic, which have defaults.
const json::RecordSpec<LineShape>& describe(json::Tag<LineShape>) {
    static const auto spec = json::RecordSpec<LineShape>("LineShape")
                                 .required("dx", &LineShape::dx)
                                 .required("dy", &LineShape::dy)
                                 .required("bend", &LineShape::bend)
                                 .required("dashed", &LineShape::dashed)
                                 .required("head", &LineShape::head)
                                 .array_form();
    return spec;
}

const json::EnumSpec<GKind>& describe(json::Tag<GKind>) {
    static const json::EnumSpec<GKind> spec(
        "GKind", {"rect", "ellipse", "triangle", "diamond", "star", "line"});
    return spec;
}

namespace {

// Gives 0 to 15, or -1 for a character that is not a hex digit, so the caller can tell a failure
// from the digit 0.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Rgb parse_hex_color(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Short forms such as "#fff" are not expanded; they give a default Rgb, as does a bad digit
    // further down.
    if (text.size() < 6) return {};
    std::uint8_t bytes[3];
    for (int i = 0; i < 3; ++i) {
        // Only the first six digits are read, so an eight-digit colour loses its last two. For
        // "#F2C933" the pairs give 242, 201 and 51.
        const int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return {};
        // The largest pair is 15 * 16 + 15 = 255, so the byte can't overflow.
        bytes[i] = std::uint8_t(hi * 16 + lo);
    }
    return {bytes[0], bytes[1], bytes[2]};
}

// JSON keys and member names may differ, as with headStart and head_start. Renaming a member is
// harmless to stored data, while changing the quoted key is not. Fill and stroke are marked
// null_when_none, so a shape without one shows it as null.
const json::RecordSpec<Graphic>& describe(json::Tag<Graphic>) {
    static const auto spec = json::RecordSpec<Graphic>("Graphic")
                                 .defaulted("kind", &Graphic::kind)
                                 .defaulted("w", &Graphic::w)
                                 .defaulted("h", &Graphic::h)
                                 .defaulted("dx", &Graphic::dx)
                                 .defaulted("dy", &Graphic::dy)
                                 .defaulted("bend", &Graphic::bend)
                                 .optional("fill", &Graphic::fill)
                                 .null_when_none()
                                 .optional("stroke", &Graphic::stroke)
                                 .null_when_none()
                                 .defaulted("thick", &Graphic::thick)
                                 .defaulted("round", &Graphic::round)
                                 .defaulted("dashed", &Graphic::dashed)
                                 .defaulted("headStart", &Graphic::head_start)
                                 .defaulted("headEnd", &Graphic::head_end)
                                 .defaulted("count", &Graphic::count)
                                 .array_form()
                                 .whole_default([] { return Graphic{}; });
    return spec;
}

// The order must match DiagramKind and the rows of the kind table in diagram.cpp, which is indexed
// by the same enum.
const json::EnumSpec<DiagramKind>& describe(json::Tag<DiagramKind>) {
    static const json::EnumSpec<DiagramKind> spec(
        "DiagramKind", {"flow", "branch", "oneToFour", "compare", "steps", "timeline", "cycle"});
    return spec;
}

const json::RecordSpec<Diagram>& describe(json::Tag<Diagram>) {
    static const auto spec = json::RecordSpec<Diagram>("Diagram")
                                 .defaulted("kind", &Diagram::kind)
                                 .defaulted("texts", &Diagram::texts)
                                 .defaulted("labels", &Diagram::labels)
                                 .defaulted("palette", &Diagram::palette)
                                 .defaulted("paper", &Diagram::paper)
                                 .array_form()
                                 .whole_default([] { return Diagram{}; });
    return spec;
}

Json graphic_to_json(const Graphic& graphic) {
    return json::to_value(graphic);
}

Json diagram_to_json(const Diagram& diagram) {
    return json::to_value(diagram);
}

// Wraps the diagram in an object with one key, the form diagram_of_style looks for.
Json diagram_style_entry(const Diagram& diagram) {
    Json entry = Json::object();
    entry["diagram"] = diagram_to_json(diagram);
    return entry;
}

// Gives none when the style is not an object, has no "diagram" key, or holds one that can't be
// read as a Diagram. The caller can't tell these cases apart.
std::optional<Diagram> diagram_of_style(const Json& style) {
    if (!style.is_object()) return std::nullopt;
    const auto it = style.find("diagram");
    if (it == style.end()) return std::nullopt;
    auto diagram = json::from_value<Diagram>(*it);
    if (!diagram) return std::nullopt;
    return *diagram;
}

}  // namespace tavelin::core
