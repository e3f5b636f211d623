// Diagrams as layouts, as layers at a time and as separate pieces.
#include <gtest/gtest.h>

#include <cmath>

#include "graphic/diagram_explode.h"
#include "graphic/diagram_layers.h"
#include "graphic/diagram_layout.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/records/diagram.h"
#include "text/text_renderer.h"

namespace tavelin::app {
namespace {

using core::Aspect;
using core::DiagramKind;

const Aspect tall = Aspect::preset(Aspect::Kind::Portrait);
const Aspect wide = Aspect::preset(Aspect::Kind::Landscape);

TEST(DiagramLayout, ConnectorEndsSitJustOutsideTheBoxes) {
    struct Case {
        DiagramKind kind;
        bool tall;
        float W, H;
        std::size_t arrow;
        float sx, sy, ex, ey;
    };
    const Case cases[] = {
        {DiagramKind::Flow, true, 1080, 1920, 0, 0.5f, 0.2722f, 0.5f, 0.4238f},
        {DiagramKind::Flow, true, 1080, 1920, 1, 0.5f, 0.5717f, 0.5f, 0.7038f},
        {DiagramKind::Flow, false, 1920, 1080, 0, 0.2415f, 0.5f, 0.395f, 0.5f},
        {DiagramKind::Timeline, true, 1080, 1920, 0, 0.3f, 0.1268f, 0.3f, 0.8687f},
        {DiagramKind::Timeline, false, 1920, 1080, 0, 0.0921f, 0.5f, 0.8999f, 0.5f},
        {DiagramKind::Cycle, true, 1080, 1920, 0, 0.5497f, 0.2736f, 0.7066f, 0.4425f},
    };
    for (const Case& c : cases) {
        const DiagramLayout l = layout_diagram(c.kind, c.tall);
        const auto e = diagram_connector_ends(l.boxes, l.arrows[c.arrow], c.tall, c.W, c.H);
        ASSERT_TRUE(e) << int(c.kind);
        // The expected values are written with four decimals, so the tolerance only has to cover
        // their rounding.
        EXPECT_NEAR(e->sx, c.sx, 6e-5) << int(c.kind) << " " << c.arrow;
        EXPECT_NEAR(e->sy, c.sy, 6e-5) << int(c.kind) << " " << c.arrow;
        EXPECT_NEAR(e->ex, c.ex, 6e-5) << int(c.kind) << " " << c.arrow;
        EXPECT_NEAR(e->ey, c.ey, 6e-5) << int(c.kind) << " " << c.arrow;
    }
    const DiagramLayout compare = layout_diagram(DiagramKind::Compare, true);
    EXPECT_TRUE(compare.arrows.empty());
    // Order lists the boxes as they appear, by index. The circle is stored last, as box 2, but is
    // shown second.
    ASSERT_EQ(compare.order.size(), 3u);
    EXPECT_EQ(compare.order[1].index, 2u) << "the vs circle comes in between";
}

TEST(DiagramLayout, ASquareFrameUsesTheTallLayoutWithFlatterEllipses) {
    const DiagramLayout l = layout_diagram(DiagramKind::Flow, true);
    // Both calls use the same tall layout and differ only in the frame's height in pixels. The
    // square start works out as 0.22 + 0.0455 + 0.012 = 0.2775, against 0.2722 in portrait.
    const auto square = diagram_connector_ends(l.boxes, l.arrows[0], true, 1080, 1080);
    const auto portrait = diagram_connector_ends(l.boxes, l.arrows[0], true, 1080, 1920);
    ASSERT_TRUE(square && portrait);
    // k stays 0.5625: the box's half height is 0.5625 × 0.55 × 0.147 of the width.
    EXPECT_NEAR(square->sy, 0.22f + 0.5625f * 0.55f * 0.147f + 0.012f, 1e-5);
    EXPECT_NEAR(portrait->sy, 0.2722f, 1e-4);
}

// The text is placed under the "diagram" key and must be valid JSON, because value() is taken
// unchecked. Cases with unusable content therefore still have to parse.
core::TextClip diagram_clip(const char* diagram_json, double duration = 8) {
    core::TextClip c;
    c.id = "d";
    c.duration = duration;
    c.style = core::json::parse(std::string(R"({"diagram":)") + diagram_json + "}").value();
    return c;
}

TEST(DiagramLayers, FlowAtTheEndShowsEveryPartWithItsStyle) {
    const auto layers = diagram_layers_at(
        diagram_clip(R"({"kind":"flow","texts":["Intro","First idea","Second idea"],)"
                     R"("labels":["","Transition"]})"),
        tall, 7.5);
    // Layers come as lines, then labels, then boxes: two arrows, one label and three boxes. The
    // empty first label makes no layer. At 7.5 of 8 s all parts are in and the closing fade has
    // not begun.
    ASSERT_EQ(layers.size(), 6u);
    for (int i : {0, 1}) {
        ASSERT_TRUE(layers[i].style.line) << i;
        EXPECT_EQ(layers[i].style.color, "#FFFFFF");
        EXPECT_TRUE(layers[i].style.line->dashed && layers[i].style.line->head);
    }
    EXPECT_EQ(layers[2].text, "Transition");
    // The label sits beside the middle of the second arrow: y is halfway between 0.5717 and
    // 0.7038, and x is 0.08 to the right of the arrow.
    EXPECT_NEAR(layers[2].x, 0.58f, 1e-4);
    EXPECT_NEAR(layers[2].y, 0.6378f, 1e-4);
    EXPECT_FLOAT_EQ(layers[2].style.size, 0.02f);
    EXPECT_TRUE(layers[2].style.outline);
    EXPECT_EQ(layers[3].text, "Intro");
    EXPECT_EQ(layers[3].style.color, "#2B2410");
    EXPECT_EQ(layers[3].style.background, "#F2C933");
    EXPECT_FLOAT_EQ(layers[3].style.size, 0.036f);
    EXPECT_FLOAT_EQ(layers[3].style.box_min, 0.294f);
    EXPECT_FALSE(layers[3].style.outline);
    EXPECT_EQ(layers[4].style.background, "#E8852B");
    EXPECT_EQ(layers[5].style.background, "#5E8B2E");
    EXPECT_EQ(layers[5].style.color, "#FFFFFF");
    for (const TitleLayer& l : layers) EXPECT_EQ(l.clip_id, "d");
}

TEST(DiagramLayers, PaperDarkensTheInkAndComesFirst) {
    const auto layers = diagram_layers_at(
        diagram_clip(R"({"kind":"flow","labels":["","Transition"],"paper":true})"), tall, 7.5);
    // The paper is a layer of its own at index 0, so every other index moves up by one compared
    // with the test above. On paper the lines and labels are dark, and the label needs no outline.
    ASSERT_EQ(layers.size(), 7u);
    EXPECT_TRUE(layers[0].style.paper);
    EXPECT_EQ(layers[1].style.color, "#2B2B2B");
    EXPECT_EQ(layers[3].text, "Transition");
    EXPECT_EQ(layers[3].style.color, "#2B2B2B");
    EXPECT_FALSE(layers[3].style.outline);
}

TEST(DiagramLayers, PartsComeInOneAfterAnotherAndFadeOutTogether) {
    const core::TextClip clip = diagram_clip(R"({"kind":"flow","paper":true})");
    const auto early = diagram_layers_at(clip, tall, 0.1);
    // A part whose time has not come has no layer at all, so at 0.1 s there is only the paper. Its
    // 0.4 is 0.1 of a 0.25 s fade.
    ASSERT_EQ(early.size(), 1u);
    EXPECT_NEAR(early[0].opacity, 0.4f, 1e-6);
    const auto first_box = diagram_layers_at(clip, tall, 0.5);
    ASSERT_EQ(first_box.size(), 2u);
    // The first box comes in at 0.3 s, so this is 0.2 s into its entrance. 0.8163 equals 1 - (1 -
    // 0.2/0.35) squared, an entrance that slows towards its end.
    EXPECT_NEAR(first_box[1].opacity, 0.8163f, 1e-4);
    EXPECT_NEAR(first_box[1].scale, 1.0045f, 1e-4);
    const auto arrow = diagram_layers_at(clip, tall, 0.8);
    ASSERT_EQ(arrow.size(), 3u);
    // The arrow starts at 0.75 s; 0.05 s later it has drawn 0.05/0.45 of its length. It sits
    // before the box because lines come first whatever their time.
    EXPECT_NEAR(arrow[1].accent_reveal, 0.1111f, 1e-4);
    EXPECT_EQ(arrow[1].opacity, 1.0f) << "arrows draw on, they do not fade in";
    // All parts share one fade over the last 0.3 s: with 0.1 s to go each is at a third.
    for (const TitleLayer& l : diagram_layers_at(clip, tall, 7.9))
        EXPECT_NEAR(l.opacity, 0.3333f, 1e-4);
}

TEST(DiagramLayers, AWideFlowPutsTheLabelAboveItsLevelArrow) {
    const auto layers =
        diagram_layers_at(diagram_clip(R"({"kind":"flow","labels":["","Transition"]})"), wide, 7.5);
    // Found by its text and not by index, and checked against end before it is used.
    const auto label = std::find_if(layers.begin(), layers.end(),
                                    [](const TitleLayer& l) { return l.text == "Transition"; });
    ASSERT_NE(label, layers.end());
    EXPECT_NEAR(label->x, 0.661f, 1e-3);
    EXPECT_NEAR(label->y, 0.455f, 1e-3);
    EXPECT_FLOAT_EQ(label->style.size, 0.034f);
}

// Each step has two boxes, a number and its words. Boxes without words are kept, so the layout
// holds its shape while texts are still missing.
TEST(DiagramLayers, MissingWordsShowEmptyBoxesAndNumbersStay) {
    const auto steps = diagram_layers_at(diagram_clip(R"({"kind":"steps"})"), tall, 7.5);
    std::vector<std::string> texts;
    for (const TitleLayer& l : steps)
        if (l.style.background) texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "", "2", "", "3", "", "4", ""}));
    // Without a kind the diagram is a flow, with two lines and three boxes. One text fills the
    // first box and the others stay empty.
    const auto flow = diagram_layers_at(diagram_clip(R"({"texts":["A"]})"), tall, 7.5);
    ASSERT_EQ(flow.size(), 5u);
    EXPECT_EQ(flow[2].text, "A");
    EXPECT_EQ(flow[3].text, "");
    EXPECT_EQ(flow[4].text, "");
    EXPECT_EQ(flow[4].style.background, "#5E8B2E");
    const auto calm = diagram_layers_at(diagram_clip(R"({"palette":7})"), tall, 7.5);
    EXPECT_EQ(calm.back().style.background, "#C9A66B");
}

