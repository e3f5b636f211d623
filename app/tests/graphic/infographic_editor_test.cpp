// The infographic editor on a real view: finding the selected infographic, its four edits,
// the fields kept in step with the project, typing, the panel and the layout pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include "../brevel/shown_window.h"
#include "../tools/tools_fixture.h"
#include "brevel/snapshot.h"
#include "graphic/graphic_rows.h"
#include "graphic/infographic_editor.h"
#include "graphic/infographic_panel.h"
#include "graphic/state.h"
#include "library/infographic_drawer.h"
#include "shell/theme.h"
#include "tavelin/core/records/diagram.h"

namespace tavelin::app {
namespace {

using core::Diagram;
using core::DiagramKind;

// Drives the infographic editor through a view: which clip gets one, what its edits write to the
// project, and how its text fields follow. A diagram lives in the style of a text clip, the
// commands change it there, and refresh_infographic_editor then brings the fields into line, so
// tests refresh after selecting, editing or undoing. Typing goes the other way: a field's text
// changes first, and a field event carries it into the diagram. The focus test needs a shown
// window, while the others pass none.
const ui::Box* find_box(const ui::Element* e, std::string_view id) {
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return nullptr;
    if (box->element_id() && box->element_id()->text() == id) return box;
    for (const auto& kid : box->kids())
        if (const ui::Box* found = find_box(kid.get(), id)) return found;
    return nullptr;
}

// Records ids in drawing order, which the panel test relies on when it compares the marked ids as
// a list. Each text ends in a bar, so "Box 1|" can't be mistaken for "Box 10|".
void collect(const ui::Element* e, std::vector<std::string>& ids, std::string& texts) {
    if (const auto* t = dynamic_cast<const ui::TextElement*>(e)) texts += t->content() + "|";
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return;
    if (box->element_id()) ids.push_back(box->element_id()->text());
    for (const auto& kid : box->kids()) collect(kid.get(), ids, texts);
}

// The diagram's words live in the style, so the clip's own text is cleared. The style is set last,
// so calling this again for an id already in use gives that clip the new diagram.
void add_diagram(core::Project& p, const std::string& id, const Diagram& d) {
    test::add_text(p, id, 0, 8);
    auto* t = p.clips.at(id).as<core::TextClip>();
    t->style = core::diagram_style_entry(d);
    t->text.clear();
}

// Two clips hold the same Flow diagram, so moving between them changes the clip but not the
// layout. The plain text "t" is the case without a diagram. The member f has to come before b,
// which refers into it.
struct Editor : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::tool_project();
        test::add_media(b.project, "v", test::kMain, "vid", 0, 30);
        test::add_text(b.project, "t", 10, 3);
        add_diagram(b.project, "flow", core::diagram_default_texts(DiagramKind::Flow));
        add_diagram(b.project, "flow2", core::diagram_default_texts(DiagramKind::Flow));
        add_diagram(b.project, "cycle", core::diagram_default_texts(DiagramKind::Cycle));
    }
    // Decodes the stored style afresh on each call, so it shows what the project holds and not
    // what the fields show. The clip must hold a readable diagram, because the result is
    // dereferenced unchecked.
    Diagram diagram(const std::string& id) {
        return *core::diagram_of_style(b.project.clips.at(id).as<core::TextClip>()->style);
    }
    // Without a window no field can count as focused, so each field takes the project's words.
    void refresh(ui::Window* window = nullptr) {
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            refresh_infographic_editor(v, window, cx);
            return 0;
        });
    }
    // A reference to the optional itself, which a refresh may fill, replace or empty. Read it
    // again after each refresh instead of keeping a field reference.
    std::optional<InfographicEditor>& editor() { return b.graphic->infographic_editor; }
    // Box texts come first and arrow labels after them, so Flow has boxes at 0 to 2 and arrows at
    // 3 and 4. The field indexes used with type() count the same way.
    std::vector<std::string> field_texts() {
        std::vector<std::string> out;
        for (const auto& fl : editor()->fields) out.push_back(fl.area.read().model.text());
        return out;
    }
    std::size_t steps() const { return b.undo_stack.size(); }
    // Types into a field as the field reports it: its text changes, then it says so.
    void type(std::size_t field, const std::string& text) {
        auto area = editor()->fields.at(field).area;
        area.update(f.app,
                    [&](TextInputView& v, ui::Ctx<TextInputView>&) { v.model.set_text(text); });
        // Setting the model's text from a test reports nothing by itself, so the event is sent by
        // hand. The handler finds the field by the id of its area.
        on_infographic_field_event(b, area.id(), TextInputEvent::Changed, nullptr);
    }
};

