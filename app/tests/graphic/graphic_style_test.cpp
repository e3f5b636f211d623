// The graphics panel and its commands on a real view: what the panel shows for each selection,
// how each style command changes the selected graphics, and what each panel id runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "../tools/tools_fixture.h"
#include "graphic/graphic_rows.h"
#include "graphic/graphic_style.h"
#include "graphic/graphics_panel.h"
#include "shell/theme.h"
#include "text/builtin_fonts.h"
#include "text/text_edit.h"
#include "text/text_tool.h"

namespace tavelin::app {
namespace {

using core::GKind;
using core::Graphic;
using core::TextStyle;

// Runs the graphics panel and its commands against a project held by a view fixture. Tests store a
// graphic in a text clip's style, select it, then either build the panel and read its ids, texts
// and marks, or run a command and read the style back from the project. The commands and the panel
// both work on the view's current selection, so selecting comes first. The undo stack's size tells
// whether an edit was recorded, and refused or empty edits must leave it as it was.
const ui::Box* find_box(const ui::Element* e, std::string_view id) {
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return nullptr;
    if (box->element_id() && box->element_id()->text() == id) return box;
    for (const auto& kid : box->kids())
        if (const ui::Box* found = find_box(kid.get(), id)) return found;
    return nullptr;
}

// Walks the tree depth first, so ids come out in drawing order. The bar after each text marks
// where it ends, which is what says() looks for. A text element is read before the box check,
// because that check returns early for anything that has no children.
void collect(const ui::Element* e, std::vector<std::string>& ids, std::string& texts) {
    if (const auto* t = dynamic_cast<const ui::TextElement*>(e)) texts += t->content() + "|";
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return;
    if (box->element_id()) ids.push_back(box->element_id()->text());
    for (const auto& kid : box->kids()) collect(kid.get(), ids, texts);
}

// Leaves the other fields at their defaults, so a test sets just the values it is about.
Graphic shape(GKind kind) {
    Graphic g;
    g.kind = kind;
    return g;
}

// Each test starts with a media clip "v" and a plain text "t", neither of them a graphic, and adds
// its own graphics on top. The member f must stay declared before b, because members are
// initialised in declaration order and b refers into f.
struct GraphicStyle : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::tool_project();
        test::add_media(b.project, "v", test::kMain, "vid", 0, 30);
        test::add_text(b.project, "t", 10, 3);
    }
    // A graphic clip whose stored style is written as the style writes it.
    void add(const std::string& id, Graphic g, std::string colour = "#ffffff") {
        // Writing the whole style through to_value matters to the step counts: a command that
        // changes nothing then finds the stored style equal to what it would write, and records no
        // step.
        test::add_text(b.project, id, 0, 3);
        TextStyle s = core::default_text_style();
        s.graphic = g;
        s.color = std::move(colour);
        b.project.clips.at(id).as<core::TextClip>()->style = core::json::to_value(s);
    }
    // Reads the graphic from the stored project and returns a copy, so call it again after each
    // command. The clip must exist and carry a graphic, because the optional is dereferenced
    // unchecked.
    Graphic graphic(const std::string& id) {
        return *core::clip_text_style(b.project.clips.at(id).as<core::TextClip>()->style,
                                      core::default_text_style())
                    .graphic;
    }
    // The whole style, for values that sit beside the graphic, such as the colour of the words.
    TextStyle style(const std::string& id) {
        return core::clip_text_style(b.project.clips.at(id).as<core::TextClip>()->style,
                                     core::default_text_style());
    }
    // Compared before and after a command to tell one undo step from none.
    std::size_t steps() const { return b.undo_stack.size(); }

