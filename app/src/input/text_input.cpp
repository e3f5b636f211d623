/*
 * Typing, deleting, pasting and composing go through the two replace methods, which pick the
 * target range, save an undo state unless a typing run goes on, put in a new string and emit
 * Changed. Content strings are immutable and shared, so a snapshot copies a pointer, not the text.
 * Caret moves end in move_to or select_to, which also end the typing run. Offsets are bytes inside
 * the model and UTF-16 units where an input method calls in.
 */
#include "input/text_input.h"

#include <algorithm>

namespace tavelin::app {

namespace {

// True for exactly one code point, judged by the length its lead byte announces: "é" in two bytes
// passes, "ab" does not. An emoji built from several code points does not pass, so it gets an undo
// step of its own.
bool one_character(std::string_view s) {
    if (s.empty()) return false;
    const auto c = static_cast<unsigned char>(s[0]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    return s.size() == len;
}

// The text put in is not searched again. from must not be empty, or the search would never move
// on.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t at = 0;;) {
        const std::size_t found = s.find(from, at);
        // With no match left, the count is larger than what remains, and substr cuts it to the
        // rest of the text.
        out.append(s.substr(at, found - at));
        if (found == std::string_view::npos) return out;
        out.append(to);
        at = found + from.size();
    }
}

}  // namespace

TextInput::TextInput(std::string text, std::string placeholder_text)
    : content(std::make_shared<const std::string>(std::move(text))),
      placeholder(std::make_shared<const std::string>(std::move(placeholder_text))) {
    selected_range = {0, content->size()};
}

// A secret's bullets take three bytes each, so byte offsets into content do not fit this string.
std::string TextInput::display_text() const {
    if (!secret) return *content;
    std::string out;
    for (std::size_t at = 0; at < content->size(); at = ui::next_grapheme(*content, at))
        out += "\u2022";
    return out;
}

void TextInput::emit(TextInputEvent e) const {
    if (on_event) on_event(e);
}

TextInputSnapshot TextInput::snapshot() const {
    return {content, selected_range, selection_reversed};
}

// Call it before content changes, as it saves the current state. Any new edit makes the redo
// states unreachable, so they go first, for a secret too.
void TextInput::push_undo() {
    redo_stack.clear();
    // A secret keeps no earlier states in memory.
    if (secret) return;
    if (undo_stack.size() >= kHistoryLimit) undo_stack.pop_front();
    undo_stack.push_back(snapshot());
}

// Sends no Changed, so an owner can load text without its own listener answering. With the history
// gone, undo cannot bring back the text from before the load.
void TextInput::load(std::string text, ByteRange selection) {
    content = std::make_shared<const std::string>(std::move(text));
    selected_range = selection;
    composing_range.reset();
    typing_run = false;
    undo_stack.clear();
    redo_stack.clear();
}

void TextInput::set_text(std::string text) {
    const std::size_t n = text.size();
    load(std::move(text), {n, n});
}

void TextInput::set_area_text(std::string text) {
    const std::size_t n = text.size();
    load(std::move(text), {0, n});
}

void TextInput::clear() {
    load({}, {0, 0});
}

std::size_t TextInput::cursor_offset() const {
    return selection_reversed ? selected_range.start : selected_range.end;
}

void TextInput::move_to(std::size_t offset) {
    typing_run = false;
    selected_range = {offset, offset};
}

void TextInput::select_to(std::size_t offset) {
    typing_run = false;
    if (selection_reversed)
        selected_range.start = offset;
    else
        selected_range.end = offset;
    if (selected_range.start > selected_range.end) {
        std::swap(selected_range.start, selected_range.end);
        selection_reversed = !selection_reversed;
    }
}

std::size_t TextInput::previous_boundary(std::size_t offset) const {
    return offset == 0 ? 0 : ui::prev_grapheme(*content, offset);
}

std::size_t TextInput::next_boundary(std::size_t offset) const {
    return offset >= content->size() ? content->size() : ui::next_grapheme(*content, offset);
}

void TextInput::left() {
    // With a selection, the arrow only collapses it to its left edge and does not step further.
    if (selected_range.empty())
        move_to(previous_boundary(cursor_offset()));
    else
        move_to(selected_range.start);
}

void TextInput::right() {
    if (selected_range.empty())
        move_to(next_boundary(cursor_offset()));
    else
        move_to(selected_range.end);
}

void TextInput::select_left() {
    select_to(previous_boundary(cursor_offset()));
}

void TextInput::select_right() {
    select_to(next_boundary(cursor_offset()));
}

void TextInput::home() {
    move_to(0);
}

void TextInput::end() {
    move_to(content->size());
}

void TextInput::select_all() {
    move_to(0);
    select_to(content->size());
}

void TextInput::backspace() {
    // Selects the grapheme to remove, and the replace below deletes the selection. select_to ends
    // the typing run, so each deletion is an undo step of its own.
    if (selected_range.empty()) select_to(previous_boundary(cursor_offset()));
    replace_text_in_range(std::nullopt, "");
}

void TextInput::delete_forward() {
    if (selected_range.empty()) select_to(next_boundary(cursor_offset()));
    replace_text_in_range(std::nullopt, "");
}

