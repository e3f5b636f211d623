#pragma once
// A text area's paragraph, shaped and wrapped. Left-to-right text breaking only at spaces is
// shaped word by word, so an edit shapes again only the words it touched and keeps the rest;
// other text is laid out whole by Qt.
#include <QGlyphRun>
#include <QList>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/geometry.h"
#include "ui/style.h"
#include "ui/text.h"

class QTextLayout;

namespace tavelin::app {

// A paragraph's rows as drawn: each row's glyph runs and its glyphs from left to right, each
// with the span its ink may cover (origins relative to the paragraph). Each run lists its
// glyphs in that order too, so a run drawn whole and one drawn in part lay glyphs down alike.
struct ParagraphGlyphs {
    struct Glyph {
        float x, y;
        float from, to;
        quint32 id;
        std::size_t font;
        int run;
    };
    struct Row {
        float top = 0.0f, bottom = 0.0f;
        QList<QGlyphRun> runs;
        std::vector<Glyph> glyphs;
    };
    std::vector<Row> rows;
};

// How far a glyph's ink may reach left of its origin (a mark drawn over the glyph before it),
// and right of where the next glyph starts (overhang).
inline constexpr float kInkLeft = 13.5f;
inline constexpr float kInkRight = 4.0f;

// The glyphs of a laid-out text, row by row.
ParagraphGlyphs whole_glyphs(const QTextLayout& layout);

class ParagraphShape {
public:
    // Wrapped at width, rows line_height apart. Words of `reuse` (last frame's shape of the
    // paragraph) that the text still holds keep their shaping.
    static std::shared_ptr<const ParagraphShape> make(std::string_view text,
                                                      const ui::TextStyle& style, float width,
                                                      float line_height,
                                                      const ParagraphShape* reuse = nullptr);

    std::size_t rows() const { return row_starts_.size(); }
    float height(float line_height) const { return static_cast<float>(rows()) * line_height; }
    // The byte where a row starts.
    std::size_t row_start(std::size_t row) const { return row_starts_.at(row); }
    // Top-left of the caret before the byte.
    ui::Point pos_for(std::size_t byte, float line_height) const;
    std::size_t index_for(ui::Point p, float line_height) const;
    const ParagraphGlyphs& glyphs() const { return glyphs_; }
    // A row taller than the line height (a fallback font's glyph).
    bool tall() const { return tall_; }
    // Shaped word by word, not whole.
    bool by_words() const { return !whole_; }

    struct Word;

private:
    struct Placed {
        std::size_t start = 0;
        float x = 0.0f;
        std::size_t row = 0;
        std::shared_ptr<const Word> word;
    };
    bool lay_out_words(std::string_view text, const ui::TextStyle& style, float width,
                       float line_height, const ParagraphShape* reuse);
    void list_word_glyphs(float line_height);
    std::size_t placed_at(std::size_t byte) const;

    std::string text_;
    std::vector<Placed> placed_;
    std::vector<std::size_t> row_starts_;
    std::optional<ui::ShapedText> whole_;
    ParagraphGlyphs glyphs_;
    bool tall_ = false;
};

}  // namespace tavelin::app
