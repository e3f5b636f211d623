/*
 * Checks what Escape closes, and in what order, against a table with one row per step of the
 * dismiss chain. A press runs the overlay steps first and goes on to the editor's steps only if
 * none of those used it and a project is open. Overlay steps count only while the last frame drew
 * their layer, so tests set state, render, then press Escape. The table's order and names must
 * match dismiss_steps(), which the first test checks and the others rely on.
 */
#include "brevel/dismiss.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "brevel/actions.h"
#include "brevel/captions_state.h"
#include "brevel/home_commands.h"
#include "brevel/open_tool.h"
#include "brevel/stage.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/window_layer.h"
#include "brevel_fixture.h"
#include "export_dialog/commands.h"
#include "export_dialog/state.h"
#include "help/state.h"
#include "inspector/state.h"
#include "library/library_view.h"
#include "library/state.h"
#include "placed_timeline.h"
#include "posts/state.h"
#include "recording/state.h"
#include "shown_window.h"
#include "text/state.h"
#include "text/template_commands.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

// Starts the fixture with a project open; an empty map starts it on Home.
const std::map<std::string, std::string> kEditor{{"BREVEL_SCREEN", "editor"}};

// The screen on which a row can be opened, which is not the half of the chain it belongs to: the
// tour needs the editor but is an overlay step.
enum class Where { Home, Editor, Both };

// One row per step of the chain, in its order: how to open what it closes, and whether it is
// still open.
struct Row {
    // Must equal the step's name in dismiss_steps(), as it is also the key for the two name sets
    // below.
    const char* step;
    Where where;
    // Null for the asks, which Escape does not close; the loops skip such rows, so is_open may be
    // null there too.
    std::function<void(Brevel&)> open;
    std::function<bool(const Brevel&)> is_open;
};

const core::Project& pressed_project() {
    // One shared copy that no test changes. The drag checks compare b.project with it to see
    // whether a cancelled drag put everything back.
    static const core::Project p = test::two_clips_with_a_gap();
    return p;
}