void TextInput::copy(TextClipboard& clipboard) const {
    if (secret || selected_range.empty()) return;
    clipboard.write(
        content->substr(selected_range.start, selected_range.end - selected_range.start));
}

void TextInput::cut(TextClipboard& clipboard) {
    // The check is needed here as well as in copy: copy would just return, and the replace would
    // then delete text that never reached the clipboard.
    if (secret || selected_range.empty()) return;
    copy(clipboard);
    replace_text_in_range(std::nullopt, "");
}

void TextInput::paste(TextClipboard& clipboard) {
    auto text = clipboard.read();
    if (!text) return;
    // A single-line field turns "a\nb" into "a b", so pasted lines stay on its one line.
    std::string t = multiline ? replace_all(std::move(*text), "\r\n", "\n")
                              : replace_all(std::move(*text), "\n", " ");
    replace_text_in_range(std::nullopt, t);
}

void TextInput::undo() {
    if (undo_stack.empty()) return;
    TextInputSnapshot back = std::move(undo_stack.back());
    undo_stack.pop_back();
    if (redo_stack.size() >= kHistoryLimit) redo_stack.pop_front();
    // The current state goes to the other stack before it is overwritten; that is what redo
    // returns to.
    redo_stack.push_back(snapshot());
    content = back.content;
    selected_range = back.selected_range;
    selection_reversed = back.selection_reversed;
    composing_range.reset();
    // The next typed character must save a state of its own rather than join the run from before
    // the undo.
    typing_run = false;
    emit(TextInputEvent::Changed);
}

void TextInput::redo() {
    if (redo_stack.empty()) return;
    TextInputSnapshot next = std::move(redo_stack.back());
    redo_stack.pop_back();
    if (undo_stack.size() >= kHistoryLimit) undo_stack.pop_front();
    undo_stack.push_back(snapshot());
    content = next.content;
    selected_range = next.selected_range;
    selection_reversed = next.selection_reversed;
    composing_range.reset();
    typing_run = false;
    emit(TextInputEvent::Changed);
}

void TextInput::submit() {
    // The newline replaces any selection and is an ordinary edit, so it can be undone; no Submit
    // is sent from a text area.
    if (multiline)
        replace_text_in_range(std::nullopt, "\n");
    else
        emit(TextInputEvent::Submit);
}

void TextInput::cancel() {
    emit(TextInputEvent::Cancel);
}

// An explicit range wins, then the composition, then the selection. A further composing step
// without a range therefore replaces the text composed so far.
ByteRange TextInput::target_range(std::optional<ui::Range16> range) const {
    if (range) return offset_from_utf16(*range);
    if (composing_range) return *composing_range;
    return selected_range;
}

namespace {

// The text with r replaced, made in one allocation: a key in a long text copies it once.
SharedText spliced(const std::string& text, ByteRange r, std::string_view with) {
    std::string next;
    next.reserve(text.size() - (r.end - r.start) + with.size());
    next.append(text, 0, r.start).append(with).append(text, r.end);
    return std::make_shared<const std::string>(std::move(next));
}

}  // namespace

void TextInput::replace_text_in_range(std::optional<ui::Range16> range, std::string_view text) {
    const ByteRange r = target_range(range);
    const bool continues = one_character(text) && text != "\n";
    // Typing "ab" at offset 3: the "a" saves a state and sets typing_run_end to 4, and the "b"
    // goes in at 4 and saves none, so one undo removes both. A newline, a longer text or a
    // replaced selection saves a state.
    if (!(typing_run && continues && r.empty() && r.start == typing_run_end)) push_undo();
    typing_run = continues;
    if (continues) typing_run_end = r.start + text.size();
    content = spliced(*content, r, text);
    const std::size_t at = r.start + text.size();
    selected_range = {at, at};
    composing_range.reset();
    emit(TextInputEvent::Changed);
}

void TextInput::replace_and_mark_text_in_range(std::optional<ui::Range16> range,
                                               std::string_view text,
                                               std::optional<ui::Range16> selection) {
    const ByteRange r = target_range(range);
    push_undo();
    typing_run = false;
    content = spliced(*content, r, text);
    if (!text.empty())
        composing_range = ByteRange{r.start, r.start + text.size()};
    else
        composing_range.reset();
    // The selection counts UTF-16 units from the start of the new text, not of the field.
    // Composing "日本" at byte 4 with the caret at 1 gives 4 + 3 = 7.
    if (selection)
        selected_range = {r.start + ui::utf8_offset(text, selection->start),
                          r.start + ui::utf8_offset(text, selection->end)};
    else
        selected_range = {r.start + text.size(), r.start + text.size()};
    emit(TextInputEvent::Changed);
}

ui::Range16 TextInput::offset_to_utf16(ByteRange r) const {
    return {ui::utf16_offset(*content, r.start), ui::utf16_offset(*content, r.end)};
}

ByteRange TextInput::offset_from_utf16(ui::Range16 r) const {
    ByteRange out{ui::utf8_offset(*content, r.start), ui::utf8_offset(*content, r.end)};
    // Puts a backwards range in order, since spliced relies on start not being past end.
    if (out.start > out.end) std::swap(out.start, out.end);
    return out;
}

}  // namespace tavelin::app
