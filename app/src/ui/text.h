#pragma once
// Text shaping and measurement over QTextLayout. Offsets are UTF-8 bytes of the given text.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/style.h"

class QFont;
class QTextLayout;

namespace tavelin::ui {

// A styled stretch of a text, in bytes.
struct Run {
    size_t start = 0, len = 0;
    std::optional<Color> color;
    std::optional<Color> background;
    bool underline = false;
};

// The face at the style's size rounded to a whole pixel, the finest size the toolkit sets.
const QFont& font_for(const TextStyle& style);
// What a layout of the style is scaled by where it is drawn and measured: an exact size between
// whole pixels is laid out in the nearest whole one and scaled to the fraction. 1 otherwise.
float text_scale(const TextStyle& style);

class ShapedLine {
public:
    float width() const { return width_; }
    float x_for(size_t byte) const;
    // The offset whose caret lies closest to x.
    size_t index_for_x(float x) const;
    const std::shared_ptr<QTextLayout>& layout() const { return layout_; }

private:
    friend ShapedLine shape_line(std::string_view, const TextStyle&);
    std::string text_;
    std::shared_ptr<QTextLayout> layout_;
    float width_ = 0;
    float scale_ = 1;
};

class ShapedText {
public:
    size_t rows() const { return rows_; }
    float width() const { return width_; }
    float height(float line_height) const { return static_cast<float>(rows_) * line_height; }
    // Top-left of the caret before the byte, with rows line_height apart.
    Point pos_for(size_t byte, float line_height) const;
    size_t index_for(Point p, float line_height) const;
    const std::shared_ptr<QTextLayout>& layout() const { return layout_; }

private:
    friend ShapedText shape_wrapped(std::string_view, const TextStyle&, float);
    std::string text_;
    std::shared_ptr<QTextLayout> layout_;
    size_t rows_ = 0;
    float width_ = 0;
    float scale_ = 1;
};

ShapedLine shape_line(std::string_view utf8, const TextStyle& style);
ShapedText shape_wrapped(std::string_view utf8, const TextStyle& style, float width);
// The text cut at the end with "…" so that it fits width (unchanged when it fits).
std::string elide(std::string_view utf8, const TextStyle& style, float width);

namespace detail {
// A laid-out paragraph: width < 0 means one line; lines sit line_height apart. Its units are
// text_scale(style) of the style's pixels.
std::shared_ptr<QTextLayout> layout_text(std::string_view utf8, const TextStyle& style,
                                         float width);
// Drops cached layouts not used for a while; called once per frame.
void trim_text_cache();
}  // namespace detail

}  // namespace tavelin::ui
