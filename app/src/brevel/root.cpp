// The window's root element: every action of the editor, its key context, and the pointer
// listeners that carry drags past the element that began them.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <type_traits>
#include <utility>

#include "brevel/actions.h"
#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/desktop_services.h"
#include "brevel/dismiss.h"
#include "brevel/edit_words.h"
#include "brevel/home_commands.h"
#include "brevel/layout.h"
#include "brevel/menu.h"
#include "brevel/open_tool.h"
#include "brevel/picker_failure.h"
#include "brevel/pickers.h"
#include "brevel/shortcuts.h"
#include "brevel/stage.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "export_dialog/commands.h"
#include "export_dialog/state.h"
#include "help/feedback.h"
#include "help/notices.h"
#include "help/state.h"
#include "inspector/grading.h"
#include "inspector/grading_state.h"
#include "inspector/sound_view.h"
#include "inspector/state.h"
#include "library/import.h"
#include "library/library_view.h"
#include "library/state.h"
#include "library/words_drawer.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "recording/state.h"
#include "recording/voiceover_take.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "text/template_commands.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace {

using namespace brevel;

// The two factors are reciprocals to within float rounding: 1.5 times 0.6666667 is about 1, so as
// plain multipliers a step in and a step out cancel. Change them together.
constexpr float kZoomIn = 1.5f;
constexpr float kZoomOut = 0.6666667f;
// The divider's limits, applied in on_root_mouse_move: the lowest height the timeline can be
// dragged to, and the height kept back for what lies above it. A window 900 high allows up to 900
// - 316 = 584. At 456 or less the two limits meet at 140 and the divider can't move.
constexpr float kLeastTimeline = 140.0f;
constexpr float kRoomAboveTimeline = 316.0f;

// How an action's listener treats what is going on when it runs.
struct Rule {
    // The keyboard's repeat of a held key runs it again (steps, jumps, shuttle, zoom).
    bool repeats = false;
    // A focused text field keeps the key: nothing runs, nothing redraws.
    bool unless_typing = false;
    // A held drag is put back as at its press rather than committed first.
    bool cancels_drag = false;
};

// With each flag off, a held key runs the action once, a focused text field doesn't stop it, and a
// drag still held is committed first. The three rules below turn on one flag each.
constexpr Rule kOnce{};
constexpr Rule kRepeats{.repeats = true};
constexpr Rule kUnlessTyping{.unless_typing = true};
constexpr Rule kCancelsDrag{.cancels_drag = true};

// The root's action listeners, gathered once into a table that every later frame shares.
struct RootActions {
    // Only borrowed: root_action_table owns the list and this wrapper lives no longer than the
    // call that fills it.
    ui::ActionListeners& list;
    template <class A>
    void on_action(std::function<void(const A&, ui::Window&)> f) {
        // Adds to the list rather than replacing: Dismiss is put in twice for the editor, and the
        // order of adding matters there.
        ui::add_action<A>(list, std::move(f));
    }
};

// change(b, w, cx) returns whether the view changed, or nothing when it always does.
template <class A, class F>
void handle(RootActions& root, ui::Ctx<Brevel>& cx, Rule rule, F change) {
    // Rule and change are copied into a listener that lives as long as the kept table, far past
    // the frame that made it. So change must capture nothing that belongs to a frame; it gets the
    // view, window and context as arguments at each run.
    root.on_action<A>(cx.template listener<A>(
        [rule, change](Brevel& b, const A&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            // A held S, M or Delete would repeat its edit many times a second.
            if (w.key_is_held() && !rule.repeats) return;
            // Both refusals come before end_held_drags, so a key that is turned away leaves a held
            // drag going.
            if (rule.unless_typing && b.text_field_has_focus(w)) return;
            // Each action starts from a settled project, so no drag's undo step is lost.
            const bool ended = b.end_held_drags(rule.cancels_drag);
            // Settled at compile time from what change returns. A change whose branches do nothing
            // but which returns void still redraws; return a bool where that matters.
            if constexpr (std::is_void_v<decltype(change(b, w, lcx))>) {
                change(b, w, lcx);
                lcx.notify();
            } else {
                // change stands first, so the short circuit can't skip it. ended is there for an
                // action that did nothing itself but whose key press ended a drag: the view has
                // changed all the same.
                if (change(b, w, lcx) || ended) lcx.notify();
            }
        }));
}

