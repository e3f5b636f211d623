/*
 * Checks text drawn into raw canvases, four bytes a pixel with alpha last and the colours
 * premultiplied by it. draw_text paints one layer; draw_text_element takes a list and keeps its
 * sprites in the renderer's cache. The tests then read single pixels, count painted ones or
 * compare whole canvases. The Engine fixture gives each test its own renderer, so no sprites carry
 * over from one test to the next.
 */
#include "text/draw_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "text/text_renderer.h"

namespace tavelin::app {
namespace {

using Canvas = std::vector<std::uint8_t>;

Canvas blank(std::uint32_t W, std::uint32_t H) {
    return Canvas(std::size_t(W) * H * 4, 0);
}

// The pixel's bytes are blue, green, red, alpha. Nothing checks the bounds, so x and y must lie
// inside the canvas.
const std::uint8_t* at(const Canvas& c, std::uint32_t W, std::uint32_t x, std::uint32_t y) {
    return c.data() + (std::size_t(y) * W + x) * 4;
}

// Any alpha above zero counts, so a faint edge pixel weighs as much as a solid one.
std::size_t painted(const Canvas& c) {
    std::size_t n = 0;
    for (std::size_t i = 3; i < c.size(); i += 4) n += c[i] != 0;
    return n;
}

// The outline is off so that the ink is the letters alone; a ring around them would raise the
// counts.
TitleLayer text_layer(std::string text) {
    TitleLayer l;
    l.text = std::move(text);
    l.style.outline = false;
    return l;
}

struct Engine : ::testing::Test {
    std::unique_ptr<TextRenderer> r = load_builtin_fonts();
};

TEST_F(Engine, LetterLooksRevealTypedLettersPopsAndWords) {
    // Typewriter at 0.5 on ten letters draws the first five.
    const auto looks = text_glyph_looks({"abcde fghij"}, RevealMode::Typewriter, 0.5f, {}, 50);
    int shown = 0;
    for (const GlyphLook& g : looks[0]) shown += g.alpha > 0;
    EXPECT_EQ(shown, 6);  // five letters and the space
    for (float r : {0.0f, 1.0f}) {
        const auto popped = text_glyph_looks({"pop"}, RevealMode::PopLetters, r, {}, 50);
        for (const GlyphLook& g : popped[0]) {
            EXPECT_EQ(g.scale, r) << r;
            EXPECT_EQ(g.alpha, r) << r;
        }
    }
    // 0.75 of two words is 1.5: the first is full, and the second, which begins at index 3, is
    // half faded in.
    const auto words = text_glyph_looks({"ab cd"}, RevealMode::Words, 0.75f, {}, 50)[0];
    EXPECT_EQ(words[0].alpha, 1.0f);
    EXPECT_EQ(words[3].alpha, 0.5f);
    // A word ends with its line: the next line's first word counts on.
    const auto lines = text_glyph_looks({"ab", "cd"}, RevealMode::PopWords, 1.0f, {}, 50);
    EXPECT_EQ(lines[1][0].word, 1.0f);
}

// Half of eight equal letters is the first word, hence about half the ink. The line keeps its full
// layout while it is typed, so that word stays left of the middle, x 320, instead of being
// centred.
TEST_F(Engine, ATypewriterHalfWayDrawsFewerLettersThanTheWhole) {
    TitleLayer l = text_layer("MMMM MMMM");
    Canvas whole = blank(640, 360), half = blank(640, 360);
    r->draw_text(whole, 640, 360, l);
    l.reveal_mode = RevealMode::Typewriter;
    l.reveal = 0.5f;
    r->draw_text(half, 640, 360, l);
    EXPECT_GT(painted(whole), 1000u);
    EXPECT_NEAR(double(painted(half)), painted(whole) / 2.0, painted(whole) * 0.1);
    // Only the left half holds ink.
    for (std::uint32_t y = 0; y < 360; ++y)
        for (std::uint32_t x = 330; x < 640; ++x) ASSERT_EQ(at(half, 640, x, y)[3], 0) << x;
}

TEST_F(Engine, TheClipCutsGlyphsAndBoxesHard) {
    const FontFace& f = r->display_font("inter-black");
    const ShapedRun run = r->shape_run(f, "W", 200, 200, 0);
    Canvas c = blank(300, 300);
    r->paint_glyphs(f, c, 300, 300, 100.0f, run, {20, 200, {255, 255, 255}, 1}, nullptr);
    // Counts the ink left of the clip at 100, to show that the W was cut there and not dropped
    // whole.
    std::size_t left = 0;
    for (std::uint32_t y = 0; y < 300; ++y)
        for (std::uint32_t x = 0; x < 300; ++x) {
            if (x >= 100)
                ASSERT_EQ(at(c, 300, x, y)[3], 0) << x << "," << y;
            else
                left += at(c, 300, x, y)[3] != 0;
        }
    EXPECT_GT(left, 100u);
    // The rounded box's right edge at the clip is cut, not smoothed.
    Canvas box = blank(100, 40);
    fill_rounded_rect(box, 100, 40, 10, 10, 80, 20, {0, 0, 255}, 0, 1, 50.6f);
    EXPECT_EQ(at(box, 100, 50, 20)[3], 255);
    EXPECT_EQ(at(box, 100, 51, 20)[3], 0);
}

// Half of 255 rounds to 128. The blue byte falls with the alpha because colours are premultiplied.
TEST_F(Engine, OpacityHalvesAFullCoveragePixelOfTheLetters) {
    TitleLayer l = text_layer("I");
    l.style.size = 0.3f;
    Canvas c = blank(400, 400);
    l.opacity = 0.5f;
    r->draw_text(c, 400, 400, l);
    // The stem's middle is fully covered.
    EXPECT_EQ(at(c, 400, 200, 200)[3], 128);
    EXPECT_EQ(at(c, 400, 200, 200)[0], 128);
}

// The wipe hides the red box along with the letters; the underline is outside its reach.
TEST_F(Engine, AWipeAtZeroLeavesOnlyTheAccent) {
    TitleLayer l = text_layer("Hello");
    l.style.background = "#ff0000";
    l.style.accent = core::Accent::Underline;
    l.reveal_mode = RevealMode::Wipe;
    l.reveal = 0.0f;
    Canvas c = blank(640, 360);
    r->draw_text(c, 640, 360, l);
    // The underline sits below the text (from y 193.9 at px 18); nothing is drawn above it.
    std::size_t above = 0, below = 0;
    for (std::uint32_t y = 0; y < 360; ++y)
        for (std::uint32_t x = 0; x < 640; ++x)
            (y < 192 ? above : below) += at(c, 640, x, y)[3] != 0;
    EXPECT_EQ(above, 0u);
    EXPECT_GT(below, 0u);
}

TEST_F(Engine, TheOutlineRingAndTheSpokenWord) {
    // 1080 wide, size 0.05: px 86.4, the ring's radius 7.776 px in 16 copies.
    TitleLayer l = text_layer("I");
    l.style.outline = true;
    l.style.color = "#ffffff";
    Canvas c = blank(1080, 1920);
    r->draw_text(c, 1080, 1920, l);
    // Black ink 7 px left of the stem's left edge, none 9 px off.
    std::uint32_t edge = 540;
    while (edge > 0 && at(c, 1080, edge, 960)[2] > 128) --edge;
    // edge is the first dark pixel met when walking left from the canvas's middle, so the ring is
    // measured from the letter itself and not from a fixed column.
    EXPECT_GT(at(c, 1080, edge - 6, 960)[3], 200);
    EXPECT_EQ(at(c, 1080, edge - 10, 960)[3], 0);
    // Highlight beyond the last word: nothing is highlighted.
    TitleLayer words = text_layer("one two");
    words.style.highlight = "#ff0000";
    words.active_word = 5;
    Canvas plain = blank(640, 360), lit = blank(640, 360);
    TitleLayer none = words;
    none.active_word.reset();
    r->draw_text(plain, 640, 360, none);
    r->draw_text(lit, 640, 360, words);
    EXPECT_EQ(plain, lit);
    words.active_word = 1;
    r->draw_text(lit, 640, 360, words);
    EXPECT_NE(plain, lit);
}

// Passing means coming back at all: no pixel is looked at. A size of 1e30 taken literally would
// ask for an impossible bitmap.
TEST_F(Engine, BoundedWorkOnNonsense) {
    Canvas c = blank(64, 64);
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        TitleLayer l = text_layer("x");
        l.style.size = bad;
        r->draw_text(c, 64, 64, l);
        l = text_layer("x");
        l.scale = bad;
        r->draw_text(c, 64, 64, l);
    }
    // A hundred thousand characters draw without freezing.
    std::string many;
    for (int i = 0; i < 20000; ++i) many += "word ";
    r->draw_text(c, 64, 64, text_layer(many));
}

// Texts 0 to 24 are one more than fits, so 0 drops out and 1 is last. Drawing 23 again finds its
// entry and moves it to the front without adding one, which leaves 1 at the back.
TEST_F(Engine, TheCacheKeepsTwentyFourAndMovesHitsToTheFront) {
    Canvas c = blank(200, 100);
    for (int i = 0; i < 25; ++i)
        draw_text_element(*r, c, c.size(), 200, 100, {text_layer(std::to_string(i))});
    auto& cache = r->sprites();
    ASSERT_EQ(cache.entries.size(), 24u);
    EXPECT_EQ(cache.entries.back().layer.text, "1");
    draw_text_element(*r, c, c.size(), 200, 100, {text_layer("23")});
    EXPECT_EQ(cache.entries.size(), 24u);
    EXPECT_EQ(cache.entries.front().layer.text, "23");
    EXPECT_EQ(cache.entries.back().layer.text, "1");
    // Another frame size is another entry.
    Canvas wide = blank(100, 200);
    draw_text_element(*r, wide, wide.size(), 100, 200, {text_layer("23")});
    EXPECT_EQ(cache.entries.front().W, 100u);
    // Another renderer has its own cache.
    EXPECT_TRUE(load_builtin_fonts()->sprites().entries.empty());
}

// Calling two different pictures equal would show a stale one, while too strict a key only costs a
// redraw. So reveal counts only when a mode uses it, and NaN, which equals nothing, makes a layer
// differ even from its copy.
TEST_F(Engine, TheCacheKeyComparesWhatChangesThePicture) {
    TitleLayer a = text_layer("hi");
    a.active_word = 3;
    TitleLayer b = a;
    EXPECT_TRUE(text_render_key_eq(a, b));
    b.active_word = 4;
    EXPECT_FALSE(text_render_key_eq(a, b));
    b = a;
    b.reveal = 0.3f;
    EXPECT_TRUE(text_render_key_eq(a, b));  // no reveal mode
    b.reveal_mode = a.reveal_mode = RevealMode::Typewriter;
    EXPECT_FALSE(text_render_key_eq(a, b));
    b = a;
    b.blur = a.blur = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(text_render_key_eq(a, b));
}

TEST_F(Engine, PicturesSkipFaintLayersAndEmptySizes) {
    TitleLayer paper;
    paper.style.paper = true;
    paper.opacity = 0.005f;
    Canvas c = blank(32, 32);
    draw_text_element(*r, c, c.size(), 32, 32, {paper});
    EXPECT_EQ(painted(c), 0u);
    EXPECT_TRUE(render_text_layers_image(*r, 0, 100, {text_layer("x")}).empty());
    // Only spaces make an empty sprite and leave the canvas as it was.
    const TextSprite s = render_text_sprite(*r, 64, 64, text_layer("   "));
    EXPECT_EQ(s.width, 0u);
    EXPECT_TRUE(s.pixels.empty());
}

TEST_F(Engine, StraightAlphaOfHalfCoveredWhite) {
    // A box whose edge halves a pixel: premultiplied 128 with alpha 128 reads 255 255 255 128;
    // a square box (radius 0) is solid inside.
    Canvas c = blank(8, 8);
    fill_rounded_rect(c, 8, 8, 2, 2, 3.0f, 4, {255, 255, 255}, 0, 1, 1e9f);
    EXPECT_EQ(at(c, 8, 3, 3)[3], 255);
    const std::uint8_t* p = at(c, 8, 4, 3);
    ASSERT_EQ(p[3], 128);
    std::vector<std::uint8_t> straight(c);
    // Divides each colour by its alpha to undo the premultiplying: 128 * 255 / 128 is 255. Alpha 0
    // would divide by zero and 255 changes nothing, so both are skipped.
    for (std::size_t i = 0; i + 3 < straight.size(); i += 4) {
        const unsigned a = straight[i + 3];
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k)
            straight[i + k] = std::uint8_t(std::min(255u, straight[i + k] * 255u / a));
    }
    const std::uint8_t* q = at(straight, 8, 4, 3);
    EXPECT_EQ(q[0], 255);
    EXPECT_EQ(q[3], 128);
}