    struct Shown {
        bool panel = false;
        std::vector<std::string> ids;
        std::string texts;
        bool has(std::string_view id) const { return std::ranges::find(ids, id) != ids.end(); }
        // The added bar pins the end of the text, so "Box" is not found in "Boxes". The start is
        // open: a longer text that ends in the same word matches too.
        bool says(std::string_view t) const {
            return texts.find(std::string(t) + "|") != std::string::npos;
        }
    };
    // The panel as the next render builds it, with whether each id is drawn as selected.
    Shown panel(std::vector<std::string>* selected = nullptr) {
        // With nothing to show, panel stays false and both lists stay empty, so a has() that fails
        // may mean a missing panel rather than a missing row.
        Shown out;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            // Text editing is prepared before the panel is built, with no window at hand. The text
            // tool test below keeps the same order.
            begin_text_edit(v, nullptr, cx);
            if (auto p = render_graphics_panel(v, cx)) {
                out.panel = true;
                collect(&*p, out.ids, out.texts);
                // Marks are read while the panel is still alive, because find_box returns a
                // pointer into it. They are added to the caller's list, so a test that builds
                // twice clears it in between.
                if (selected)
                    for (const std::string& id : out.ids)
                        if (const ui::Box* box = find_box(&*p, id); box && is_marked(*box))
                            selected->push_back(id);
            }
            return 0;
        });
        return out;
    }
    // Selected chips have the accent border, selected swatches the light accent ring.
    static bool is_marked(const ui::Box& box) {
        const ui::Color border = box.style.border_color;
        return border == rgb(palette::accent) || border == rgb(palette::accent_light);
    }
    // Sends the id straight to the handler without looking for it in the panel, and fails if the
    // handler does not know it.
    void click(std::string_view id) {
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            EXPECT_TRUE(run_graphics_click(v, id, cx)) << id;
            return 0;
        });
    }
};

TEST_F(GraphicStyle, WhatThePanelShowsForEachSelection) {
    Graphic box = shape(GKind::Rect);
    // Rounded enough for the "gfx-round" chip to be the marked one.
    box.round = 0.35f;
    add("box", box);
    Graphic arrow = shape(GKind::Line);
    arrow.head_end = true;
    // A line shows its stroke as its colour, so the marked fill swatch is the one for this value.
    arrow.stroke = "#ff4d5e";
    add("arrow", arrow);
    Graphic number = shape(GKind::Ellipse);
    // Counting turns the ellipse into a "Number" in the panel. Its fill swatches then show the
    // colour of the digits, here ffd23f, and the rows for outline, thickness and corners are gone.
    number.count = true;
    add("number", number, "#ffd23f");
    add("star", shape(GKind::Star));

    struct Case {
        std::initializer_list<const char*> selection;
        const char* header;
        std::vector<const char*> shown, hidden, marked;
    };
    // Each case gives the selection, the header, ids that must be there, ids that must not, and
    // ids that must be marked. Further marks are allowed. With two graphics the align and sequence
    // chips appear and the words field goes.
    const Case cases[] = {
        {{"box"},
         "Box",
         {"graphic-tools", "text-words", "colour-ffffff", "gfx-fill-3b9cff", "gfx-fill-none",
          "gfx-outline-none", "gfx-thinner", "gfx-square", "gfx-round", "gfx-see-100", "anim-in",
          "anim-out", "gfx-forward", "gfx-back", "gfx-duplicate", "gfx-delete", "gfx-font"},
         {"gfx-ends-none", "gfx-dashed", "gfx-align-left", "gfx-sequence"},
         {"gfx-round", "colour-ffffff", "gfx-outline-none", "gfx-see-100"}},
        {{"arrow"},
         "Arrow",
         {"gfx-fill-ff4d5e", "gfx-thinner", "gfx-ends-none", "gfx-ends-end", "gfx-ends-both",
          "gfx-dashed"},
         {"gfx-fill-none", "colour-ffffff", "gfx-outline-ffffff", "gfx-outline-none", "gfx-square"},
         {"gfx-fill-ff4d5e", "gfx-ends-end"}},
        {{"number"},
         "Number",
         {"gfx-fill-ffd23f", "gfx-see-75", "gfx-delete"},
         {"gfx-fill-none", "colour-ffffff", "gfx-outline-none", "gfx-thinner", "gfx-square",
          "gfx-ends-none"},
         {"gfx-fill-ffd23f"}},
        {{"star", "box"},
         "Graphics",
         {"gfx-align-left", "gfx-align-centre", "gfx-align-right", "gfx-align-top",
          "gfx-align-middle", "gfx-align-bottom", "gfx-sequence", "gfx-square"},
         {"text-words", "gfx-ends-none"},
         {}},
    };
    for (const Case& c : cases) {
        test::select(b, c.selection);
        std::vector<std::string> marked;
        const Shown s = panel(&marked);
        ASSERT_TRUE(s.panel) << c.header;
        EXPECT_TRUE(s.says(c.header)) << c.header << ": " << s.texts;
        for (const char* id : c.shown) EXPECT_TRUE(s.has(id)) << c.header << " shows " << id;
        for (const char* id : c.hidden) EXPECT_FALSE(s.has(id)) << c.header << " hides " << id;
        for (const char* id : c.marked)
            EXPECT_NE(std::ranges::find(marked, id), marked.end()) << c.header << " marks " << id;
    }
    // The captions by what is selected.
    test::select(b, {"arrow"});
    // The swatch row is captioned by what it colours: "Colour" for a line, "Fill" for a shape.
    EXPECT_TRUE(panel().says("Colour"));
    EXPECT_FALSE(panel().says("Fill"));
    test::select(b, {"box"});
    EXPECT_TRUE(panel().says("Fill"));
    EXPECT_TRUE(panel().says("Corners"));
    EXPECT_FALSE(panel().says("Arrow ends"));
}

