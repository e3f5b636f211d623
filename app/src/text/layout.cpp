// A text's size from the frame, the fit that keeps its widest word inside 0.88 of the width,
// its line breaks and the size of the box behind it.
#include <algorithm>
#include <cmath>

#include "tavelin/core/utf8.h"
#include "text/font_face.h"
#include "text/text_layout.h"
#include "text/text_renderer.h"

namespace tavelin::app {

namespace {

// The pieces between white space, empty ones dropped.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0, at = 0;
    bool in_word = false;
    while (at < text.size()) {
        const core::Utf8Step s = core::utf8_step(text, at);
        const std::size_t len = std::max<std::size_t>(s.length, 1);
        const bool space =
            s.kind == core::Utf8Step::Kind::Complete && core::is_white_space(s.code_point);
        if (space && in_word) out.push_back(text.substr(start, at - start));
        if (!space && !in_word) start = at;
        in_word = !space;
        at += len;
    }
    if (in_word) out.push_back(text.substr(start));
    return out;
}

}  // namespace

std::vector<std::string_view> text_words(std::string_view text) {
    return words_of(text);
}

float base_text_size(const core::TextStyle& style, float scale, float W, float H) {
    return std::min(1.6f * W, H) * style.size * scale;
}

BoxSize text_box_size(const core::TextStyle& style, float cw, float th, float px, float W,
                      float scale) {
    const float mw = W * style.box_min * scale;
    auto at_least = [&](float v, float m) { return std::isnan(m) ? v : std::max(v, m); };
    if (style.shape == core::BoxShape::Circle) {
        const float side = at_least(std::max(cw + 0.9f * px, th + 0.9f * px), mw);
        return {side, side};
    }
    const float k = style.shape == core::BoxShape::Pill ? 0.22f : 0.55f;
    return {at_least(cw + 2 * 0.35f * px, mw), at_least(th + 2 * 0.12f * px, k * mw)};
}

float TextRenderer::fit_factor(const FontFace& font, std::string_view text, float size,
                               float W) const {
    float widest = 0;
    for (std::string_view w : words_of(text))
        widest = std::max(widest, shape_run(font, w, size, size, 0).width);
    const float room = 0.88f * W;
    return widest > room ? room / widest : 1.0f;
}

std::vector<std::string> TextRenderer::layout_lines(const FontFace& font, std::string_view text,
                                                    float layout_size, float wrap_width) const {
    std::vector<std::string> lines;
    std::vector<std::string_view> hard;
    for (std::size_t start = 0;;) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            if (start < text.size()) hard.push_back(text.substr(start));
            break;
        }
        std::string_view piece = text.substr(start, nl - start);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        hard.push_back(piece);
        start = nl + 1;
    }
    for (std::string_view h : hard) {
        std::string current;
        for (std::string_view w : words_of(h)) {
            if (current.empty()) {
                current = w;
                continue;
            }
            std::string candidate = current + ' ';
            candidate += w;
            if (shape_run(font, candidate, layout_size, layout_size, 0).width > wrap_width) {
                lines.push_back(std::move(current));
                current = w;
            } else {
                current = std::move(candidate);
            }
        }
        lines.push_back(std::move(current));
    }
    return lines;
}

std::optional<std::pair<float, float>> TextRenderer::measure_text(const TitleLayer& layer, float W,
                                                                  float H) const {
    if (!layer.style.background) return std::nullopt;
    const FontFace& font = display_font(layer.style.font);
    const float P0 = base_text_size(layer.style, layer.scale, W, H);
    const float c = std::max(layer.scale, 0.05f);
    if (!std::isfinite(P0) || !std::isfinite(c) || !(W > 0) || !(H > 0)) return std::nullopt;
    const auto lines = layout_lines(font, layer.text, P0 / c, 0.88f * W);
    float cw = 0;
    for (const std::string& l : lines) cw = std::max(cw, shape_run(font, l, P0, P0, 0).width);
    const float th = float(lines.size()) * 1.15f * P0;
    const BoxSize box = text_box_size(layer.style, cw, th, P0, W, layer.scale);
    return std::pair{box.width / W, box.height / H};
}

float text_fit_scale(const TitleLayer& layer, float W, float H) {
    const std::string text = layer.style.uppercase ? upper_case_text(layer.text) : layer.text;
    const float P0 = base_text_size(layer.style, layer.scale, W, H);
    const float c = std::max(layer.scale, 0.05f);
    if (!std::isfinite(P0) || !(P0 > 0) || !std::isfinite(c)) return 1.0f;
    const TextRenderer& r = measuring_renderer();
    return r.fit_factor(r.display_font(layer.style.font), text, P0 / c, W);
}

}  // namespace tavelin::app