TEST_F(Editor, APlainTitleHasNoEditorAndItsEditsDoNothing) {
    test::select(b, {"t"});
    refresh();
    EXPECT_FALSE(selected_diagram(b));
    EXPECT_FALSE(editor());
    const auto before = steps();
    // A copy of the style, so the check below would also notice a change that was made without
    // recording a step.
    const core::Json style = b.project.clips.at("t").as<core::TextClip>()->style;
    set_diagram_palette(b, 1);
    set_diagram_kind(b, DiagramKind::Cycle);
    show_diagram_paper(b);
    hide_diagram_paper(b);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(b.project.clips.at("t").as<core::TextClip>()->style, style);
    f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
        EXPECT_FALSE(render_infographic_editor(v, cx));
        return 0;
    });
}

TEST_F(Editor, AnUnreadableDiagramGivesNoEditor) {
    b.project.clips.at("flow").as<core::TextClip>()->style =
        core::Json::parse(R"({"diagram": {"kind": "nonsense", "texts": 3}})");
    test::select(b, {"flow"});
    refresh();
    EXPECT_FALSE(editor());
}

TEST_F(Editor, EachEditIsOneStepAndKeepsOnlyTheDiagramKey) {
    test::select(b, {"flow"});
    const auto before = steps();
    // Flow's default palette is 0 already, so this choice changes nothing.
    set_diagram_palette(b, 0);
    EXPECT_EQ(steps(), before) << "the same palette again";
    auto* clip = b.project.clips.at("flow").as<core::TextClip>();
    // A foreign key inside the style, which the next edit drops because it writes the style anew
    // with just the diagram. The position and the extra key set below lie outside the style and
    // must survive.
    clip->style["font"] = "inter";
    clip->transform.x = 0.25;
    clip->extra.put("mine", 7);
    set_diagram_palette(b, 2);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(diagram("flow").palette, 2u);
    // Looked up again after the command rather than trusting a pointer from before the edit.
    clip = b.project.clips.at("flow").as<core::TextClip>();
    EXPECT_EQ(clip->style.size(), 1u);
    EXPECT_TRUE(clip->style.contains("diagram"));
    EXPECT_EQ(clip->transform.x, 0.25) << "the clip's own keys are untouched";
    ASSERT_TRUE(clip->extra.find("mine"));
    EXPECT_EQ(*clip->extra.find("mine"), 7);
    hide_diagram_paper(b);
    EXPECT_FALSE(diagram("flow").paper);
    show_diagram_paper(b);
    EXPECT_TRUE(diagram("flow").paper);
    // Three steps so far: the palette, hiding the paper and showing it again.
    EXPECT_EQ(steps(), before + 3);
    set_diagram_kind(b, DiagramKind::Flow);
    EXPECT_EQ(steps(), before + 3) << "the layout it has";
}

