#pragma once
// The editor's one look: the dark palette (hex values converted at each use), the hover
// styles and the soft shadow of pop-up cards.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace tavelin::app {

namespace palette {
// The window's own background, the darkest tone; also text on light chips.
inline constexpr uint32_t base = 0x0E0F12;
inline constexpr uint32_t panel = 0x15171B;
inline constexpr uint32_t raised = 0x1C1F25;
inline constexpr uint32_t surface = 0x252932;
inline constexpr uint32_t border = 0x2A2E37;
inline constexpr uint32_t border_strong = 0x3A3F4B;
inline constexpr uint32_t text_bright = 0xECEEF3;
inline constexpr uint32_t text_muted = 0x9AA0AD;
inline constexpr uint32_t text_dim = 0x646A78;
inline constexpr uint32_t accent = 0x7C5CFF;
inline constexpr uint32_t accent_light = 0x9178FF;
// 32 bits: the last byte is the alpha.
inline constexpr uint32_t accent_tint = 0x7C5CFF24;
inline constexpr uint32_t danger = 0xFF4D5E;
inline constexpr uint32_t danger_hover = 0xE63C4D;
inline constexpr uint32_t white = 0xFFFFFF;
}  // namespace palette

inline ui::Color rgb(uint32_t hex) {
    return ui::Color::rgb(hex);
}
inline ui::Color rgba(uint32_t hex) {
    return ui::Color::rgba(hex);
}
// A colour text of the project's records ("#RRGGBB"), read as the renderer reads it.
ui::Color hex_colour(std::string_view text);

// The UI font, carried inside the program.
inline constexpr const char* kInter = "Inter";

// Attaches the hover style, replacing any the element had.
ui::Box& set_hover_style(ui::Box& e, const ui::PaintDelta& d);

ui::Box& hover_bg_surface_text_bright(ui::Box& e);
ui::Box& hover_bg_danger(ui::Box& e);
ui::Box& hover_bg_accent_light(ui::Box& e);
ui::Box& hover_text_bright(ui::Box& e);
ui::Box& hover_bg_accent_text_white(ui::Box& e);
ui::Box& hover_bg_surface(ui::Box& e);
ui::Box& hover_border_strong(ui::Box& e);
ui::Box& hover_border_accent_bg_surface(ui::Box& e);
ui::Box& hover_bg_accent_tint(ui::Box& e);
ui::Box& hover_bg_raised(ui::Box& e);
ui::Box& hover_border_accent(ui::Box& e);
ui::Box& hover_bg_accent(ui::Box& e);
ui::Box& hover_bg_scrim(ui::Box& e);
ui::Box& hover_border_strong_bg_raised(ui::Box& e);
ui::Box& hover_fade(ui::Box& e);
ui::Box& hover_text_accent(ui::Box& e);
ui::Box& hover_border_accent_text_bright(ui::Box& e);
ui::Box& hover_bg_raised_text_bright(ui::Box& e);

// Two soft black shadows, replacing any the element had.
ui::Box& with_soft_shadow(ui::Box& e);

// Text in the size and palette colour given, with the weight of its surroundings.
ui::Box text_line(std::string text, float size, std::uint32_t colour);
// Secondary words in the muted grey, and hints in the dim one.
ui::Box muted_text(std::string text, float size = 12);
ui::Box dim_text(std::string text, float size = 12);

}  // namespace tavelin::app
