#include "tavelin/core/records/brand_kit.h"

#include <charconv>
#include <cmath>

#include "tavelin/core/records/file_text.h"

namespace tavelin::core {
namespace {

// brand.json holds what the user chose: 0.3 is written as 0.3, the double whose shortest
// text is the float's shortest text, not the float's exact binary value.
struct ChosenFloat {
    static json::Status read(json::Source& in, float& out) {
        return json::Codec<float>::read(in, out);
    }
    static void write(json::Sink& out, float value) {
        double shortest = value;
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        if (std::isfinite(value)) std::from_chars(text, end, shortest);
        out.f64_field(shortest);
    }
};

}  // namespace

const json::EnumSpec<LogoCorner>& describe(json::Tag<LogoCorner>) {
    static const auto spec =
        json::EnumSpec<LogoCorner>("LogoCorner",
                                   {"top-left", "top-right", "bottom-left", "bottom-right"})
            .alias(LogoCorner::TopLeft, "topLeft")
            .alias(LogoCorner::TopRight, "topRight")
            .alias(LogoCorner::BottomLeft, "bottomLeft")
            .alias(LogoCorner::BottomRight, "bottomRight");
    return spec;
}

const json::EnumSpec<LogoSize>& describe(json::Tag<LogoSize>) {
    static const json::EnumSpec<LogoSize> spec("LogoSize", {"small", "medium", "large"});
    return spec;
}

const json::RecordSpec<BrandKit>& describe(json::Tag<BrandKit>) {
    static const auto spec = json::RecordSpec<BrandKit>("BrandKit")
                                 .optional("logo", &BrandKit::logo)
                                 .null_when_none()
                                 .array_default()
                                 .defaulted("name", &BrandKit::name)
                                 .defaulted("font", &BrandKit::font)
                                 .defaulted("colors", &BrandKit::colors)
                                 .optional("intro", &BrandKit::intro)
                                 .null_when_none()
                                 .array_default()
                                 .optional("outro", &BrandKit::outro)
                                 .null_when_none()
                                 .array_default()
                                 .defaulted("logoCorner", &BrandKit::logo_corner)
                                 .defaulted("logoSize", &BrandKit::logo_size)
                                 .defaulted<ChosenFloat>("logoOpacity", &BrandKit::logo_opacity)
                                 .array_form();
    return spec;
}

void BrandKit::set_color(std::size_t position, std::optional<std::string> colour) {
    if (position >= colors.size()) colors.resize(position + 1);
    colors[position] = colour.value_or(std::string());
    while (!colors.empty() && colors.back().empty()) colors.pop_back();
}

Result<std::string> brand_kit_file_text(const BrandKit& kit) {
    for (const auto* path : {&kit.logo, &kit.intro, &kit.outro})
        if (*path && !json::is_valid_utf8(**path))
            return fail("path contains invalid UTF-8 characters");
    return file_text(kit);
}

}  // namespace tavelin::core
