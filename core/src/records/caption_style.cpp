/*
 * Builds text styles from fixed defaults, an add-on style file or a brand kit. The file reader
 * hands the stored style to clip_text_style along with graphic_default_style, while both brand
 * functions start from brand_style and add what sets them apart. Kit colours go by position: 0 for
 * the text, 1 for the box behind it, 2 for the title's accent.
 */
#include "tavelin/core/records/caption_style.h"

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/records/addon_lists.h"

namespace tavelin::core {

TextStyle graphic_default_style() {
    TextStyle style = default_text_style();
    style.size = 0.044f;
    style.uppercase = true;
    return style;
}

Json text_style_value(const TextStyle& style) {
    return json::to_value(style);
}

// Gives none when the file can't be read or parsed, the root is not an object, the name is missing
// or not a string, or the style is missing. The style's own type is not checked here.
std::optional<CaptionStylePreset> read_caption_style_file(const std::filesystem::path& file) {
    const auto text = read_addon_text(file);
    if (!text) return std::nullopt;
    const auto parsed = json::parse(*text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json& value = *parsed;
    const auto name = value.find("name");
    const auto style = value.find("style");
    if (name == value.end() || !name->is_string() || style == value.end()) return std::nullopt;
    return CaptionStylePreset{name->get<std::string>(),
                              clip_text_style(*style, graphic_default_style())};
}

namespace {

// The kit's colour at a slot, none when the slot is unset.
std::optional<std::string> brand_colour(const BrandKit& kit, std::size_t slot) {
    // A kit with two colours has no slot 2, and an empty entry counts as a missing one.
    if (slot < kit.colors.size() && !kit.colors[slot].empty()) return kit.colors[slot];
    return std::nullopt;
}

// What the title and caption looks of the kit share.
TextStyle brand_style(const BrandKit& kit, float size) {
    TextStyle style = default_text_style();
    style.font = kit.font.empty() ? "inter-black" : kit.font;
    style.size = size;
    style.color = brand_colour(kit, 0).value_or("#ffffff");
    style.background = brand_colour(kit, 1);
    // A box behind the words already sets them off.
    style.outline = !style.background;
    return style;
}

}  // namespace

TextStyle brand_title_style(const BrandKit& kit) {
    TextStyle style = brand_style(kit, 0.055f);
    style.accent_color = brand_colour(kit, 2);
    style.accent = style.accent_color ? Accent::Underline : Accent::None;
    style.anim_in = Anim::Pop;
    return style;
}

TextStyle brand_caption_style(const BrandKit& kit) {
    TextStyle style = brand_style(kit, 0.044f);
    style.uppercase = true;
    return style;
}

}  // namespace tavelin::core