// The common case: the action runs once for a held key, also while typing, and commits a held
// drag.
template <class A, class F>
void handle(RootActions& root, ui::Ctx<Brevel>& cx, F change) {
    handle<A>(root, cx, kOnce, change);
}

}  // namespace

// Ends the drags checked below and tells whether one was held, even if ending it changed nothing.
// The checks are separate rather than a chain, so two leftovers are both ended in one call. With
// cancel the project goes back to its state at the press; without it the drag is committed.
bool Brevel::end_held_drags(bool cancel) {
    bool held = false;
    if (timeline->clip_press) {
        held = true;
        if (cancel)
            cancel_clip_press(*this);
        else if (end_timeline_drag(*this))
            show_magnet_notice(*this);
    }
    if (slider_drag) {
        held = true;
        // Without cancel the first test is true and cancel_slider_drag isn't called. With cancel,
        // finish_drag_edit runs only if cancel_slider_drag reports false, so the drag is ended one
        // way or the other. The ramp and the divider below use the same form.
        if (!cancel || !cancel_slider_drag(*this)) finish_drag_edit();
    }
    if (inspector->key_graph_drag) {
        held = true;
        // The exchange empties the drag before the snapshot replaces the project, so no drag is
        // left pointing at a project that has been put back.
        if (cancel)
            project = std::exchange(inspector->key_graph_drag, std::nullopt)->snapshot.restore();
        else
            commit_key_graph_drag(*this);
    }
    if (sound_state(*this).ramp_drag) {
        held = true;
        if (!cancel || !cancel_speed_ramp_drag(*this)) commit_speed_ramp_drag(*this);
    }
    if (grading_drag_held(*this)) {
        held = true;
        if (cancel)
            cancel_grading_drags(*this);
        else
            commit_grading_drags(*this);
    }
    if (timeline->timeline_divider_drag) {
        held = true;
        if (!cancel || !cancel_divider_drag(*this)) end_timeline_resize(*this);
    }
    // These are dropped whatever cancel says: they are view state, and clearing them here leaves
    // the project untouched.
    if (timeline->box_selection.state != BoxSelection::State::None || timeline->pending_click ||
        timeline->scrubbing_playhead) {
        held = true;
        timeline->box_selection = {};
        timeline->pending_click.reset();
        timeline->scrubbing_playhead = false;
    }
    return held;
}

// The order counts: a template preview is left first and ends the call there, and the project is
// handed to leave_project before the view is told that none is open.
void Brevel::go_home(ui::Ctx<Brevel>&) {
    // A preview gives the user's work back and the picker again instead.
    if (app::exit_template_preview(*this)) return;
    // Saved on the save thread; Home reads its list once it is written, so the project is on it.
    leave_project(true);
    // A Short still being made stops where it is.
    posts->short_stage = 255;
    // From here attach_actions picks Home's table and leaves out the editor's key context, and the
    // pointer no longer counts as over the stage.
    project_open = false;
    home->home_lists_stale = true;
}

void begin_timeline_resize(Brevel& view, float pointer_y) {
    // Takes the pointer and both heights at the press, the one drawn and the one set. Later moves
    // are measured from this start, and cancelling needs a state to go back to.
    view.timeline->timeline_divider_drag = TimelineState::DividerDrag{
        pointer_y, view.timeline->timeline_drawn_height, view.timeline->timeline_height};
}

void end_timeline_resize(Brevel& view) {
    // Both a move without the button and a release can come here, so a call with no drag returns
    // before the layout is written.
    if (!view.timeline->timeline_divider_drag) return;
    view.timeline->timeline_divider_drag.reset();
    // Written once at the end of the drag; the moves in between change only the height in memory,
    // so the disk isn't touched for each of them.
    write_ui_layout(data_root_of(view.projects_dir), view.timeline->timeline_height);
}