// The bytes are read as 2, 1, 0 to list red, green, blue. From the middle to the corner each drops
// by 8, such as 231 to 223.
TEST_F(Engine, PaperIsAWarmSheet) {
    Canvas c = blank(1080, 1920);
    draw_paper_background(c, c.size(), 1080, 1920, 1);
    const std::uint8_t* mid = at(c, 1080, 540, 960);
    EXPECT_EQ((std::array<int, 4>{mid[2], mid[1], mid[0], mid[3]}),
              (std::array<int, 4>{231, 225, 215, 255}));
    const std::uint8_t* corner = at(c, 1080, 1079, 1919);
    EXPECT_EQ((std::array<int, 4>{corner[2], corner[1], corner[0], corner[3]}),
              (std::array<int, 4>{223, 217, 207, 255}));
}

// Both threads draw the same layers through one renderer and its cache, each on its own canvases.
// The expected frames come from a separate renderer used by one thread.
TEST_F(Engine, TwoThreadsWithOneRendererDrawWhatOneDraws) {
    std::vector<TitleLayer> layers;
    for (int i = 0; i < 6; ++i) {
        TitleLayer l = text_layer("Frame \u0928\u092E " + std::to_string(i));
        l.style.outline = true;
        l.style.background = "#202020";
        l.y = 0.1f + 0.15f * float(i);
        layers.push_back(l);
    }
    auto frames = [&](const TextRenderer& renderer) {
        std::vector<Canvas> out;
        for (int f = 0; f < 4; ++f) {
            // Each frame moves a copy, because both threads read layers at the same time and it
            // must not change.
            std::vector<TitleLayer> at_f = layers;
            for (TitleLayer& l : at_f) l.x = 0.3f + 0.1f * float(f);
            Canvas c = blank(360, 640);
            draw_text_element(renderer, c, c.size(), 360, 640, at_f);
            out.push_back(std::move(c));
        }
        return out;
    };
    const auto want = frames(*load_builtin_fonts());
    const auto shared = load_builtin_fonts();
    std::vector<Canvas> a, b;
    std::thread t1([&] { a = frames(*shared); });
    std::thread t2([&] { b = frames(*shared); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, want);
    EXPECT_EQ(b, want);
}

}  // namespace
}  // namespace tavelin::app