TEST_F(GraphicStyle, NoGraphicNoPanelAndTheTextToolGivesWay) {
    // A plain text is a text clip too, but without a graphic in its style it brings up no panel.
    test::select(b, {"t"});
    EXPECT_FALSE(panel().panel);
    b.clear_selection();
    EXPECT_FALSE(panel().panel);
    add("box", shape(GKind::Rect));
    test::select(b, {"box"});
    // Even in advanced mode the text tool hands over to the graphics panel when a graphic is
    // selected.
    b.advanced_mode = true;
    f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
        begin_text_edit(v, nullptr, cx);
        auto tool = render_text_tool(v, cx);
        EXPECT_TRUE(tool);
        // EXPECT_TRUE does not stop the test, so this return keeps the empty optional from being
        // dereferenced below.
        if (!tool) return 0;
        EXPECT_TRUE(find_box(&*tool, "graphic-tools"));
        EXPECT_FALSE(find_box(&*tool, "text-pos-top")) << "not the text rows";
        return 0;
    });
}

TEST_F(GraphicStyle, MarksCompareStoredValuesExactly) {
    Graphic g = shape(GKind::Rect);
    // Swatches are matched by the stored string, so the same white in upper case is not recognised
    // as ffffff.
    g.fill = "#FFFFFF";
    add("box", g);
    // Opacity is matched with some slack, unlike the colour: 0.749 still marks the 75 chip, while
    // 0.8 further down lies between two chips and marks none.
    b.project.clips.at("box").as<core::TextClip>()->transform.opacity = 0.749;
    test::select(b, {"box"});
    std::vector<std::string> marked;
    panel(&marked);
    EXPECT_EQ(std::ranges::count_if(
                  marked, [](const std::string& id) { return id.starts_with("gfx-fill-"); }),
              0)
        << "upper case marks no swatch";
    EXPECT_NE(std::ranges::find(marked, "gfx-see-75"), marked.end());
    // A click writes the lower-case form, which is then marked.
    click("gfx-fill-ffffff");
    EXPECT_EQ(graphic("box").fill, "#ffffff");
    marked.clear();
    panel(&marked);
    EXPECT_NE(std::ranges::find(marked, "gfx-fill-ffffff"), marked.end());

    b.project.clips.at("box").as<core::TextClip>()->transform.opacity = 0.8;
    marked.clear();
    panel(&marked);
    EXPECT_EQ(std::ranges::count_if(
                  marked, [](const std::string& id) { return id.starts_with("gfx-see-"); }),
              0);
}

