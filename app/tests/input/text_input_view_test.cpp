#include "input/text_input_view.h"
#include "input/paragraph_shape.h"

#include <gtest/gtest.h>

#include <QTextLayout>

#include "../ui/harness.h"
#include "brevel/actions.h"
#include "shell/key_table.h"

namespace tavelin::app {
namespace {

using ui::test::near_color;
using ui::test::pixel;

// A field inside an "Editor" root that counts the editor actions reaching it.
struct Host {
    ui::App* app_ptr = nullptr;
    ui::Entity<TextInputView> field;
    int played = 0, saved = 0, went_to_time = 0;
    bool ready = false;
    float width = 300;
    std::unique_ptr<ui::test::Harness> h;

    explicit Host(bool multiline = false, std::string text = {}) {
        h = std::make_unique<ui::test::Harness>(
            [this](ui::Window&, ui::Ctx<ui::test::TestView>&) {
                ui::Box root = ui::div().size(ui::full()).col().p(ui::px(10)).key_context("Editor");
                root.on_action<brevel::PlayPause>([this](const auto&, ui::Window&) { ++played; });
                root.on_action<brevel::SaveProject>([this](const auto&, ui::Window&) { ++saved; });
                root.on_action<brevel::GoToTime>(
                    [this](const auto&, ui::Window&) { ++went_to_time; });
                if (ready)
                    root.child(ui::div()
                                   .id("field")
                                   .w(ui::px(width))
                                   .child(ui::view_element(ui::view_of(h->app, field))));
                return ui::AnyElement(std::move(root));
            },
            ui::Size{400, 300});
        field = make_text_input(h->app, std::move(text), "Name", multiline);
        ready = true;
        h->window->refresh();
        h->app.bind(all_key_bindings(Keymap{}));
        h->frame();
    }
    TextInputView& v() { return const_cast<TextInputView&>(field.read()); }
    void focus() {
        h->window->focus(v().focus_handle);
        h->frame();
    }
};

TEST(TextInputField, SpaceTypesAndOnlyGlobalKeysReachTheEditor) {
    Host host;
    host.focus();
    host.h->key(Qt::Key_Space, {}, " ");
    host.h->key(Qt::Key_A, {}, "a");
    host.h->key(Qt::Key_S, Qt::ShiftModifier, "S");
    EXPECT_EQ(host.v().model.text(), " aS");
    EXPECT_EQ(host.played, 0);
    host.h->key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(host.saved, 1);
    host.h->key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(host.went_to_time, 0);
    host.h->key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(host.v().model.text(), "");
    host.h->key(Qt::Key_Backspace);
    host.h->key(Qt::Key_Escape);
}

TEST(TextInputField, OutsideTheFieldTheSameKeysReachTheEditor) {
    Host host;
    host.h->key(Qt::Key_Space, {}, " ");
    host.h->key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(host.played, 1);
    EXPECT_EQ(host.went_to_time, 1);
    EXPECT_EQ(host.v().model.text(), "");
}

TEST(TextInputField, PlaceholderAndFocusBorderColours) {
    Host host;
    QImage before = host.h->frame();
    auto b = host.h->bounds("field");
    // The border's left edge, halfway down the 34 px field.
    const int x = static_cast<int>(b.x), y = static_cast<int>(b.y + 17);
    EXPECT_TRUE(near_color(pixel(before, x, y), QColor(0x3A, 0x3F, 0x4B))) << x << "," << y;
    host.focus();
    QImage after = host.h->frame();
    EXPECT_TRUE(near_color(pixel(after, x, y), QColor(0x7C, 0x5C, 0xFF)));
    // Some pixel of the placeholder is drawn in its dim colour.
    bool dim = false;
    for (int px = x + 12; px < x + 60 && !dim; ++px)
        for (int py = y - 8; py < y + 8 && !dim; ++py)
            dim = near_color(pixel(after, px, py), QColor(0x64, 0x6A, 0x78), 12);
    EXPECT_TRUE(dim);
}

TEST(TextInputField, ATextAreaGrowsOneLineAFrameLater) {
    Host host(true, "1\n2\n3\n4\n5");
    auto first = host.h->bounds("field");
    EXPECT_NEAR(first.h, 100.0f + 8.0f + 2.0f, 0.5f);
    host.focus();
    host.field.update(host.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.end();
        v.model.submit();
        v.model.replace_text_in_range(std::nullopt, "6");
        cx.notify();
    });
    host.h->frame();  // laid out at the old height, the paint measures six lines
    EXPECT_NEAR(host.h->bounds("field").h, 110.0f, 0.5f);
    host.h->pump(20);
    host.h->frame();
    EXPECT_NEAR(host.h->bounds("field").h, 120.0f + 8.0f + 2.0f, 0.5f);
}

bool same_image(const QImage& a, const QImage& b) {
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// A field showing text with the caret at `at`, as a user who typed it would see it.
std::unique_ptr<Host> fresh_area(const std::string& text, std::size_t at, float width) {
    auto host = std::make_unique<Host>(true, text);
    host->width = width;
    host->field.update(host->h->app, [at](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.move_to(at);
        cx.notify();
    });
    host->h->window->refresh();
    host->h->pump(20);
    return host;
}

// Paragraphs drawn once are reused; after edits, width and colour changes the area must look
// exactly as a field that never drew anything before.
TEST(TextInputField, ATextAreaRedrawnAfterChangesMatchesAFreshOne) {
    const std::string start =
        "first words here\nsecond paragraph wraps over a narrower width\nthird";
    Host edited(true, start);
    edited.h->frame();
    edited.field.update(edited.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.move_to(10);
        v.model.replace_text_in_range(std::nullopt, "X");
        cx.notify();
    });
    edited.h->frame();
    std::string text = edited.v().model.text();
    ASSERT_EQ(text.substr(0, 11), "first wordX");

    struct Case {
        const char* name;
        float width;
    };
    for (const Case& c : {Case{"same width", 300}, Case{"narrower", 180}, Case{"wider", 340}}) {
        SCOPED_TRACE(c.name);
        edited.width = c.width;
        edited.h->window->refresh();
        edited.h->pump(20);
        QImage got = edited.h->frame();
        QImage want = fresh_area(text, 11, c.width)->h->frame();
        EXPECT_TRUE(same_image(got, want));
    }

    // Emptied, the placeholder's colour replaces the text's; typed again, the text's returns.
    edited.field.update(edited.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.clear();
        cx.notify();
    });
    edited.h->frame();
    edited.field.update(edited.h->app, [&](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.replace_text_in_range(std::nullopt, "Name");
        cx.notify();
    });
    edited.h->pump(20);
    QImage got = edited.h->frame();
    EXPECT_TRUE(same_image(got, fresh_area("Name", 4, edited.width)->h->frame()));
}

