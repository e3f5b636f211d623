// One styled text drawn into the canvas: its box, the spoken word's box, shadow, outline,
// glitch copies, letters with the spoken word, blur and accent, in that order.
#include <algorithm>
#include <cmath>

#include "tavelin/core/records/graphic.h"
#include "tavelin/core/utf8.h"
#include "text/font_face.h"
#include "text/text_layout.h"
#include "text/text_renderer.h"

namespace tavelin::app {

namespace {

using Bgr = std::array<std::uint8_t, 3>;

// Blue first, the byte order of the canvas.
Bgr colour_bytes(std::string_view text) {
    const core::Rgb c = core::parse_hex_color(text);
    return {c.b, c.g, c.r};
}

// One layer of paint: the whole text drawn once at each offset in one colour. Where copies overlap
// their strength builds up, which the outline and the blur rely on.
struct PaintPass {
    std::vector<std::pair<float, float>> offsets;
    Bgr colour{0, 0, 0};
    float alpha = 1;
};

std::uint8_t blend_byte(float old, float value, float a) {
    return std::uint8_t(std::clamp(std::round(old * (1 - a) + value * a), 0.0f, 255.0f));
}

}  // namespace

// Blends a box with soft edges and round corners over the canvas. Colour is mixed by coverage and
// alpha grows by the same share, so on an empty canvas the stored colour is already multiplied by
// its alpha.
void fill_rounded_rect(std::span<std::uint8_t> canvas, std::uint32_t W, std::uint32_t H, float x,
                       float y, float width, float height, Bgr bgr, float radius, float opacity,
                       float clip_x) {
    if (W == 0 || H == 0 || canvas.size() < std::size_t(W) * H * 4) return;
    // An infinite clip_x is let through, as it just means no cut on that side; a NaN would slip
    // past the comparisons below.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        std::isnan(clip_x) || std::isnan(opacity))
        return;
    // The bounds are cut to the canvas as doubles before they become integers, so a box far
    // outside cannot overflow the conversion.
    const double c0 = std::max(0.0, std::floor(double(x)));
    const double c1 = std::min(double(W), std::ceil(std::min(double(x) + width, double(clip_x))));
    const double r0 = std::max(0.0, std::floor(double(y)));
    const double r1 = std::min(double(H), std::ceil(double(y) + height));
    if (!(c1 > c0) || !(r1 > r0)) return;
    // At most half the shorter side, so opposite corners cannot overlap; a negative radius becomes
    // 0.
    const float r = std::max(0.0f, std::min({radius, width / 2, height / 2}));
    for (auto row = std::int64_t(r0); row < std::int64_t(r1); ++row) {
        std::uint8_t* line = canvas.data() + std::size_t(row) * W * 4;
        const float v = float(row) + 0.5f;
        for (auto col = std::int64_t(c0); col < std::int64_t(c1); ++col) {
            const float u = float(col) + 0.5f;
            // The clip is a hard cut, not an edge: a pixel whose middle it passes is left out.
            if (u >= clip_x) break;
            // Distance from the pixel's middle to the nearest side, held to 0..1. With x = 10,
            // pixel 10 has its middle at 10.5 and gets 0.5, and pixel 11 gets 1.
            const float e =
                std::clamp(std::min({u - x, x + width - u, v - y, y + height - v}), 0.0f, 1.0f);
            // How far the middle lies beyond the corner circle's centre on each axis. Both are 0
            // away from the corners, so k rounds nothing there.
            const float dx = std::max({u - (x + width - r), (x + r) - u, 0.0f});
            const float dy = std::max({v - (y + height - r), (y + r) - v, 0.0f});
            // Under half a pixel of radius there is no corner to round: the formula would
            // draw a square box at half strength.
            const float k =
                r < 0.5f ? 1.0f : std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            const float cov = e * k;
            if (!(cov > 0)) continue;
            const float A = std::min(cov * opacity, 1.0f);
            std::uint8_t* p = line + std::size_t(col) * 4;
            for (int i = 0; i < 3; ++i) p[i] = blend_byte(p[i], bgr[std::size_t(i)], A);
            p[3] = std::uint8_t(
                std::clamp(std::round(255.0f - (255.0f - p[3]) * (1 - A)), 0.0f, 255.0f));
        }
    }
}

// Sizes and wraps the text, then paints from back to front. The boxes go straight to the canvas;
// shadow, outline, glitch and letters are first gathered as passes, so that the blur can spread
// each of them before any is painted. Everything is measured from the text's centre, given as a
// fraction of the frame. A size or place that is not finite draws nothing.
void TextRenderer::draw_text(std::span<std::uint8_t> canvas, std::uint32_t W, std::uint32_t H,
                             const TitleLayer& layer) const {
    if (fonts_.empty() || W == 0 || H == 0 || canvas.size() < std::size_t(W) * H * 4) return;
    const core::TextStyle& style = layer.style;
    const FontFace& font = display_font(style.font);
    const float fW = float(W), fH = float(H);
    const float P0 = base_text_size(style, layer.scale, fW, fH);
    // Kept off zero because the text size is divided by it below.
    const float c = std::max(layer.scale, 0.05f);
    if (!std::isfinite(P0) || !(P0 > 0) || !std::isfinite(c) || !std::isfinite(layer.x) ||
        !std::isfinite(layer.y) || !std::isfinite(layer.y_offset) || !std::isfinite(layer.opacity))
        return;
    // The layer's scale is divided out for fitting and wrapping, and the wrap width does not
    // depend on it, so a text that grows or shrinks is not wrapped by its momentary size.
    const float f = fit_factor(font, layer.text, P0 / c, fW);
    const float px = P0 * f;
    const float spacing = std::isfinite(style.letter_spacing) ? style.letter_spacing : 0.0f;
    const std::vector<std::string> lines = layout_lines(font, layer.text, px / c, 0.88f * fW);
    const float cx = layer.x * fW, cy = (layer.y + layer.y_offset) * fH;
    std::vector<ShapedRun> shaped;
    shaped.reserve(lines.size());
    float maxw = 0;
    for (const std::string& l : lines) {
        shaped.push_back(shape_run(font, l, px, px, spacing));
        maxw = std::max(maxw, shaped.back().width);
    }
    const float lh = 1.15f * px;
    const float TH = float(lines.size()) * lh;
    const float top = cy - TH / 2;
    const float band = font.ascender() - font.descender();
    // Scales the font's own height so that ascender to descender spans exactly px. With 0.8 and
    // -0.2 at px = 100, a is 80 and d is -20.
    const float a = font.ascender() * px / band, d = font.descender() * px / band;
    // Centres that band in the line. For the same font lh is 115 and the baseline lies (115 + 80 -
    // 20) / 2 = 87.5 below the line's top, with 7.5 left above and below.
    auto baseline = [&](std::size_t i) { return top + float(i) * lh + (lh + a + d) / 2; };
    auto line_x = [&](std::size_t i) { return cx - shaped[i].width / 2; };
    const float pad = style.background ? 0.35f * px : 0.0f;
    // A value far beyond any canvas stands for no cut.
    float clip = 1.0e30f;
    // The cut moves from the left edge of the padded text at reveal 0 to its right edge at 1. The
    // boxes and the glyphs share it, so they appear together.
    if (layer.reveal_mode == RevealMode::Wipe)
        clip = (cx - maxw / 2 - pad) + (2 * pad + maxw) * layer.reveal;
    // Made from the same wrapped lines as the shaped runs, so looks[i] belongs to shaped[i].
    const auto looks = text_glyph_looks(lines, layer.reveal_mode, layer.reveal, layer.wiggle, px);
    const float opacity = layer.opacity;

    if (style.background) {
        const BoxSize box = text_box_size(style, maxw, TH, px, fW, layer.scale);
        float radius = 0.25f * px;
        if (style.shape == core::BoxShape::Pill) {
            radius = box.height / 2;
        } else if (style.shape == core::BoxShape::Circle) {
            radius = box.width / 2;
        } else if (fW * style.box_min * layer.scale > 0) {
            // A box with a minimum size can be much taller than its text, so its corners grow with
            // the box as well.
            radius = std::max(0.25f * px, 0.18f * box.height);
        }
        fill_rounded_rect(canvas, W, H, cx - box.width / 2, cy - box.height / 2, box.width,
                          box.height, colour_bytes(*style.background), radius, opacity, clip);
    }

    // The order of this list is the order of painting: what is added later covers what came
    // before.
    std::vector<PaintPass> passes;
    if (style.shadow) passes.push_back({{{0.06f * px, 0.06f * px}}, {0, 0, 0}, 0.55f});
    if (style.outline) {
        PaintPass ring{{}, {0, 0, 0}, 1.0f};
        // Sixteen copies 22.5 degrees apart make a full ring around the letters, 9 px out at px =
        // 100.
        for (int k = 0; k < 16; ++k) {
            const double t = double(k) * 22.5 * M_PI / 180.0;
            ring.offsets.emplace_back(float(0.09 * px * std::cos(t)),
                                      float(0.09 * px * std::sin(t)));
        }
        passes.push_back(std::move(ring));
    }

    // The word being spoken: its line, place and width, measured without letter spacing.
    struct Spoken {
        std::size_t line = 0;
        float x = 0, width = 0;
        std::string text;
    };
    std::optional<Spoken> spoken;
    if (layer.active_word && (style.highlight || style.highlight_box) && !lines.empty()) {
        std::uint32_t count = 0;
        for (std::size_t i = 0; i < lines.size() && !spoken; ++i) {
            const auto words = text_words(lines[i]);
            for (std::size_t k = 0; k < words.size(); ++k, ++count) {
                if (count != *layer.active_word) continue;
                std::string prefix;
                for (std::size_t j = 0; j < k; ++j) {
                    // Each earlier word brings its space, so the prefix ends where the spoken word
                    // begins.
                    prefix += words[j];
                    prefix += ' ';
                }
                const float lw = shape_run(font, lines[i], px, px, 0).width;
                const float pw = shape_run(font, prefix, px, px, 0).width;
                Spoken s;
                s.line = i;
                s.text = std::string(words[k]);
                s.x = cx - lw / 2 + pw;
                s.width = shape_run(font, s.text, px, px, 0).width;
                spoken = std::move(s);
                break;
            }
        }
    }
    // Painted before the passes, so that the shadow, outline and letters lie on top of it.
    if (spoken && style.highlight_box)
        fill_rounded_rect(canvas, W, H, spoken->x - 0.18f * px,
                          top + float(spoken->line) * lh + 0.08f * lh, spoken->width + 0.36f * px,
                          0.88f * lh, colour_bytes(*style.highlight_box), 0.18f * px, opacity,
                          clip);

    if (layer.glitch > 0.02f) {
        // The cap keeps the shifts finite for an infinite glitch. In blue-first order the copy to
        // the right is red and the one to the left cyan.
        const float g = std::min(layer.glitch, 1.0e6f);
        passes.push_back({{{0.07f * px * g, 0.0f}}, {60, 40, 255}, 0.85f * g});
        passes.push_back({{{-0.07f * px * g, 0.0f}}, {255, 230, 40}, 0.85f * g});
    }
    // The number of passes before the letters depends on the style, so their place is remembered
    // for the spoken word.
    const std::size_t letters_pass = passes.size();
    passes.push_back({{{0.0f, 0.0f}}, colour_bytes(style.color), 1.0f});

    // Blur is made by drawing each pass at 18 extra offsets spread over a disc, not by filtering
    // pixels.
    if (layer.blur > 0.01f) {
        const float R = 0.22f * px * layer.blur;
        std::vector<std::pair<float, float>> kernel;
        for (int j = 0; j < 18; ++j) {
            // The square root spaces the copies evenly over the area; without it they would crowd
            // at the centre. They lie from about 0.17 R to 0.99 R, each turned by the golden angle
            // from the last.
            const double rr = R * std::sqrt((j + 0.5) / 18.0);
            const double t = j * 137.508 * M_PI / 180.0;
            kernel.emplace_back(float(rr * std::cos(t)), float(rr * std::sin(t)));
        }
        for (PaintPass& p : passes) {
            // Halves the outline's ring first: 8 offsets times 18 is 144 copies a line instead of
            // 288.
            if (p.offsets.size() > 4) {
                std::vector<std::pair<float, float>> kept;
                for (std::size_t i = 0; i < p.offsets.size(); i += 2) kept.push_back(p.offsets[i]);
                p.offsets = std::move(kept);
            }
            std::vector<std::pair<float, float>> spread;
            for (const auto& o : p.offsets)
                for (const auto& k : kernel)
                    spread.emplace_back(o.first + k.first, o.second + k.second);
            p.offsets = std::move(spread);
            // The strength each copy needs for 18 stacked copies to reach the pass's own: 0.55
            // becomes about 0.043. Without the 0.999 limit a full-strength pass would give 1, and
            // each copy would be solid instead of soft.
            p.alpha = 1.0f - std::pow(1.0f - std::min(p.alpha, 0.999f), 1.0f / 18.0f);
        }
    }

    // Passes outside, lines inside: the shadow of a lower line is down before the letters of the
    // line above are drawn.
    for (std::size_t pi = 0; pi < passes.size(); ++pi) {
        const PaintPass& p = passes[pi];
        for (std::size_t i = 0; i < shaped.size(); ++i) {
            for (const auto& [dx, dy] : p.offsets) {
                // Lines far outside the canvas (a very long text) cost nothing.
                const float b = baseline(i) + dy;
                if (b < -2.0f * px || b > fH + 2.0f * px) continue;
                PenRecord pen{line_x(i) + dx, baseline(i) + dy, p.colour, p.alpha * opacity};
                paint_glyphs(font, canvas, W, H, clip, shaped[i], pen, &looks[i]);
            }
            // Drawn over its line right after the letters. It gets no looks, so it stands at its
            // full size and place whatever the reveal is doing.
            if (pi == letters_pass && spoken && spoken->line == i && style.highlight) {
                const ShapedRun word = shape_run(font, spoken->text, px, px, spacing);
                PenRecord pen{spoken->x, baseline(i), colour_bytes(*style.highlight), opacity};
                paint_glyphs(font, canvas, W, H, clip, word, pen, nullptr);
            }
        }
    }

    const float r = std::clamp(layer.accent_reveal, 0.0f, 1.0f);
    if (style.accent != core::Accent::None && r > 0) {
        const Bgr colour = colour_bytes(style.accent_color ? *style.accent_color : style.color);
        // At least 1.5 px, so the accent stays visible under small text.
        const float t = std::max(0.09f * px, 1.5f);
        // Accents have their own reveal, so the wipe's cut is not passed on.
        auto piece = [&](float x, float y, float w, float h) {
            fill_rounded_rect(canvas, W, H, x, y, w, h, colour, t / 2, opacity, 1.0e30f);
        };
        switch (style.accent) {
            case core::Accent::Underline:
                // Grows from left to right.
                piece(cx - maxw / 2, top + TH + 0.06f * px + 0.4f * pad, maxw * r, t);
                break;
            case core::Accent::Bar: {
                // Centred on cy, so the bar grows up and down at once.
                const float h = r * (TH + 0.24f * px);
                piece(cx - maxw / 2 - pad - 0.3f * px, cy - h / 2, 0.13f * px, h);
                break;
            }
            case core::Accent::Frame: {
                // The top and left sides grow out of the top left corner, the bottom and right
                // sides out of the bottom right one. At r = 0.5 each side is half drawn, and at 1
                // they close the frame.
                const float L = cx - maxw / 2 - 0.55f * px, T = top - 0.32f * px;
                const float FW = maxw + 1.1f * px, FH = TH + 0.64f * px;
                const float s = std::max(0.06f * px, 1.5f);
                piece(L, T, FW * r, s);
                piece(L + (1 - r) * FW, T + FH - s, FW * r, s);
                piece(L, T, s, FH * r);
                piece(L + FW - s, T + (1 - r) * FH, s, FH * r);
                break;
            }
            case core::Accent::None:
                break;
        }
    }
}

}  // namespace tavelin::app
