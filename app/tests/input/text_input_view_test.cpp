#include "input/text_input_view.h"

#include <gtest/gtest.h>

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
