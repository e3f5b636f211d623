#include <gtest/gtest.h>

#include <cmath>

#include "harness.h"

namespace tavelin::ui {
namespace {

TEST(Text, ShapedLineMapsOffsetsAndPositions) {
    TextStyle st;
    auto line = shape_line("hello world", st);
    auto shorter = shape_line("hello", st);
    EXPECT_GT(line.width(), shorter.width());
    EXPECT_FLOAT_EQ(line.x_for(0), 0);
    EXPECT_NEAR(line.x_for(5), shorter.width(), 0.5);
    EXPECT_NEAR(line.x_for(11), line.width(), 0.5);
    EXPECT_EQ(line.index_for_x(-5), 0u);
    EXPECT_EQ(line.index_for_x(line.width() + 50), 11u);
    EXPECT_EQ(line.index_for_x(line.x_for(5) + 0.1f), 5u);
    // Offsets are UTF-8 bytes: "é" is two.
    auto accented = shape_line("\xC3\xA9t\xC3\xA9", st);
    EXPECT_EQ(accented.index_for_x(accented.width() + 1), 5u);
    EXPECT_GT(accented.x_for(2), 0);
}

TEST(Text, WrappedTextKnowsRowsAndPositions) {
    TextStyle st;
    st.size = 16;
    float w = shape_line("alpha beta", st).width() + 2;
    auto t = shape_wrapped("alpha beta gamma delta", st, w);
    EXPECT_GE(t.rows(), 2u);
    EXPECT_LE(t.width(), w);
    Point p = t.pos_for(11, 20);  // "gamma" starts the second row
    EXPECT_FLOAT_EQ(p.y, 20);
    EXPECT_NEAR(p.x, 0, 0.5);
    EXPECT_EQ(t.index_for({0, 25}, 20), 11u);
    EXPECT_FLOAT_EQ(t.height(20), 20.0f * static_cast<float>(t.rows()));
}

TEST(Text, ElementsMeasureToTheirShapedWidthAndLineHeight) {
    test::Harness h([](Window&, Ctx<test::TestView>&) {
        return AnyElement(div()
                              .col()
                              .items(Align::Start)
                              .text_size(16)
                              .child(div().id("one").child(text("Export video")))
                              .child(div().id("fixed").line_height(line_px(12)).child(text("x")))
                              .child(div().id("wrapped").max_w(px(60)).child(
                                  text("a few words that must wrap"))));
    });
    h.frame();
    TextStyle st;
    st.size = 16;
    EXPECT_FLOAT_EQ(h.bounds("one").w, std::ceil(shape_line("Export video", st).width()));
    EXPECT_FLOAT_EQ(h.bounds("one").h, 20);  // 1.25 x 16
    EXPECT_FLOAT_EQ(h.bounds("fixed").h, 12);
    Rect wr = h.bounds("wrapped");
    EXPECT_LE(wr.w, 60);
    EXPECT_GE(wr.h, 60);
    EXPECT_EQ(std::fmod(wr.h, 20.0f), 0);
}

// A line that fits its measured width only without its trailing space: wrapped again at the box's
// own width it must keep its rows, or its last words paint below the box over what follows.
TEST(Text, AWrappedParagraphPaintsInsideTheRowsItMeasured) {
    test::Harness h(
        [](Window&, Ctx<test::TestView>&) {
            return AnyElement(
                div()
                    .col()
                    .size(ui::full())
                    .child(div().id("about").w(px(267)).text_size(12).child(text(
                        "Edit the video by editing its words: select words and press Delete to "
                        "cut them out."))));
        },
        Size{400, 200});
    QImage img = h.frame();
    Rect a = h.bounds("about");
    ASSERT_GT(a.h, 0);
    int lowest = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) > 100) lowest = y;
    EXPECT_LE(lowest, a.y + a.h) << "the box is " << a.w << " x " << a.h;
}

TEST(Text, EllipsisCutsToTheWidth) {
    TextStyle st;
    std::string cut = elide("A very long clip name indeed", st, 60);
    EXPECT_TRUE(cut.ends_with("\xE2\x80\xA6"));
    EXPECT_LE(shape_line(cut, st).width(), 60.5f);
    EXPECT_EQ(elide("ok", st, 60), "ok");
    test::Harness h([](Window&, Ctx<test::TestView>&) {
        return AnyElement(div()
                              .col()
                              .items(Align::Start)
                              .child(div().id("name").w(px(60)).ellipsis().child(
                                  text("A very long clip name indeed"))));
    });
    QImage img = h.frame();
    EXPECT_EQ(h.bounds("name").w, 60);
    EXPECT_EQ(h.bounds("name").h, 18);  // 17.5 rounded to the pixel grid
    // Nothing is drawn past the box.
    for (int x = 61; x < 100; ++x)
        for (int y = 0; y < 18; ++y) ASSERT_EQ(test::pixel(img, x, y), QColor(Qt::black));
}