TEST_F(GraphicStyle, FontLabelAndThicknessText) {
    TextStyle s = core::default_text_style();
    s.graphic = shape(GKind::Rect);
    // A font that is not in the table is labelled with the table's first entry, so the button
    // still has a name to show.
    s.font = "no-such-font";
    test::add_text(b.project, "box", 0, 3);
    // Stored by hand rather than through add(), which builds its style from the default and has no
    // way to set the font.
    b.project.clips.at("box").as<core::TextClip>()->style = core::json::to_value(s);
    test::select(b, {"box"});
    const std::string first(builtin_font_table().front().label);
    EXPECT_TRUE(panel().says("Font: " + first)) << panel().texts;

    struct Case {
        float thick;
        const char* text;
    };
    // Thickness is a fraction that is shown times 360 and rounded. 0.008 * 360 is 2.88 and shows
    // as 3, 3.49 goes down to 3, and the half in 2.5 goes up to 3, not to the even 2.
    for (const Case& c : {Case{2.5f / 360, "3"}, Case{3.49f / 360, "3"}, Case{0.008f, "3"},
                          Case{20.0f / 360, "20"}}) {
        EXPECT_EQ(thickness_text(c.thick), c.text) << c.thick;
    }
    // A NaN has no rounded value, so it gets a fixed text of its own.
    EXPECT_EQ(thickness_text(std::numeric_limits<float>::quiet_NaN()), "0");
}

TEST_F(GraphicStyle, NothingOrOnlyOtherClipsSelectedMakesNoStep) {
    add("line", shape(GKind::Line));
    const auto before = steps();
    // Two selections, one empty and one with clips that are not graphics. The first entry spells
    // out its type because the compiler can't deduce the element type from the second, which is a
    // bare braced list.
    for (std::initializer_list<const char*> sel :
         {std::initializer_list<const char*>{}, {"t", "v"}}) {
        test::select(b, sel);
        set_graphic_corners(b, true);
        set_graphic_outline(b, "#ffffff");
        set_graphic_dashes(b);
        set_graphic_thickness(b, 1);
        set_graphic_opacity(b, 0.5);
        set_arrow_ends(b, true, true);
        set_graphic_fill(b, "#ffffff");
        EXPECT_EQ(steps(), before);
    }
    // Corners on a line change nothing, and a style already in written form compares equal.
    test::select(b, {"line"});
    set_graphic_corners(b, true);
    EXPECT_EQ(steps(), before);
}

TEST_F(GraphicStyle, ThicknessStaysWithinItsBounds) {
    Graphic thick = shape(GKind::Rect);
    // 0.055 is 19.8 of 360, so one more would be 20.8 and has to stop at 20.
    thick.thick = 0.055f;
    // With an outline already there, the step up changes the thickness alone; on a filled box
    // without one it would add the outline too, as the thin box shows at the end.
    thick.stroke = "#15171b";
    add("thick", thick);
    Graphic thin = shape(GKind::Rect);
    // 0.003 is 1.08 of 360, so one less would be 0.08 and has to stop at 1.
    thin.thick = 0.003f;
    add("thin", thin);
    test::select(b, {"thick"});
    set_graphic_thickness(b, 1);
    EXPECT_NEAR(graphic("thick").thick, 20.0f / 360, 1e-7);
    // Taken at the upper bound, where a further step up must not add an undo entry that undoes
    // nothing.
    const auto at_most = steps();
    set_graphic_thickness(b, 1);
    EXPECT_NEAR(graphic("thick").thick, 20.0f / 360, 1e-7);
    EXPECT_EQ(steps(), at_most) << "no change, no step";
    test::select(b, {"thin"});
    set_graphic_thickness(b, -1);
    EXPECT_NEAR(graphic("thin").thick, 1.0f / 360, 1e-7);
    EXPECT_FALSE(graphic("thin").stroke) << "thinner never adds an outline";
    set_graphic_thickness(b, 1);
    EXPECT_EQ(graphic("thin").stroke, "#ffffff") << "thicker outlines a filled box";
}

