/*
 * Holds the fixed tables behind diagrams: keys, labels, palettes, starter texts and the colours
 * that keep text readable. Kinds index their table directly, while palette numbers are limited to
 * its range. Names and colours are returned as views of constant data, so callers may keep them.
 */
#include "tavelin/core/records/diagram.h"

namespace tavelin::core {

namespace {

struct KindNames {
    std::string_view key, label;
};

// Rows must follow the order of DiagramKind, because the enum value is the index. These keys are
// separate from the JSON names: this table has "one-to-four" where the enum spec has "oneToFour".
constexpr std::array<KindNames, 7> kind_names{{
    {"flow", "Flow: A → B → C"},
    {"branch", "Branch out"},
    {"one-to-four", "One idea, four parts"},
    {"compare", "Compare two"},
    {"steps", "Numbered steps"},
    {"timeline", "Timeline"},
    {"cycle", "Cycle"},
}};

constexpr std::array<DiagramPalette, diagram_palette_count> palettes{{
    {"Warm", {"#F2C933", "#E8852B", "#5E8B2E", "#9FCFE6", "#4FA9D8", "#1F5FA6"}},
    {"Bold", {"#7C3AED", "#DB2777", "#2563EB", "#0D9488", "#EA580C", "#334155"}},
    {"Calm", {"#5B7C99", "#7FA38C", "#C9A66B", "#A5889B", "#6C8EAD", "#475569"}},
}};

}  // namespace

std::string_view diagram_kind_key(DiagramKind kind) {
    return kind_names[std::size_t(kind)].key;
}

std::string_view diagram_kind_label(DiagramKind kind) {
    return kind_names[std::size_t(kind)].label;
}

const DiagramPalette& diagram_palette(std::uint64_t index) {
    // The comparison is made on the full 64-bit index before narrowing, so a huge number gives the
    // last palette and can't wrap to a valid one.
    return palettes[index < palettes.size() ? std::size_t(index) : palettes.size() - 1];
}

Diagram diagram_default_texts(DiagramKind kind) {
    Diagram d;
    d.kind = kind;
    d.paper = true;
    switch (kind) {
        case DiagramKind::Flow:
            d.texts = {"Intro", "First idea", "Second idea"};
            // The first label is left blank on purpose to keep "Transition" at index 1.
            d.labels = {"", "Transition"};
            break;
        case DiagramKind::Branch:
            d.texts = {"Main idea", "First part", "Second part"};
            break;
        case DiagramKind::OneToFour:
            d.texts = {"Main idea", "Part 1", "Part 2", "Part 3", "Part 4"};
            d.labels = {"Then", "Then", "Then"};
            break;
        case DiagramKind::Compare:
            d.texts = {"Before", "After", "vs"};
            break;
        case DiagramKind::Steps:
            d.texts = {"Plan it", "Film it", "Edit it", "Post it"};
            break;
        case DiagramKind::Timeline:
            // Four dates come first and their captions follow in the same order, so text 0 goes
            // with text 4.
            d.texts = {"2021",      "2022",    "2023",       "2024",
                       "The start", "Growing", "Big change", "Today"};
            break;
        case DiagramKind::Cycle:
            d.texts = {"Idea", "Make", "Share", "Learn"};
            break;
    }
    return d;
}

std::string_view diagram_box_text_color(std::string_view box_colour) {
    const Rgb c = parse_hex_color(box_colour);
    // Weighs the channels by perceived brightness. "#F2C933" is 242, 201, 51 and gives about 196,
    // so dark text; "#E8852B" gives about 152, so white.
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b > 170 ? "#2B2410" : "#FFFFFF";
}

std::string_view diagram_ink_color(bool paper) {
    return paper ? "#2B2B2B" : "#FFFFFF";
}

}  // namespace tavelin::core
