#pragma once
// Caption looks the user picks from: a name and a text style. Files of downloaded styles and
// the style made from the brand kit.
#include <filesystem>
#include <optional>
#include <string>

#include "tavelin/core/records/brand_kit.h"
#include "tavelin/core/records/style_preset.h"
#include "tavelin/core/records/text_style.h"

namespace tavelin::core {

using CaptionStylePreset = StylePreset;

// The default style at caption size, in capitals: the base of new graphics, and what a
// downloaded caption style's keys lie over.
TextStyle graphic_default_style();
// The style as a clip stores it under "style".
Json text_style_value(const TextStyle& style);

// A JSON object with a string "name" and a "style"; none for anything else.
std::optional<CaptionStylePreset> read_caption_style_file(const std::filesystem::path& file);

// The looks of the kit's "My brand" title and caption: its font ("inter-black" when empty),
// colour 0 on the words, colour 1 as their box (outlined only without one), and on the title
// colour 2 as an underline.
TextStyle brand_title_style(const BrandKit& kit);
TextStyle brand_caption_style(const BrandKit& kit);

}  // namespace tavelin::core