// The position matters: rows 0 to 18 are the overlay steps and rows from 19, the big preview, are
// the editor's. A new step goes in at the same place as in the chain.
std::vector<Row> rows() {
    return {
        {"shortcut recording", Where::Both,
         [](Brevel& b) {
             b.help->shortcut_recording = std::pair{std::string("split"), ShortcutSlot{}};
         },
         [](const Brevel& b) { return b.help->shortcut_recording.has_value(); }},
        {"menu bar menu", Where::Both, [](Brevel& b) { b.home->open_menu = 1; },
         [](const Brevel& b) { return b.home->open_menu.has_value(); }},
        {"welcome screen", Where::Both, [](Brevel& b) { library_state(b).welcome_step = 1; },
         [](const Brevel& b) { return library_state(b).welcome_step.has_value(); }},
        // The asks hold Escape without closing: their own test below.
        {"caption language ask", Where::Both, nullptr, nullptr},
        {"project menu", Where::Home, [](Brevel& b) { b.home->delete_confirmation = "p1"; },
         [](const Brevel& b) { return b.home->delete_confirmation.has_value(); }},
        {"new project format chooser", Where::Home,
         [](Brevel& b) { b.home->format_chooser_open = true; },
         [](const Brevel& b) { return b.home->format_chooser_open; }},
        {"tour", Where::Editor, [](Brevel& b) { b.help->tour_step = 2; },
         [](const Brevel& b) { return b.help->tour_step.has_value(); }},
        {"feedback dialogs", Where::Both, [](Brevel& b) { b.help->report_form = ReportForm{}; },
         [](const Brevel& b) { return b.help->report_form.has_value(); }},
        {"podcast dialog", Where::Both, [](Brevel& b) { b.posts->podcast_panel.emplace(); },
         [](const Brevel& b) { return b.posts->podcast_panel.has_value(); }},
        {"settings sheet", Where::Both, [](Brevel& b) { b.library->settings_open = true; },
         [](const Brevel& b) { return b.library->settings_open; }},
        {"caption model download", Where::Both, nullptr, nullptr},
        {"screen recording setup", Where::Both,
         [](Brevel& b) { b.recording->screen_setup.emplace(); },
         [](const Brevel& b) { return b.recording->screen_setup.has_value(); }},
        {"library sheet", Where::Both, [](Brevel& b) { library_state(b).addons_open = true; },
         [](const Brevel& b) { return library_state(b).addons_open; }},
        {"posts panel", Where::Both, [](Brevel& b) { b.posts->posts_panel_open = true; },
         [](const Brevel& b) { return b.posts->posts_panel_open; }},
        {"best moments", Where::Both, [](Brevel& b) { b.posts->moments.open = true; },
         [](const Brevel& b) { return b.posts->moments.open; }},
        {"template picker", Where::Both, [](Brevel& b) { open_template_picker(b); },
         [](const Brevel& b) { return b.text->template_picker_open; }},
        {"brand kit", Where::Both, [](Brevel& b) { b.text->brand_kit_open = true; },
         [](const Brevel& b) { return b.text->brand_kit_open; }},
        {"export dialog", Where::Both, [](Brevel& b) { b.exports->export_dialog.emplace(); },
         [](const Brevel& b) { return b.exports->export_dialog.has_value(); }},
        {"shortcuts sheet on Home", Where::Home, [](Brevel& b) { b.help->help_open = true; },
         [](const Brevel& b) { return b.help->help_open; }},
        {"big preview", Where::Editor, [](Brevel& b) { b.big_preview = true; },
         [](const Brevel& b) { return b.big_preview; }},
        {"zoom region", Where::Editor,
         [](Brevel& b) {
             // Two states that a single Escape has to clear together. The check joins them with
             // "or", so leaving either one behind counts as still open.
             b.timeline->selected_focus_zoom = std::pair{std::string("A"), std::string("z1")};
             b.stage->zoom_box_mode = ZoomBoxMode::NewZoom;
         },
         [](const Brevel& b) {
             return b.timeline->selected_focus_zoom || b.stage->zoom_box_mode != ZoomBoxMode::Off;
         }},
        {"template preview", Where::Editor,
         [](Brevel& b) {
             // The stash holds the project as it is now, which is what comes back when the preview
             // ends.
             b.text->templates.preview = TemplatePreview{
                 "travel", TemplateStash{b.project, {}, {}, b.edit_revision, b.saved_revision, 0},
                 false, kInsertNearPlayhead};
         },
         [](const Brevel& b) { return b.text->templates.preview.has_value(); }},
        {"timeline clip drag", Where::Editor,
         [](Brevel& b) {
             // A real press and move, not a flag, so that the project has changed by the time
             // Escape arrives. The check needs both the press gone and the project restored.
             press_clip_body(b, "B", time_x(b, 5.5), test::kVideoRowY, {}, 1);
             timeline_pointer_move(b, time_x(b, 7.0), test::kVideoRowY, true);
         },
         [](const Brevel& b) {
             return b.timeline->clip_press.has_value() || b.project != pressed_project();
         }},
        {"stage, slider or divider drag", Where::Editor,
         [](Brevel& b) {
             StageDrag d;
             d.clip_id = "A";
             // The clip is copied into the drag, and the project into the slider's snapshot below,
             // before transform.x becomes 0.9. Taken afterwards, they would hold the dragged value
             // and Escape would have nothing to go back to.
             d.base.emplace("A", b.project.clips.at("A"));
             b.stage->stage_drag = std::move(d);
             b.slider_drag = std::pair{std::string("opacity"), ProjectSnapshot::take(b.project)};
             b.project.clips.at("A").as<core::MediaClip>()->transform.x = 0.9;
             b.timeline->timeline_height = 300.0f;
             // The height is 300 while dragging and 250 is the one to return to, which is what the
             // check looks for.
             b.timeline->timeline_divider_drag = TimelineState::DividerDrag{10.0f, 300.0f, 250.0f};
         },
         [](const Brevel& b) {
             // Covers three drags and the two values they changed: dropping the drag but keeping
             // 0.9 or a height of 300 still reads as open.
             return b.stage->stage_drag || b.slider_drag || b.timeline->timeline_divider_drag ||
                    b.timeline->timeline_height != 250.0f ||
                    b.project.clips.at("A").as<core::MediaClip>()->transform.x == 0.9;
         }},
        {"timeline box selection", Where::Editor,
         [](Brevel& b) { b.timeline->box_selection.state = BoxSelection::State::Dragging; },
         [](const Brevel& b) {
             return b.timeline->box_selection.state != BoxSelection::State::None;
         }},
        {"shortcuts sheet", Where::Editor, [](Brevel& b) { b.help->help_open = true; },
         [](const Brevel& b) { return b.help->help_open; }},
        {"paste-look chooser", Where::Editor,
         [](Brevel& b) { b.inspector->paste_look_chooser_open = true; },
         [](const Brevel& b) { return b.inspector->paste_look_chooser_open; }},
        {"timeline context menu", Where::Editor,
         [](Brevel& b) { b.timeline->context_menu = ContextMenu{}; },
         [](const Brevel& b) { return b.timeline->context_menu.has_value(); }},
        {"pause or filler review", Where::Editor,
         [](Brevel& b) {
             // The Words tool is open along with the review. An empty list is enough, as the check
             // asks whether there is a list and not whether it has items.
             b.open_tool = static_cast<std::uint8_t>(OpenTool::Words);
             b.library->word_review.items = std::vector<ReviewItem>{};
         },
         [](const Brevel& b) { return b.library->word_review.items.has_value(); }},
        {"selected gap", Where::Editor,
         [](Brevel& b) {
             b.selected_gap = SelectedGap{"t", 3, 5};
         },
         [](const Brevel& b) { return b.selected_gap.has_value(); }},
        {"format menu", Where::Editor, [](Brevel& b) { b.home->format_menu_open = true; },
         [](const Brevel& b) { return b.home->format_menu_open; }},
        {"text tool chooser", Where::Editor,
         [](Brevel& b) { b.text->text_accent_picker_open = true; },
         [](const Brevel& b) {
             // Either picker keeps the step open, although the row opens just the accent one.
             return b.text->text_motion_picker_open || b.text->text_accent_picker_open;
         }},
        {"animation picker", Where::Editor, [](Brevel& b) { b.text->anim_picker = 1; },
         [](const Brevel& b) { return b.text->anim_picker != 2; }},
        {"selection", Where::Editor, [](Brevel& b) { b.select_clip("A"); },
         [](const Brevel& b) { return b.selected_clip.has_value(); }},
    };
}