// Edits that add, join or rewrap paragraphs, near the top, in the middle and below what the
// window shows: the paragraphs after an edit move by its bytes and rows, so the area's lines
// are those of a field given the same text whole, and so is its picture.
TEST(TextInputField, EditsThatMoveTheParagraphsAfterThemMatchAFreshArea) {
    std::string start = "first paragraph\nsecond one here\nthird\n\nfifth";
    for (int i = 6; i < 24; ++i) start += "\nparagraph " + std::to_string(i);
    Host edited(true, start);
    struct Step {
        const char* name;
        std::size_t at;
        std::size_t removed;
        const char* typed;
    };
    const Step steps[] = {
        {"a new paragraph in the middle of one", 22, 0, "\n"},
        {"a paragraph joined to the one before", 23, 1, ""},
        {"a paragraph wrapping onto a second row", 15, 0,
         " with many more words that surely need a second row"},
        {"several paragraphs replaced by one letter", 5, 70, "x"},
        {"lines pasted into a word", 9, 0, "a\nb\n\nc"},
        {"an empty paragraph removed", 20, 1, ""},
        {"below the window", 170, 0, "\nlow"},
        {"at the very start", 0, 0, "\n"},
        {"at the very end", ~std::size_t{0}, 0, " end\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::size_t caret = 0;
        edited.field.update(edited.h->app, [&](TextInputView& v, ui::Ctx<TextInputView>& cx) {
            const std::size_t at = std::min(step.at, v.model.text().size());
            v.model.move_to(at);
            v.model.select_to(std::min(at + step.removed, v.model.text().size()));
            v.model.replace_text_in_range(std::nullopt, step.typed);
            caret = v.model.cursor_offset();
            cx.notify();
        });
        edited.h->pump(20);
        // Inside the field's border: the rows past the window's height overflow the field.
        const ui::Rect box = edited.h->bounds("field");
        const QRect inside(static_cast<int>(box.x) + 2, static_cast<int>(box.y) + 2,
                           static_cast<int>(box.w) - 4, static_cast<int>(box.h) - 4);
        const QImage got = edited.h->frame().copy(inside);
        const std::string text = edited.v().model.text();
        auto fresh = fresh_area(text, caret, edited.width);
        EXPECT_TRUE(same_image(got, fresh->h->frame().copy(inside)));
        const auto& lines = edited.v().painted->lines;
        const auto& want = fresh->v().painted->lines;
        ASSERT_EQ(lines.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i].start, want[i].start);
            EXPECT_EQ(lines[i].length, want[i].length);
            EXPECT_EQ(lines[i].top, want[i].top);
            EXPECT_EQ(lines[i].text, want[i].text);
            EXPECT_EQ(lines[i].shape->rows(), want[i].shape->rows());
        }
        EXPECT_EQ(edited.v().painted->content_height, fresh->v().painted->content_height);
    }
}