// Gives each held drag its next step, or ends it when the event shows the left button up. The
// drags are checked one by one and each asks for its own redraw, so a move with nothing held and
// no change over the stage draws nothing.
void Brevel::on_root_mouse_move(const ui::MouseMoveEvent& e, ui::Ctx<Brevel>& cx) {
    // The edges count as inside. Without an open project, or before the stage has bounds, the
    // pointer is over nothing.
    const bool over =
        project_open && stage->stage_bounds && e.position.x >= stage->stage_bounds->x &&
        e.position.x <= stage->stage_bounds->right() && e.position.y >= stage->stage_bounds->y &&
        e.position.y <= stage->stage_bounds->bottom();
    // Only crossing the edge redraws; otherwise each move of the mouse would.
    if (over != stage->pointer_over_stage) {
        stage->pointer_over_stage = over;
        cx.notify();
    }
    const bool held = e.pressed == ui::MouseButton::Left;
    if (timeline->timeline_divider_drag) {
        if (held) {
            // The max keeps the upper limit from falling below the lower one, for which std::clamp
            // has no defined result. A window 400 high would give 400 - 316 = 84, so 140 is used
            // instead.
            const float most = std::max(kLeastTimeline, window_height - kRoomAboveTimeline);
            // Measured from the press, not added up move by move, so a lost move does no harm. y
            // grows downwards, hence start minus now: a height of 300 pressed at y 600 and moved
            // up to y 550 becomes 300 + 50 = 350.
            timeline->timeline_height =
                std::clamp(timeline->timeline_divider_drag->start_height +
                               (timeline->timeline_divider_drag->start_y - e.position.y),
                           kLeastTimeline, most);
        } else {
            end_timeline_resize(*this);
        }
        cx.notify();
    }
    if (slider_drag) {
        if (held)
            drag_inspector_slider(*this, e.position.x);
        else
            finish_drag_edit();
        cx.notify();
    }
    if (inspector->key_graph_drag) {
        if (held)
            drag_key_graph_point(*this, e.position.x, e.position.y);
        else
            commit_key_graph_drag(*this);
        cx.notify();
    }
    if (sound_state(*this).ramp_drag) {
        if (held)
            drag_speed_ramp_point(*this, e.position.y);
        else
            commit_speed_ramp_drag(*this);
        cx.notify();
    }
    // A wheel follows the pointer only while its clip stays selected; a curve point keeps
    // going whatever is selected.
    if (const auto& drag = grading_state(*this).wheel_drag) {
        // With the button down and another clip selected neither branch runs: the wheel stands
        // still but the drag stays held, and goes on if its clip is selected again before the
        // release.
        if (!held)
            commit_wheel_drag(*this);
        else if (selected_clip == drag->clip_id)
            drag_wheel(*this, drag->wheel, e.position.x, e.position.y);
        cx.notify();
    }
    if (grading_state(*this).curve_drag) {
        if (held)
            drag_curve_point(*this, e.position.x, e.position.y);
        else
            commit_curve_drag(*this);
        cx.notify();
    }
    // A stage drag too; a move without the button is a release made outside the window.
    if (stage_gesture_held(*this)) {
        if (held)
            stage_pointer_move(*this, e.position, e.mods.shift);
        else
            finish_zoom_box(*this);
        cx.notify();
    }
    // A timeline press follows the pointer past the area; a move without the button ends it.
    const bool timeline_busy = timeline->clip_press || timeline->pending_click ||
                               timeline->scrubbing_playhead ||
                               timeline->box_selection.state != BoxSelection::State::None;
    // Unlike the drags above, the timeline gets the button's state passed along and decides itself
    // between a step and an end.
    if (timeline_busy) {
        timeline_pointer_move(*this, e.position.x, e.position.y, held);
        cx.notify();
    }
}

