/*
 * Lays out one paragraph in one of two ways and answers caret and hit queries on the result. make
 * first tries lay_out_words, which cuts the text at spaces, takes words from the last shape or
 * shapes them, and places them in rows; list_word_glyphs then turns the placements into drawable
 * rows. When that gives up, the text goes whole to Qt and whole_glyphs reads the same row form
 * from its layout. pos_for and index_for check whole_ first, because placed_ is empty in that
 * form. A finished shape comes out const, since later shapes may share its words.
 */
#include "input/paragraph_shape.h"

#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "ui/utf16.h"

namespace tavelin::app {

using Glyph = ParagraphGlyphs::Glyph;

// One word with the spaces after it, shaped on its own.
struct ParagraphShape::Word {
    // The key a later shape finds the word by, trailing spaces included: "cat" and "cat " are
    // different words.
    std::string text;
    QTextLayout layout;
    // Up to the end of the spaces, and up to the end of the letters.
    float advance = 0.0f, ink = 0.0f;
    bool tall = false;
    // Glyphs left to right, x from the word's start; font indexes into runs.
    std::vector<Glyph> glyphs;
    // Empty runs that carry only a font; fill_runs gives them glyphs once a row is put together.
    // font_keys runs parallel to this list.
    std::vector<QGlyphRun> runs;
    std::vector<std::size_t> font_keys;
};

namespace {

// Ends each glyph's span where the next one to its right starts, the last one's at the row's
// end (or a font size on, whichever is further). The spans' ends never decrease from left to
// right.
void close_spans(std::vector<Glyph>& row, float end) {
    // Walks right to left. With glyphs at 0, 10 and 10 and the row's end at 18, the last span ends
    // at max(18, 10 + 13.5) + 4 = 27.5. The middle glyph shares its x, so it keeps that same end,
    // and the first ends at 10 + 4 = 14.
    float next = 0;
    for (std::size_t i = row.size(); i-- > 0;) {
        if (i + 1 == row.size())
            next = std::max(end, row[i].x + kInkLeft);
        else if (row[i + 1].x > row[i].x)
            next = row[i + 1].x;
        row[i].to = next + kInkRight;
    }
}

// Glyphs of the runs, left to right (stable for glyphs sharing an x).
void sorted_glyphs(const QList<QGlyphRun>& runs, float dy, std::vector<Glyph>& out) {
    out.clear();
    for (int r = 0; r < runs.size(); ++r) {
        // The hash stands for the font, so that runs of the same font in separate words can be
        // matched later.
        const std::size_t font = qHash(runs[r].rawFont());
        const QList<quint32> ids = runs[r].glyphIndexes();
        const QList<QPointF> at = runs[r].positions();
        for (qsizetype g = 0; g < ids.size() && g < at.size(); ++g) {
            const float x = static_cast<float>(at[g].x());
            // The span's end stays 0 here; close_spans sets it once the whole row is known. The
            // last member is the index into the list passed in, so that list must keep its order.
            out.push_back(
                {x, static_cast<float>(at[g].y()) + dy, x - kInkLeft, 0, ids[g], font, r});
        }
    }
    // Glyphs mostly arrive in order, so the check saves the sort. It has to be stable: glyphs at
    // one x, such as a letter and its mark, keep the order the runs gave them.
    if (!std::is_sorted(out.begin(), out.end(),
                        [](const Glyph& a, const Glyph& b) { return a.x < b.x; }))
        std::stable_sort(out.begin(), out.end(),
                         [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
}

// Each run given the row's glyphs of its font, in their order.
void fill_runs(ParagraphGlyphs::Row& row) {
    // Needs row.glyphs sorted and each glyph's run to index row.runs. Whatever glyphs a run held
    // before are replaced.
    QList<quint32> ids;
    QList<QPointF> at;
    for (int r = 0; r < row.runs.size(); ++r) {
        ids.clear();
        at.clear();
        for (const Glyph& g : row.glyphs)
            if (g.run == r) {
                ids.push_back(g.id);
                at.push_back(QPointF(g.x, g.y));
            }
        row.runs[r].setGlyphIndexes(ids);
        row.runs[r].setPositions(at);
    }
}

// The code point starting at byte i.
char32_t code_point_at(std::string_view t, std::size_t i) {
    // The lead byte gives the length, and the shift masks off its length bits. For C3 A9, n is 2,
    // C3 & 1F is 3, and 3 << 6 | 29 gives E9. Text cut short ends the loop early instead of
    // reading past its end.
    const auto c = static_cast<unsigned char>(t[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t v = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + k < t.size(); ++k)
        v = (v << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
    return v;
}

// Text the word form lays out as Qt would: no control characters and nothing right to left.
bool words_fit(std::string_view t) {
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
            // Tabs and newlines count as control characters, so text holding one is laid out
            // whole.
            if (c < 0x20 || c == 0x7F) return false;
            ++i;
            continue;
        }
        // Besides right-to-left letters, this turns away Arabic numbers and the embedding,
        // override and isolate controls, since they can reorder text across the word boundaries.
        switch (QChar::direction(code_point_at(t, i))) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirPDF:
            case QChar::DirRLI:
            case QChar::DirLRI:
            case QChar::DirFSI:
            case QChar::DirPDI:
            case QChar::DirAN:
                return false;
            default:
                break;
        }
        i += c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return true;
}

// A word may start at i: after a space, and not with a mark or joiner the space carries.
bool word_starts(std::string_view t, std::size_t i) {
    // Needs i of at least 1. The byte after a space starts a code point, so decoding at i is
    // sound. In "a  b" only the b starts a word; both spaces stay with the a.
    if (t[i - 1] != ' ' || t[i] == ' ') return false;
    if (static_cast<unsigned char>(t[i]) < 0x80) return true;
    switch (QChar::category(code_point_at(t, i))) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return false;
        default:
            return true;
    }
}

// Shapes the word on a single unwrapped line. Positions inside it are relative to the word's own
// start, which is what lets the result be placed anywhere and shared.
std::shared_ptr<const ParagraphShape::Word> shape_word(std::string_view text,
                                                       const ui::TextStyle& style,
                                                       float line_height) {
    auto w = std::make_shared<ParagraphShape::Word>();
    w->text = std::string(text);
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    w->layout.setText(q);
    w->layout.setFont(ui::font_for(style));
    QTextOption opt;
    opt.setWrapMode(QTextOption::NoWrap);
    opt.setUseDesignMetrics(true);
    w->layout.setTextOption(opt);
    // Kept shaped: caret queries would shape the word again each time.
    w->layout.setCacheEnabled(true);
    w->layout.beginLayout();
    QTextLine line = w->layout.createLine();
    w->layout.endLayout();
    // Half-leading above and below, as the layout of whole paragraphs places a line.
    line.setPosition(QPointF(0, (line_height - line.height()) / 2));
    // Such a line is still centred: its offset is then negative and it reaches past its row on
    // both sides.
    w->tall = line.height() > line_height;
    // Counts trailing spaces. A word made only of spaces, as at the start of an indented text,
    // gets an ink width of 0 and so never forces a wrap by itself.
    qsizetype spaces = 0;
    while (spaces < q.size() && q[q.size() - 1 - spaces] == u' ') ++spaces;
    w->advance = static_cast<float>(line.cursorToX(static_cast<int>(q.size())));
    w->ink = static_cast<float>(line.cursorToX(static_cast<int>(q.size() - spaces)));
    const QList<QGlyphRun> runs = line.glyphRuns();
    sorted_glyphs(runs, 0, w->glyphs);
    for (const QGlyphRun& r : runs) {
        w->runs.push_back(r);
        w->runs.back().clear();
        w->runs.back().setRawFont(r.rawFont());
        w->font_keys.push_back(qHash(r.rawFont()));
    }
    return w;
}

}  // namespace

// The order inside the loop matters: spans need the sorted glyphs, and fill_runs writes the runs
// back in that sorted order.
ParagraphGlyphs whole_glyphs(const QTextLayout& layout) {
    ParagraphGlyphs out;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        ParagraphGlyphs::Row row;
        row.top = static_cast<float>(line.y());
        row.bottom = row.top + static_cast<float>(line.height());
        row.runs = line.glyphRuns();
        sorted_glyphs(row.runs, 0, row.glyphs);
        close_spans(row.glyphs, static_cast<float>(line.x() + line.naturalTextWidth()));
        fill_runs(row);
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::shared_ptr<const ParagraphShape> ParagraphShape::make(std::string_view text,
                                                           const ui::TextStyle& style,
                                                           float width, float line_height,
                                                           const ParagraphShape* reuse) {
    auto s = std::make_shared<ParagraphShape>();
    s->text_ = std::string(text);
    // Empty text succeeds here too, with one row and no placed words.
    if (s->lay_out_words(text, style, width, line_height, reuse)) {
        s->list_word_glyphs(line_height);
        return s;
    }
    // lay_out_words may have placed several words before giving up. Left behind, its row starts
    // would be counted along with those of Qt's layout.
    s->placed_.clear();
    s->row_starts_.clear();
    s->whole_ = ui::shape_wrapped(text, style, width);
    const QTextLayout& layout = *s->whole_->layout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Qt counts in UTF-16 units, while row starts are byte offsets.
        s->row_starts_.push_back(ui::utf8_offset(text, static_cast<std::size_t>(line.textStart())));
        s->tall_ = s->tall_ || line.height() > line_height;
    }
    // Keeps rows() at 1 or more, so even a layout without lines has a height and a row to put the
    // caret on.
    if (s->row_starts_.empty()) s->row_starts_.push_back(0);
    s->glyphs_ = whole_glyphs(layout);
    return s;
}

// Fills placed_ and row_starts_ from left to right, or returns false when the text needs Qt's own
// layout.
bool ParagraphShape::lay_out_words(std::string_view text, const ui::TextStyle& style,
                                   float width, float line_height, const ParagraphShape* reuse) {
    if (!words_fit(text)) return false;
    row_starts_.push_back(0);
    std::size_t hint = 0;
    // Looks for the word in the old shape, starting just after the last match and going round
    // once. From "the old cat" to "the new cat", "the " matches at 0, "new " is not found and
    // leaves hint at 1, and "cat" is found two steps on. Only the text is compared, so reuse must
    // have been made with the same style and line height.
    auto kept = [&](std::string_view w) -> std::shared_ptr<const Word> {
        if (!reuse) return nullptr;
        const auto& old = reuse->placed_;
        for (std::size_t k = 0; k < old.size(); ++k) {
            const std::size_t j = (hint + k) % old.size();
            if (old[j].word->text == w) {
                hint = j + 1;
                return old[j].word;
            }
        }
        return nullptr;
    };
    float x = 0.0f;
    std::size_t row = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start + 1;
        while (end < text.size() && !word_starts(text, end)) ++end;
        const std::string_view w = text.substr(start, end - start);
        std::shared_ptr<const Word> word = kept(w);
        if (!word) word = shape_word(w, style, line_height);
        // A word wider than a row is broken inside by Qt's layout instead.
        if (word->ink > width) return false;
        // Only the ink has to fit; trailing spaces may hang over the edge. At width 100 and x 60,
        // a word with ink 38 and advance 44 stays on the row, and the next starts from 104 and
        // wraps.
        if (x > 0.0f && x + word->ink > width) {
            ++row;
            x = 0.0f;
            row_starts_.push_back(start);
        }
        tall_ = tall_ || word->tall;
        placed_.push_back({start, x, row, std::move(word)});
        x += placed_.back().word->advance;
        start = end;
    }
    return true;
}

// Fills the rows from the placed words. Words of one row that use the same font share a single
// run, so a row has one run per font, not one per word.
void ParagraphShape::list_word_glyphs(float line_height) {
    glyphs_.rows.resize(rows());
    std::vector<std::size_t> fonts;
    // Never reset between rows: placed_ is in row order, so each row goes on where the one before
    // stopped.
    std::size_t p = 0;
    for (std::size_t r = 0; r < rows(); ++r) {
        ParagraphGlyphs::Row& row = glyphs_.rows[r];
        row.top = static_cast<float>(r) * line_height;
        row.bottom = row.top + line_height;
        fonts.clear();
        float end = 0.0f;
        for (; p < placed_.size() && placed_[p].row == r; ++p) {
            const Placed& spot = placed_[p];
            const Word& w = *spot.word;
            end = spot.x + w.ink;
            for (const Glyph& g : w.glyphs) {
                const std::size_t key = w.font_keys[static_cast<std::size_t>(g.run)];
                auto f = std::find(fonts.begin(), fonts.end(), key);
                if (f == fonts.end()) {
                    fonts.push_back(key);
                    row.runs.push_back(w.runs[static_cast<std::size_t>(g.run)]);
                    f = fonts.end() - 1;
                }
                // The word may be shared with other shapes, so its glyph is copied before being
                // moved to its place in the paragraph. The run index changes from the word's list
                // to the row's.
                Glyph out = g;
                out.x += spot.x;
                out.from += spot.x;
                out.y += row.top;
                out.run = static_cast<int>(f - fonts.begin());
                row.glyphs.push_back(out);
            }
        }
        close_spans(row.glyphs, end);
        fill_runs(row);
    }
}

// The last word starting at or before the byte. With starts 0, 4 and 8, byte 5 gives word 1, and
// byte 4 gives word 1 as well. A byte where a row starts therefore belongs to that row, not the
// one above. Needs placed_ not to be empty.
std::size_t ParagraphShape::placed_at(std::size_t byte) const {
    auto it = std::upper_bound(placed_.begin(), placed_.end(), byte,
                               [](std::size_t b, const Placed& p) { return b < p.start; });
    return it == placed_.begin() ? 0 : static_cast<std::size_t>(it - placed_.begin()) - 1;
}

ui::Point ParagraphShape::pos_for(std::size_t byte, float line_height) const {
    if (whole_) return whole_->pos_for(byte, line_height);
    if (placed_.empty()) return {};
    const Placed& p = placed_[placed_at(byte)];
    // A byte past the paragraph's end is held to the end of the last word.
    const std::size_t in = std::min(byte - p.start, p.word->text.size());
    const int u = static_cast<int>(ui::utf16_offset(p.word->text, in));
    return {p.x + static_cast<float>(p.word->layout.lineAt(0).cursorToX(u)),
            static_cast<float>(p.row) * line_height};
}

std::size_t ParagraphShape::index_for(ui::Point at, float line_height) const {
    if (whole_) return whole_->index_for(at, line_height);
    if (placed_.empty()) return 0;
    // Points above the first row or below the last one count as being on that row.
    const std::size_t row = static_cast<std::size_t>(
        std::clamp(std::floor(at.y / line_height), 0.0f, static_cast<float>(rows() - 1)));
    std::size_t k = placed_at(row_starts_[row]);
    while (k + 1 < placed_.size() && placed_[k + 1].row == row && placed_[k + 1].x <= at.x) ++k;
    const Placed& p = placed_[k];
    // May fall on either side of the nearest character, and inside the word's trailing spaces too.
    const int u = p.word->layout.lineAt(0).xToCursor(at.x - p.x, QTextLine::CursorBetweenCharacters);
    std::size_t byte = p.start + ui::utf8_offset(p.word->text, static_cast<std::size_t>(std::max(0, u)));
    // Past the end of a wrapped row the caret stays on it, before the space that ends it.
    const bool row_end = k + 1 == placed_.size() || placed_[k + 1].row != row;
    // Words break only after a space, so the byte given up is that one space. If "two " starts at
    // 4 and ends its row, a click past it gives 8, which pos_for would draw on the next row; 7
    // keeps the caret here. The last row has no such limit.
    if (row_end && row + 1 < rows() && byte == p.start + p.word->text.size()) --byte;
    return byte;
}

}  // namespace tavelin::app
