/*
 * Shapes UTF-8 text into QTextLayouts and maps between byte offsets and points in them. Both shape
 * functions go through layout_text, which keeps its layouts in one cache that trim_text_cache
 * ages. Layouts are made at a whole pixel font size and text_scale relates them to the style's
 * real size, so widths going in are divided by it and x positions coming out multiplied. The
 * caches have no lock, so callers must keep to one thread.
 */
#include "ui/text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "ui/utf16.h"

namespace tavelin::ui {

namespace {

struct FontKey {
    std::string family;
    float size;
    int weight;
    bool kerning;
    bool operator==(const FontKey&) const = default;
};

struct FontKeyHash {
    size_t operator()(const FontKey& k) const {
        return std::hash<std::string>()(k.family) ^ (std::hash<float>()(k.size) * 31) ^
               static_cast<size_t>(k.weight) * 131 ^ (static_cast<size_t>(k.kerning) << 7);
    }
};

// The map's key is only a hash, so an entry keeps its full input to be compared on a hit.
struct CacheEntry {
    std::string text;
    FontKey font;
    float line_height;
    float width;
    float scale;
    std::shared_ptr<QTextLayout> layout;
    uint64_t used;
};

uint64_t g_generation = 0;
std::unordered_map<uint64_t, CacheEntry>& cache() {
    static std::unordered_map<uint64_t, CacheEntry> c;
    return c;
}

uint64_t mix(uint64_t h, uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

}  // namespace

// The reference stays valid: entries are not removed, and unordered_map keeps them in place when
// it grows.
const QFont& font_for(const TextStyle& s) {
    static std::unordered_map<FontKey, QFont, FontKeyHash> fonts;
    FontKey key{s.family, s.size, s.weight, s.kerning};
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    QFont f(QString::fromStdString(s.family));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(s.size))));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(s.weight, 100, 900)));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(s.kerning);
    return fonts.emplace(key, f).first->second;
}

// A size of 14.4 is set at 14 pixels and scaled by about 1.029; without exact_size, or for a zero,
// negative or non-finite size, the factor is 1.
float text_scale(const TextStyle& s) {
    if (!s.exact_size || !(s.size > 0) || !std::isfinite(s.size)) return 1.0f;
    return s.size / static_cast<float>(std::max(1L, std::lround(s.size)));
}

namespace detail {

std::shared_ptr<QTextLayout> layout_text(std::string_view utf8, const TextStyle& style,
                                         float width) {
    float lh = style.line_height_px();
    const float k = text_scale(style);
    uint64_t h = std::hash<std::string_view>()(utf8);
    h = mix(h, std::hash<std::string>()(style.family));
    h = mix(h, std::hash<float>()(style.size));
    h = mix(h, static_cast<uint64_t>(style.weight));
    if (!style.kerning) h = mix(h, 1);
    h = mix(h, std::hash<float>()(lh));
    h = mix(h, std::hash<float>()(width));
    if (k != 1.0f) h = mix(h, std::hash<float>()(k));
    auto& c = cache();
    auto it = c.find(h);
    FontKey fk{style.family, style.size, style.weight, style.kerning};
    // A hash collision fails here, and the new layout then takes over the slot. Colour, alignment,
    // ellipsis and wrap are left out, as this layout doesn't depend on them; a style field that
    // does affect it must join both the hash and this test.
    if (it != c.end() && it->second.text == utf8 && it->second.font == fk &&
        it->second.line_height == lh && it->second.width == width && it->second.scale == k) {
        it->second.used = g_generation;
        return it->second.layout;
    }
    auto layout = std::make_shared<QTextLayout>(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), font_for(style));
    QTextOption opt;
    opt.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    opt.setUseDesignMetrics(true);
    layout->setTextOption(opt);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        if (width >= 0) line.setLineWidth(width / k);
    }
    layout->endLayout();
    // Placed once laid out: an unwrapped line has no height until the layout ends.
    const float step = lh / k;
    for (int row = 0; row < layout->lineCount(); ++row) {
        QTextLine line = layout->lineAt(row);
        // Half-leading above and below, as CSS places a line in its line box.
        line.setPosition(QPointF(0, row * step + (step - line.height()) / 2));
    }
    c[h] = CacheEntry{std::string(utf8), fk, lh, width, k, layout, g_generation};
    return layout;
}