// A line under a composition is drawn in place; with nothing to underline it must match the
// reused drawing of the same line pixel for pixel.
TEST(TextInputField, AReusedParagraphLooksAsOneDrawnInPlace) {
    Host host(true, "several words of text");
    host.field.update(host.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.move_to(0);
        cx.notify();
    });
    host.h->frame();
    QImage reused = host.h->frame();
    host.field.update(host.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.composing_range = ByteRange{4, 4};
        cx.notify();
    });
    QImage in_place = host.h->frame();
    EXPECT_TRUE(same_image(reused, in_place));
}

TEST(TextInputField, SelectionRectanglesOfATextArea) {
    using ui::Point;
    using ui::Rect;
    // Left 10, right 310, rows 20 px.
    auto one = area_selection_rects(Point{40, 0}, Point{90, 0}, 20, 10, 310);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].w, 50.0f);
    auto empty_run = area_selection_rects(Point{40, 0}, Point{40, 0}, 20, 10, 310);
    EXPECT_EQ(empty_run[0].w, 2.0f);
    auto two = area_selection_rects(Point{40, 0}, Point{90, 20}, 20, 10, 310);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].x + two[0].w, 310.0f);
    EXPECT_EQ(two[1].x, 10.0f);
    EXPECT_EQ(two[1].w, 80.0f);
    auto three = area_selection_rects(Point{40, 0}, Point{90, 40}, 20, 10, 310);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[1].y, 20.0f);
    EXPECT_EQ(three[1].h, 20.0f);
    EXPECT_EQ(three[1].w, 300.0f);
}