TEST_F(GraphicStyle, OutlineAndFillKeepAShapeVisible) {
    Graphic hollow = shape(GKind::Rect);
    // The outline is all that can be seen of this shape, so removing it has to bring a fill back.
    hollow.fill.reset();
    hollow.stroke = "#ffffff";
    add("hollow", hollow);
    test::select(b, {"hollow"});
    set_graphic_outline(b, std::nullopt);
    EXPECT_FALSE(graphic("hollow").stroke);
    EXPECT_EQ(graphic("hollow").fill, "#3b9cff");

    Graphic circle = shape(GKind::Ellipse);
    circle.fill = "#3b9cff";
    // The words are white written in upper case. They still count as the ordinary white, so they
    // turn dark on the light fill, while the red words of the next clip are taken as a choice and
    // kept.
    add("circle", circle, "#FFFFFF");
    add("red", circle, "#ff3b30");
    test::select(b, {"circle"});
    set_graphic_fill(b, "#ffd23f");
    EXPECT_EQ(style("circle").color, "#15171b") << "words follow a light fill";
    test::select(b, {"red"});
    set_graphic_fill(b, "#ffd23f");
    EXPECT_EQ(style("red").color, "#ff3b30") << "a colour the user chose stays";

    // Has a fill and an outline, so clearing the fill leaves the outline to show the shape and its
    // colour stays. The plain circle has no outline, and clearing its fill gives it a white one.
    Graphic ringed = circle;
    ringed.stroke = "#7c5cff";
    add("ringed", ringed);
    add("plain", circle);
    test::select(b, {"ringed"});
    set_graphic_fill(b, std::nullopt);
    EXPECT_EQ(graphic("ringed").stroke, "#7c5cff");
    test::select(b, {"plain"});
    set_graphic_fill(b, std::nullopt);
    EXPECT_FALSE(graphic("plain").fill);
    EXPECT_EQ(graphic("plain").stroke, "#ffffff");
}

TEST_F(GraphicStyle, TheFirstGraphicDecidesTheDashes) {
    add("box", shape(GKind::Rect));
    add("line", shape(GKind::Line));
    test::select(b, {"box", "line"});
    // The new value is the opposite of the first graphic's. The box is first and takes no dashes,
    // so it reads as solid both times, and the second call sets the line to dashed again instead
    // of turning it back.
    set_graphic_dashes(b);
    EXPECT_TRUE(graphic("line").dashed);
    set_graphic_dashes(b);
    EXPECT_TRUE(graphic("line").dashed) << "the box is still solid";
    EXPECT_FALSE(graphic("box").dashed);
}

TEST_F(GraphicStyle, ACountingNumberTakesAFillAsItsDigitsColour) {
    Graphic number = shape(GKind::Ellipse);
    number.count = true;
    // A fill of its own, different from the colour applied below, shows that the command writes
    // the digits' colour and leaves the graphic's fill alone.
    number.fill = "#ffd23f";
    number.thick = 0.01f;
    add("number", number);
    test::select(b, {"number"});
    set_graphic_fill(b, "#ff4d5e");
    EXPECT_EQ(style("number").color, "#ff4d5e");
    EXPECT_EQ(graphic("number").fill, "#ffd23f");
    const auto before = steps();
    set_graphic_outline(b, "#ffffff");
    set_graphic_thickness(b, 1);
    // Compares the whole record, so neither the outline nor the thickness command may touch a
    // counting number, and neither may record a step.
    EXPECT_EQ(graphic("number"), number);
    EXPECT_EQ(steps(), before);
}

TEST_F(GraphicStyle, APrimaryAlsoInTheSetIsChangedOnce) {
    Graphic g = shape(GKind::Rect);
    g.thick = 2.0f / 360;
    add("box", g);
    test::select(b, {"box"});
    // Puts the primary clip in the set as well, so a plain walk over both would meet it twice.
    // Thickness is a relative change and would show that: 2 would become 4 instead of 3.
    b.selected_clips.insert("box");
    set_graphic_thickness(b, 1);
    EXPECT_NEAR(graphic("box").thick, 3.0f / 360, 1e-6);
}