// A release commits whatever is held; putting a drag back is left to the keys. Each end clears its
// state before the next check, and a drag already ended elsewhere is simply not found here.
void Brevel::on_root_mouse_up(float x, ui::Ctx<Brevel>& cx) {
    // The drop target is cleared on each release, whatever else is held, so no mark stays behind
    // after a drop. It counts as a change only if there was one to take away.
    bool changed = std::exchange(timeline->drop_target, std::nullopt).has_value();
    if (timeline->timeline_divider_drag) {
        end_timeline_resize(*this);
        changed = true;
    }
    if (slider_drag) {
        finish_drag_edit();
        changed = true;
    }
    if (inspector->key_graph_drag) {
        commit_key_graph_drag(*this);
        changed = true;
    }
    if (sound_state(*this).ramp_drag) {
        commit_speed_ramp_drag(*this);
        changed = true;
    }
    if (grading_drag_held(*this)) {
        commit_grading_drags(*this);
        changed = true;
    }
    if (stage_gesture_held(*this)) {
        finish_zoom_box(*this);
        changed = true;
    }
    // The area has taken a release over it already; this ends one made anywhere else.
    if (timeline->clip_press || timeline->pending_click || timeline->scrubbing_playhead ||
        timeline->box_selection.state != BoxSelection::State::None) {
        timeline_release(*this, x, false);
        changed = true;
    }
    // A release that ended nothing, such as that of a plain click, causes no redraw from here.
    if (changed) cx.notify();
}

// Files dropped on Home open a new project first, so the import has one to go into.
void Brevel::import_dropped(std::vector<std::filesystem::path> paths) {
    if (!project_open) start_new_project();
    import_files(*this, paths);
}

// Returns false, and keeps the look copied before, when nothing is selected, when the selected id
// is no longer among the project's clips, or when the clip is not a media clip. The caller shows
// its message only on true.
bool Brevel::copy_look() {
    if (!selected_clip) return false;
    auto it = project.clips.find(*selected_clip);
    if (it == project.clips.end() || !it->second.as<core::MediaClip>()) return false;
    // The whole clip is kept, not just its look; choosing the parts to apply is left to the paste.
    inspector->copied_look = it->second;
    return true;
}

// Called for a freshly built root: the key, pointer and drop listeners are made anew each time,
// while the action table is kept between calls.
void Brevel::attach_actions(ui::Box& root, ui::Ctx<Brevel>& cx) {
    root.on_key_down(cx.listener<ui::KeyDownEvent>(
        [](Brevel& b, const ui::KeyDownEvent& e, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            // Only a key that on_shortcut_key takes is stopped here. Any other travels on
            // untouched and causes no redraw.
            if (!on_shortcut_key(b, e.keystroke, w.app())) return;
            w.stop_propagation();
            lcx.notify();
        }));
    root.on_move(cx.listener<ui::MouseMoveEvent>(
        [](Brevel& b, const ui::MouseMoveEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
            b.on_root_mouse_move(e, lcx);
        }));
    // The root hears every release, also one outside the window after a press inside it.
    root.on_up(ui::MouseButton::Left,
               cx.listener<ui::MouseUpEvent>(
                   [](Brevel& b, const ui::MouseUpEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
                       b.on_root_mouse_up(e.position.x, lcx);
                   }));

    root.on_paths_dropped(cx.listener<ui::PathsDroppedEvent>(
        [](Brevel& b, const ui::PathsDroppedEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
            b.import_dropped(e.paths);
            lcx.notify();
        }));

    // A modal dialog keeps the editor's keys: typed after a click on a star or a button, they
    // would edit the project behind it.
    const bool modal = exports->export_dialog || help->rate_form || help->report_form;
    // Behind a modal dialog an open project is treated like Home: Home's table is attached and no
    // key context is set, so keys bound to the editor find nothing to run.
    const bool editor = project_open && !modal;
    root.on_actions(root_action_table(cx, editor));
    if (!editor) return;
    // The editing keys must not reach a project that is not shown.
    root.key_context("Editor");
}

