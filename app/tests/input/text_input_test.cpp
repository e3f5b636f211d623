/*
 * Tests the text input model alone, without a window: one helper types into it and records the
 * events it sends, another is a clipboard in memory. Typing changes the text, the selection and
 * the undo stack together and sends Changed, while set_text() starts over with no history and no
 * event. Selections are UTF-8 byte offsets; ranges that come with composed text count UTF-16 units
 * and are converted.
 */
#include "input/text_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelin::app {
namespace {

struct Board : TextClipboard {
    std::optional<std::string> held;
    std::optional<std::string> read() override { return held; }
    void write(const std::string& t) override { held = t; }
};

struct Field {
    TextInput in;
    std::vector<TextInputEvent> events;
    explicit Field(std::string text = {}) : in(std::move(text)) {
        // The callback holds this, so a Field must stay where it was made and not be copied.
        in.on_event = [this](TextInputEvent e) { events.push_back(e); };
    }
    void type(std::string_view s) {
        // One character at a time, as keys arrive.
        for (std::size_t i = 0; i < s.size();) {
            // Bytes of the form 10xxxxxx continue a character, so é, which is C3 A9, goes in as
            // one piece of two bytes.
            std::size_t n = 1;
            while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
            in.replace_text_in_range(std::nullopt, s.substr(i, n));
            i += n;
        }
    }
};

TEST(TextInputModel, CreationSelectsTheTextAndTypingReplacesIt) {
    Field f("abc");
    EXPECT_EQ(f.in.selected_range, (ByteRange{0, 3}));
    f.type("x");
    EXPECT_EQ(f.in.text(), "x");
    EXPECT_EQ(f.in.undo_stack.size(), 1u);
    EXPECT_EQ(f.events, std::vector<TextInputEvent>{TextInputEvent::Changed});
}

TEST(TextInputModel, ARunOfTypedCharactersIsOneUndoStep) {
    Field f;
    f.type("hello");
    EXPECT_EQ(f.in.undo_stack.size(), 1u);
    f.in.undo();
    EXPECT_EQ(f.in.text(), "");
    EXPECT_EQ(f.in.selected_range, (ByteRange{0, 0}));
    EXPECT_EQ(f.in.redo_stack.size(), 1u);
    f.in.redo();
    EXPECT_EQ(f.in.text(), "hello");

    Field g;
    g.type("a");
    // Moving away and back leaves the cursor where it was but ends the run, so b becomes a second
    // step.
    g.in.left();
    g.in.right();
    g.type("b");
    EXPECT_EQ(g.in.undo_stack.size(), 2u);
}

TEST(TextInputModel, LineBreaksAreTheirOwnStepAndNewEditsClearRedo) {
    Field f;
    f.in.multiline = true;
    f.type("ab");
    // With multiline set, submit() puts in a line break, which makes three steps: ab, the break
    // and c. In the single-line form below it sends Submit instead.
    f.in.submit();
    f.type("c");
    EXPECT_EQ(f.in.text(), "ab\nc");
    EXPECT_EQ(f.in.undo_stack.size(), 3u);
    f.in.undo();
    EXPECT_FALSE(f.in.redo_stack.empty());
    f.type("d");
    EXPECT_TRUE(f.in.redo_stack.empty());
    Field line;
    line.in.submit();
    EXPECT_EQ(line.events, std::vector<TextInputEvent>{TextInputEvent::Submit});
    line.in.cancel();
    EXPECT_EQ(line.events.back(), TextInputEvent::Cancel);
}

TEST(TextInputModel, HistoryKeepsAHundredSteps) {
    Field f;
    for (int i = 0; i < 101; ++i) {
        f.type("x");
        f.in.left();  // ends the run, so each character is its own step
        f.in.right();
    }
    EXPECT_EQ(f.in.undo_stack.size(), 100u);
    // The 101st edit pushed the oldest step out, so a hundred undos stop at the first x and not at
    // the empty text.
    for (int i = 0; i < 100; ++i) f.in.undo();
    EXPECT_EQ(f.in.text(), "x");
    f.events.clear();
    f.in.undo();
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.in.redo_stack.size(), 100u);
}

TEST(TextInputModel, CursorStepsOverWholeGraphemes) {
    Field f;
    // Four bytes: a, e and two for the accent. One step left from the end goes from 4 to 1, over
    // the e and its accent together.
    f.in.set_text("ae\u0301");  // e and a combining accent
    f.in.left();
    EXPECT_EQ(f.in.cursor_offset(), 1u);
    f.in.select_right();
    EXPECT_EQ(f.in.selected_range, (ByteRange{1, 4}));
    f.in.select_left();
    f.in.select_left();
    EXPECT_EQ(f.in.selected_range, (ByteRange{0, 1}));
    EXPECT_TRUE(f.in.selection_reversed);
    f.in.set_area_text("one\ntwo");
    f.in.multiline = true;
    f.in.end();
    EXPECT_EQ(f.in.cursor_offset(), 7u);
    // home() goes to the start of the whole text, not to byte 4, where the second line begins.
    f.in.home();
    EXPECT_EQ(f.in.cursor_offset(), 0u);
    f.in.select_all();
    EXPECT_EQ(f.in.selected_range, (ByteRange{0, 7}));
    EXPECT_FALSE(f.in.selection_reversed);
}