TEST_F(GraphicStyle, HandlersRunTheirCommands) {
    Graphic box = shape(GKind::Rect);
    box.thick = 2.0f / 360;
    // The outline is there from the start, so the thickness clicks change just the thickness, and
    // the later click on "gfx-outline-none" has something to remove.
    box.stroke = "#ffffff";
    add("box", box);
    Graphic line = shape(GKind::Line);
    line.head_start = true;
    add("line", line);
    test::select(b, {"box"});
    for (int i = 0; i < 5; ++i) click("gfx-thicker");
    // Five clicks from 2 give 7. Thirty more would give 37 and stop at 20, and thirty down from
    // there stop at 1.
    EXPECT_NEAR(graphic("box").thick, 7.0f / 360, 1e-6);
    for (int i = 0; i < 30; ++i) click("gfx-thicker");
    EXPECT_NEAR(graphic("box").thick, 20.0f / 360, 1e-7);
    for (int i = 0; i < 30; ++i) click("gfx-thinner");
    EXPECT_NEAR(graphic("box").thick, 1.0f / 360, 1e-7);

    struct See {
        const char* id;
        double opacity;
    };
    // The number in the id is the percentage, stored as its exact fraction. The order goes up and
    // then down, so each click has a real change to make.
    for (See s : {See{"gfx-see-75", 0.75}, See{"gfx-see-100", 1.0}, See{"gfx-see-25", 0.25}}) {
        click(s.id);
        EXPECT_EQ(b.project.clips.at("box").as<core::TextClip>()->transform.opacity, s.opacity);
    }
    click("gfx-outline-none");
    EXPECT_FALSE(graphic("box").stroke);
    EXPECT_EQ(graphic("box").fill, box.fill) << "the fill stays";

    test::select(b, {"line"});
    // The line starts with a head at its start. Each of these chips sets both ends at once, so
    // choosing "end" also removes the one at the start.
    click("gfx-ends-end");
    EXPECT_FALSE(graphic("line").head_start);
    EXPECT_TRUE(graphic("line").head_end);
    click("gfx-ends-both");
    EXPECT_TRUE(graphic("line").head_start && graphic("line").head_end);
    click("gfx-ends-none");
    EXPECT_FALSE(graphic("line").head_start || graphic("line").head_end);

    test::select(b, {"box", "line"});
    // Two clips are deleted below, yet that is one step, so a single undo must bring both back.
    const auto before = steps();
    click("gfx-delete");
    EXPECT_FALSE(b.project.clips.contains("box") || b.project.clips.contains("line"));
    EXPECT_EQ(steps(), before + 1);
    b.undo();
    EXPECT_TRUE(b.project.clips.contains("box") && b.project.clips.contains("line"));

    // The plain text is selected too: adding another lets go of the whole selection, not just the
    // graphics, and as the project is unchanged there is no step.
    test::select(b, {"box", "line", "t"});
    const auto kept = steps();
    click("infographic-add-another");
    EXPECT_FALSE(b.selected_clip);
    EXPECT_TRUE(b.selected_clips.empty());
    EXPECT_EQ(steps(), kept);

    f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
        // An id the handler does not know returns false, so the caller can tell that nothing ran.
        EXPECT_FALSE(run_graphics_click(v, "gfx-nothing", cx));
        return 0;
    });
}

TEST_F(GraphicStyle, AStoredNaNOpacityGivesWayAtTheNextClick) {
    add("box", shape(GKind::Rect));
    // NaN is equal to nothing, itself included, so no opacity chip can match it. Building the
    // panel must cope with it, and the next click replaces it with a plain number.
    b.project.clips.at("box").as<core::TextClip>()->transform.opacity =
        std::numeric_limits<double>::quiet_NaN();
    test::select(b, {"box"});
    std::vector<std::string> marked;
    EXPECT_TRUE(panel(&marked).panel) << "drawn with a NaN";
    EXPECT_EQ(std::ranges::count_if(
                  marked, [](const std::string& id) { return id.starts_with("gfx-see-"); }),
              0);
    click("gfx-see-50");
    EXPECT_EQ(b.project.clips.at("box").as<core::TextClip>()->transform.opacity, 0.5);
}

TEST_F(GraphicStyle, AColourThatIsNoColourStaysEditable) {
    Graphic g = shape(GKind::Rect);
    // The swatches must still be offered for a string that can't be read as a colour, because a
    // click on one is how the user gets a usable fill back.
    g.fill = "not a colour";
    add("box", g);
    test::select(b, {"box"});
    EXPECT_TRUE(panel().has("gfx-fill-ffffff"));
    click("gfx-fill-7c5cff");
    EXPECT_EQ(graphic("box").fill, "#7c5cff");
}

}  // namespace
}  // namespace tavelin::app
