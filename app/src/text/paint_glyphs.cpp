// Painting a shaped line's glyphs into the premultiplied canvas, each with its own look.
#include <algorithm>
#include <cmath>
#include <map>

#include "tavelin/media/glyph_blend.h"
#include "text/font_face.h"
#include "text/text_renderer.h"

namespace tavelin::app {

void TextRenderer::paint_glyphs(const FontFace& font, std::span<std::uint8_t> canvas,
                                std::uint32_t W, std::uint32_t H, float clip_x,
                                const ShapedRun& line, const PenRecord& pen,
                                const std::vector<GlyphLook>* looks) const {
    // Rows are taken as tightly packed, four bytes a pixel; a canvas smaller than that is left
    // untouched.
    if (W == 0 || H == 0 || canvas.size() < std::size_t(W) * H * 4) return;
    if (std::isnan(clip_x)) return;
    static const GlyphLook neutral;
    // Looks are found by character, not by glyph, so glyphs from one character share a look.
    // Characters past the end of the list get the neutral one.
    auto look_of = [&](const PositionedGlyph& g) -> const GlyphLook& {
        return looks && g.char_index < looks->size() ? (*looks)[g.char_index] : neutral;
    };
    // Words that pop grow from their own middle.
    std::map<int, std::pair<float, float>> words;
    // First pass: the left and right ends of each word, needed before any of its glyphs can be
    // placed. Glyphs at 0 to 40 and 40 to 100 give the word 0 to 100 and the middle 50.
    if (looks)
        for (const PositionedGlyph& g : line.glyphs) {
            const GlyphLook& l = look_of(g);
            if (!(l.word >= 0)) continue;
            auto [it, fresh] = words.try_emplace(int(l.word), g.x, g.x + g.advance);
            if (!fresh) {
                it->second.first = std::min(it->second.first, g.x);
                it->second.second = std::max(it->second.second, g.x + g.advance);
            }
        }
    // The last column to paint, rounded up so that a pixel partly inside clip_x is kept. An
    // infinite clip_x leaves the whole width.
    const float right = std::min(float(W), std::ceil(std::min(clip_x, 3.0e9f)));
    if (!(right > 0)) return;
    std::vector<float> scratch;
    for (const PositionedGlyph& g : line.glyphs) {
        const GlyphLook& l = look_of(g);
        const float s = l.scale;
        // Written so that a NaN scale or alpha skips the glyph too.
        if (!(s > 0.01f) || !(l.alpha > 0)) continue;
        // Font 0 is the line's main font and n is fallback n - 1, while scales is indexed by the
        // font number itself.
        const FontFace& face = g.font == 0 ? font : *fallbacks_.at(g.font - 1);
        PixelSize size = line.scales.at(g.font);
        float ox, oy;
        if (std::abs(s - 1.0f) < 0.001f) {
            ox = pen.x + g.x;
            oy = pen.y + l.dy + g.y;
        } else {
            float t = g.x + g.advance / 2;
            if (l.word >= 0)
                if (auto it = words.find(int(l.word)); it != words.end())
                    t = (it->second.first + it->second.second) / 2;
            // Shrinks the distance to the middle along with the glyph: with t = 50 and s = 0.5, a
            // glyph at 80 moves to 65.
            ox = pen.x + t + (g.x - t) * s;
            // Keeps the height 0.35 em above the baseline in place: at em 100 and s = 0.5 the
            // baseline rises by 17.5.
            oy = pen.y + l.dy + g.y - (1 - s) * 0.35f * line.em;
            size.x *= s, size.y *= s;
        }
        const GlyphOutline& outline = face.glyph(g.glyph);
        if (outline.ops.empty()) continue;
        // The pixel size covers ascender to descender, not the em: a band of 1000 units at size 50
        // gives 0.05 px per unit.
        const float band = face.ascender() - face.descender();
        const float sx = size.x / band, sy = size.y / band;
        const double bx0 = std::floor(double(ox) + outline.x_min * sx);
        const double bx1 = std::ceil(double(ox) + outline.x_max * sx);
        // Font y points up and canvas y down, so y_max gives the top edge.
        const double by0 = std::floor(double(oy) - outline.y_max * sy);
        const double by1 = std::ceil(double(oy) - outline.y_min * sy);
        // Checked before the casts to integers below, which have no defined result for such
        // values.
        if (!std::isfinite(bx0) || !std::isfinite(bx1) || !std::isfinite(by0) ||
            !std::isfinite(by1))
            continue;
        // Only the part of the bounds inside the canvas is rasterised.
        const double cx0 = std::max(0.0, bx0), cx1 = std::min(double(right), bx1 + 1);
        const double cy0 = std::max(0.0, by0), cy1 = std::min(double(H), by1 + 1);
        if (!(cx1 > cx0) || !(cy1 > cy0)) continue;
        AreaRaster raster(std::int64_t(cx0), std::int64_t(cy0), std::uint32_t(cx1 - cx0),
                          std::uint32_t(cy1 - cy0));
        raster.outline(outline.ops, ox, oy, sx, sy);
        const media::GlyphBox box = raster.glyph_box();
        media::GlyphPaint paint;
        // The blend treats its three colour bytes alike: handing it blue first paints BGRA.
        paint.r = pen.bgr[0], paint.g = pen.bgr[1], paint.b = pen.bgr[2];
        paint.opacity = pen.alpha;
        paint.color_alpha = l.alpha;
        // The exact clip goes to the blend, since right was rounded up to whole pixels.
        paint.right_limit = clip_x;
        media::glyph_coverage_blend(canvas, W, H, box, paint);
    }
}

}  // namespace tavelin::app