// A selection over three rows, as a picture: the first row's rest, the middle row whole and
// the last row's start are tinted with the selection colour over the field; nothing else
// changes.
TEST(TextInputField, AThreeRowSelectionTintsThreeRectangles) {
    const std::string text = "one\ntwo\nthree words";
    Host plain(true, text), selected(true, text);
    // A field made with text starts with all of it selected; the plain one shows none.
    plain.field.update(plain.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.move_to(1);
        cx.notify();
    });
    selected.field.update(selected.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.move_to(1);
        v.model.select_to(11);
        cx.notify();
    });
    const QImage before = plain.h->frame().copy();
    const QImage after = selected.h->frame();
    const ui::Rect field = selected.h->bounds("field");
    // The text starts inside the 1 px border and the 12 px (8 px at the top) padding.
    const ui::Rect b{field.x + 13, field.y + 9, field.w - 26, 60};
    ui::TextStyle style;
    style.family = "Inter";
    style.size = 13.5f;
    style.line_height = ui::line_px(20);
    const float x0 = ui::shape_line("one", style).x_for(1);
    const float x2 = ui::shape_line("three words", style).x_for(3);
    const ui::Rect rows[] = {
        {b.x + x0, b.y, b.w - x0, 20}, {b.x, b.y + 20, b.w, 20}, {b.x, b.y + 40, x2, 20}};
    const QColor bg(0x1C, 0x1F, 0x25);
    const float a = 0x5A / 255.0f;
    auto over = [&](int s, int d) { return static_cast<int>(std::lround(s * a + d * (1 - a))); };
    const QColor tint(over(0x7C, bg.red()), over(0x5C, bg.green()), over(0xFF, bg.blue()));
    auto inside = [](ui::Rect r, int x, int y, float grow) {
        return x + 0.5f > r.x - grow && x + 0.5f < r.right() + grow && y + 0.5f > r.y - grow &&
               y + 0.5f < r.bottom() + grow;
    };
    int tinted[3] = {0, 0, 0}, changed_outside = 0, wrong_inside = 0;
    for (int y = static_cast<int>(b.y) - 4; y < static_cast<int>(b.bottom()) + 4; ++y)
        for (int x = static_cast<int>(b.x) - 4; x < static_cast<int>(b.right()) + 4; ++x) {
            const QColor was = before.pixelColor(x, y), now = after.pixelColor(x, y);
            bool near_edge = false, in = false;
            for (int i = 0; i < 3; ++i) {
                if (inside(rows[i], x, y, -1.0f)) {
                    in = true;
                    if (was == bg) {
                        ++tinted[i];
                        wrong_inside += !near_color(now, tint, 2);
                    }
                } else if (inside(rows[i], x, y, 1.0f)) {
                    near_edge = true;
                }
            }
            if (!in && !near_edge) changed_outside += was != now;
        }
    EXPECT_EQ(wrong_inside, 0);
    EXPECT_EQ(changed_outside, 0);
    // Glyphs cover part of each row (most of the short last one); the rest must be tinted.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(tinted[i], (rows[i].w - 2) * (rows[i].h - 2) / 3) << "row " << i;
}

// Typing paints the edited row and the caret again, nothing else; the picture equals a whole
// repaint, and the field keeps the input method on frames that paint none of it.
TEST(TextInputField, TypingRepaintsTheEditedRowAsAWholeRepaintWould) {
    Host host(true, "first line\nsecond line\nthird line\nfourth");
    host.focus();
    host.field.update(host.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.move_to(17);
        cx.notify();
    });
    host.h->frame();
    for (const char* typed : {"x", "yz", " ", "\xC3\xA9"}) {
        SCOPED_TRACE(typed);
        host.field.update(host.h->app, [typed](TextInputView& v, ui::Ctx<TextInputView>& cx) {
            v.model.replace_text_in_range(std::nullopt, typed);
            cx.notify();
        });
        const QImage partial = host.h->frame().copy();
        const auto timing = host.h->window->last_frame_timing();
        EXPECT_FALSE(timing.whole);
        ASSERT_FALSE(timing.painted.empty());
        for (const ui::Rect& r : timing.painted) EXPECT_LE(r.h, 32.0f);
        host.h->window->repaint(ui::Window::Repaint::Whole);
        EXPECT_TRUE(same_image(partial, host.h->frame()));
    }
    EXPECT_EQ(host.v().model.text().substr(11, 12), "secondxyz \xC3\xA9");
    host.h->window->repaint();
    host.h->frame();
    EXPECT_TRUE(host.h->window->last_frame_timing().painted.empty());
    ASSERT_NE(host.h->window->input_handler(), nullptr);
}

