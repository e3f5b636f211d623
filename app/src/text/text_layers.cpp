#include "text/text_layers.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "tavelin/core/records/template.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

bool drawn_by_us(core::Anim a) {
    using core::Anim;
    switch (a) {
        case Anim::Typewriter:
        case Anim::Words:
        case Anim::Rise:
        case Anim::Wipe:
        case Anim::Draw:
        case Anim::PopLetters:
        case Anim::PopWords:
        case Anim::Blur:
        case Anim::Glitch:
            return true;
        default:
            return false;
    }
}

bool letter_like(char32_t c) {
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           u_isUAlphabetic(UChar32(c));
}

}  // namespace

std::pair<std::vector<TitleLayer>, std::vector<TitleLayer>> split_text_layers(
    std::vector<TitleLayer> layers) {
    std::vector<TitleLayer> own, plain;
    for (TitleLayer& l : layers) {
        const core::TextStyle& s = l.style;
        const bool ours = drawn_by_us(s.anim_in) || drawn_by_us(s.anim_out) || s.highlight_box ||
                          s.motion == core::Loop::Wiggle || s.background ||
                          s.accent != core::Accent::None || s.shape != core::BoxShape::Rounded ||
                          s.box_min > 0.0f || s.graphic || s.line || s.paper ||
                          // The toolkit sets no letter spacing.
                          (std::isfinite(s.letter_spacing) && s.letter_spacing != 0.0f);
        (ours ? own : plain).push_back(std::move(l));
    }
    return {std::move(own), std::move(plain)};
}

std::vector<core::Template> filter_templates_by_category(
    std::vector<core::Template> templates, const std::optional<std::string>& category) {
    if (!category) return templates;
    std::erase_if(templates, [&](const core::Template& t) {
        return t.category.value_or("Classics") != *category;
    });
    return templates;
}

std::set<std::uint32_t> source_script_blocks(std::string_view source) {
    std::set<std::uint32_t> blocks;
    for (std::size_t at = 0; at < source.size();) {
        const core::Utf8Step s = core::utf8_step(source, at);
        at += std::max<std::size_t>(s.length, 1);
        if (s.kind != core::Utf8Step::Kind::Complete) continue;
        if (s.code_point >= 0x250 && letter_like(s.code_point)) blocks.insert(s.code_point / 128);
    }
    return blocks;
}

std::string keep_source_scripts(std::string_view text, const std::set<std::uint32_t>& blocks) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const core::Utf8Step s = core::utf8_step(text, at);
        const std::size_t len = std::max<std::size_t>(s.length, 1);
        const bool drop = s.kind == core::Utf8Step::Kind::Complete && s.code_point >= 0x250 &&
                          letter_like(s.code_point) && !blocks.contains(s.code_point / 128);
        if (!drop) out.append(text.substr(at, len));
        at += len;
    }
    return out;
}

std::string first_number_text(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && !(text[at] >= '0' && text[at] <= '9')) ++at;
    std::size_t end = at;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
    return std::string(text.substr(at, end - at));
}

bool has_nonblank_text(const std::vector<std::string>& texts,
                       const std::vector<std::string>& labels) {
    auto blank = [](const std::string& t) {
        for (std::size_t at = 0; at < t.size();) {
            const core::Utf8Step s = core::utf8_step(t, at);
            if (!(s.kind == core::Utf8Step::Kind::Complete && core::is_white_space(s.code_point)))
                return false;
            at += std::max<std::size_t>(s.length, 1);
        }
        return true;
    };
    return !std::all_of(texts.begin(), texts.end(), blank) ||
           !std::all_of(labels.begin(), labels.end(), blank);
}

void set_sample_graphic(core::Graphic& graphic, core::GKind kind, float a, float b, const float& V,
                        const float& Q, const float& S, std::string_view colour) {
    graphic.kind = kind;
    graphic.w = V * a / Q;
    graphic.h = V * b / S;
    graphic.fill = std::string(colour);
}

}  // namespace tavelin::app
