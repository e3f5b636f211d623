#pragma once
// What a focused text element offers the input method, in UTF-16 ranges of its text.
#include <optional>
#include <string>
#include <string_view>

#include "ui/geometry.h"
#include "ui/utf16.h"

namespace tavelin::ui {

class InputHandler {
public:
    virtual ~InputHandler() = default;
    virtual std::optional<Range16> selected16() = 0;
    virtual std::optional<Range16> marked16() = 0;
    // The text of the range; adjusted receives the range actually returned.
    virtual std::optional<std::u16string> text_for16(Range16 range, Range16* adjusted) = 0;
    // Replaces the range, or without one the marked text, or else the selection.
    virtual void replace16(std::optional<Range16> range, std::u16string_view text) = 0;
    // The same, then marks the new text (a composition) and selects sel within it.
    virtual void replace_and_mark16(std::optional<Range16> range, std::u16string_view text,
                                    std::optional<Range16> sel) = 0;
    virtual void unmark() = 0;
    // Window coordinates of the range's text.
    virtual std::optional<Rect> bounds_for16(Range16 range) = 0;
    virtual std::optional<size_t> index_for_point16(Point p) = 0;
};

}  // namespace tavelin::ui