TEST(DiagramLayers, UnreadableOrHugeValuesCostNothingExtra) {
    // Names of kinds are case sensitive, a negative palette is refused, and the diagram must be an
    // object. Each of these gives no layers instead of an error, so a damaged clip draws nothing.
    for (const char* bad : {R"({"kind":"Flow"})", R"({"palette":-1})", R"("fade")"})
        EXPECT_TRUE(diagram_layers_at(diagram_clip(bad), tall, 7.5).empty()) << bad;
    core::TextClip plain;
    plain.style = core::json::parse(R"({"font":"inter"})").value();
    EXPECT_TRUE(diagram_layers_at(plain, tall, 7.5).empty());

    // The number of boxes comes from the layout and not from the texts, so ten thousand words must
    // not add layers. The labels hold a tab and a wide space and count as blank.
    std::string many = R"({"texts":[)";
    for (int i = 0; i < 10000; ++i) many += std::string(i ? "," : "") + "\"w\"";
    many += R"(],"labels":["\t　","\t　"]})";
    const auto layers = diagram_layers_at(diagram_clip(many.c_str()), tall, 7.5);
    // Three boxes and two lines: blank labels make no layer, the extra words none either.
    EXPECT_EQ(layers.size(), 5u);
}

TEST(DiagramExplode, PiecesCarryTheLayoutsTimesPlacesAndLooks) {
    const TextRenderer& r = measuring_renderer();
    const auto flow = explode_diagram_clips(DiagramKind::Flow, tall, r);
    // Paper, two lines, one label and three boxes: the same order as the layers, but each piece is
    // now a text clip of its own with a delay.
    ASSERT_EQ(flow.size(), 7u);
    EXPECT_TRUE(flow[0].style.paper);
    EXPECT_EQ(flow[0].delay, 0.0);
    struct Want {
        double delay;
        float x, y;
        const char* text;
    };
    // Delays advance by 0.45 s from part to part, box then arrow, and a label shares the delay of
    // its arrow. A line's place is its start point, the same as the connector's; a box's place is
    // its centre.
    const Want want[] = {{0.75, 0.5f, 0.2722f, ""},
                         {1.65, 0.5f, 0.5717f, ""},
                         {1.65, 0.58f, 0.6378f, "Transition"},
                         {0.3, 0.5f, 0.22f, "Intro"},
                         {1.2, 0.5f, 0.5f, "First idea"},
                         {2.1, 0.5f, 0.78f, "Second idea"}};
    for (std::size_t i = 0; i < 6; ++i) {
        // The offset of one skips the paper.
        EXPECT_NEAR(flow[i + 1].delay, want[i].delay, 1e-9) << i;
        EXPECT_NEAR(flow[i + 1].x, want[i].x, 1e-4) << i;
        EXPECT_NEAR(flow[i + 1].y, want[i].y, 1e-4) << i;
        EXPECT_EQ(flow[i + 1].text, want[i].text) << i;
    }
    const core::Graphic& line = *flow[1].style.graphic;
    EXPECT_EQ(line.kind, core::GKind::Line);
    EXPECT_TRUE(line.dashed && line.head_end);
    EXPECT_EQ(line.stroke, "#2B2B2B");
    EXPECT_FALSE(line.fill);
    EXPECT_EQ(flow[1].style.anim_in, core::Anim::Draw);
    const core::Graphic& box = *flow[4].style.graphic;
    EXPECT_EQ(box.fill, "#F2C933");
    EXPECT_FLOAT_EQ(box.round, 0.36f);
    // The renderer measures the words, and the minimum width still applies; the factor leaves one
    // percent of slack.
    EXPECT_GT(box.w, 0.294f * 0.99f) << "measured, at least its minimum width";
    EXPECT_EQ(flow[4].style.anim_in, core::Anim::Pop);
    // The fill now belongs to the shape, so the text must not keep a background or a minimum box
    // of its own, or the box would be described twice.
    EXPECT_FALSE(flow[4].style.background);
    EXPECT_EQ(flow[4].style.box_min, 0.0f);
}