TEST_F(Editor, SwitchingLayoutKeepsTheTypedWordsItHasRoomFor) {
    Diagram typed = core::diagram_default_texts(DiagramKind::Cycle);
    typed.texts = {"a", "b", "c", "d"};
    // Palette 2 and no paper both differ from the defaults, so the checks below can tell that the
    // switch carries them over.
    typed.palette = 2;
    typed.paper = false;
    add_diagram(b.project, "cycle", typed);
    test::select(b, {"cycle"});
    set_diagram_kind(b, DiagramKind::OneToFour);
    Diagram wide = diagram("cycle");
    EXPECT_EQ(wide.kind, DiagramKind::OneToFour);
    // The new layout has five boxes for four typed words, so the fifth keeps its default, "Part
    // 4". Labels are taken from the new layout's defaults.
    EXPECT_EQ(wide.texts, (std::vector<std::string>{"a", "b", "c", "d", "Part 4"}));
    EXPECT_EQ(wide.labels, core::diagram_default_texts(DiagramKind::OneToFour).labels);
    EXPECT_EQ(wide.palette, 2u);
    EXPECT_FALSE(wide.paper);
    set_diagram_kind(b, DiagramKind::Cycle);
    // Back in a layout with four boxes, the fifth text is dropped and the typed words are as they
    // were.
    EXPECT_EQ(diagram("cycle").texts, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(diagram("cycle").labels.empty());
}

TEST_F(Editor, FieldsAreRebuiltForAnotherClipOrLayoutAndSyncedOtherwise) {
    test::select(b, {"flow"});
    refresh();
    ASSERT_TRUE(editor());
    EXPECT_EQ(field_texts(),
              (std::vector<std::string>{"Intro", "First idea", "Second idea", "", "Transition"}));
    // The id of a field's area tells whether the field itself was kept or a new one was built,
    // which its text alone could not show.
    const std::uint64_t first_field = editor()->fields[0].area.id();

    set_diagram_palette(b, 1);
    refresh();
    EXPECT_EQ(editor()->fields[0].area.id(), first_field) << "a palette keeps the fields";
    b.undo();
    refresh();
    EXPECT_EQ(editor()->fields[0].area.id(), first_field);

    set_diagram_kind(b, DiagramKind::Steps);
    refresh();
    EXPECT_NE(editor()->fields[0].area.id(), first_field);
    EXPECT_EQ(editor()->kind, DiagramKind::Steps);
    const std::uint64_t steps_field = editor()->fields[0].area.id();
    // Undo changes the layout behind the editor's back, so the refresh has to compare kinds and
    // not rely on set_diagram_kind having been called.
    b.undo();
    refresh();
    EXPECT_NE(editor()->fields[0].area.id(), steps_field) << "undoing a layout rebuilds";
    EXPECT_EQ(editor()->kind, DiagramKind::Flow);

    const std::uint64_t flow_field = editor()->fields[0].area.id();
    // The kind is Flow on both sides, so the refresh must also compare the clip. Fields kept from
    // the first clip would otherwise send typing meant for this one through the wrong editor
    // state.
    test::select(b, {"flow2"});
    refresh();
    EXPECT_NE(editor()->fields[0].area.id(), flow_field) << "another clip of the same kind";

    // Edits made elsewhere show in the fields.
    auto* clip = b.project.clips.at("flow2").as<core::TextClip>();
    Diagram d = diagram("flow2");
    d.texts[1] = "Elsewhere";
    // Written straight into the project, past the commands and the fields, as a change from
    // elsewhere would arrive.
    clip->style = core::diagram_style_entry(d);
    refresh();
    EXPECT_EQ(field_texts()[1], "Elsewhere");
    // "Elsewhere" is nine bytes long, so the range 0 to 9 covers all of it.
    EXPECT_EQ(editor()->fields[1].area.read().model.selected_range, (ByteRange{0, 9}))
        << "reloaded with the whole text selected";

    b.clear_selection();
    refresh();
    EXPECT_FALSE(editor());
}

TEST_F(Editor, ARunOfTypingIsOneStep) {
    test::select(b, {"flow"});
    refresh();
    const auto before = steps();
    std::string words;
    // Reports one change per letter, "H", "He" and so on up to "Hello". All five must share one
    // undo step.
    for (char c : std::string("Hello")) {
        words += c;
        type(0, words);
    }
    EXPECT_EQ(diagram("flow").texts[0], "Hello");
    EXPECT_EQ(steps(), before + 1);
    // Leaving the field ends the run. Without this event the label typed next could join the step
    // for "Hello", and one undo would take back both.
    on_infographic_field_event(b, editor()->fields[0].area.id(), TextInputEvent::Blur, nullptr);
    // Field 4 is the second arrow, as the three boxes take 0 to 2, so the word lands in labels[1].
    type(4, "Then");
    EXPECT_EQ(diagram("flow").labels[1], "Then");
    EXPECT_EQ(steps(), before + 2) << "a new run after the field was left";
    b.undo();
    EXPECT_EQ(diagram("flow").labels[1], "Transition");
    b.undo();
    EXPECT_EQ(diagram("flow").texts[0], "Intro");
}

TEST_F(Editor, AnIndexPastTheListChangesNothing) {
    test::select(b, {"flow"});
    refresh();
    // A full copy, so a change anywhere in the project shows, not just one in this diagram.
    const core::Project before = b.project;
    const auto depth = steps();
    const Diagram d = diagram("flow");
    // The sizes themselves are the first indexes out of range, 3 for Flow's boxes and 2 for its
    // arrows. The huge index would show if a list were grown to fit instead of the call being
    // refused.
    for (const auto& [arrow, index] :
         {std::pair{false, d.texts.size()}, std::pair{true, d.labels.size()},
          std::pair{false, std::size_t{1} << 40}}) {
        set_diagram_text(b, arrow, index, "far away");
        EXPECT_EQ(b.project, before) << index;
        EXPECT_EQ(steps(), depth) << index;
    }
}

TEST(EditorFocus, AnUndoLeavesTheFieldBeingTypedIn) {
    test::Shown s({});
    Brevel& b = s.f.b();
    s.f.with([&](Brevel& v, ui::Ctx<Brevel>&) {
        v.open_project(test::tool_project());
        test::add_media(v.project, "v", test::kMain, "vid", 0, 30);
        add_diagram(v.project, "flow", core::diagram_default_texts(DiagramKind::Flow));
        test::select(v, {"flow"});
        return 0;
    });
    // Drawing is what creates the editor here, so the fields can't be read before this.
    s.redraw();
    ASSERT_TRUE(b.graphic->infographic_editor);
    auto& fields = b.graphic->infographic_editor->fields;
    // Copies of the handles, not references into the field list, so they can still be read after
    // the redraw that follows the undo.
    auto typed = fields[0].area;
    auto other = fields[1].area;
    // Focus is what sets the two fields apart: both are typed into below, but only this one is the
    // user's current field.
    s.w->focus(typed.read().focus_handle);
    const auto before = b.undo_stack.size();
    set_diagram_palette(b, 1);
    typed.update(s.f.app, [](TextInputView& v, ui::Ctx<TextInputView>&) { v.model.set_text("X"); });
    on_infographic_field_event(b, typed.id(), TextInputEvent::Changed, s.w);
    other.update(s.f.app, [](TextInputView& v, ui::Ctx<TextInputView>&) { v.model.set_text("Y"); });
    on_infographic_field_event(b, other.id(), TextInputEvent::Changed, s.w);
    // Three edits, the palette and two fields, make two steps, so typing in a second field without
    // leaving the first does not add one of its own.
    ASSERT_EQ(b.undo_stack.size(), before + 2);
    b.undo();
    s.redraw();
    // The focused field keeps what was typed even though an undo was run. Reloading it would take
    // the words and the cursor from under the user. The other field goes back to the project's
    // text.
    EXPECT_EQ(typed.read().model.text(), "X") << "the focused field is the user's";
    EXPECT_EQ(other.read().model.text(), "First idea");
}

TEST_F(Editor, APaletteChipShowsEveryColourOfItsPalette) {
    for (std::size_t index : {std::size_t{0}, std::size_t{2}}) {
        std::size_t dots = 0;
        f.with([&](Brevel&, ui::Ctx<Brevel>& cx) {
            const ui::Box chip = infographic_palette_chip(index, 0, cx);
            if (chip.kids().empty()) return 0;
            // The dots are the children of the chip's last child, so a new part added after that
            // row would make this count something else.
            if (const auto* row = dynamic_cast<const ui::Box*>(chip.kids().back().get()))
                dots = row->kids().size();
            return 0;
        });
        EXPECT_EQ(dots, core::diagram_palette(index).colours.size()) << index;
        // Fixes the number as well, because the line above would also hold if both palettes lost a
        // colour.
        EXPECT_EQ(dots, 6u);
    }
}

TEST_F(Editor, ThePanelShowsTheRowsAndMarksTheCurrentChoices) {
    Diagram d = core::diagram_default_texts(DiagramKind::Flow);
    d.palette = 1;
    add_diagram(b.project, "flow", d);
    test::select(b, {"flow"});
    refresh();
    std::vector<std::string> ids;
    std::string texts;
    std::vector<std::string> marked;
    // Rebuilds the panel and all three lists from empty, so the second call below is not mixed
    // with marks from the first.
    auto build = [&] {
        ids.clear();
        texts.clear();
        marked.clear();
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            auto panel = render_infographic_editor(v, cx);
            EXPECT_TRUE(panel);
            if (!panel) return 0;
            collect(&*panel, ids, texts);
            for (const std::string& id : ids)
                if (const ui::Box* box = find_box(&*panel, id);
                    box && box->style.border_color == rgb(palette::accent))
                    marked.push_back(id);
            return 0;
        });
    };
    build();
    for (const char* id :
         {"infographic-editor", "infographic-box-0", "infographic-box-1", "infographic-box-2",
          "infographic-label-0", "infographic-label-1", "infographic-palette-0",
          "infographic-palette-2", "infographic-paper", "infographic-video",
          "infographic-kind-flow", "infographic-kind-one-to-four", "infographic-kind-cycle",
          "infographic-add-another"})
        EXPECT_NE(std::ranges::find(ids, id), ids.end()) << id;
    // Flow has three boxes. Their ids count from 0 while the captions count from 1, so "Box 3"
    // belongs to infographic-box-2.
    EXPECT_EQ(std::ranges::find(ids, "infographic-box-3"), ids.end());
    for (const char* row : {"Box 1|", "Box 3|", "Arrow 1|", "Arrow 2|", "Warm|", "Calm|"})
        EXPECT_NE(texts.find(row), std::string::npos) << row;
    // Compares the complete list in drawing order: one palette, the paper choice and one layout,
    // and nothing else with the accent border.
    EXPECT_EQ(marked, (std::vector<std::string>{"infographic-palette-1", "infographic-paper",
                                                "infographic-kind-flow"}));

    // The stored palette may be past the last one offered. The panel must still build, with no
    // palette chip marked. With the paper off, the mark moves to the "infographic-video" chip.
    d.palette = 7;
    d.paper = false;
    add_diagram(b.project, "flow", d);
    build();
    EXPECT_EQ(marked, (std::vector<std::string>{"infographic-video", "infographic-kind-flow"}))
        << "a palette past the last marks none";
}