// The row with the caret repaints only the columns whose glyphs changed: glyphs that join
// into ligatures, kern, carry marks or reach far must still leave the picture a whole repaint
// gives.
TEST(TextInputField, EditsWithinARowRepaintAsAWholeRepaintWould) {
    Host host(true, "office AVA waffle\nsecond paragraph\nwords wrap here when a row is full of them");
    host.focus();
    // Where the last paragraph's second row starts, as last painted.
    auto wrap = [&] {
        const TextLine& l = host.v().painted->lines.at(2);
        EXPECT_GE(l.shape->rows(), 2u);
        return l.start + l.shape->row_start(1);
    };
    constexpr std::size_t kBeforeWrap = ~std::size_t{0}, kAfterWrap = kBeforeWrap - 1;
    struct Step {
        const char* name;
        std::size_t at;
        const char* typed;  // nullptr: a backspace
        bool over_one = false;
    };
    const Step steps[] = {
        {"appended", 17, "f"},
        {"a ligature forms", 18, "i"},
        {"and grows", 19, "l"},
        {"kerning at the start", 0, "V"},
        {"a combining mark", 4, "\xCC\x81"},
        {"a three-em dash", 8, "\xE2\xB8\xBB"},
        {"a backspace breaks the ligature", 21, nullptr},
        {"in the next paragraph", 27, "x"},
        {"a letter replaced by one as wide", 34, "q", true},
        {"inside a word", 29, "r"},
        {"a space splits a word", 31, " "},
        {"a space joined back", 32, nullptr},
        {"the row's last word pushed down", kBeforeWrap, "mmmm"},
        {"at the start of a wrapped row", kAfterWrap, "w"},
        {"a backspace at a wrapped row's start", kAfterWrap, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::size_t at = step.at;
        if (at == kBeforeWrap) at = wrap() - 1;  // before the space ending the row
        if (at == kAfterWrap) at = wrap();
        host.field.update(host.h->app, [&](TextInputView& v, ui::Ctx<TextInputView>& cx) {
            if (step.over_one) {
                // Replaced away from the caret, which stays where it was.
                const std::size_t caret = v.model.cursor_offset();
                v.model.replace_text_in_range(
                    v.model.offset_to_utf16(ByteRange{step.at, step.at + 1}), step.typed);
                v.model.move_to(caret);
            } else {
                v.model.move_to(at);
                if (step.typed)
                    v.model.replace_text_in_range(std::nullopt, step.typed);
                else
                    v.model.backspace();
            }
            cx.notify();
        });
        const QImage partial = host.h->frame().copy();
        EXPECT_FALSE(host.h->window->last_frame_timing().whole);
        host.h->window->repaint(ui::Window::Repaint::Whole);
        EXPECT_TRUE(same_image(partial, host.h->frame()));
        // The lengthened word no longer fits its row.
        if (step.at == kBeforeWrap) {
            EXPECT_LE(wrap(), at);
        }
    }
    // Typed at the end of a row, only its last columns and the caret are painted again.
    host.field.update(host.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.move_to(v.model.text().size());
        cx.notify();
    });
    host.h->frame();
    host.field.update(host.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.replace_text_in_range(std::nullopt, "s");
        cx.notify();
    });
    host.h->frame();
    float area = 0;
    for (const ui::Rect& r : host.h->window->last_frame_timing().painted) area += r.w * r.h;
    EXPECT_GT(area, 0.0f);
    EXPECT_LT(area, 300.0f * 22.0f / 3.0f);
}