TEST(DiagramExplode, EachKindBreaksIntoItsOwnPieces) {
    const TextRenderer& r = measuring_renderer();
    const auto steps = explode_diagram_clips(DiagramKind::Steps, tall, r);
    // Paper, three lines and eight boxes, two for each of the four steps.
    ASSERT_EQ(steps.size(), 12u);
    for (std::size_t i : {1u, 2u, 3u}) {
        EXPECT_EQ(steps[i].style.graphic->kind, core::GKind::Line);
        EXPECT_FALSE(steps[i].style.graphic->head_end);
    }
    EXPECT_NEAR(steps[1].delay, 1.2, 1e-9);
    EXPECT_NEAR(steps[2].delay, 2.55, 1e-9);
    EXPECT_NEAR(steps[3].delay, 3.9, 1e-9);
    const double box_delays[] = {0.3, 0.75, 1.65, 2.1, 3.0, 3.45, 4.35, 4.8};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& piece = steps[4 + i];
        EXPECT_NEAR(piece.delay, box_delays[i], 1e-9) << i;
        // Even pieces are the numbered circles and odd ones the word bars. Piece 4, for example,
        // carries the number 4 / 2 + 1 = 3.
        if (i % 2 == 0) {
            EXPECT_EQ(piece.style.graphic->kind, core::GKind::Ellipse);
            EXPECT_EQ(piece.style.graphic->fill, "#E8852B");
            EXPECT_EQ(piece.style.color, "#FFFFFF");
            EXPECT_EQ(piece.text, std::to_string(i / 2 + 1));
        } else {
            EXPECT_EQ(piece.style.graphic->fill, "#4FA9D8");
            EXPECT_FLOAT_EQ(piece.style.graphic->round, 1.0f);
        }
    }
    const auto timeline = explode_diagram_clips(DiagramKind::Timeline, tall, r);
    // Paper, a single line and eight boxes. The line comes first at 0.3 s, and the last box
    // follows at 0.75 + 7 x 0.45 = 3.9 s.
    ASSERT_EQ(timeline.size(), 10u);
    EXPECT_EQ(timeline[1].style.graphic->kind, core::GKind::Line);
    EXPECT_NEAR(timeline[1].delay, 0.3, 1e-9);
    EXPECT_NEAR(timeline[2].delay, 0.75, 1e-9);
    EXPECT_NEAR(timeline[9].delay, 3.9, 1e-9);
    EXPECT_EQ(timeline[4].text, "2022");
    EXPECT_EQ(timeline[4].style.graphic->fill, "#9FCFE6");
    EXPECT_EQ(timeline[4].style.color, "#2B2410");

    const auto compare = explode_diagram_clips(DiagramKind::Compare, tall, r);
    ASSERT_EQ(compare.size(), 4u) << "paper and three boxes, no lines";
    // Pieces keep the order of the boxes while the delays follow the order of appearance, so the
    // circle is last in the list but comes in before "After".
    EXPECT_EQ(compare[3].text, "vs");
    EXPECT_NEAR(compare[3].delay, 0.75, 1e-9);
    EXPECT_EQ(compare[2].text, "After");
    EXPECT_NEAR(compare[2].delay, 1.2, 1e-9);

    const auto cycle = explode_diagram_clips(DiagramKind::Cycle, tall, r);
    // Paper, then four lines, then four boxes, as a cycle also needs a line from the last box back
    // to the first.
    ASSERT_EQ(cycle.size(), 9u);
    EXPECT_TRUE(cycle[0].style.paper);
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(cycle[i].style.graphic->kind, core::GKind::Line);
    for (std::size_t i = 5; i <= 8; ++i) EXPECT_EQ(cycle[i].style.graphic->kind, core::GKind::Rect);
}