namespace {

// These listeners serve both Home and the editor, so an action that needs a project has to check
// project_open itself, and one that can do with a new project starts it. Those that return false
// leave redrawing to whatever they set going.
void add_home_actions(RootActions& root, ui::Ctx<Brevel>& cx) {
    handle<ContactSupport>(root, cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
        email_support(b, lcx);
        return false;
    });
    handle<RateTavelin>(root, cx, [](Brevel& b, auto&, auto&) { open_rate_dialog(b); });
    handle<ShowSettings>(root, cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
        show_storage_settings(b, lcx);
    });
    handle<CheckForUpdates>(root, cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
        check_for_updates(b, lcx);
        return false;
    });
    handle<ReportProblem>(root, cx,
                          [](Brevel& b, auto&, auto& lcx) { open_report_dialog(b, "", lcx); });
    handle<NewProject>(root, cx, [](Brevel& b, auto&, auto&) { b.start_new_project(); });
    handle<OpenProject>(root, cx, [](Brevel& b, ui::Window& w, ui::Ctx<Brevel>& lcx) {
        b.ask_open_project(&w, lcx);
        return false;
    });
    handle<SaveProject>(root, cx, [](Brevel& b, ui::Window& w, ui::Ctx<Brevel>& lcx) {
        if (!b.project_open) return false;
        b.save_project(&w, lcx);
        return true;
    });
    handle<SaveProjectAs>(root, cx, [](Brevel& b, ui::Window& w, ui::Ctx<Brevel>& lcx) {
        if (b.project_open) b.save_project_as(&w, lcx);
        return false;
    });
    handle<ImportMedia>(root, cx, [](Brevel& b, ui::Window& w, ui::Ctx<Brevel>&) {
        if (!b.project_open) b.start_new_project();
        pick_files_to_import(b, "Add", true, &w);
    });
    handle<ExportVideo>(root, cx, [](Brevel& b, auto&, auto&) {
        // A second press must not reset a dialog that is open.
        if (!b.project_open || b.exports->export_dialog) return false;
        open_export_dialog(b);
        return true;
    });
    handle<ShowProjectsFolder>(root, cx, [](Brevel& b, ui::Window& w, ui::Ctx<Brevel>& lcx) {
        std::filesystem::path target = b.projects_dir;
        if (const core::Json* file = b.project.extra.find("projectFile");
            b.project_open && file && file->is_string())
            target = file->get<std::string>();
        // Before the first save there is no folder yet: made here, so there is one to show.
        std::error_code ec;
        make_private_folders(b.projects_dir, ec);
        reveal_in_file_manager(&w, lcx, target);
        return false;
    });
    handle<GoHome>(root, cx, [](Brevel& b, auto&, auto& lcx) {
        if (!b.project_open) return false;
        b.go_home(lcx);
        return true;
    });
    handle<ShowShortcuts>(root, cx, [](Brevel& b, auto&, auto&) { b.help->help_open = true; });
    handle<ShowTour>(root, cx, [](Brevel& b, auto&, auto&) {
        // From Home a project is started first, so the editor is on screen with its Media tool
        // open when the tour begins at step 0.
        if (!b.project_open) b.start_new_project();
        b.help->help_open = false;
        b.help->tour_step = 0;
        b.open_tool = static_cast<std::uint8_t>(OpenTool::Media);
    });
    // Esc closes the topmost overlay; the editor's own steps are its second listener's.
    root.on_action<Dismiss>(
        cx.listener<Dismiss>([](Brevel& b, const Dismiss&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            // A held Esc closes one overlay, not a whole stack of them.
            if (w.key_is_held()) return;
            // Esc is passed on only when no overlay closed, so one press doesn't both close an
            // overlay and run a further step.
            if (b.dismiss_overlay(w.app()))
                lcx.notify();
            else
                w.propagate();
        }));
}

