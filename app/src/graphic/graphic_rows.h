#pragma once
// The small rows the graphics panel and the infographic editor are made of: colour swatches,
// the editor's chips, and the handlers behind every id those panels show.
#include <cstdint>
#include <string>
#include <string_view>

#include "brevel/brevel.h"
#include "tavelin/core/records/graphic.h"
#include "ui/ui.h"

namespace tavelin::app {

// A round 20 px button filled with the colour (white when it is not one), ringed when selected.
ui::Box gfx_color_swatch(const std::string& id, std::string_view hex, bool selected,
                         std::string tooltip);
// The same button for "no colour": "∅" in red on the raised colour.
ui::Box no_colour_swatch(const std::string& id, bool selected, std::string tooltip);

// A swatch is chosen when its colour text equals the current one byte for byte.
ui::Box word_colour_swatch(std::string_view hex, const std::string& current, ui::Ctx<Brevel>& cx);
ui::Box graphic_fill_swatch(std::string_view hex, std::string_view name, std::string_view heading,
                            const std::optional<std::string>& current, ui::Ctx<Brevel>& cx);
ui::Box graphic_outline_swatch(std::string_view hex, std::string_view name,
                               const std::optional<std::string>& current, ui::Ctx<Brevel>& cx);

// The infographic editor's chip, also its palette, paper and layout chips.
ui::Box infographic_chip(const ui::ElementId& id, std::string label, bool selected);
ui::Box infographic_kind_chip(core::DiagramKind kind, core::DiagramKind current,
                              ui::Ctx<Brevel>& cx);
// The palette's name with its first four colours as dots.
ui::Box infographic_palette_chip(std::size_t index, std::uint64_t current, ui::Ctx<Brevel>& cx);
ui::Box palette_colour_dot(std::string_view hex);

// What a click on a graphics panel or infographic editor element does, by the element's id;
// false for an id that is none of theirs.
bool run_graphics_click(Brevel& b, std::string_view id, ui::Ctx<Brevel>& cx);
// A panel element running its id's command on a click.
ui::Box& on_graphics_click(ui::Box& element, std::string id, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
