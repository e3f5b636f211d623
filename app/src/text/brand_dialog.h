#pragma once
// The brand kit dialog and its commands. Each setter saves the kit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tavelin/core/records/brand_kit.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

std::optional<ui::Box> render_brand_kit_dialog(Brevel& view, ui::Ctx<Brevel>& cx);
void set_brand_name(Brevel& view, std::string name);
// Kind 0 logo, 1 intro, 2 outro; none clears it.
void set_brand_media(Brevel& view, std::uint8_t kind, std::optional<std::string> path);
void set_brand_font(Brevel& view, std::string id);
void set_brand_logo_corner(Brevel& view, core::LogoCorner corner);
void set_brand_logo_size(Brevel& view, core::LogoSize size);
void set_brand_logo_opacity(Brevel& view, float opacity);
// Back to the fallback kit; the dialog's fields start again from it.
void reset_brand_kit(Brevel& view);
// The file window for one file; the chosen path becomes the kit's file of that kind.
void choose_brand_file(Brevel& view, std::uint8_t kind);
// The colour code of brand slot `slot` (0 text, 1 box, 2 accent) as typed: a whole code
// is stored and saved, an empty text clears the slot.
void commit_brand_colour(Brevel& view, std::size_t slot, std::optional<std::string> colour);

}  // namespace tavelin::app