// Heard after Home's, which also serve the editor.
void add_editor_actions(RootActions& root, ui::Ctx<Brevel>& cx) {
    handle<PlayPause>(root, cx, [](Brevel& b, auto&, auto& lcx) {
        // A voiceover being recorded comes first: the key stops the recording and leaves playback
        // alone.
        if (b.recording->voiceover_recorder) {
            stop_voiceover(b, lcx);
            return;
        }
        if (b.playing) {
            // Shuttling may have left another speed behind. It is reset here, and playback started
            // below is told 1.0 outright.
            b.play_speed = 1.0;
            b.stop_playback();
        } else {
            b.start_playback(lcx, 1.0);
        }
    });
    handle<Split>(root, cx, [](Brevel& b, auto&, auto&) { split_at_playhead(b); });
    handle<CopyLook>(root, cx, [](Brevel& b, auto&, auto&) {
        if (b.copy_look())
            b.show_status_str("Look copied. Select clips and press ⌥⌘V to paste it.");
    });
    handle<PasteLook>(root, cx, [](Brevel& b, auto&, auto&) {
        if (can_paste_look(b)) b.inspector->paste_look_chooser_open = true;
    });
    handle<DeleteSelection>(root, cx, kUnlessTyping, [](Brevel& b, auto&, auto&) {
        // Three targets in order: words, gap, clips, and only the first that applies is deleted.
        // The word selection holds positions, which an edit can shift, so it counts only at the
        // revision it was made for: one made at revision 7 is ignored once the project is at 8.
        if (b.open_tool == static_cast<std::uint8_t>(OpenTool::Words) &&
            b.library->word_selection && b.library->word_selection->revision == b.edit_revision) {
            (void)cut_selected_words(b);
            return;
        }
        // A selected gap is taken before any clip: Delete never removes clips then.
        if (auto gap = std::exchange(b.selected_gap, std::nullopt)) {
            // The exchange above has already cleared the selected gap, so pressing Delete again
            // can't close the same stretch a second time.
            close_gap(b, gap->track_id, gap->start, gap->end);
            return;
        }
        delete_selected_clips(b);
    });
    // Committed instead, a held drag would become the newest step, and Undo would take back only
    // that.
    handle<Undo>(root, cx, kCancelsDrag, [](Brevel& b, auto&, auto&) { b.undo(); });
    handle<Redo>(root, cx, kCancelsDrag, [](Brevel& b, auto&, auto&) { b.redo(); });
    handle<StepBack>(root, cx, kRepeats, [](Brevel& b, auto&, auto&) { b.step_frames(-1); });
    handle<StepForward>(root, cx, kRepeats, [](Brevel& b, auto&, auto&) { b.step_frames(1); });
    handle<JumpBack>(root, cx, kRepeats,
                     [](Brevel& b, auto&, auto&) { b.seek_to(b.playhead - 1.0); });
    handle<JumpForward>(root, cx, kRepeats,
                        [](Brevel& b, auto&, auto&) { b.seek_to(b.playhead + 1.0); });
    handle<GoToStart>(root, cx, [](Brevel& b, auto&, auto&) { b.seek_to(0.0); });
    // The largest double stands for the end, so no length is worked out here; it relies on seek_to
    // to bring the time back into the project.
    handle<GoToEnd>(root, cx,
                    [](Brevel& b, auto&, auto&) { b.seek_to(std::numeric_limits<double>::max()); });
    handle<CopyClips>(root, cx, kUnlessTyping,
                      [](Brevel& b, auto&, auto&) { return copy_selected_clips(b); });
    handle<PasteClips>(root, cx, kUnlessTyping, [](Brevel& b, auto&, auto&) { paste_clips(b); });
    handle<ShuttleBack>(root, cx, kRepeats,
                        [](Brevel& b, auto&, auto& lcx) { b.shuttle(lcx, -1); });
    handle<ShuttleStop>(root, cx, kRepeats, [](Brevel& b, auto&, auto&) {
        b.stop_playback();
        b.play_speed = 1.0;
    });
    handle<ShuttleForward>(root, cx, kRepeats,
                           [](Brevel& b, auto&, auto& lcx) { b.shuttle(lcx, 1); });
    handle<PrevEdit>(root, cx, kRepeats, [](Brevel& b, auto&, auto&) { b.jump_to_edit(false); });
    handle<NextEdit>(root, cx, kRepeats, [](Brevel& b, auto&, auto&) { b.jump_to_edit(true); });
    handle<AddMarker>(root, cx, [](Brevel& b, auto&, auto&) { add_marker(b); });
    handle<ToggleSnapping>(
        root, cx, [](Brevel& b, auto&, auto&) { b.timeline->snapping = !b.timeline->snapping; });
    // Clips are removed only after a copy succeeded, so a cut with nothing to copy leaves both the
    // clips and the last copy's place in the project alone.
    handle<CutClips>(root, cx, kUnlessTyping, [](Brevel& b, auto&, auto&) {
        // A cut says nothing of the magnet: the clips come back with a paste.
        if (copy_selected_clips(b)) remove_selected_clips(b);
    });
    handle<RippleDelete>(root, cx, kUnlessTyping, [](Brevel& b, auto&, auto&) {
        // Takes a current word selection whichever tool is open, where Delete also asks for the
        // Words tool.
        if (b.library->word_selection && b.library->word_selection->revision == b.edit_revision)
            (void)cut_selected_words(b);
        else
            b.ripple_delete_selected();
    });
    handle<SelectAll>(root, cx, kUnlessTyping, [](Brevel& b, auto&, auto&) {
        if (b.open_tool != static_cast<std::uint8_t>(OpenTool::Words)) {
            select_all_clips(b);
            return true;
        }
        const std::size_t words = core::timeline_words_preferring_audible(b.project).size();
        // Must come before the subtraction below: words is unsigned, so 0 - 1 would wrap to a huge
        // last position.
        if (words == 0) return false;
        // Both ends are included, so 12 words give 0 to 11. The revision stamped on it is what
        // Delete and RippleDelete compare before cutting.
        b.library->word_selection = WordSelection{0, words - 1, b.edit_revision};
        return true;
    });
    handle<DuplicateClip>(root, cx, [](Brevel& b, auto&, auto&) { duplicate_selected_clips(b); });
    handle<ZoomIn>(root, cx, kRepeats, [](Brevel& b, auto&, auto&) { zoom_by(b, kZoomIn); });
    handle<ZoomOut>(root, cx, kRepeats, [](Brevel& b, auto&, auto&) { zoom_by(b, kZoomOut); });
    handle<ZoomToFit>(root, cx, kRepeats, [](Brevel& b, auto&, auto&) { zoom_to_fit(b); });
    handle<DefaultTransition>(root, cx,
                              [](Brevel& b, auto&, auto&) { b.add_default_transition(); });
    handle<ToggleDisabled>(root, cx, [](Brevel& b, auto&, auto&) { toggle_clips_disabled(b); });
    handle<GroupClips>(root, cx, [](Brevel& b, auto&, auto&) { group_selected_clips(b); });
    handle<MakeCompound>(root, cx, [](Brevel& b, auto&, auto&) { make_compound_clip(b); });
    handle<BreakApart>(root, cx, [](Brevel& b, auto&, auto&) { break_apart_compound_clip(b); });
    handle<UngroupClips>(root, cx, [](Brevel& b, auto&, auto&) { ungroup_clips(b); });
    // Cameras are counted from zero: Camera1 passes 0 and Camera4 passes 3.
    handle<Camera1>(root, cx, [](Brevel& b, auto&, auto&) { switch_camera_at_playhead(b, 0); });
    handle<Camera2>(root, cx, [](Brevel& b, auto&, auto&) { switch_camera_at_playhead(b, 1); });
    handle<Camera3>(root, cx, [](Brevel& b, auto&, auto&) { switch_camera_at_playhead(b, 2); });
    handle<Camera4>(root, cx, [](Brevel& b, auto&, auto&) { switch_camera_at_playhead(b, 3); });
    handle<GoToTime>(root, cx, [](Brevel& b, auto&, auto&) { open_go_to_time(b); });
    handle<SelectForward>(root, cx, [](Brevel& b, auto&, auto&) { b.select_forward(); });
    handle<ToggleLoop>(root, cx, [](Brevel& b, auto&, auto&) {
        b.loop_playback = !b.loop_playback;
        b.show_status_str(b.loop_playback
                              ? "Loop on: playback repeats (the In\u2013Out part, if marked)."
                              : "Loop off.");
    });
    // The flag picks the end to trim: false for the clip's start, true for its end.
    handle<TrimStartToPlayhead>(
        root, cx, [](Brevel& b, auto&, auto&) { trim_selected_to_playhead(b, false); });
    handle<TrimEndToPlayhead>(root, cx,
                              [](Brevel& b, auto&, auto&) { trim_selected_to_playhead(b, true); });
    // Slips and the nudges below change clips, so unlike the frame steps they don't repeat while
    // the key is held: one press, one step.
    handle<SlipLeft>(root, cx, [](Brevel& b, auto&, auto&) { slip_selected_clip(b, -1); });
    handle<SlipRight>(root, cx, [](Brevel& b, auto&, auto&) { slip_selected_clip(b, 1); });
    handle<BleepHere>(root, cx, [](Brevel& b, auto&, auto&) {
        add_bleep_at(b, core::marked_range(b.project), b.playhead);
    });
    handle<MarkIn>(root, cx, [](Brevel& b, auto&, auto&) { set_mark_in(b); });
    handle<MarkOut>(root, cx, [](Brevel& b, auto&, auto&) { set_mark_out(b); });
    handle<ClearInOut>(root, cx, [](Brevel& b, auto&, auto&) {
        // With neither mark set there is nothing to clear, and no message claims otherwise.
        if (!core::has_mark_in(b.project) && !core::has_mark_out(b.project)) return;
        clear_marks(b);
        b.show_status_str("In and out points cleared");
    });
    handle<NudgeLeft>(root, cx, [](Brevel& b, auto&, auto&) { nudge_selected_clips(b, -1); });
    handle<NudgeRight>(root, cx, [](Brevel& b, auto&, auto&) { nudge_selected_clips(b, 1); });
    handle<ToggleBigPreview>(root, cx,
                             [](Brevel& b, auto&, auto&) { b.big_preview = !b.big_preview; });
    // Not through handle: which held gesture Esc puts back is the chain's to say.
    root.on_action<Dismiss>(
        cx.listener<Dismiss>([](Brevel& b, const Dismiss&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            if (w.key_is_held()) return;
            // Overlays are tried first here too; dismiss, with the editor's own steps, runs only
            // when none was closed.
            if (!b.dismiss_overlay(w.app())) b.dismiss();
            lcx.notify();
        }));
}

}  // namespace

// The listeners reach the view only through its handle, so the table made for the first frame
// serves every later one; Home's (with the export dialog's) and the editor's are two tables.
std::shared_ptr<const ui::ActionListeners> Brevel::root_action_table(ui::Ctx<Brevel>& cx,
                                                                     bool editor) {
    const std::uint64_t entity = cx.entity().id();
    // A listener reaches the view it was made for and no other. When the view's id differs, both
    // tables are dropped, or the actions would go to the earlier view.
    if (root_actions_entity != entity) root_actions = {};
    root_actions_entity = entity;
    // A reference into the pair, slot 0 for Home and 1 for the editor, so the assignment below
    // fills the kept slot itself.
    std::shared_ptr<const ui::ActionListeners>& kept = root_actions[editor ? 1 : 0];
    if (!kept) {
        auto table = std::make_shared<ui::ActionListeners>();
        RootActions root{*table};
        // Home's go in first in both tables: its Dismiss has to hear Esc before the editor's does.
        add_home_actions(root, cx);
        if (editor) add_editor_actions(root, cx);
        // Kept only once it is full, and const from then on, so frames can share it.
        kept = std::move(table);
    }
    return kept;
}

}  // namespace tavelin::app
