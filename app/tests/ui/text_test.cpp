/*
 * Checks text from shaping to pixels: offsets, widths and rows are read straight from shape_line
 * and shape_wrapped, then elements holding text are laid out in a harness window and measured by
 * their bounds and by the lit pixels of the frame. Expected widths mostly come from shaping the
 * same words directly, so the tests don't depend on one font's numbers. Pixel tests count a pixel
 * as ink above a brightness threshold and allow a pixel or so for smoothed edges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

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
    // Positions outside the line clamp to its ends: 0 on the left, and the byte length, 11, on the
    // right.
    EXPECT_EQ(line.index_for_x(-5), 0u);
    EXPECT_EQ(line.index_for_x(line.width() + 50), 11u);
    // Just right of the boundary still gives the nearer offset, 5, though the point already lies
    // on the space.
    EXPECT_EQ(line.index_for_x(line.x_for(5) + 0.1f), 5u);
    // Offsets are UTF-8 bytes: "é" is two.
    auto accented = shape_line("\xC3\xA9t\xC3\xA9", st);
    // The bytes are 2 + 1 + 2 = 5; a count of characters would give 3.
    EXPECT_EQ(accented.index_for_x(accented.width() + 1), 5u);
    EXPECT_GT(accented.x_for(2), 0);
}

TEST(Text, WrappedTextKnowsRowsAndPositions) {
    TextStyle st;
    st.size = 16;
    // Room for two words and 2 px of slack, so the break falls after "alpha beta " and the second
    // row starts at byte 11.
    float w = shape_line("alpha beta", st).width() + 2;
    auto t = shape_wrapped("alpha beta gamma delta", st, w);
    EXPECT_GE(t.rows(), 2u);
    EXPECT_LE(t.width(), w);
    Point p = t.pos_for(11, 20);  // "gamma" starts the second row
    EXPECT_FLOAT_EQ(p.y, 20);
    EXPECT_NEAR(p.x, 0, 0.5);
    // The caller passes the line height to each query. With 20 px rows, y 25 is in the second one,
    // and x 0 is its first byte.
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
    // The box rounds the shaped width up to a whole pixel. The column aligns its items to the
    // start, so they keep their own width instead of stretching to the window's.
    EXPECT_FLOAT_EQ(h.bounds("one").w, std::ceil(shape_line("Export video", st).width()));
    EXPECT_FLOAT_EQ(h.bounds("one").h, 20);  // 1.25 x 16
    EXPECT_FLOAT_EQ(h.bounds("fixed").h, 12);
    Rect wr = h.bounds("wrapped");
    EXPECT_LE(wr.w, 60);
    // At least three rows of 20 px. The next check makes the height a whole number of rows,
    // without fixing how many the font needs.
    EXPECT_GE(wr.h, 60);
    EXPECT_EQ(std::fmod(wr.h, 20.0f), 0);
}

// A line that fits its measured width only without its trailing space: wrapped again at the box's
// own width it must keep its rows, or its last words paint below the box over what follows.
TEST(Text, AWrappedParagraphPaintsInsideTheRowsItMeasured) {
    // At an exact size too, where the layout's width is in the rounded size's units.
    for (const float size : {12.0f, 12.45f, 11.6f}) {
        SCOPED_TRACE(size);
        // Both sides come from the same float literal, so the comparison is exact. Only 12 goes
        // through text_size; the fractional sizes go through exact_text_size.
        const bool exact = size != 12.0f;
        test::Harness h(
            [&](Window&, Ctx<test::TestView>&) {
                Box about = div().id("about").w(px(267));
                if (exact)
                    about.exact_text_size(size);
                else
                    about.text_size(size);
                return AnyElement(div()
                                      .col()
                                      .size(ui::full())
                                      .child(std::move(about.child(text(
                                          "Edit the video by editing its words: select words and "
                                          "press Delete to cut them out.")))));
            },
            Size{400, 200});
        QImage img = h.frame();
        Rect a = h.bounds("about");
        ASSERT_GT(a.h, 0);
        int lowest = -1, rightmost = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) > 100) {
                    // Rows are scanned from the top, so the last one written is the lowest.
                    // Columns start over on each row and need the max.
                    lowest = y;
                    rightmost = std::max(rightmost, x);
                }
        EXPECT_LE(lowest, a.y + a.h) << "the box is " << a.w << " x " << a.h;
        EXPECT_LE(rightmost, a.x + a.w + 1);
    }
}

// The columns holding a lit pixel, first and last; -1 when none.
std::pair<int, int> lit_columns(const QImage& img) {
    // Columns are the outer loop, so the first hit is the leftmost and the last the rightmost. One
    // lit pixel settles a column, hence the break.
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) > 127) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(Text, AnExactSizeSetsTheTextAtItsFraction) {
    const std::string words = "Export the whole video";
    TextStyle exact;
    exact.size = 15.5f;
    exact.exact_size = true;
    // The same 15.5 without the exact flag is shaped at 16 px, which makes it the base for the
    // scaled widths below.
    TextStyle rounded = exact;
    rounded.exact_size = false;
    TextStyle fifteen = rounded;
    fifteen.size = 15;
    const ShapedLine at = shape_line(words, exact);
    const ShapedLine whole = shape_line(words, rounded);  // 16 px
    // An exact size is the rounded size's shape scaled by 15.5 / 16 = 0.96875. The next two checks
    // hold the result clearly between the 15 and 16 px widths, so rounding either way would fail.
    EXPECT_NEAR(at.width(), whole.width() * 15.5f / 16, 0.01f);
    EXPECT_LT(at.width(), whole.width() - 1);
    EXPECT_GT(at.width(), shape_line(words, fifteen).width() + 1);
    // The caret and the hit agree with the scaled width.
    EXPECT_NEAR(at.x_for(words.size()), at.width(), 0.5f);
    EXPECT_NEAR(at.x_for(6), whole.x_for(6) * 15.5f / 16, 0.01f);
    // The words are ASCII, so each byte offset is a character boundary and must survive the trip
    // to a position and back. The 0.2 px puts the point just past the boundary, still nearest to
    // it.
    for (size_t i = 0; i <= words.size(); ++i) EXPECT_EQ(at.index_for_x(at.x_for(i) + 0.2f), i);
    // The width it measures, it fits in.
    const float three = shape_line("alpha beta gamma", exact).width();
    // Half a pixel of slack is less than the roughly 3% by which the 16 px text is wider, so a
    // wrap that compared the unscaled width would break the line here.
    const ShapedText wrapped = shape_wrapped("alpha beta gamma", exact, three + 0.5f);
    EXPECT_EQ(wrapped.rows(), 1u);
    EXPECT_NEAR(wrapped.width(), three, 0.01f);
    EXPECT_NEAR(wrapped.pos_for(6, 20).x, shape_line("alpha beta gamma", exact).x_for(6), 0.01f);
    EXPECT_EQ(wrapped.index_for({wrapped.pos_for(11, 20).x + 0.2f, 5}, 20), 11u);
    // Cut to the width it is drawn at, not the width of the rounded size.
    const std::string cut = elide(words, exact, whole.width() - 2);
    EXPECT_EQ(cut, words);
    EXPECT_LE(shape_line(elide(words, exact, 80), exact).width(), 80.5f);

    // A whole size, or no exact size, is set as it always was.
    TextStyle sixteen = rounded;
    sixteen.size = 16;
    TextStyle exact_sixteen = sixteen;
    exact_sixteen.exact_size = true;
    // Compared for equality, not nearness: at a whole size the exact flag must change nothing at
    // all.
    EXPECT_EQ(shape_line(words, exact_sixteen).width(), shape_line(words, sixteen).width());
    EXPECT_EQ(shape_line(words, exact_sixteen).x_for(6), shape_line(words, sixteen).x_for(6));
}

TEST(Text, TextWithoutKerningStandsAtItsAdvances) {
    TextStyle kerned;
    // A large size makes the kerning of the pairs add up to more than the 2 px the last check asks
    // for.
    kerned.size = 40;
    TextStyle plain = kerned;
    plain.kerning = false;
    // Summed one letter at a time, no pair can kern.
    float letters = 0;
    for (const char* l : {"A", "V", "A", "T", "A", "R"}) letters += shape_line(l, plain).width();
    EXPECT_NEAR(shape_line("AVATAR", plain).width(), letters, 0.5f);
    EXPECT_LT(shape_line("AVATAR", kerned).width(), letters - 2) << "the font kerns AV and TA";
}

// An exact size measures, lays out and paints as one: the box is the ink's width scaled
// from the whole size, and a centred text is centred by its scaled width.
TEST(Text, AnElementAtAnExactSizePaintsTheWidthItMeasured) {
    struct Case {
        float size;
        bool centred;
    };
    // The sizes lie below, above and on the 24 px base that each result is scaled from. The last
    // one also asks for an exact size that is already whole.
    const Case cases[] = {{23.4f, false}, {24.45f, false}, {23.4f, true}, {24, true}};
    // Draws the headline alone and returns its first and last lit columns, with the box of the row
    // around it in *box. A centred text gets a fixed 380 px width, so its ink shows where the
    // centring put it.
    auto ink = [](float size, bool exact, bool centred, Rect* box) {
        test::Harness h(
            [&](Window&, Ctx<test::TestView>&) {
                TextElement t = text("Wide headline");
                t.text_color(Color::rgb(0xffffff)).nowrap();
                if (exact)
                    t.exact_text_size(size);
                else
                    t.text_size(size);
                if (centred) t.w(px(380));
                Box row = div().id("t").absolute().top(px(10)).left(px(10));
                if (centred) row.text_center();
                return AnyElement(div().size(full()).child(std::move(row.child(std::move(t)))));
            },
            {400, 60});
        QImage img = h.frame();
        *box = h.bounds("t");
        return lit_columns(img);
    };
    Rect base_box;
    // The reference is plain, left-aligned text at 24 px. Its columns count from the image's edge,
    // so they include the row's 10 px offset.
    const auto [b0, b1] = ink(24, false, false, &base_box);
    ASSERT_GT(b1, b0);
    TextStyle st;
    st.size = 24;
    // Centring goes by the shaped width, not the ink, which can start a little inside it; both are
    // needed to predict the first lit column.
    const float advance = shape_line("Wide headline", st).width();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.centred ? " centred" : ""));
        Rect box;
        const auto [x0, x1] = ink(c.size, true, c.centred, &box);
        const float k = c.size / 24;
        const float width = float(b1 - b0) * k;
        EXPECT_NEAR(float(x1 - x0), width, 1.5f);
        if (c.centred) {
            // Half the free room on the left, after the 10 px offset. An advance of 160 at 23.4
            // px, for example, scales by 0.975 to 156 and starts at 10 + 224 / 2 = 122.
            const float left = 10 + (380 - advance * k) / 2;
            // b0 - 10 is the gap between the text's start and its first ink, and it scales with
            // the size too.
            EXPECT_NEAR(float(x0), left + float(b0 - 10) * k, 1.5f);
        } else {
            EXPECT_NEAR(box.w, std::ceil(base_box.w * k), 1);
            EXPECT_NEAR(float(x0 - 10), float(b0 - 10) * k, 1.5f);
        }
    }
}

TEST(Text, EllipsisCutsToTheWidth) {
    TextStyle st;
    std::string cut = elide("A very long clip name indeed", st, 60);
    EXPECT_TRUE(cut.ends_with("\xE2\x80\xA6"));
    EXPECT_LE(shape_line(cut, st).width(), 60.5f);
    // Text that already fits comes back without an ellipsis.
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
    // The left-aligned pass must come first: it sets red_left, and with that still 0 the centred
    // comparison would pass for nearly any drawing.
    for (const bool centred : {false, true}) {
        SCOPED_TRACE(centred ? "centred" : "left");
        // A box twice the text's width: centred, the text starts half its width in.
        test::Harness h([&](Window&, Ctx<test::TestView>&) {
            Box box = div();
            box.text_size(40).text_color(Color::rgb(0xffffff));
            if (centred) box.text_center();
            // The run starts at byte 1 and covers one byte, the second W. The first has no run and
            // keeps the box's white.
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
                // left + half is where the two letters meet, so red on the wrong side means that
                // the colour was placed without the centring offset.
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
            // A tenth is allowed because centring can put the letter at another fraction of a
            // pixel, which changes its smoothed edges.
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
                    // Rows go downwards, so top keeps the first lit row while bottom moves on to
                    // the last.
                    if (top < 0) top = y;
                    bottom = y;
                }
        ASSERT_GE(top, 0);
        EXPECT_GE(top, b.y) << wrap;
        EXPECT_LE(bottom, b.bottom()) << wrap;
        // The gaps above the caps and below the descender may differ by 5 px, as their sizes
        // depend on the font.
        EXPECT_NEAR(top - b.y, b.bottom() - bottom, 5) << wrap;
    }
}

TEST(Tooltip, ShowsAfterTheDelayBelowThePointerAndHidesOnPress) {
    struct Tip {
        AnyElement render(Window&, Ctx<Tip>&) {
            return div().w(px(30)).h(px(30)).bg(Color::rgb(0xff0000));
        }
    };
    // Counts the calls to the tooltip's builder, which must not run until the delay has passed.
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
    // The tip hangs kTooltipGap below the pointer at y 10, and 5 px further down is inside its 30
    // px square.
    EXPECT_TRUE(test::near_color(test::pixel(shown, 15, 10 + kTooltipGap + 5), Qt::red));
    h.press({10, 10});
    QImage hidden = h.frame();
    EXPECT_TRUE(test::near_color(test::pixel(hidden, 15, 10 + kTooltipGap + 5), Qt::black));
    // Showing and hiding the tip must not render the window's own view again.
    EXPECT_EQ(h.renders(), 1);
}

}  // namespace
}  // namespace tavelin::ui
