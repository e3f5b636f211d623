#pragma once
// What every diagram drawing shares: the kinds' keys, labels and default words, the three
// palettes and the two colour rules (words on a box, arrows and their labels).
#include <array>
#include <cstdint>
#include <string_view>

#include "tavelin/core/records/graphic.h"

namespace tavelin::core {

inline constexpr std::array<DiagramKind, 7> all_diagram_kinds{
    DiagramKind::Flow,  DiagramKind::Branch,   DiagramKind::OneToFour, DiagramKind::Compare,
    DiagramKind::Steps, DiagramKind::Timeline, DiagramKind::Cycle};

struct DiagramPalette {
    std::string_view name;
    std::array<std::string_view, 6> colours;
};
inline constexpr std::size_t diagram_palette_count = 3;

// The word of a kind in element ids ("one-to-four", unlike the stored "oneToFour").
std::string_view diagram_kind_key(DiagramKind kind);
// What cards, chips and messages show ("Flow: A → B → C").
std::string_view diagram_kind_label(DiagramKind kind);
// Values above the last palette draw with the last.
const DiagramPalette& diagram_palette(std::uint64_t index);
// The kind's own words, palette 0, paper on.
Diagram diagram_default_texts(DiagramKind kind);
// Dark words on a light box, white on every other.
std::string_view diagram_box_text_color(std::string_view box_colour);
// Arrows and labels: dark on paper, white over the video.
std::string_view diagram_ink_color(bool paper);

}  // namespace tavelin::core