bool applies(Where row, bool editor) {
    // For a Home row with editor true, the inner comparison gives false == true, so it is left
    // out; on Home it gives false == false and takes part.
    return row == Where::Both || (row == Where::Editor) == editor;
}

// Escape as the two listeners run it: the editor's steps only with a project open.
void escape(test::ViewFixture& f) {
    Brevel& b = f.b();
    // dismiss_overlay() returns whether it used the key. Calling dismiss() regardless would close
    // two things with one press.
    if (!b.dismiss_overlay(f.app) && b.project_open) b.dismiss();
}

// The first media clip of the open project.
std::string a_media_clip(const Brevel& b) {
    // Returns the first id in the map's own order, or an empty string if the project has no media
    // clip.
    for (const auto& [id, clip] : b.project.clips)
        if (clip.as<core::MediaClip>()) return id;
    return {};
}

// The window's layers, as a frame composes them: Escape reads what the last one drew.
void render(test::ViewFixture& f) {
    // The returned layers are dropped; the call matters because it refreshes drawn_layers, which
    // Escape reads.
    f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { (void)b.render_layers(cx); });
}

// The steps of panels whose flag is set today although nothing draws them yet.
const std::set<std::string_view> kNotDrawnYet{};
// What a template preview's end clears with the preview project.
const std::set<std::string_view> kGoWithThePreview{"selected gap", "selection"};

TEST(DismissChain, TheTableHasOneRowPerStepInTheChainsOrder) {
    const auto steps = dismiss_steps();
    const auto table = rows();
    // Has to stop the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(steps.size(), table.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].name, table[i].step) << i;
        EXPECT_EQ(steps[i].editor, i >= 19) << steps[i].name;
    }
}

// With every later step open too, one Escape closes this row's step and nothing else.
TEST(DismissChain, EachEscapeClosesOnlyTheFirstOpenStep) {
    const auto table = rows();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Row& row = table[i];
        if (!row.open) continue;
        // Rows that apply to both screens are run in the editor, where the most later steps can be
        // open beneath them.
        const bool editor = row.where != Where::Home;
        test::ViewFixture f(editor ? kEditor : std::map<std::string, std::string>{});
        Brevel& b = f.b();
        ASSERT_EQ(b.project_open, editor);
        if (editor) {
            // The project goes in before the timeline is placed and before any row opens, because
            // the drag rows press on clips A and B and compare with this project.
            b.project = pressed_project();
            test::place_timeline(b);
        }
        // The selection first, as what opens the rest may select a clip of its own.
        if (editor) table.back().open(b);
        // Opens this row and the later ones that fit the screen, and stops before the last, the
        // selection, which is already open.
        for (std::size_t j = i; j + 1 < table.size(); ++j)
            if (table[j].open && applies(table[j].where, editor)) table[j].open(b);
        for (std::size_t j = i; j < table.size(); ++j)
            if (table[j].open && applies(table[j].where, editor)) {
                // A step that failed to open would look closed after Escape and pass for the wrong
                // reason, so all are checked beforehand.
                ASSERT_TRUE(table[j].is_open(b)) << row.step << ": " << table[j].step;
            }
        // Without a frame the overlays just opened would not count, and Escape would fall through
        // to an editor step.
        render(f);

        // A panel nothing draws is passed over: the next open step closes instead.
        std::size_t closes = i;
        // Starts at row i, which has an opener and fits the screen, so it moves on only if that
        // row's name is in kNotDrawnYet. With the set empty, closes equals i.
        while (closes < table.size() &&
               (!table[closes].open || !applies(table[closes].where, editor) ||
                kNotDrawnYet.contains(table[closes].step)))
            ++closes;
        ASSERT_LT(closes, table.size()) << row.step;
        escape(f);
        EXPECT_FALSE(table[closes].is_open(b)) << row.step << ": " << table[closes].step;
        // Rows before i were never opened, so the comparison starts at i.
        for (std::size_t j = i; j < table.size(); ++j) {
            // The project the preview replaced comes back with nothing selected.
            if (std::string_view(table[closes].step) == "template preview" &&
                kGoWithThePreview.contains(table[j].step))
                continue;
            if (j != closes && table[j].open && applies(table[j].where, editor)) {
                EXPECT_TRUE(table[j].is_open(b)) << row.step << " closed " << table[j].step;
            }
        }
    }
}

