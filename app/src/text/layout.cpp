// A text's size from the frame, the fit that keeps its widest word inside 0.88 of the width,
// its line breaks and the size of the box behind it.
#include <algorithm>
#include <cmath>
#include <compare>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tavelin/core/utf8.h"
#include "text/font_face.h"
#include "text/text_layout.h"
#include "text/text_renderer.h"

namespace tavelin::app {

namespace {

// The pieces between white space, empty ones dropped.
std::vector<std::string_view> words_of(std::string_view text) {
    // The views point into text, so they last no longer than its bytes.
    std::vector<std::string_view> out;
    std::size_t start = 0, at = 0;
    bool in_word = false;
    while (at < text.size()) {
        const core::Utf8Step s = core::utf8_step(text, at);
        // Moves on by at least one byte, or a step of length 0 would loop for ever. Bytes that do
        // not decode to a complete character count as part of a word.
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

// The width limits the size only in frames taller than 1.6 times their width: 1920 × 1080 uses the
// height, 1080, while 1080 × 1920 uses 1.6 * 1080 = 1728.
float base_text_size(const core::TextStyle& style, float scale, float W, float H) {
    return std::min(1.6f * W, H) * style.size * scale;
}

// Pads the text by shares of its size px, then applies the style's minimum width. A pill around
// 300 × 115 text at px = 100 is 370 × 139; a minimum width of 500 widens it to 500 and asks for a
// height of 110, which it already has.
BoxSize text_box_size(const core::TextStyle& style, float cw, float th, float px, float W,
                      float scale) {
    const float mw = W * style.box_min * scale;
    // A NaN minimum means no minimum.
    auto at_least = [&](float v, float m) { return std::isnan(m) ? v : std::max(v, m); };
    if (style.shape == core::BoxShape::Circle) {
        const float side = at_least(std::max(cw + 0.9f * px, th + 0.9f * px), mw);
        return {side, side};
    }
    const float k = style.shape == core::BoxShape::Pill ? 0.22f : 0.55f;
    return {at_least(cw + 2 * 0.35f * px, mw), at_least(th + 2 * 0.12f * px, k * mw)};
}

// The factor that shrinks the widest word to the room, and does not enlarge: with W = 1000 the
// room is 880, so a word 1100 wide gives 0.8. Text without words gives 1.
float TextRenderer::fit_factor(const FontFace& font, std::string_view text, float size,
                               float W) const {
    float widest = 0;
    for (std::string_view w : words_of(text))
        widest = std::max(widest, shape_run(font, w, size, size, 0).width);
    const float room = 0.88f * W;
    return widest > room ? room / widest : 1.0f;
}

// Lines laid out lately, by font, size, width and text: the stage, its handles and the
// picture each ask for the same text's lines in one render.
struct LineCache {
    // Fonts are compared by address, and the text is the key's own copy, so an entry does not
    // depend on the caller's string.
    struct Key {
        const FontFace* font;
        float size, width;
        std::string text;
        auto operator<=>(const Key&) const = default;
    };
    std::mutex mu;
    std::map<Key, std::vector<std::string>> lines;
};

std::shared_ptr<LineCache> make_line_cache() {
    return std::make_shared<LineCache>();
}

namespace {

constexpr std::size_t kCachedLayouts = 512;

// Greedy breaking with each word shaped once, alone and after the word before it: a line's
// width grows by what the word adds after its neighbour (the space, the word and the
// kerning between them), so no line is shaped again for each word it gains.
std::vector<std::string> break_lines(const TextRenderer& r, const FontFace& font,
                                     std::string_view text, float size, float wrap_width) {
    // First the text is cut at its own newlines, then each piece is wrapped. A blank line between
    // two others is kept, but a newline at the very end adds no line: "a\n" gives one line,
    // "a\n\nb" three.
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
    std::string pair;
    for (std::string_view h : hard) {
        std::string current;
        float current_width = 0, last_width = 0;
        std::string_view last;
        for (std::string_view w : words_of(h)) {
            // Needed even when the word joins a line, since it is what the next pair's width is
            // reduced by.
            const float alone = r.shape_run(font, w, size, size, 0).width;
            if (current.empty()) {
                current = w;
                current_width = alone;
            } else {
                pair.assign(last);
                pair += ' ';
                pair += w;
                // If "to" is 40 wide and "to be" 95, "be" adds 55, space and kerning included.
                const float added = r.shape_run(font, pair, size, size, 0).width - last_width;
                if (current_width + added > wrap_width) {
                    lines.push_back(std::move(current));
                    // The word starts the new line at its own width, without the space. One wider
                    // than wrap_width is not split; it stands alone and overflows.
                    current = w;
                    current_width = alone;
                } else {
                    current += ' ';
                    current += w;
                    current_width += added;
                }
            }
            last = w;
            last_width = alone;
        }
        // Runs for a piece without words too, which is how a blank line comes out as an empty
        // string.
        lines.push_back(std::move(current));
    }
    return lines;
}

}  // namespace

std::vector<std::string> TextRenderer::layout_lines(const FontFace& font, std::string_view text,
                                                    float layout_size, float wrap_width) const {
    // A size that is no number would break the cache's order.
    if (!std::isfinite(layout_size) || !std::isfinite(wrap_width))
        return break_lines(*this, font, text, layout_size, wrap_width);
    LineCache::Key key{&font, layout_size, wrap_width, std::string(text)};
    {
        // The lock is not held while shaping, so two threads may lay out the same text at once.
        // Both reach the same lines, and emplace keeps the first entry.
        std::lock_guard lock(line_cache_->mu);
        if (auto hit = line_cache_->lines.find(key); hit != line_cache_->lines.end())
            return hit->second;
    }
    std::vector<std::string> lines = break_lines(*this, font, text, layout_size, wrap_width);
    std::lock_guard lock(line_cache_->mu);
    // A full cache is emptied whole, which bounds its size without tracking use.
    if (line_cache_->lines.size() >= kCachedLayouts) line_cache_->lines.clear();
    line_cache_->lines.emplace(std::move(key), lines);
    return lines;
}

// The box behind the text as fractions of the frame's width and height, or nothing when the style
// has no background or the numbers cannot be used.
std::optional<std::pair<float, float>> TextRenderer::measure_text(const TitleLayer& layer, float W,
                                                                  float H) const {
    if (!layer.style.background) return std::nullopt;
    const FontFace& font = display_font(layer.style.font);
    const float P0 = base_text_size(layer.style, layer.scale, W, H);
    // Lines are broken at P0 / c, the size before the layer's scale, and measured at P0, so
    // scaling a layer does not move its line breaks. With scale 2 and P0 = 200 they are broken at
    // 100. The floor of 0.05 keeps a scale near 0 from dividing by zero.
    const float c = std::max(layer.scale, 0.05f);
    if (!std::isfinite(P0) || !std::isfinite(c) || !(W > 0) || !(H > 0)) return std::nullopt;
    const auto lines = layout_lines(font, layer.text, P0 / c, 0.88f * W);
    float cw = 0;
    for (const std::string& l : lines) cw = std::max(cw, shape_run(font, l, P0, P0, 0).width);
    // Every line counts 1.15 of the size, empty ones too: two lines at 100 make 230.
    const float th = float(lines.size()) * 1.15f * P0;
    const BoxSize box = text_box_size(layer.style, cw, th, P0, W, layer.scale);
    return std::pair{box.width / W, box.height / H};
}

float text_fit_scale(const TitleLayer& layer, float W, float H) {
    // Capitals have other widths than small letters, so the fit must measure the text as it will
    // be drawn.
    const std::string text = layer.style.uppercase ? upper_case_text(layer.text) : layer.text;
    const float P0 = base_text_size(layer.style, layer.scale, W, H);
    const float c = std::max(layer.scale, 0.05f);
    // A size that is zero, negative or no finite number has nothing to fit and leaves the text
    // unscaled.
    if (!std::isfinite(P0) || !(P0 > 0) || !std::isfinite(c)) return 1.0f;
    const TextRenderer& r = measuring_renderer();
    return r.fit_factor(r.display_font(layer.style.font), text, P0 / c, W);
}

}  // namespace tavelin::app