// Paragraphs shaped word by word keep the words an edit leaves alone; right-to-left text is
// laid out whole. Either way a partial repaint equals a whole one, a composition's underline
// included.
TEST(TextInputField, WordSplicesAndWholeParagraphsRepaintAsAWholeRepaintWould) {
    // Hebrew then Latin; a mark carried by a space; a row whose first word can move up.
    Host host(true,
              "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D mixed \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D\n"
              "a \xCC\x81mark\n"
              "these words wrap onto a second row when the row is full");
    host.focus();
    struct Step {
        const char* name;
        std::size_t at;
        const char* typed;
        int backspaces;
    };
    const Step steps[] = {
        {"in the Hebrew word", 2, "\xD7\x90", 0},
        {"in the Latin word between", 11, "x", 0},
        {"a Hebrew letter at the end", 26, "\xD7\x91", 0},
        {"a letter between a space and its mark", 31, "b", 0},
        {"a space before the marked letter", 31, " ", 0},
        {"the first word gone, the next row's first word pulled up", 46, nullptr, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        host.field.update(host.h->app, [&](TextInputView& v, ui::Ctx<TextInputView>& cx) {
            v.model.move_to(std::min(step.at, v.model.text().size()));
            if (step.typed)
                v.model.replace_text_in_range(std::nullopt, step.typed);
            for (int i = 0; i < step.backspaces; ++i) v.model.backspace();
            cx.notify();
        });
        const QImage partial = host.h->frame().copy();
        host.h->window->repaint(ui::Window::Repaint::Whole);
        EXPECT_TRUE(same_image(partial, host.h->frame()));
    }
    EXPECT_EQ(host.v().model.text().substr(29, 12), "a  b\xCC\x81mark\nw");
    const auto& lines = host.v().painted->lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0].shape->by_words());
    EXPECT_TRUE(lines[1].shape->by_words());
    EXPECT_TRUE(lines[2].shape->by_words());
    // A composition over a row's end and the next row's start, underlined on both.
    const std::size_t wrap = lines[2].start + lines[2].shape->row_start(1);
    host.field.update(host.h->app, [&](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.composing_range = ByteRange{wrap - 4, wrap + 3};
        cx.notify();
    });
    const QImage partial = host.h->frame().copy();
    host.h->window->repaint(ui::Window::Repaint::Whole);
    EXPECT_TRUE(same_image(partial, host.h->frame()));
    host.field.update(host.h->app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.composing_range.reset();
        cx.notify();
    });
    const QImage plain = host.h->frame().copy();
    EXPECT_FALSE(same_image(partial, plain));
}

TEST(TextInputField, UpAndDownMoveBetweenRowsOfAPaintedArea) {
    Host host(true, "first\nsecond\nthird");
    host.focus();
    auto at = [&] { return host.v().model.cursor_offset(); };
    host.h->key(Qt::Key_Home);
    host.h->key(Qt::Key_Down);
    EXPECT_EQ(at(), 6u);  // the start of "second"
    host.h->key(Qt::Key_Down);
    EXPECT_EQ(at(), 13u);
    host.h->key(Qt::Key_Down);  // below the last row: the end of the text
    EXPECT_EQ(at(), 18u);
    host.h->key(Qt::Key_Home);
    host.h->key(Qt::Key_Up);  // above the first row: offset 0
    EXPECT_EQ(at(), 0u);
    host.h->key(Qt::Key_End);
    host.h->key(Qt::Key_Up);
    EXPECT_GE(at(), 6u);
    EXPECT_LE(at(), 12u);
}

TEST(TextInputField, UpAndDownDoNothingAsShortcutsInALineField) {
    Host host(false, "abc");
    host.focus();
    host.h->key(Qt::Key_End);
    host.h->key(Qt::Key_Up);
    host.h->key(Qt::Key_Down);
    EXPECT_EQ(host.v().model.cursor_offset(), 3u);
}

}  // namespace
}  // namespace tavelin::app