// A download or language ask on screen keeps its sheet and lets nothing under it close.
TEST(DismissChain, TheAsksHoldEscapeAndStayOpen) {
    // Round 0 sets the language ask and round 1 the download ask. The posts panel comes after both
    // in the chain, so it shows whether Escape got past them.
    for (int which = 0; which < 2; ++which) {
        test::ViewFixture f(kEditor);
        Brevel& b = f.b();
        b.posts->posts_panel_open = true;
        if (which == 0)
            b.captions->language_to_ask = "hi";
        else
            b.captions->pending_download = PendingDownload{"speech model", 500};
        render(f);
        escape(f);
        // One ask is set per round, so either being present means that round's ask is still there.
        EXPECT_TRUE(b.captions->language_to_ask.has_value() ||
                    b.captions->pending_download.has_value());
        EXPECT_TRUE(b.posts->posts_panel_open) << which;
    }
}

// Each overlay step counts only while the last frame drew its layer; the other steps don't
// look at the layers.
TEST(DismissChain, AnOverlayCountsOnlyWhileItsLayerIsDrawn) {
    const auto steps = dismiss_steps();
    const auto table = rows();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Row& row = table[i];
        // Steps without a layer go by their own state, so a missing frame would not hold them
        // back.
        if (!row.open || !steps[i].layer) continue;
        const bool editor = row.where != Where::Home;
        test::ViewFixture f(editor ? kEditor : std::map<std::string, std::string>{});
        Brevel& b = f.b();
        if (editor) {
            b.project = pressed_project();
            test::place_timeline(b);
        }
        row.open(b);
        // No frame has been drawn since the row opened. The press may not close it, even though
        // its state is already set.
        escape(f);
        EXPECT_TRUE(row.is_open(b)) << row.step << " closed before any frame drew it";
        render(f);
        // Checks that the layer named by the step is the one its panel really draws; a wrong name
        // would make Escape pass over a visible panel.
        EXPECT_EQ(b.drawn_layers.contains(*steps[i].layer), !kNotDrawnYet.contains(row.step))
            << row.step;
        // The same press again, with a frame in between as the only difference, now closes it.
        escape(f);
        EXPECT_EQ(row.is_open(b), kNotDrawnYet.contains(row.step)) << row.step;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (kNotDrawnYet.contains(steps[i].name)) {
            // Listing a step as not drawn makes sense only if it has a layer to wait for.
            EXPECT_TRUE(steps[i].layer) << steps[i].name;
        }
    }
}

// What the user meets: a button or key sets the flag of a panel nothing draws, then Escape
// still clears the selection, the next thing open.
TEST(DismissChain, APanelNobodyDrawsDoesNotSwallowEscape) {
    // A name for messages, the starting screen, the user's way of setting the flag, and the flag
    // to read back.
    struct Case {
        const char* what;
        bool from_home;
        std::function<void(test::Shown&)> open;
        std::function<bool(const Brevel&)> flag;
    };
    const Case cases[] = {
        {"nav-templates, then a project", true,
         [](test::Shown& s) {
             // The flag is set on Home and outlives opening the project, so it is still true in
             // the editor.
             s.click("nav-templates");
             s.f.b().open_project(test::project_with_clips(1));
         },
         [](const Brevel& b) { return b.text->template_picker_open; }},
    };
    for (const Case& c : cases) {
        test::Shown s(c.from_home ? std::map<std::string, std::string>{} : kEditor);
        Brevel& b = s.f.b();
        // Dismiss is sent as an action here instead of calling the two functions as escape() does,
        // so the view takes the focus first.
        s.w->focus(b.focus_handle);
        c.open(s);
        ASSERT_TRUE(c.flag(b)) << c.what;
        ASSERT_TRUE(b.project_open) << c.what;
        const std::string clip = a_media_clip(b);
        ASSERT_FALSE(clip.empty()) << c.what;
        // Selecting comes after open(), which may replace the project and with it the clips there
        // are to choose from.
        b.select_clip(clip);
        // Refreshes the drawn layers for the editor, so that Escape no longer goes by what Home
        // had on screen.
        s.redraw();
        s.act(brevel::Dismiss{});
        EXPECT_FALSE(b.selected_clip) << c.what;
        EXPECT_TRUE(c.flag(b)) << c.what << ": the flag stays for the panel to come";
    }
}

