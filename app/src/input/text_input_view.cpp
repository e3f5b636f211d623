/*
 * Draws an editable text field, either one line or a wrapped text area, and feeds it keys, mouse
 * events and input-method text. render freezes the model's state into a const frame that the
 * canvas callbacks measure, parts and paint share. measure writes the layout and bounds into the
 * record behind painted, and parts, paint, hit tests and the input handler read them there, so it
 * has to run first. In a text area only paragraphs touched by an edit are laid out again, and
 * unchanged ones are copied from kept images. Offsets are UTF-8 bytes, converted to UTF-16 for the
 * input method and for Qt's format ranges.
 */
#include "input/text_input_view.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "input/actions.h"
#include "input/paragraph_shape.h"
#include "shell/theme.h"

namespace tavelin::app {

namespace {

using namespace ui;

constexpr std::uint32_t kSelection = 0x7C5CFF5A;
// Keep this a whole number: paragraph tops and heights are multiples of it, and draw_tiled refuses
// a paragraph whose height or device y is fractional, so 20.5 would send one-row paragraphs down
// the slower in-place path.
constexpr float kLineHeight = 20.0f;
constexpr float kFontSize = 13.5f;

TextStyle field_style(Color colour) {
    TextStyle s;
    s.family = "Inter";
    s.size = kFontSize;
    s.line_height = line_px(kLineHeight);
    s.color = colour;
    return s;
}

struct ViewClipboard : TextClipboard {
    App& app;
    explicit ViewClipboard(App& a) : app(a) {}
    std::optional<std::string> read() override {
        std::string t = app.clipboard_text();
        // An empty clipboard reads as nullopt, so the model can tell nothing to paste from text
        // without comparing strings itself.
        if (t.empty()) return std::nullopt;
        return t;
    }
    void write(const std::string& text) override { app.set_clipboard_text(text); }
};

// The window's way in for typed text and compositions.
class FieldInputHandler : public InputHandler {
public:
    FieldInputHandler(Weak<TextInputView> view, App* app) : view_(std::move(view)), app_(app) {}
    std::optional<Range16> selected16() override {
        return read(
            [](const TextInputView& v) { return v.model.offset_to_utf16(v.model.selected_range); });
    }
    std::optional<Range16> marked16() override {
        std::optional<Range16> out;
        view_.update(*app_, [&](TextInputView& v, Ctx<TextInputView>&) {
            if (v.model.composing_range) out = v.model.offset_to_utf16(*v.model.composing_range);
        });
        return out;
    }
    std::optional<std::u16string> text_for16(Range16 range, Range16* adjusted) override {
        std::optional<std::u16string> out;
        view_.update(*app_, [&](TextInputView& v, Ctx<TextInputView>&) {
            // A secret is never handed to the input method.
            const std::string shown = v.model.secret ? std::string() : v.model.text();
            // Offsets are converted through a throwaway model built on the shown string, so range,
            // adjusted range and returned text all refer to the same text. For a secret field that
            // text is empty, and the secret's own offsets take no part.
            TextInput probe(shown);
            ByteRange b = probe.offset_from_utf16(range);
            if (adjusted) *adjusted = probe.offset_to_utf16(b);
            out = to_utf16(std::string_view(shown).substr(b.start, b.end - b.start));
        });
        return out;
    }
    void replace16(std::optional<Range16> range, std::u16string_view text) override {
        view_.update(*app_, [&](TextInputView& v, Ctx<TextInputView>& cx) {
            v.model.replace_text_in_range(range, to_utf8(text));
            cx.notify();
        });
    }
    void replace_and_mark16(std::optional<Range16> range, std::u16string_view text,
                            std::optional<Range16> sel) override {
        view_.update(*app_, [&](TextInputView& v, Ctx<TextInputView>& cx) {
            v.model.replace_and_mark_text_in_range(range, to_utf8(text), sel);
            cx.notify();
        });
    }
    void unmark() override {
        view_.update(
            *app_, [](TextInputView& v, Ctx<TextInputView>&) { v.model.composing_range.reset(); });
    }
    std::optional<Rect> bounds_for16(Range16 range) override {
        std::optional<Rect> out;
        view_.update(*app_, [&](TextInputView& v, Ctx<TextInputView>&) {
            const auto& r = *v.painted;
            // Only a single-line field answers, because measure fills last_layout there and resets
            // it for a text area. Before the first measure there are no bounds either, and the
            // result stays empty.
            if (v.model.multiline || !r.last_layout || !r.last_bounds) return;
            ByteRange b = v.model.offset_from_utf16(range);
            const float x0 = r.last_layout->x_for(b.start), x1 = r.last_layout->x_for(b.end);
            // The rectangle is in the same coordinates as the field's bounds and spans their full
            // height; an empty range gives zero width at the caret's x.
            out = Rect{r.last_bounds->x + x0, r.last_bounds->y, x1 - x0, r.last_bounds->h};
        });
        return out;
    }
    std::optional<size_t> index_for_point16(Point p) override {
        std::optional<size_t> out;
        view_.update(*app_, [&](TextInputView& v, Ctx<TextInputView>&) {
            const auto& r = *v.painted;
            if (v.model.multiline || !r.last_layout || !r.last_bounds) return;
            const Rect& b = *r.last_bounds;
            if (p.x < b.x || p.x > b.x + b.w || p.y < b.y || p.y > b.y + b.h) return;
            // A point inside the field but right of the last glyph counts as no hit, unlike a
            // mouse click there, which index_for_mouse_position passes on to the layout.
            if (p.x - b.x > r.last_layout->width()) return;
            const std::size_t i = r.last_layout->index_for_x(p.x - b.x);
            // The layout answers in bytes while the input method counts UTF-16 units: past a
            // leading é the byte index is 2 but the result is 1.
            out = utf16_offset(v.model.text(), i);
        });
        return out;
    }

private:
    // Runs f on the view and carries its answer out of the update closure; the result stays empty
    // when the closure doesn't run.
    template <class F>
    std::optional<Range16> read(F f) {
        std::optional<Range16> out;
        view_.update(*app_, [&](TextInputView& v, Ctx<TextInputView>&) { out = f(v); });
        return out;
    }
    // Held weakly so that a handler kept by the window doesn't keep the view alive.
    Weak<TextInputView> view_;
    App* app_;
};

// What one frame draws, taken from the model at render time.
struct FieldFrame {
    // Shared ownership keeps the string alive for as long as a canvas callback holds the frame;
    // the view returned by shown() must not outlive it.
    SharedText text;
    bool placeholder = false;
    ByteRange selection;
    std::size_t cursor = 0;
    std::optional<ByteRange> composing;
    bool multiline = false;
    bool focused = false;
    std::string_view shown() const { return *text; }
};

// Where this frame's selection, caret and (single line) text lie, from prepaint.
struct FieldShapes {
    std::vector<Rect> selection;
    std::optional<Rect> caret;
    Rect text;
    // The part of the window the field may show, as prepaint saw it.
    Rect seen;
};

// Horizontal room either side for ink past the line box, still on the field's plain fill.
constexpr int kTileMargin = 4;
// Ties this file's margin and font size to the ink allowances from the paragraph shapes. Changing
// either number alone stops the build, because glyph culling and tile width would no longer agree
// on how far ink may reach.
static_assert(kInkRight == kTileMargin && kInkLeft == kFontSize);

using Glyph = ParagraphGlyphs::Glyph;

// Draws the glyphs at (x, y), leaving out those whose ink can't reach `only`.
void draw_glyphs(QPainter& q, const ParagraphGlyphs& glyphs, float x, float y, Color colour,
                 Rect only) {
    q.setPen(QColor::fromRgbF(colour.r, colour.g, colour.b, colour.a));
    // The limits are moved into the paragraph's own coordinates once, so each glyph's from and to
    // can be compared without adding x every time.
    const float lo = only.x - x, hi = only.right() - x;
    QList<quint32> ids;
    QList<QPointF> at;
    for (const auto& row : glyphs.rows) {
        const float top = y + row.top, bottom = y + row.bottom;
        // Ink of accents and descenders may pass the line's box a little.
        if (bottom + kLineHeight / 2 <= only.y || top - kLineHeight / 2 >= only.bottom()) continue;
        for (int r = 0; r < row.runs.size(); ++r) {
            ids.clear();
            at.clear();
            qsizetype in_run = 0;
            for (const Glyph& g : row.glyphs) {
                if (g.run != r) continue;
                ++in_run;
                if (g.to > lo && g.from < hi) {
                    ids.push_back(g.id);
                    at.push_back(QPointF(g.x, g.y));
                }
            }
            if (ids.isEmpty()) continue;
            // When no glyph was left out, the run is drawn as it stands and the copy below is
            // avoided. Otherwise a copy gets the kept ids and positions, which must stay the same
            // length and in the same order.
            if (ids.size() == in_run) {
                q.drawGlyphRun(QPointF(x, y), row.runs[r]);
                continue;
            }
            QGlyphRun part = row.runs[r];
            part.setGlyphIndexes(ids);
            part.setPositions(at);
            q.drawGlyphRun(QPointF(x, y), part);
        }
    }
}

// Draws the line at (x, y) as draw_glyphs does; a composition's underline needs the
// layout's own draw.
void draw_layout(QPainter& q, const std::shared_ptr<QTextLayout>& layout, float x, float y,
                 Color colour, const std::optional<ByteRange>& underline, std::string_view text,
                 Rect only) {
    if (underline && !underline->empty()) {
        q.setPen(QColor::fromRgbF(colour.r, colour.g, colour.b, colour.a));
        QVector<QTextLayout::FormatRange> formats;
        QTextLayout::FormatRange f;
        // Qt counts format ranges in UTF-16 units, the composition in bytes. In "éa" a composition
        // over the "a" is bytes 2 to 3, which becomes start 1 and length 1.
        f.start = static_cast<int>(utf16_offset(text, underline->start));
        f.length = static_cast<int>(utf16_offset(text, underline->end)) - f.start;
        f.format.setFontUnderline(true);
        formats.push_back(f);
        layout->draw(&q, QPointF(x, y), formats);
        return;
    }
    draw_glyphs(q, whole_glyphs(*layout), x, y, colour, only);
}

// A composition in a paragraph of a text area: its glyphs drawn as always, underlined row by
// row from the caret positions of its ends.
void underline_composition(Painter& p, const ParagraphShape& shape, ByteRange under, float x,
                           float y, float row_width, Color colour) {
    const QFontMetricsF fm(font_for(field_style(colour)));
    // Despite its name this is the underline's offset from the row's top: the font box is centred
    // in the row, then ascent and underline distance are added. A font with height 16, ascent 12
    // and underline position 1 gives (20 - 16) / 2 + 12 + 1 = 15.
    const float baseline = (kLineHeight - static_cast<float>(fm.height())) / 2 +
                           static_cast<float>(fm.ascent() + std::max(1.0, fm.underlinePos()));
    const float thick = std::max(1.0f, static_cast<float>(fm.lineWidth()));
    const Point s = shape.pos_for(under.start, kLineHeight);
    const Point e = shape.pos_for(under.end, kLineHeight);
    // The first row starts at the composition's start, rows between run the full width, and the
    // last stops at its end. From (50, 20) to (30, 60) in a width of 300 this underlines 50 to
    // 300, 0 to 300 and 0 to 30. The half pixel absorbs rounding from the repeated addition, so
    // the last row isn't missed.
    for (float row = s.y; row <= e.y + 0.5f; row += kLineHeight) {
        const float x0 = row == s.y ? s.x : 0.0f;
        const float x1 = std::abs(row - e.y) < 0.5f ? e.x : row_width;
        if (x1 > x0) p.quad(Rect{x + x0, y + row + baseline, x1 - x0, thick}, {}, colour);
    }
}

}  // namespace

// Drawn text of one paragraph on the field's background, at one sub-pixel x offset. Without
// an image the paragraph has been drawn once, in place.
struct TextTile {
    // Colour and fraction are what the image depends on besides the layout. The layout needs no
    // check, because a paragraph laid out again is a new TextLine and starts without a tile.
    Color colour;
    float fraction = 0.0f;
    QImage image;
};

namespace {

// Draws a paragraph as the direct draw would, through an image kept while the paragraph's
// layout is unchanged. Returns false where the caller draws in place: where a copied image
// could differ, and on a paragraph's first draw. The paragraph being typed in is new every
// frame, and an image made for it would be thrown away at the next key.
bool draw_tiled(QPainter& q, TextLine& line, float x, float y, float w, float h, Color colour) {
    const std::shared_ptr<const ParagraphShape>& shape = line.shape;
    const QTransform t = q.deviceTransform();
    if (t.type() > QTransform::TxTranslate || q.opacity() < 1.0 || shape->tall()) return false;
    // Whole pixels matter on the device, not in the painter's coordinates, so the painter's
    // translation is added before the tests below and taken off again when the image is drawn.
    const double dx = x + t.dx(), dy = y + t.dy();
    // Rows must start on whole pixels so a tile never covers a neighbour's first pixel row.
    if (dy != std::floor(dy) || h != std::floor(h)) return false;
    const double ox = std::floor(dx) - kTileMargin;
    // The distance from the tile's left edge to the text origin, from 4 up to 5. With dx = 10.25
    // the tile starts at 10 - 4 = 6 and the fraction is 4.25, so glyphs fall at the same sub-pixel
    // offset as in a direct draw.
    const float fraction = static_cast<float>(dx - ox);
    // A paragraph passes through three stages: the first draw only records colour and fraction,
    // the second makes the image and copies it, and later ones just copy. A change of colour or
    // sub-pixel offset starts over, since the old pixels would no longer match.
    if (!line.tile || line.tile->colour != colour || line.tile->fraction != fraction) {
        line.tile = std::make_shared<TextTile>(TextTile{colour, fraction, {}});
        return false;
    }
    TextTile& tile = *line.tile;
    if (tile.image.isNull()) {
        // The extra pixel makes room for the fraction. For w = 300 the image is 309 wide, and text
        // placed at 4.25 still has its 4 pixels of margin on the right, ending at 308.25.
        tile.image = QImage(static_cast<int>(std::ceil(w + 2 * kTileMargin + 1)),
                            static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
        // Must be the colour render passes to bg() for the field. The tile is opaque and replaces
        // what is under it, so another colour would show as a box around each paragraph.
        tile.image.fill(QColor(QRgb(0xFF000000u | palette::raised)));
        QPainter tp(&tile.image);
        draw_glyphs(tp, shape->glyphs(), fraction, 0, colour,
                    Rect{-kInkLeft, 0, static_cast<float>(tile.image.width()) + 2 * kInkLeft, h});
    }
    const auto mode = q.compositionMode();
    // Source mode overwrites the destination instead of blending. It also wipes a selection drawn
    // earlier, which is why paint never sends a paragraph touched by the selection through here.
    // The painter's old mode has to be put back for later drawing.
    q.setCompositionMode(QPainter::CompositionMode_Source);
    q.drawImage(QPointF(ox - t.dx(), dy - t.dy()), tile.image);
    q.setCompositionMode(mode);
    return true;
}

// The paragraph being typed in is listed in columns of each row, keyed by the glyphs whose
// ink may reach into them: a key changes only where glyphs came, went or moved, so a key
// paints a few columns again and not the whole paragraph.
constexpr float kColumn = 16.0f;

// Splits each row into strips of kColumn, the last one cut to fit: a row 309 wide gives 19 strips
// of 16 and one of 5. left is the text origin and lies kTileMargin to the right of row.x, since
// glyph positions are relative to the text and not to the widened row.
void list_columns(const ParagraphGlyphs& glyphs, Rect row, float left, uint64_t key,
                  std::vector<PaintItem>& out) {
    for (std::size_t i = 0; i < glyphs.rows.size(); ++i) {
        const std::vector<Glyph>& row_glyphs = glyphs.rows[i].glyphs;
        const float y = row.y + static_cast<float>(i) * kLineHeight;
        // Spans start and end further right glyph by glyph: those reaching a column are a
        // window that slides along the row.
        std::size_t first = 0;
        for (float x0 = row.x; x0 < row.right(); x0 += kColumn) {
            const Rect column{x0, y, std::min(kColumn, row.right() - x0), kLineHeight};
            // The strip's own rectangle is part of the key, so a strip that moves gets a new key
            // even with the same glyphs in it.
            PaintKey k(key);
            k.add(column);
            while (first < row_glyphs.size() && left + row_glyphs[first].to <= column.x) ++first;
            // Begins at first but doesn't advance it, because a glyph that straddles a boundary
            // has to count in both strips.
            for (std::size_t g = first;
                 g < row_glyphs.size() && left + row_glyphs[g].from < column.right(); ++g)
                k.add(row_glyphs[g].x)
                    .add(row_glyphs[g].y)
                    .add(static_cast<uint64_t>(row_glyphs[g].id))
                    .add(static_cast<uint64_t>(row_glyphs[g].font));
            out.push_back({column, k.value()});
        }
    }
}

// At least one row, so an empty paragraph still takes a line's height and paragraph bottoms
// strictly increase, which the binary search in first_below relies on.
std::size_t row_count(const TextLine& l) {
    return std::max<std::size_t>(l.shape->rows(), 1);
}

// The index of the last paragraph starting at or before the byte (the first when none does).
std::size_t line_index(const std::vector<TextLine>& lines, std::size_t byte) {
    // Needs lines sorted by start. With starts 0, 3 and 6, byte 5 gives index 1, and byte 3 also
    // gives 1: an offset on a boundary belongs to the paragraph that begins there.
    auto it = std::upper_bound(lines.begin(), lines.end(), byte,
                               [](std::size_t b, const TextLine& l) { return b < l.start; });
    return it == lines.begin() ? 0 : static_cast<std::size_t>(it - lines.begin()) - 1;
}

const TextLine& line_at(const std::vector<TextLine>& lines, std::size_t byte) {
    return lines[line_index(lines, byte)];
}

// The index of the first paragraph reaching below y (from the field's top).
std::size_t first_below(const std::vector<TextLine>& lines, float y) {
    // Returns lines.size() when everything lies above y, so callers must check the index before
    // using it.
    return static_cast<std::size_t>(
        std::partition_point(
            lines.begin(), lines.end(),
            [y](const TextLine& l) { return l.top + row_count(l) * kLineHeight <= y; }) -
        lines.begin());
}

// Leaves start, top and length for the caller to fill in. The text is copied so that relay_changed
// can compare it with a later frame's, and its hash is taken once here so that parts needn't hash
// it every frame.
TextLine make_line(std::string_view text, const TextStyle& style, float width,
                   const ParagraphShape* reuse) {
    TextLine l;
    l.shape = ParagraphShape::make(text, style, width, kLineHeight, reuse);
    l.text = std::string(text);
    l.text_key = PaintKey().add(text).value();
    return l;
}

// Splits at newlines, which belong to no paragraph. Empty text still gives one paragraph, and
// "ab\n" gives two: "ab" at byte 0 and an empty one at byte 3. So lines is never empty afterwards,
// and callers may use back().
void lay_out_all(std::vector<TextLine>& lines, std::string_view text, const TextStyle& style,
                 float width) {
    lines.clear();
    float top = 0.0f;
    for (std::size_t start = 0;;) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        TextLine l = make_line(text.substr(start, end - start), style, width, nullptr);
        l.start = start;
        l.top = top;
        l.length = end - start;
        top += row_count(l) * kLineHeight;
        lines.push_back(std::move(l));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

// How many bytes a and b share at their start, and then at their end.
std::pair<std::size_t, std::size_t> common_ends(std::string_view a, std::string_view b) {
    // Compares in blocks of 1024, then 64, then byte by byte, so long equal stretches go quickly.
    // The ends may fall inside a multi-byte character, which does no harm because they only serve
    // to find paragraphs.
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t head = 0, tail = 0;
    for (std::size_t block : {std::size_t{1024}, std::size_t{64}})
        while (head + block <= n && std::memcmp(a.data() + head, b.data() + head, block) == 0)
            head += block;
    while (head < n && a[head] == b[head]) ++head;
    // The tail may only use what the head left of the shorter text, so the two never overlap. From
    // "aa" to "aaa" the head is 2 and the tail 0; without the limit the same bytes would be
    // counted twice.
    const std::size_t m = n - head;
    for (std::size_t block : {std::size_t{1024}, std::size_t{64}})
        while (tail + block <= m && std::memcmp(a.data() + a.size() - tail - block,
                                                b.data() + b.size() - tail - block, block) == 0)
            tail += block;
    while (tail < m && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    return {head, tail};
}

// Lays out again only the paragraphs between the ends the texts share: a key in a long text
// costs what it costs in a short one. The paragraphs after them move by the change's bytes
// and rows.
void relay_changed(std::vector<TextLine>& lines, std::string_view was, std::string_view now,
                   const TextStyle& style, float width) {
    // The same buffer and size are taken to mean the same text, which makes a frame without an
    // edit cheap. It holds only as long as a string shared with a frame is not edited in place.
    if (was.data() == now.data() && was.size() == now.size()) return;
    const auto [head, tail] = common_ends(was, now);
    if (head == was.size() && head == now.size()) return;
    // Splitting "cd" in "ab\ncd\nef" with a newline gives head 4 and tail 4, so first and last are
    // both paragraph 1. It is replaced by "c" at 3 and "d" at 5, while "ef" moves from byte 6 to 7
    // and one row down.
    const std::size_t first = line_index(lines, head);
    const std::size_t last = line_index(lines, was.size() - tail);
    // The last paragraph ends at or past the change, where both texts hold the same newline
    // or end.
    const std::size_t to = lines[last].start + lines[last].length + now.size() - was.size();
    // Has to be read before the loop, which may move lines[last] away and leave it without a shape
    // for row_count to ask.
    const float old_bottom = lines[last].top + row_count(lines[last]) * kLineHeight;
    std::vector<TextLine> made;
    float top = lines[first].top;
    for (std::size_t start = lines[first].start, k = first;; ++k) {
        const std::size_t nl = now.find('\n', start);
        // A newline at or past to ends the last changed paragraph, so the loop stops exactly there
        // and the rest of the text is never searched paragraph by paragraph.
        const std::size_t end = nl == std::string_view::npos || nl >= to ? to : nl;
        const std::string_view text = now.substr(start, end - start);
        TextLine l;
        // A paragraph whose text came out the same is moved over whole, keeping its shape and its
        // tile.
        if (k <= last && lines[k].text == text)
            l = std::move(lines[k]);
        else
            // Words the edit left alone keep last frame's shaping.
            l = make_line(text, style, width, lines[std::min(k, last)].shape.get());
        l.start = start;
        l.top = top;
        l.length = end - start;
        top += row_count(l) * kLineHeight;
        made.push_back(std::move(l));
        if (end == to) break;
        start = end + 1;
    }
    const auto at = lines.begin() + static_cast<std::ptrdiff_t>(first);
    // With as many paragraphs as before they are replaced in their slots, and the tail of the
    // vector stays put; only a changed count pays for erase and insert.
    if (made.size() == last - first + 1) {
        std::move(made.begin(), made.end(), at);
    } else {
        lines.erase(at, lines.begin() + static_cast<std::ptrdiff_t>(last + 1));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first),
                     std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    }
    // Signed, because a deletion moves the following paragraphs back.
    const std::ptrdiff_t bytes =
        static_cast<std::ptrdiff_t>(now.size()) - static_cast<std::ptrdiff_t>(was.size());
    const float rows = top - old_bottom;
    if (bytes == 0 && rows == 0.0f) return;
    for (std::size_t i = first + made.size(); i < lines.size(); ++i) {
        lines[i].start =
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(lines[i].start) + bytes);
        lines[i].top += rows;
    }
}

}  // namespace

// Covers a selection from caret position s to e with up to three rectangles. From (50, 0) to (30,
// 40) with h = 20 and sides 0 and 300 these are 50 to 300 in the first row, the full width of the
// row between, and 0 to 30 in the last. The minimum width of 2 keeps a selected line break or
// empty row visible.
std::vector<Rect> area_selection_rects(Point s, Point e, float h, float left, float right) {
    if (std::abs(e.y - s.y) < 1.0f) return {Rect{s.x, s.y, std::max(e.x, s.x + 2.0f) - s.x, h}};
    std::vector<Rect> out{Rect{s.x, s.y, std::max(right, s.x + 2.0f) - s.x, h}};
    // Adjacent rows differ by just h and get no middle rectangle; the extra pixel keeps rounding
    // from adding a sliver.
    if (e.y - s.y > h + 1.0f) out.push_back(Rect{left, s.y + h, right - left, e.y - (s.y + h)});
    out.push_back(Rect{left, e.y, std::max(e.x, left + 2.0f) - left, h});
    return out;
}

// Answers from the layout the last measure stored, not from a new one. Above the field gives the
// start of the text. Below it, a single line gives the end, while a text area takes its last row
// at the pointer's x.
std::size_t TextInputView::index_for_mouse_position(Point p) const {
    const auto& r = *painted;
    if (model.text().empty() || !r.last_bounds) return 0;
    const Rect& b = *r.last_bounds;
    if (model.multiline) {
        if (p.y < b.y || r.lines.empty()) return 0;
        const float y = p.y - b.y;
        const TextLine* line = &r.lines.front();
        for (const auto& l : r.lines)
            if (l.top <= y) line = &l;
        const float h = line->shape->height(r.line_height);
        // Keeps y inside the paragraph: a click at y = 95 below a one-row paragraph with top 40
        // becomes 19 instead of 55 and still lands in its row.
        const float cy = std::clamp(y - line->top, 0.0f, std::max(h - 1.0f, 0.0f));
        // Limited to the paragraph's length so that the result can't pass its newline into the
        // next paragraph.
        return line->start +
               std::min(line->shape->index_for(Point{p.x - b.x, cy}, r.line_height), line->length);
    }
    if (!r.last_layout) return 0;
    if (p.y < b.y) return 0;
    if (p.y > b.y + b.h) return model.text().size();
    return r.last_layout->index_for_x(p.x - b.x);
}

void TextInputView::move_vertically(int direction) {
    const auto& r = *painted;
    const std::size_t cursor = model.cursor_offset();
    // measure keeps no paragraphs for a single-line field, so there Up and Down just move to the
    // offset the caret already has.
    if (r.lines.empty() || model.secret) {
        model.move_to(cursor);
        return;
    }
    const TextLine* line = &r.lines.front();
    for (const auto& l : r.lines)
        if (l.start <= cursor) line = &l;
    const Point at =
        line->shape->pos_for(std::min(cursor - line->start, line->length), r.line_height);
    // Aims at the middle of the neighbouring row, away from row edges. From a row at top 20, Up
    // gives 20 + 10 - 20 = 10, inside the first row. Up from the first row gives -10 and goes to
    // the text's start; Down from the last row passes content_height and goes to its end.
    const float y = line->top + at.y + r.line_height / 2.0f + direction * r.line_height;
    std::size_t target = 0;
    if (y < 0.0f) {
        target = 0;
    } else if (y > r.content_height) {
        target = model.text().size();
    } else {
        const TextLine* hit = &r.lines.front();
        for (const auto& l : r.lines)
            if (l.top <= y) hit = &l;
        const float h = hit->shape->height(r.line_height);
        const float cy = std::clamp(y - hit->top, 0.0f, std::max(h - 1.0f, 0.0f));
        target = hit->start +
                 std::min(hit->shape->index_for(Point{at.x, cy}, r.line_height), hit->length);
    }
    model.move_to(std::min(target, model.text().size()));
}

AnyElement TextInputView::render(Window& window, Ctx<TextInputView>& cx) {
    const bool focused = window.is_focused(focus_handle);
    FieldFrame frame;
    frame.placeholder = model.text().empty();
    // The model's own text, shared: a key in a long text copies it no more.
    frame.text = frame.placeholder ? model.placeholder
                 : model.secret    ? std::make_shared<const std::string>(model.display_text())
                                   : model.content;
    frame.selection = model.selected_range;
    frame.cursor = model.cursor_offset();
    frame.composing = model.composing_range;
    frame.multiline = model.multiline;
    frame.focused = focused;
    if (model.secret && !frame.placeholder) {
        // Offsets of the bullets, not of the secret's bytes.
        auto bullets = [&](std::size_t at) {
            std::size_t n = 0;
            for (std::size_t i = 0; i < at && i < model.text().size();
                 i = next_grapheme(model.text(), i))
                ++n;
            // Each grapheme is shown as one bullet, and a bullet takes three bytes in UTF-8. In
            // the secret "aé", offset 3 comes after two graphemes and maps to 6. This has to stay
            // in step with what display_text() writes.
            return n * 3;
        };
        frame.selection = {bullets(frame.selection.start), bullets(frame.selection.end)};
        frame.cursor = bullets(frame.cursor);
        frame.composing.reset();
    }
    if (frame.placeholder) {
        frame.selection = {};
        frame.cursor = 0;
        frame.composing.reset();
    }

    // A text area is at least five rows tall, 100 pixels, and otherwise uses the content height
    // found by the previous measure.
    const float height =
        frame.multiline ? std::max(5.0f * kLineHeight, painted->content_height) : kLineHeight;
    auto record = painted;
    auto weak = cx.weak();
    App* app = &cx.app();
    FocusHandle handle = focus_handle;
    auto handler = std::make_shared<FieldInputHandler>(weak, app);

    // Measured in prepaint: hit tests, the input method and the parts see this frame's rows
    // even where paint leaves them as they were.
    auto shared = std::make_shared<const FieldFrame>(std::move(frame));
    auto measure = [shared, record, weak, app, handle, handler](Rect b, Window& w) -> std::any {
        const FieldFrame& frame = *shared;
        w.set_input_handler(handle, b, handler);
        const TextStyle style =
            field_style(Color::rgb(frame.placeholder ? palette::text_dim : palette::text_bright));
        FieldShapes out;
        if (!frame.multiline) {
            ShapedLine line = shape_line(frame.shown(), style);
            if (!frame.selection.empty()) {
                const float x0 = line.x_for(frame.selection.start);
                const float x1 = line.x_for(frame.selection.end);
                out.selection.push_back(Rect{b.x + x0, b.y, x1 - x0, b.h});
            }
            if (frame.focused && frame.selection.empty())
                out.caret = Rect{b.x + line.x_for(frame.cursor), b.y, 2.0f, b.h};
            out.text = Rect{b.x, b.y, std::max(b.w, line.width()), b.h};
            record->last_layout = std::move(line);
            // Clearing the paragraphs and the shown text makes a later switch to multiline lay
            // everything out afresh, and lets move_vertically recognise a single line.
            record->lines.clear();
            record->shown.reset();
            record->last_bounds = b;
            return out;
        }
        // Row breaks depend on the width, so the kept paragraphs are only good while it is
        // unchanged. This must be read before last_bounds is overwritten below.
        const bool same_width = record->last_bounds && record->last_bounds->w == b.w;
        out.seen = w.content_mask();
        std::vector<TextLine>& lines = record->lines;
        if (same_width && record->shown && !lines.empty())
            relay_changed(lines, *record->shown, frame.shown(), style, b.w);
        else
            lay_out_all(lines, frame.shown(), style, b.w);
        // Holding the string keeps it alive as the old text for the next relay_changed. It may
        // only be replaced after that call has compared against it.
        record->shown = frame.text;
        const float top = lines.back().top + row_count(lines.back()) * kLineHeight;
        auto pos = [&](std::size_t offset) {
            const TextLine& line = line_at(lines, offset);
            Point at = line.shape->pos_for(std::min(offset - line.start, line.length), kLineHeight);
            return Point{b.x + at.x, b.y + line.top + at.y};
        };
        if (!frame.selection.empty())
            out.selection = area_selection_rects(
                pos(frame.selection.start), pos(frame.selection.end), kLineHeight, b.x, b.x + b.w);
        if (frame.focused && frame.selection.empty()) {
            const Point c = frame.shown().empty() ? Point{b.x, b.y} : pos(frame.cursor);
            out.caret = Rect{c.x, c.y, 2.0f, kLineHeight};
        }
        record->last_layout.reset();
        record->line_height = kLineHeight;
        record->last_bounds = b;
        // The new height is stored before another frame is requested, so that frame finds no
        // difference and asks for none: the exchange ends by itself once the text stops changing.
        const float was = record->content_height;
        record->content_height = top;
        // The element is laid out at the old height this frame; the next one takes the new.
        if (std::abs(top - was) > 0.5f)
            app->post([weak, app] {
                weak.update(*app, [](TextInputView&, Ctx<TextInputView>& lcx) { lcx.notify(); });
            });
        return out;
    };

    // A row's pixels follow from its paragraph, its place and whether a selection or a
    // composition touches it; the selection and the caret are parts of their own.
    auto row_rect = [](Rect b, const TextLine& l) {
        // The rectangle is as wide as a tile, margin and spare pixel included, so ink past the
        // text box is repainted along with its paragraph.
        return Rect{b.x - kTileMargin, b.y + l.top, b.w + 2 * kTileMargin + 1,
                    std::max<std::size_t>(l.shape->rows(), 1) * kLineHeight};
    };
    auto touches = [](const FieldFrame& frame, const TextLine& l) {
        // Both ends are inclusive, unlike the composition's. A selection that ends exactly at a
        // paragraph's start still puts a rectangle 2 pixels wide there, and a tile copied over it
        // would erase it.
        const bool selected = !frame.selection.empty() &&
                              frame.selection.start <= l.start + l.length &&
                              frame.selection.end >= l.start;
        const bool composing = frame.composing && frame.composing->end > l.start &&
                               frame.composing->start < l.start + l.length;
        return std::pair{selected, composing};
    };
    auto parts = [shared, record, row_rect, touches](Rect b, const std::any& st,
                                                     std::vector<PaintItem>& out) {
        const FieldFrame& frame = *shared;
        const auto& s = std::any_cast<const FieldShapes&>(st);
        // Holds what all parts depend on. The field's y is left out because every rectangle added
        // later carries it. The 1, 2 and 3 added further down keep the keys of selection, caret
        // and columns apart.
        const uint64_t base = PaintKey(0x7E).add(frame.placeholder).add(b.x).add(b.w).value();
        // Listed last: what lies before the caret's paragraph then matches last frame's list
        // item for item.
        auto marks = [&] {
            for (const Rect& r : s.selection)
                out.push_back({r, PaintKey(base).add(r).add(1).value()});
            if (s.caret) out.push_back({*s.caret, PaintKey(base).add(*s.caret).add(2).value()});
        };
        if (!frame.multiline) {
            PaintKey k(base);
            k.add(s.text).add(frame.shown()).add(frame.composing.has_value());
            if (frame.composing)
                k.add(static_cast<uint64_t>(frame.composing->start))
                    .add(static_cast<uint64_t>(frame.composing->end));
            out.push_back({s.text, k.value()});
            marks();
            return;
        }
        const std::vector<TextLine>& lines = record->lines;
        // Only the caret's paragraph is worth splitting into columns, as typing changes it. The
        // others get a single key built from the hash already stored with them.
        const TextLine* typed = lines.empty() ? nullptr : &line_at(lines, frame.cursor);
        // Paragraphs out of sight list nothing: the canvas would drop each of their parts.
        constexpr float kNear = 3.0f;
        const float below = s.seen.bottom() + kNear - b.y;
        for (std::size_t i = first_below(lines, s.seen.y - kNear - b.y);
             i < lines.size() && lines[i].top < below; ++i) {
            const TextLine& l = lines[i];
            const auto [selected, composing] = touches(frame, l);
            const Rect row = row_rect(b, l);
            if (&l == typed && !selected && !composing) {
                list_columns(l.shape->glyphs(), row, b.x, PaintKey(base).add(3).value(), out);
                continue;
            }
            PaintKey k(base);
            // The selected flag is in the key because it decides between copying a tile and
            // drawing in place. The exact selection needn't be, since its rectangles are listed as
            // items of their own.
            k.add(row).add(l.text_key).add(selected).add(composing);
            if (composing)
                k.add(static_cast<uint64_t>(frame.composing->start))
                    .add(static_cast<uint64_t>(frame.composing->end));
            out.push_back({row, k.value()});
        }
        marks();
    };

    auto paint = [shared, record, row_rect, touches](Rect b, std::any& st, Painter& p) {
        const FieldFrame& frame = *shared;
        const auto& s = std::any_cast<const FieldShapes&>(st);
        QPainter& q = p.qpainter();
        const Color colour =
            Color::rgb(frame.placeholder ? palette::text_dim : palette::text_bright);
        const TextStyle style = field_style(colour);
        // The selection goes down before the text and the caret after it, so glyphs stay readable
        // over the highlight and the caret is never covered.
        for (const Rect& r : s.selection)
            if (p.wants(r)) p.quad(r, {}, Color::rgba(kSelection));
        if (!frame.multiline) {
            const auto layout = detail::layout_text(frame.shown(), style, -1);
            draw_layout(q, layout, b.x, b.y, colour, frame.composing, frame.shown(), p.damage());
            if (s.caret) p.quad(*s.caret, {}, Color::rgb(palette::accent_light));
            return;
        }
        // Not const: draw_tiled stores its tile in the paragraph, where it lasts until that
        // paragraph is laid out again.
        std::vector<TextLine>& lines = record->lines;
        const Rect d = p.damage();
        for (std::size_t i = first_below(lines, d.y - 1 - b.y);
             i < lines.size() && lines[i].top < d.bottom() + 1 - b.y; ++i) {
            TextLine& l = lines[i];
            if (!p.wants(row_rect(b, l))) continue;
            // Paragraphs untouched by selection and composition are copied from their tiles;
            // a line they touch is drawn in place.
            const auto [selected, composing] = touches(frame, l);
            // An empty paragraph has no glyphs, so it skips the tile and no image is made for it.
            if (l.length > 0 && !selected && !composing &&
                draw_tiled(q, l, b.x, b.y + l.top, b.w,
                           std::max<std::size_t>(l.shape->rows(), 1) * kLineHeight, colour))
                continue;
            draw_glyphs(q, l.shape->glyphs(), b.x, b.y + l.top, colour, p.damage());
            // The composition is clipped to this paragraph and made relative to its start: bytes 4
            // to 7 against a paragraph at 6 with length 2 become 0 to 1.
            if (composing)
                underline_composition(
                    p, *l.shape,
                    ByteRange{std::max(frame.composing->start, l.start) - l.start,
                              std::min(frame.composing->end, l.start + l.length) - l.start},
                    b.x, b.y + l.top, b.w, colour);
        }
        if (s.caret && p.wants(*s.caret)) p.quad(*s.caret, {}, Color::rgb(palette::accent_light));
    };

    Box field = div()
                    .row()
                    .cursor(Cursor::IBeam)
                    .px_(px(12))
                    .border(1, Color::rgb(focused ? palette::accent : palette::border_strong))
                    .radius(8)
                    .bg(Color::rgb(palette::raised))
                    .track_focus(focus_handle)
                    .key_context(model.multiline ? "TextInput TextArea" : "TextInput");
    if (model.multiline)
        field.items(Align::Start).p(Edges<Len>{px(8), px(12), px(0), px(12)});
    else
        field.h(px(34)).items(Align::Center);

    // Registers one action handler. The first argument is only a tag from which the action type is
    // deduced, and every operation is followed by notify so that the change is drawn.
    auto on = [&]<class A>(A, auto op) {
        field.on_action<A>(cx.template listener<A>(
            [op](TextInputView& v, const A&, Window& w, Ctx<TextInputView>& lcx) {
                op(v, w);
                lcx.notify();
            }));
    };
    using namespace text_input;
    on(Up{}, [](TextInputView& v, Window&) { v.move_vertically(-1); });
    on(Down{}, [](TextInputView& v, Window&) { v.move_vertically(1); });
    on(Backspace{}, [](TextInputView& v, Window&) { v.model.backspace(); });
    on(Delete{}, [](TextInputView& v, Window&) { v.model.delete_forward(); });
    on(Left{}, [](TextInputView& v, Window&) { v.model.left(); });
    on(Right{}, [](TextInputView& v, Window&) { v.model.right(); });
    on(SelectLeft{}, [](TextInputView& v, Window&) { v.model.select_left(); });
    on(SelectRight{}, [](TextInputView& v, Window&) { v.model.select_right(); });
    on(SelectAll{}, [](TextInputView& v, Window&) { v.model.select_all(); });
    on(Home{}, [](TextInputView& v, Window&) { v.model.home(); });
    on(End{}, [](TextInputView& v, Window&) { v.model.end(); });
    on(Paste{}, [](TextInputView& v, Window& w) {
        ViewClipboard c(w.app());
        v.model.paste(c);
    });
    on(Cut{}, [](TextInputView& v, Window& w) {
        ViewClipboard c(w.app());
        v.model.cut(c);
    });
    on(Copy{}, [](TextInputView& v, Window& w) {
        ViewClipboard c(w.app());
        v.model.copy(c);
    });
    on(Submit{}, [](TextInputView& v, Window&) { v.model.submit(); });
    on(Cancel{}, [](TextInputView& v, Window&) { v.model.cancel(); });
    on(Undo{}, [](TextInputView& v, Window&) { v.model.undo(); });
    on(Redo{}, [](TextInputView& v, Window&) { v.model.redo(); });

    field.on_down(MouseButton::Left,
                  cx.listener<MouseDownEvent>([](TextInputView& v, const MouseDownEvent& e,
                                                 Window& w, Ctx<TextInputView>& lcx) {
                      // Has to be read before focus() is called, or every click would look like
                      // one into a field that already had focus.
                      const bool had_focus = w.is_focused(v.focus_handle);
                      w.focus(v.focus_handle);
                      if (!had_focus && v.model.select_all_on_focus) {
                          v.model.select_all();
                      } else {
                          // Not set when the click selected everything, so a small drag during
                          // that first click doesn't replace the full selection.
                          v.is_selecting = true;
                          const std::size_t at = v.index_for_mouse_position(e.position);
                          if (e.mods.shift)
                              v.model.select_to(at);
                          else
                              v.model.move_to(at);
                      }
                      w.stop_propagation();
                      lcx.notify();
                  }));
    field.on_move(cx.listener<MouseMoveEvent>(
        [](TextInputView& v, const MouseMoveEvent& e, Window&, Ctx<TextInputView>& lcx) {
            if (!v.is_selecting) return;
            v.model.select_to(v.index_for_mouse_position(e.position));
            lcx.notify();
        }));
    auto release = cx.listener<MouseUpEvent>([](TextInputView& v, const MouseUpEvent&, Window&,
                                                Ctx<TextInputView>&) { v.is_selecting = false; });
    field.on_up(MouseButton::Left, release);
    // A drag often ends outside the field. Without this is_selecting would stay set, and merely
    // moving the pointer back over the field would go on selecting.
    field.on_up_outside(MouseButton::Left, release);
    field.on_blur(focus_handle, [weak, app](Window&) {
        weak.update(*app, [](TextInputView& v, Ctx<TextInputView>& lcx) {
            // The event callback is optional and may be unset. The repaint is needed either way,
            // because the border colour and the caret depend on focus.
            if (v.model.on_event) v.model.on_event(TextInputEvent::Blur);
            lcx.notify();
        });
    });
    field.child(canvas(measure, paint).parts(parts).w(full()).h(px(height)));
    return field;
}

ui::Entity<TextInputView> make_text_input(ui::App& app, std::string text, std::string placeholder,
                                          bool multiline) {
    TextInput model(std::move(text), std::move(placeholder));
    // Set before the model is moved into the view, after which this local one must no longer be
    // used.
    model.multiline = multiline;
    return app.make<TextInputView>(std::move(model));
}

}  // namespace tavelin::app
