#pragma once
// The text field as a view of the UI kit: its container with the field's key contexts and
// action listeners, the text drawn with its selection and cursor, the mouse and the input
// method.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "input/text_input.h"
#include "ui/ui.h"

namespace tavelin::app {

class ParagraphShape;
struct TextTile;

// One paragraph of a text area's text, as the last frame wrapped it.
struct TextLine {
    std::size_t start = 0;
    float top = 0.0f;
    std::shared_ptr<const ParagraphShape> shape;
    std::size_t length = 0;
    std::string text;
    // A hash of text, made when the paragraph changed.
    uint64_t text_key = 0;
    // The paragraph already drawn over the field's background, reused while it is unchanged.
    std::shared_ptr<TextTile> tile;
};

// What the last frame measured; read by hit tests, vertical moves and the input method.
struct TextPaintRecord {
    std::optional<ui::ShapedLine> last_layout;
    // In order of start and of top.
    std::vector<TextLine> lines;
    // The text lines were made from: the next frame lays out again only the paragraphs
    // between the ends both texts share.
    SharedText shown;
    std::optional<ui::Rect> last_bounds;
    float content_height = 0.0f;
    float line_height = 20.0f;
};

struct TextInputView {
    TextInput model;
    ui::FocusHandle focus_handle;
    std::shared_ptr<TextPaintRecord> painted = std::make_shared<TextPaintRecord>();
    bool is_selecting = false;

    explicit TextInputView(TextInput m) : model(std::move(m)) {}
    ui::AnyElement render(ui::Window& window, ui::Ctx<TextInputView>& cx);

    // The byte offset under a window point, from the last paint.
    std::size_t index_for_mouse_position(ui::Point p) const;
    // Up (-1) or down (+1) a row of the last paint; without rows the selection collapses.
    void move_vertically(int direction);
};

// The selection of a text area between the caret positions s and e (window points, rows h
// high) in an element spanning left..right: one rectangle on one row, else the first row's
// rest, the rows between as one block, and the last row's start.
std::vector<ui::Rect> area_selection_rects(ui::Point s, ui::Point e, float h, float left,
                                           float right);

// A field view whose model reports to on_event; multiline makes it a text area.
ui::Entity<TextInputView> make_text_input(ui::App& app, std::string text, std::string placeholder,
                                          bool multiline = false);

}  // namespace tavelin::app
