#pragma once
// The one text field's model: UTF-8 text with a byte-offset selection, the input method's
// composition and an undo history of its own, apart from the project's.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/utf16.h"

namespace tavelin::app {

enum class TextInputEvent : std::uint8_t { Changed = 0, Submit = 1, Cancel = 2, Blur = 3 };

struct ByteRange {
    std::size_t start = 0, end = 0;
    bool empty() const { return start == end; }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

using SharedText = std::shared_ptr<const std::string>;

struct TextInputSnapshot {
    SharedText content;
    ByteRange selected_range;
    bool selection_reversed = false;
};

// Plain-text clipboard the field reads and writes.
struct TextClipboard {
    virtual ~TextClipboard() = default;
    virtual std::optional<std::string> read() = 0;
    virtual void write(const std::string& text) = 0;
};

class TextInput {
public:
    static constexpr std::size_t kHistoryLimit = 100;

    // A field made with text starts with all of it selected.
    TextInput(std::string text = {}, std::string placeholder = {});

    SharedText content;
    SharedText placeholder;
    std::optional<ByteRange> composing_range;
    std::deque<TextInputSnapshot> undo_stack;
    std::deque<TextInputSnapshot> redo_stack;
    ByteRange selected_range;
    std::size_t typing_run_end = 0;
    bool selection_reversed = false;
    bool multiline = false;
    bool select_all_on_focus = false;
    bool typing_run = false;
    // The key field's form: shown as bullets, never copied, no history, the input method is
    // told it is sensitive and never given the text.
    bool secret = false;
    // Receives every event the field sends its owner.
    std::function<void(TextInputEvent)> on_event;

    const std::string& text() const { return *content; }
    // What is drawn, logged or handed to an input method: one bullet per grapheme when secret.
    std::string display_text() const;

    void set_text(std::string text);
    // The text area's load: the whole new text selected.
    void set_area_text(std::string text);
    void clear();

    std::size_t cursor_offset() const;
    void move_to(std::size_t offset);
    void select_to(std::size_t offset);
    std::size_t previous_boundary(std::size_t offset) const;
    std::size_t next_boundary(std::size_t offset) const;

    void left();
    void right();
    void select_left();
    void select_right();
    void home();
    void end();
    void select_all();
    void backspace();
    void delete_forward();
    void copy(TextClipboard& clipboard) const;
    void cut(TextClipboard& clipboard);
    void paste(TextClipboard& clipboard);
    void undo();
    void redo();
    void submit();
    void cancel();

    // The two primitives; ranges in UTF-16 code units, as input methods give them.
    void replace_text_in_range(std::optional<ui::Range16> range, std::string_view text);
    void replace_and_mark_text_in_range(std::optional<ui::Range16> range, std::string_view text,
                                        std::optional<ui::Range16> selection);
    ui::Range16 offset_to_utf16(ByteRange r) const;
    ByteRange offset_from_utf16(ui::Range16 r) const;

private:
    TextInputSnapshot snapshot() const;
    void push_undo();
    void emit(TextInputEvent e) const;
    ByteRange target_range(std::optional<ui::Range16> range) const;
    void load(std::string text, ByteRange selection);
};

}  // namespace tavelin::app
