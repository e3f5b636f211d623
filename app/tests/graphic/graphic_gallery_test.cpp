// The ready-made graphics: samples for each frame shape, timeline names and the search.
#include "graphic/graphic_gallery.h"

#include <gtest/gtest.h>

#include "brevel/timeline_view.h"

#include "tavelin/core/json/record.h"

namespace tavelin::app {
namespace {

using core::Aspect;

// Builds ready-made graphics by name and checks the values they come with, without a view. The
// sample helper serves the tests of colour, size and position, while text_clip makes stored text
// clips for the label tests. The two frames are one size turned round, 1080 × 1920 and 1920 ×
// 1080, so fractions can be checked against pixels. The gallery test ties the list to the samples:
// each listed name must build one.
const Aspect tall = Aspect::preset(Aspect::Kind::Portrait);
const Aspect wide = Aspect::preset(Aspect::Kind::Landscape);

// An unknown name fails the test here and yields an empty sample, so callers that dereference
// style.graphic must pass a known name.
core::GraphicSample sample(std::string_view name, const Aspect& a = tall,
                           core::GraphicCounts n = {}) {
    auto s = infographic_sample_clips(name, a, n);
    EXPECT_TRUE(s) << name;
    return s.value_or(core::GraphicSample{});
}

TEST(GraphicSamples, ColoursFollowTheShapesAlreadyThere) {
    // The same count of seven gives box and star different colours, so the colour depends on the
    // name as well as on the count.
    EXPECT_EQ(sample("box", tall, {7, 0, 0}).style.graphic->fill, "#2ecc8f");
    EXPECT_EQ(sample("star", tall, {7, 0, 0}).style.graphic->fill, "#3b9cff");
    // The second count numbers the badges: two already there make this one "3", and none make it
    // "1".
    EXPECT_EQ(sample("badge", tall, {0, 2, 0}).text, "3");
    EXPECT_EQ(sample("badge").text, "1");
}

TEST(GraphicSamples, SizesAreTheSamePixelsOnEveryFrameShape) {
    const core::Graphic w = *sample("box", wide).style.graphic;
    // The box is 0.42 of 1080 wide, 453.6 pixels, and 453.6 / 1920 is 0.23625. Its height is 0.25
    // of 1080, 270 pixels, which is 0.140625 of the tall frame.
    EXPECT_FLOAT_EQ(w.w, 0.23625f);
    EXPECT_FLOAT_EQ(w.h, 0.25f);
    const core::Graphic t = *sample("box", tall).style.graphic;
    EXPECT_FLOAT_EQ(t.w, 0.42f);
    EXPECT_FLOAT_EQ(t.h, 0.140625f);
}

TEST(GraphicSamples, WordsContrastWithTheFillAndLinesTakeTheirStroke) {
    struct Case {
        const char* name;
        const char* colour;
    };
    const Case cases[] = {{"hbox", "#15171b"},  {"box", "#ffffff"},       {"hcircle", "#ffd23f"},
                          {"line", "#ffffff"},  {"underline", "#ffd23f"}, {"percent", "#ffd23f"},
                          {"growth", "#ff4d5e"}};
    for (const Case& c : cases) EXPECT_EQ(sample(c.name).style.color, c.colour) << c.name;
    const core::GraphicSample hbox = sample("hbox");
    EXPECT_EQ(hbox.opacity, 0.4);
    EXPECT_EQ(hbox.style.anim_in, core::Anim::SlideLeft);
    const core::GraphicSample number = sample("number");
    EXPECT_TRUE(number.style.graphic->count);
    EXPECT_EQ(number.text, "1,250");
    EXPECT_TRUE(number.style.outline);
}

TEST(GraphicSamples, NudgeMovesRightAndDownAndLinesAreCentred) {
    const core::GraphicSample box = sample("box", tall, {0, 0, 2});
    // Each nudge is 0.03 of the tall frame's width in both directions. Two of them give x = 0.5 +
    // 0.06, and y = 0.5 + 0.06 * 1080 / 1920 = 0.53375.
    EXPECT_FLOAT_EQ(box.x, 0.56f);
    EXPECT_FLOAT_EQ(box.y, 0.53375f);
    EXPECT_FLOAT_EQ(sample("line", tall, {0, 0, 2}).x, 0.365f);
    EXPECT_NEAR(sample("underline").y, 0.5 + 0.03 * 1080 / 1920, 1e-6);
    const core::Graphic arrow = *sample("double").style.graphic;
    EXPECT_TRUE(arrow.head_start && arrow.head_end);
    EXPECT_FLOAT_EQ(sample("curve").style.graphic->bend, -0.4f);
}

TEST(GraphicSamples, OnlyTheExactNamesGiveASample) {
    for (const char* name : {"Box", "BOX", "boxes", "", "template"})
        EXPECT_FALSE(infographic_sample_clips(name, tall, {})) << name;
}

// The style is stored as JSON, the form graphic_label and clip_label read it in.
core::Clip text_clip(std::string text, const core::TextStyle& style) {
    core::TextClip t;
    t.id = "t";
    t.text = std::move(text);
    t.style = core::json::to_value(style);
    return core::Clip(t);
}

TEST(GraphicLabels, NameThenTheWords) {
    core::TextStyle pill = core::default_text_style();
    pill.graphic = core::Graphic{};
    // Nearly full rounding is enough for the name "Pill"; it need not reach 1.
    pill.graphic->round = 0.99f;
    core::TextStyle arrow = core::default_text_style();
    arrow.graphic = core::Graphic{};
    arrow.graphic->kind = core::GKind::Line;
    arrow.graphic->head_start = true;
    core::TextStyle line = arrow;
    line.graphic->head_start = false;
    core::TextStyle paper = pill;
    paper.paper = true;
    core::TextStyle number = pill;
    // Still as round as the pill, so this case shows that counting decides the name before the
    // corners do.
    number.graphic->count = true;
    struct Case {
        core::Clip clip;
        std::optional<std::string> label;
    };
    // Words are trimmed before they join the name, and blank words leave the name alone without a
    // dash.
    const Case cases[] = {
        {text_clip(" Sale ", pill), "Pill - Sale"},
        {text_clip("", arrow), "Arrow"},
        {text_clip("\t ", line), "Line"},
        {text_clip("x", paper), "Paper"},
        {text_clip("85%", number), "Number - 85%"},
        {text_clip("Hi", core::default_text_style()), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(graphic_label(c.clip), c.label);
    EXPECT_FALSE(graphic_label(core::Clip(core::MediaClip{})));
    // The timeline names graphics so, and a plain text by its words or "Text".
    const core::Project p;
    EXPECT_EQ(clip_label(p, text_clip("", line)), "Line");
    EXPECT_EQ(clip_label(p, text_clip("", core::default_text_style())), "Text");
    EXPECT_EQ(clip_label(p, text_clip("Hi", core::default_text_style())), "Hi");
}

TEST(GraphicSearch, EveryWordSomewhereInAnyCase) {
    struct Case {
        const char* query;
        bool match;
    };
    // Query words may stand in any order and match part of a word, as "RECT" does in "rectangle".
    // "shapes" is found through the group, and a query with no words matches everything.
    const Case cases[] = {{"RECT   box", true}, {"shapes rectangle", true},
                          {"box red", false},   {"", true},
                          {" \t", true},        {"SQUARE", true}};
    for (const Case& c : cases)
        EXPECT_EQ(graphic_sample_matches("Box", GraphicGroup::Shapes, "rectangle square", c.query),
                  c.match)
            << c.query;
}

TEST(GraphicGallery, TwentyEntriesInTheirOrderAndGroups) {
    const auto& g = graphic_gallery();
    // Stops the test on a wrong size, since the loop below indexes twenty entries.
    ASSERT_EQ(g.size(), 20u);
    const char* names[] = {"box",       "rbox",   "circle", "pill",    "triangle",
                           "diamond",   "star",   "badge",  "line",    "arrow",
                           "double",    "curve",  "dashed", "hcircle", "hbox",
                           "underline", "number", "money",  "percent", "growth"};
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(g[i].name, names[i]);
        EXPECT_FALSE(g[i].soon);
        EXPECT_TRUE(infographic_sample_clips(g[i].name, tall, {})) << g[i].name;
        // Group bounds by index: 0 to 7 shapes, 8 to 12 lines, 13 to 15 callouts, 16 to 19
        // numbers. An entry inserted in the middle moves the bounds after it.
        const GraphicGroup want = i < 8    ? GraphicGroup::Shapes
                                  : i < 13 ? GraphicGroup::Lines
                                  : i < 16 ? GraphicGroup::Callouts
                                           : GraphicGroup::Numbers;
        EXPECT_EQ(g[i].group, want) << g[i].name;
    }
}

TEST(GraphicGallery, SampleGraphicsTakeTheirShape) {
    core::Graphic g;
    const float V = 1080, Q = 1080, S = 1920;
    set_sample_graphic(g, core::GKind::Star, 0.5f, 0.25f, V, Q, S, "#123456");
    EXPECT_EQ(g.kind, core::GKind::Star);
    EXPECT_FLOAT_EQ(g.w, 0.5f);
    // The height is rescaled for the taller frame, 270 / 1920 = 0.140625, while the width stays as
    // passed.
    EXPECT_FLOAT_EQ(g.h, 1080 * 0.25f / 1920);
    EXPECT_EQ(g.fill, "#123456");
}

}  // namespace
}  // namespace tavelin::app