TEST(TextInputModel, PasteFollowsTheForm) {
    Board b;
    b.held = "a\r\nb\nc";
    Field area;
    area.in.multiline = true;
    area.in.paste(b);
    EXPECT_EQ(area.in.text(), "a\nb\nc");
    Field line;
    line.in.paste(b);
    EXPECT_EQ(line.in.text(), "a\r b c");
    b.held.reset();
    line.events.clear();
    line.in.paste(b);
    EXPECT_TRUE(line.events.empty());
}

TEST(TextInputModel, CutCopyAndDeletesAtTheEdges) {
    Board b;
    Field f("hello");
    f.in.copy(b);
    EXPECT_EQ(b.held, "hello");
    f.in.end();
    f.in.select_left();
    f.in.cut(b);
    EXPECT_EQ(b.held, "o");
    EXPECT_EQ(f.in.text(), "hell");
    f.in.home();
    const auto steps = f.in.undo_stack.size();
    f.events.clear();
    f.in.backspace();
    EXPECT_EQ(f.in.text(), "hell");
    EXPECT_EQ(f.in.undo_stack.size(), steps + 1);
    EXPECT_EQ(f.events, std::vector<TextInputEvent>{TextInputEvent::Changed});
    f.in.delete_forward();
    EXPECT_EQ(f.in.text(), "ell");
}

TEST(TextInputModel, SetTextLeavesNoHistoryAndSendsNothing) {
    Field f;
    f.type("abc");
    f.events.clear();
    f.in.set_text("new");
    EXPECT_TRUE(f.events.empty());
    EXPECT_TRUE(f.in.undo_stack.empty());
    EXPECT_EQ(f.in.selected_range, (ByteRange{3, 3}));
    f.in.clear();
    EXPECT_EQ(f.in.text(), "");
}

TEST(TextInputModel, CompositionKeepsItsSelectionInsideTheComposedText) {
    Field f;
    // The range counts UTF-16 units within the composed text. Each of these characters is one unit
    // and three bytes, so two of them compose bytes 0 to 6.
    f.in.replace_and_mark_text_in_range(std::nullopt, "\u3042\u3044", ui::Range16{2, 2});
    EXPECT_EQ(f.in.composing_range, (ByteRange{0, 6}));
    f.in.replace_and_mark_text_in_range(std::nullopt, "\u3042\u3044\u3046", ui::Range16{3, 3});
    EXPECT_EQ(f.in.text(), "\u3042\u3044\u3046");
    EXPECT_EQ(f.in.composing_range, (ByteRange{0, 9}));
    EXPECT_EQ(f.in.selected_range, (ByteRange{9, 9}));
    f.in.replace_text_in_range(std::nullopt, "\u611b");
    EXPECT_EQ(f.in.text(), "\u611b");
    EXPECT_FALSE(f.in.composing_range);
    // An emoji is two UTF-16 units; a range inside it counts to its end.
    f.in.set_text("a\U0001F600b");
    // The emoji takes bytes 1 to 5 and units 1 to 3. This range ends at unit 2, in its middle, and
    // is widened to byte 5. The b after it starts at byte 5 and unit 3.
    EXPECT_EQ(f.in.offset_from_utf16({1, 2}), (ByteRange{1, 5}));
    EXPECT_EQ(f.in.offset_to_utf16({5, 6}), (ui::Range16{3, 4}));
}

TEST(TextInputModel, TheSecretFormShowsBulletsAndKeepsNothing) {
    Board b;
    Field f;
    f.in.secret = true;
    f.type("s\u00e9cr3t");
    EXPECT_EQ(f.in.display_text(), "\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_EQ(f.in.text(), "s\u00e9cr3t");
    f.in.select_all();
    f.in.copy(b);
    f.in.cut(b);
    EXPECT_FALSE(b.held);
    EXPECT_EQ(f.in.text(), "s\u00e9cr3t");
    EXPECT_TRUE(f.in.undo_stack.empty());
    // The cut left the selection as it was, so this removes the whole text, and undo can't bring
    // it back.
    f.in.backspace();
    f.in.undo();
    EXPECT_EQ(f.in.text(), "");
    EXPECT_TRUE(f.in.redo_stack.empty());
}

}  // namespace
}  // namespace tavelin::app