TEST_F(Editor, TheEditorsClicksRunItsEdits) {
    test::select(b, {"flow"});
    refresh();
    // These ids go through the same handler as the graphics panel's own, so one click function
    // serves both.
    auto click = [&](std::string_view id) {
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            EXPECT_TRUE(run_graphics_click(v, id, cx)) << id;
            return 0;
        });
    };
    click("infographic-palette-2");
    EXPECT_EQ(diagram("flow").palette, 2u);
    click("infographic-video");
    EXPECT_FALSE(diagram("flow").paper);
    click("infographic-paper");
    EXPECT_TRUE(diagram("flow").paper);
    click("infographic-kind-one-to-four");
    EXPECT_EQ(diagram("flow").kind, DiagramKind::OneToFour);
    const auto before = steps();
    // Copied after the other edits, so the comparison is about this last click alone: it lets go
    // of the selection and leaves the project as it is.
    const core::Project project = b.project;
    click("infographic-add-another");
    EXPECT_FALSE(b.selected_clip);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(project_equals(b.project, project));
}

TEST_F(Editor, ThumbnailsFollowTheFrameAndAreDrawnOncePerOrientation) {
    struct Case {
        core::Aspect::Kind kind;
        int w, h;
    };
    const auto& renderer = *b.text_renderer;
    // A square frame gets the upright picture, 72 × 128, because its height is not less than its
    // width.
    for (Case c :
         {Case{core::Aspect::Kind::Landscape, 128, 72}, Case{core::Aspect::Kind::Portrait, 72, 128},
          Case{core::Aspect::Kind::Square, 72, 128}}) {
        b.project.settings.aspect = core::Aspect::preset(c.kind);
        const auto [W, H] = b.project.settings.aspect.frame_size();
        const bool tall = H >= W;
        // Draws just the first layout, which is enough to check size and background without
        // drawing all seven.
        const auto pics = infographic_layout_thumbnails(std::span(core::all_diagram_kinds).first(1),
                                                        tall ? 72 : 128, tall ? 128 : 72,
                                                        b.project.settings.aspect, renderer);
        ASSERT_EQ(pics.size(), 1u);
        EXPECT_EQ(pics[0]->width, c.w);
        EXPECT_EQ(pics[0]->height, c.h);
        // Drawn on black, with the diagram's paper in the middle.
        const auto& px = pics[0]->bytes;
        // Byte offset of the middle pixel at four bytes each. For 128 × 72 that is (36 * 128 + 64)
        // * 4 = 18688, and the byte at +3 is the alpha.
        const std::size_t mid = (std::size_t(c.h / 2) * c.w + c.w / 2) * 4;
        EXPECT_EQ(px[mid + 3], 255);
        EXPECT_GT(int(px[mid]) + px[mid + 1] + px[mid + 2], 60) << "not left black";
    }

    b.project.settings.aspect = core::Aspect::preset(core::Aspect::Kind::Portrait);
    // The count goes up for each picture drawn, seven layouts for one orientation. The second call
    // must return the stored pictures, or the count would go on to 14.
    EXPECT_EQ(layout_thumbnails_of(b).drawn, 7u);
    EXPECT_EQ(layout_thumbnails_of(b).pictures.size(), 7u);
    // The shape changes but is still upright, so the stored pictures are used again. The choice
    // goes by orientation and not by the exact aspect.
    b.project.settings.aspect = core::Aspect::preset(core::Aspect::Kind::Feed);
    EXPECT_EQ(layout_thumbnails_of(b).drawn, 7u) << "still tall";
    b.project.settings.aspect = core::Aspect::preset(core::Aspect::Kind::Landscape);
    // The first wide frame needs a set of its own, seven more pictures, which brings the count to
    // 14.
    EXPECT_EQ(layout_thumbnails_of(b).drawn, 14u);
    EXPECT_EQ(layout_thumbnails_of(b).pictures[0]->width, 128);
}

}  // namespace
}  // namespace tavelin::app