TEST(DismissChain, TheDrawnSheetClosesBeforeAPanelNobodyDraws) {
    test::Shown s(kEditor);
    Brevel& b = s.f.b();
    s.w->focus(b.focus_handle);
    const std::string clip = a_media_clip(b);
    b.select_clip(clip);
    // Sets just the flag, unlike the table's row, which calls open_template_picker(). The picker's
    // step is number 15 and the shortcuts sheet's is 25, so the sheet can close first only if the
    // picker is passed over.
    b.text->template_picker_open = true;
    b.help->help_open = true;
    s.redraw();
    ASSERT_TRUE(s.has("shortcuts-window"));
    s.act(brevel::Dismiss{});
    EXPECT_FALSE(b.help->help_open);
    EXPECT_TRUE(b.text->template_picker_open);
    // The selection is the last step of all; it must survive a press that the sheet has used.
    EXPECT_EQ(b.selected_clip, clip);
}

TEST(DismissChain, TheDrawnLayersAreTheLastFramesOwn) {
    test::ViewFixture f(kEditor);
    Brevel& b = f.b();
    // Opened together with the export dialog to show that several layers can be recorded for one
    // frame, the main content among them.
    b.inspector->paste_look_chooser_open = true;
    b.exports->export_dialog.emplace();
    render(f);
    EXPECT_TRUE(b.drawn_layers.contains(WindowLayer::ExportDialog));
    EXPECT_TRUE(b.drawn_layers.contains(WindowLayer::MainContent));
    EXPECT_TRUE(b.drawn_layers.contains(WindowLayer::PasteLook));
    close_export_dialog(b);
    // The set is made anew per frame. If names piled up, a dialog closed earlier would go on
    // counting as drawn.
    render(f);
    EXPECT_FALSE(b.drawn_layers.contains(WindowLayer::ExportDialog));
}

TEST(DismissChain, HeldGesturesGoBackWithoutAnUndoStep) {
    test::ViewFixture f(kEditor);
    Brevel& b = f.b();
    b.project = pressed_project();
    test::place_timeline(b);
    // Taken before the press, so that a step added by pressing, moving or cancelling would show.
    const std::size_t undo = b.undo_stack.size();
    press_clip_body(b, "B", time_x(b, 5.5), test::kVideoRowY, {}, 1);
    timeline_pointer_move(b, time_x(b, 7.0), test::kVideoRowY, true);
    // Proves that the move changed the project; otherwise the comparison after Escape would hold
    // without anything being put back.
    ASSERT_NE(b.project, pressed_project());
    escape(f);
    EXPECT_EQ(b.project, pressed_project());
    EXPECT_EQ(b.undo_stack.size(), undo);
    // Pressing the clip selected it, and cancelling the drag keeps that. It takes a second Escape
    // to clear the selection.
    EXPECT_EQ(b.selected_clip, "B");
    escape(f);
    EXPECT_FALSE(b.selected_clip);
}

TEST(DismissChain, OnHomeWithNothingOpenEscapeIsNotUsed) {
    test::ViewFixture f;
    // False tells the caller that the key was not used here.
    EXPECT_FALSE(f.b().dismiss_overlay(f.app));
}

TEST(DismissChain, AnExportUnderWayStaysAndTheChainGoesOn) {
    test::ViewFixture f(kEditor);
    Brevel& b = f.b();
    b.exports->export_dialog.emplace();
    b.exports->export_dialog->phase = export_phase::Done{"/x.mp4"};
    // First of the editor's steps. Its closing shows that dismiss_overlay() reported the key as
    // unused, so escape() went on to dismiss().
    b.big_preview = true;
    escape(f);
    EXPECT_TRUE(b.exports->export_dialog);
    EXPECT_FALSE(b.big_preview);
}

}  // namespace
}  // namespace tavelin::app
