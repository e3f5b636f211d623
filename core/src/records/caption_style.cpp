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

TextStyle brand_caption_style(const BrandKit& kit) {
    TextStyle style = default_text_style();
    style.font = kit.font.empty() ? "inter-black" : kit.font;
    style.size = 0.044f;
    style.color = !kit.colors.empty() && !kit.colors[0].empty() ? kit.colors[0] : "#ffffff";
    if (kit.colors.size() >= 2 && !kit.colors[1].empty()) style.background = kit.colors[1];
    style.outline = true;
    style.uppercase = true;
    return style;
}

}  // namespace tavelin::core
