// The one chain behind Escape. Overlays come first, topmost first; in the editor a held gesture
// is put back before anything it may have opened is closed, and the selection goes last.
#include "brevel/dismiss.h"

#include <array>
#include <utility>

#include "brevel/brevel.h"
#include "brevel/captions_state.h"
#include "brevel/home_commands.h"
#include "brevel/open_tool.h"
#include "brevel/shortcuts.h"
#include "brevel/stage.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/window_layer.h"
#include "export_dialog/commands.h"
#include "export_dialog/state.h"
#include "help/commands.h"
#include "help/feedback.h"
#include "help/state.h"
#include "inspector/state.h"
#include "library/library_view.h"
#include "library/state.h"
#include "posts/podcast_dialog.h"
#include "posts/state.h"
#include "recording/commands.h"
#include "recording/state.h"
#include "text/state.h"
#include "text/template_commands.h"
#include "text/text_chips.h"

namespace tavelin::app {

// Unlike finish_drag_edit, this commits nothing: no undo entry is pushed and edit_revision stays
// as it was.
bool cancel_slider_drag(Brevel& b) {
    if (!b.slider_drag) return false;
    // The exchange empties slider_drag as it hands over the snapshot, so the drag has already
    // ended when the project is replaced and a second call finds nothing to restore.
    b.project = std::exchange(b.slider_drag, std::nullopt)->second.restore();
    return true;
}

// The height belongs to the timeline's view state and not to the project, so the drag keeps a
// plain number to go back to, with no snapshot.
bool cancel_divider_drag(Brevel& b) {
    if (!b.timeline->timeline_divider_drag) return false;
    b.timeline->timeline_height =
        std::exchange(b.timeline->timeline_divider_drag, std::nullopt)->before;
    return true;
}

namespace {

// Closes a field that tests true when open, by setting it to its default value: a flag becomes
// false, an optional becomes empty. An optional counts as open whenever it holds something, even a
// zero or an empty value.
template <class T>
bool drop(T& field) {
    if (!field) return false;
    field = T{};
    return true;
}

// Order is priority, but only among steps with the same editor value, since run_steps skips the
// others. An act that returns true uses up the key even if it closed nothing; that is how a step
// holds the key while its sheet stays open. One that returns false must leave things as they were
// for the steps below it.
constexpr std::array kSteps{
    DismissStep{"shortcut recording", false, std::nullopt,
                [](Brevel& b, ui::App* app) {
                    // This step has no layer to check, so its own state decides. It is the one
                    // step that uses app, and it passes when app is null.
                    if (!b.help->shortcut_recording || !app) return false;
                    cancel_shortcut_recording(b, *app);
                    return true;
                }},
    DismissStep{"menu bar menu", false, WindowLayer::OpenMenu,
                [](Brevel& b, ui::App*) { return drop(b.home->open_menu); }},
    DismissStep{"welcome screen", false, WindowLayer::Welcome,
                [](Brevel& b, ui::App*) {
                    if (!library_state(b).welcome_step) return false;
                    dismiss_welcome(b);
                    return true;
                }},
    // The captions' sheets close only through their buttons; Esc goes no further meanwhile.
    DismissStep{"caption language ask", false, WindowLayer::CaptionLanguage,
                [](Brevel& b, ui::App*) { return b.captions->language_to_ask.has_value(); }},
    DismissStep{"project menu", false, WindowLayer::HomeProjectMenu,
                [](Brevel& b, ui::App*) {
                    // Read before the resets, which would make it false every time. The menu and
                    // its delete confirmation go together in one press.
                    const bool open = b.home->project_menu || b.home->delete_confirmation;
                    b.home->project_menu.reset();
                    b.home->delete_confirmation.reset();
                    return open;
                }},
    DismissStep{
        "new project format chooser", false, WindowLayer::FormatChooser,
        [](Brevel& b, ui::App*) { return !b.project_open && drop(b.home->format_chooser_open); }},
    DismissStep{"tour", false, WindowLayer::Tour,
                [](Brevel& b, ui::App*) {
                    // A tour step that is set while no project is open doesn't take the key.
                    if (!b.help->tour_step || !b.project_open) return false;
                    dismiss_tour(b);
                    return true;
                }},
    DismissStep{"feedback dialogs", false, WindowLayer::Feedback,
                [](Brevel& b, ui::App*) { return close_feedback_dialogs(b); }},
    // While the cameras are being lined up the key is held and the dialog stays.
    DismissStep{"podcast dialog", false, WindowLayer::PodcastDialog,
                [](Brevel& b, ui::App*) {
                    if (!b.posts->podcast_panel) return false;
                    if (!podcast_lining_up(b)) close_podcast_dialog(b);
                    return true;
                }},
    DismissStep{"settings sheet", false, WindowLayer::Settings,
                [](Brevel& b, ui::App*) { return drop(b.library->settings_open); }},
    // Drawn under the settings sheet, so it waits for that to close.
    DismissStep{"caption model download", false, WindowLayer::DownloadAsk,
                [](Brevel& b, ui::App*) { return b.captions->pending_download.has_value(); }},
    DismissStep{"screen recording setup", false, WindowLayer::ScreenRecordingSetup,
                [](Brevel& b, ui::App*) {
                    if (!b.recording->screen_setup) return false;
                    close_recording_setup(b);
                    return true;
                }},
    DismissStep{"library sheet", false, WindowLayer::AddOns,
                [](Brevel& b, ui::App*) { return drop(library_state(b).addons_open); }},
    DismissStep{"posts panel", false, WindowLayer::PostsPanel,
                [](Brevel& b, ui::App*) { return drop(b.posts->posts_panel_open); }},
    // A search or a making batch goes on behind the closed dialog.
    DismissStep{"best moments", false, WindowLayer::BestMoments,
                [](Brevel& b, ui::App*) { return drop(b.posts->moments.open); }},
    DismissStep{"template picker", false, WindowLayer::TemplatePicker,
                [](Brevel& b, ui::App*) {
                    // The insert position goes with the picker; left alone, it would still be set
                    // after the picker had closed.
                    if (!drop(b.text->template_picker_open)) return false;
                    b.text->template_insert_position = kNoInsertPosition;
                    return true;
                }},
    DismissStep{"brand kit", false, WindowLayer::BrandKit,
                [](Brevel& b, ui::App*) { return drop(b.text->brand_kit_open); }},
    // An export under way, or its outcome, stays on screen.
    DismissStep{"export dialog", false, WindowLayer::ExportDialog,
                [](Brevel& b, ui::App*) {
                    // Past the choosing stage the key isn't held as the podcast dialog holds it:
                    // the search goes on to the next step.
                    if (!b.exports->export_dialog || !b.exports->export_dialog->choosing())
                        return false;
                    close_export_dialog(b);
                    return true;
                }},
    // In the editor the sheet waits for its turn in the editor's own steps.
    DismissStep{"shortcuts sheet on Home", false, WindowLayer::HelpPanel,
                [](Brevel& b, ui::App*) { return !b.project_open && drop(b.help->help_open); }},

    DismissStep{"big preview", true, std::nullopt,
                [](Brevel& b, ui::App*) { return drop(b.big_preview); }},
    DismissStep{"zoom region", true, std::nullopt,
                [](Brevel& b, ui::App*) {
                    // An armed zoom box and a selected zoom region are let go in the same press.
                    // The redraw id and the dragging flag go with them, so no half-finished box
                    // stays behind.
                    StageState& st = *b.stage;
                    const bool armed = st.zoom_box_mode != ZoomBoxMode::Off;
                    if (!armed && !b.timeline->selected_focus_zoom) return false;
                    b.timeline->selected_focus_zoom.reset();
                    st.zoom_box_mode = ZoomBoxMode::Off;
                    st.zoom_redraw_id.clear();
                    st.zoom_box_dragging = false;
                    return true;
                }},
    DismissStep{"template preview", true, std::nullopt,
                [](Brevel& b, ui::App*) { return exit_template_preview(b); }},
    DismissStep{"timeline clip drag", true, std::nullopt,
                [](Brevel& b, ui::App*) { return b.timeline->clip_press && cancel_clip_press(b); }},
    // Every held drag of a value goes back to its press, together.
    DismissStep{"stage, slider or divider drag", true, std::nullopt,
                [](Brevel& b, ui::App*) {
                    // Each cancel runs on its own line because a single || chain would stop at the
                    // first true and leave the other drags held. Order counts too: the slider's
                    // snapshot replaces the whole project, so it has the last word over what the
                    // stage drag put back.
                    const bool stage = cancel_stage_drag(b);
                    const bool slider = cancel_slider_drag(b);
                    return cancel_divider_drag(b) || stage || slider;
                }},
    DismissStep{"timeline box selection", true, std::nullopt,
                [](Brevel& b, ui::App*) {
                    // Worked out before the three are cleared. Ending a scrub only lowers its
                    // flag; the playhead stays where it was dragged.
                    const bool held =
                        b.timeline->box_selection.state != BoxSelection::State::None ||
                        b.timeline->pending_click || b.timeline->scrubbing_playhead;
                    b.timeline->box_selection = {};
                    b.timeline->pending_click.reset();
                    b.timeline->scrubbing_playhead = false;
                    return held;
                }},
    DismissStep{"shortcuts sheet", true, WindowLayer::HelpPanel,
                [](Brevel& b, ui::App*) { return drop(b.help->help_open); }},
    DismissStep{"paste-look chooser", true, WindowLayer::PasteLook,
                [](Brevel& b, ui::App*) { return drop(b.inspector->paste_look_chooser_open); }},
    DismissStep{"timeline context menu", true, WindowLayer::ContextMenu,
                [](Brevel& b, ui::App*) { return drop(b.timeline->context_menu); }},
    DismissStep{"pause or filler review", true, std::nullopt,
                [](Brevel& b, ui::App*) {
                    // With another tool open the review items are kept and the key goes on to the
                    // next step.
                    return b.open_tool == static_cast<std::uint8_t>(OpenTool::Words) &&
                           drop(b.library->word_review.items);
                }},
    DismissStep{"selected gap", true, std::nullopt,
                [](Brevel& b, ui::App*) { return drop(b.selected_gap); }},
    DismissStep{"format menu", true, WindowLayer::FormatMenu,
                [](Brevel& b, ui::App*) { return drop(b.home->format_menu_open); }},
    DismissStep{"text tool chooser", true, std::nullopt,
                [](Brevel& b, ui::App*) {
                    const bool open =
                        b.text->text_motion_picker_open || b.text->text_accent_picker_open;
                    b.text->text_motion_picker_open = b.text->text_accent_picker_open = false;
                    return open;
                }},
    DismissStep{"animation picker", true, std::nullopt,
                [](Brevel& b, ui::App*) {
                    // Values 0 and 1 count as an open picker; from 2 up there is nothing to close,
                    // and the key reaches the selection step.
                    if (b.text->anim_picker > 1) return false;
                    close_anim_picker(b);
                    return true;
                }},
    DismissStep{"selection", true, std::nullopt,
                [](Brevel& b, ui::App*) {
                    // Takes the key even with nothing selected, so an editor step placed after
                    // this one would never run.
                    b.clear_selection();
                    return true;
                }},
};

// Runs one group of steps and stops at the first that takes the key. With the settings sheet and
// the posts panel both drawn, the first press closes the settings and the second the panel.
bool run_steps(Brevel& b, ui::App* app, bool editor) {
    for (const DismissStep& step : kSteps) {
        if (step.editor != editor) continue;
        // A step whose layer wasn't drawn is passed over without being asked, so its flag stays
        // set. Steps without a layer are always asked.
        if (step.layer && !b.drawn_layers.contains(*step.layer)) continue;
        if (step.act(b, app)) return true;
    }
    return false;
}

}  // namespace

// The span points at a constant table that lasts as long as the program, so callers may keep it.
std::span<const DismissStep> dismiss_steps() {
    return kSteps;
}

// False means no overlay took the key, which leaves it free for the editor's steps.
bool Brevel::dismiss_overlay(ui::App& app) {
    return run_steps(*this, &app, false);
}

// The null app is fine because no editor step reads it; one that needs the app must have it passed
// in here first. The result is dropped since the selection step makes it true every time.
void Brevel::dismiss() {
    run_steps(*this, nullptr, true);
}

}  // namespace tavelin::app