void trim_text_cache() {
    ++g_generation;
    auto& c = cache();
    if (c.size() < 4096) return;
    // An entry last used in generation 5 survives 6 and 7 and goes at 8. Shaped text that still
    // holds the layout keeps it alive.
    std::erase_if(c, [](const auto& kv) { return g_generation - kv.second.used > 2; });
}

}  // namespace detail

namespace {

float natural_width(const QTextLayout& l) {
    double w = 0;
    for (int i = 0; i < l.lineCount(); ++i) w = std::max(w, l.lineAt(i).naturalTextWidth());
    return static_cast<float>(w);
}

}  // namespace

ShapedLine shape_line(std::string_view utf8, const TextStyle& style) {
    ShapedLine s;
    s.text_ = std::string(utf8);
    s.layout_ = detail::layout_text(utf8, style, -1);
    s.scale_ = text_scale(style);
    s.width_ = natural_width(*s.layout_) * s.scale_;
    return s;
}

float ShapedLine::x_for(size_t byte) const {
    if (!layout_ || layout_->lineCount() == 0) return 0;
    // QTextLine counts in UTF-16 units, so the byte offset is converted: é is two bytes but one
    // unit.
    return scale_ * static_cast<float>(
                        layout_->lineAt(0).cursorToX(static_cast<int>(utf16_offset(text_, byte))));
}

size_t ShapedLine::index_for_x(float x) const {
    if (!layout_ || layout_->lineCount() == 0) return 0;
    int pos = layout_->lineAt(0).xToCursor(x / scale_, QTextLine::CursorBetweenCharacters);
    return utf8_offset(text_, static_cast<size_t>(std::max(0, pos)));
}

ShapedText shape_wrapped(std::string_view utf8, const TextStyle& style, float width) {
    ShapedText s;
    s.text_ = std::string(utf8);
    // Raised to zero, because a negative width means no wrapping to layout_text.
    s.layout_ = detail::layout_text(utf8, style, std::max(0.0f, width));
    s.rows_ = static_cast<size_t>(std::max(1, s.layout_->lineCount()));
    s.scale_ = text_scale(style);
    s.width_ = natural_width(*s.layout_) * s.scale_;
    return s;
}

Point ShapedText::pos_for(size_t byte, float lh) const {
    int u = static_cast<int>(utf16_offset(text_, byte));
    for (int i = 0; i < layout_->lineCount(); ++i) {
        QTextLine line = layout_->lineAt(i);
        bool last = i + 1 == layout_->lineCount();
        // An offset at the end of a row belongs to the start of the next: with five units in the
        // first row, offset 5 opens the second. The last row takes whatever is left.
        if (u < line.textStart() + line.textLength() || last) {
            return {scale_ * static_cast<float>(line.cursorToX(u)), static_cast<float>(i) * lh};
        }
    }
    return {};
}

size_t ShapedText::index_for(Point p, float lh) const {
    int n = layout_->lineCount();
    if (n == 0) return 0;
    // With lh 20, y 45 is row 2; points above or below the text go to the nearest row. lh must not
    // be zero.
    int row = std::clamp(static_cast<int>(std::floor(p.y / lh)), 0, n - 1);
    int pos = layout_->lineAt(row).xToCursor(p.x / scale_, QTextLine::CursorBetweenCharacters);
    return utf8_offset(text_, static_cast<size_t>(std::max(0, pos)));
}

std::string elide(std::string_view utf8, const TextStyle& style, float width) {
    QString q = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QFontMetricsF fm(font_for(style));
    const float k = text_scale(style);
    // Measured with the whole pixel font and scaled up to compare; elidedText works in that font's
    // units, so it gets the width divided by the same factor.
    if (fm.horizontalAdvance(q) * k <= width) return std::string(utf8);
    return fm.elidedText(q, Qt::ElideRight, width / k).toStdString();
}

}  // namespace tavelin::ui