TEST(Text, StyledRunsColourTheirBytesLeftAlignedAndCentred) {
    TextStyle st;
    st.size = 40;
    const float half = shape_line("W", st).width();
    int red_left = 0;  // the red letter's pixels when it is drawn plainly, left aligned
    for (const bool centred : {false, true}) {
        SCOPED_TRACE(centred ? "centred" : "left");
        // A box twice the text's width: centred, the text starts half its width in.
        test::Harness h([&](Window&, Ctx<test::TestView>&) {
            Box box = div();
            box.text_size(40).text_color(Color::rgb(0xffffff));
            if (centred) box.text_center();
            box.child(styled("WW", {ui::Run{1, 1, Color::rgb(0xff0000), std::nullopt, false}})
                          .w(px(4 * half)));
            return AnyElement(std::move(box));
        });
        QImage img = h.frame();
        const float left = centred ? half : 0;
        int red_first = 0, red_second = 0, white = 0;
        for (int x = 0; x < static_cast<int>(4 * half); ++x) {
            for (int y = 0; y < 50; ++y) {
                QColor c = test::pixel(img, static_cast<float>(x), static_cast<float>(y));
                if (c.red() > 150 && c.green() < 80) (x < left + half ? red_first : red_second)++;
                if (c.red() > 200 && c.green() > 200 && x >= left && x < left + half) ++white;
            }
        }
        EXPECT_EQ(red_first, 0);
        EXPECT_GT(red_second, 20);
        EXPECT_GT(white, 20) << "the first letter keeps the text colour";
        if (!centred) {
            red_left = red_second;
        } else {
            EXPECT_GT(red_second, red_left * 9 / 10) << "the whole letter is drawn";
        }
    }
}

TEST(Text, OneLineTextSitsInsideItsLineBox) {
    // Unwrapped and wrapped text alike: the ink stays within the element's box, the caps and
    // descender shared out about evenly above and below.
    for (bool wrap : {false, true}) {
        test::Harness h(
            [&](Window&, Ctx<test::TestView>&) {
                TextElement t = text("Hg");
                t.text_size(20).text_color(Color::rgb(0xffffff));
                if (!wrap) t.nowrap();
                return AnyElement(div().size(full()).child(
                    div().id("t").absolute().top(px(10)).left(px(10)).child(std::move(t))));
            },
            {100, 60});
        QImage img = h.frame();
        Rect b = h.bounds("t");
        float top = -1, bottom = -1;
        for (float y = 0; y < 60; ++y)
            for (float x = 0; x < 60; ++x)
                if (test::pixel(img, x, y).red() > 100) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        ASSERT_GE(top, 0);
        EXPECT_GE(top, b.y) << wrap;
        EXPECT_LE(bottom, b.bottom()) << wrap;
        EXPECT_NEAR(top - b.y, b.bottom() - bottom, 5) << wrap;
    }
}

TEST(Tooltip, ShowsAfterTheDelayBelowThePointerAndHidesOnPress) {
    struct Tip {
        AnyElement render(Window&, Ctx<Tip>&) {
            return div().w(px(30)).h(px(30)).bg(Color::rgb(0xff0000));
        }
    };
    int built = 0;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        return AnyElement(div().size(full()).child(
            div().id("button").size(px(50)).tooltip([&](Window&, App& app) {
                ++built;
                return view_of(app, app.make<Tip>());
            })));
    });
    h.frame();
    h.move({10, 10});
    h.pump(100);
    EXPECT_EQ(built, 0);
    ASSERT_TRUE(h.wait_until([&] { return built == 1; }, 2000));
    QImage shown = h.frame();
    EXPECT_TRUE(test::near_color(test::pixel(shown, 15, 10 + kTooltipGap + 5), Qt::red));
    h.press({10, 10});
    QImage hidden = h.frame();
    EXPECT_TRUE(test::near_color(test::pixel(hidden, 15, 10 + kTooltipGap + 5), Qt::black));
    EXPECT_EQ(h.renders(), 1);
}

}  // namespace
}  // namespace tavelin::ui