TEST(DiagramLayers, ATextOfOnlyWhiteSpaceIsBlank) {
    EXPECT_FALSE(has_nonblank_text({"  ", "\t"}, {"", ""}));
    // The no-break space and the wide space are beyond ASCII, so a test for plain spaces alone
    // would take them for words. The last case shows that labels count as well as texts.
    EXPECT_FALSE(has_nonblank_text({"\u00A0\u3000"}, {}));
    EXPECT_TRUE(has_nonblank_text({"  "}, {" x "}));
}

TEST(DiagramExplode, ExplodedPartsEndEightSecondsAfterTheStart) {
    core::Project p = core::new_project("Parts");
    const double fps = p.settings.effective_fps();
    // The start is moved to a whole frame, so the expected starts are measured from a time that
    // lies on the project's frame grid.
    const double t0 = std::round(3.0 * fps) / fps;
    int n = 0;
    // The inserter puts the clip in the project itself and returns its id. The counter is captured
    // by reference, so every part gets a different id.
    PartInserter insert = [&](core::Project& pr, double start, double length) {
        core::TextClip c;
        c.id = "part" + std::to_string(n++);
        c.track_id = pr.tracks.front().id;
        c.start = start;
        c.duration = length;
        pr.clips.emplace(c.id, core::Clip(c));
        return c.id;
    };
    std::vector<std::string> out;
    // Each part lasts until 8 s after the start: a delay of 7.5 leaves 0.5 s. Delays of 8 and 9
    // would leave zero or less, so those parts get the minimum of 0.1 s.
    time_exploded_parts({0.0, 7.5, 8.0, 9.0}, t0, p, insert, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(p.clips.at(out[0]).duration(), 8.0, 1e-9);
    EXPECT_NEAR(p.clips.at(out[1]).start(), t0 + 7.5, 1e-9);
    EXPECT_NEAR(p.clips.at(out[1]).duration(), 0.5, 1e-9);
    EXPECT_NEAR(p.clips.at(out[2]).duration(), 0.1, 1e-9);
    EXPECT_NEAR(p.clips.at(out[3]).duration(), 0.1, 1e-9);
    // An id the inserter did not place is still handed back.
    PartInserter lost = [](core::Project&, double, double) { return std::string("gone"); };
    // The ids are added to the end of out, which still holds the four from before. An id with no
    // clip behind it must be tolerated when the timing is set.
    time_exploded_parts({1.0}, t0, p, lost, out);
    EXPECT_EQ(out.back(), "gone");
}

}  // namespace
}  // namespace tavelin::app
