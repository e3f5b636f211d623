// The window's root element: every action of the editor, its key context, and the pointer
// listeners that carry drags past the element that began them.
#include <algorithm>
#include <cmath>
#include <limits>

#include "brevel/actions.h"
#include "brevel/brevel.h"
#include "brevel/edit_words.h"
#include "brevel/layout.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace {

using namespace brevel;

constexpr float kZoomIn = 1.5f;
constexpr float kZoomOut = 0.6666667f;
constexpr float kLeastTimeline = 140.0f;
constexpr float kRoomAboveTimeline = 316.0f;

template <class A, class F>
void handle(ui::Box& root, ui::Ctx<Brevel>& cx, F change) {
    root.on_action<A>(
        cx.template listener<A>([change](Brevel& b, const A&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            change(b, w, lcx);
            lcx.notify();
        }));
}

// A key that belongs to the focused text field is left to it.
template <class A, class F>
void handle_unless_typing(ui::Box& root, ui::Ctx<Brevel>& cx, F change) {
    handle<A>(root, cx, [change](Brevel& b, ui::Window& w, ui::Ctx<Brevel>& lcx) {
        if (!b.text_field_has_focus(w)) change(b, w, lcx);
    });
}

// Nothing behind it yet: attached so keys and menus already find it.
template <class A>
void handle_later(ui::Box& root, ui::Ctx<Brevel>& cx) {
    handle<A>(root, cx, [](Brevel&, ui::Window&, ui::Ctx<Brevel>&) {});
}

}  // namespace

bool Brevel::dismiss_overlay(ui::App& app) {
    if (shortcut_recording) {
        cancel_shortcut_recording(app);
        return true;
    }
    // Topmost first, as the layers stack; Esc answers a sheet as its "Not now" does.
    if (captions.language_to_ask) {
        decline_language_ask();
        return true;
    }
    if (captions.pending_download) {
        captions.pending_download.reset();
        captions.wanted = false;
        return true;
    }
    if (shortcut_editor_open) {
        shortcut_editor_open = false;
        return true;
    }
    return false;
}

void Brevel::dismiss() {
    // A press in progress is undone before anything it may have opened is closed.
    if (cancel_clip_press()) return;
    if (paste_look_chooser_open) {
        paste_look_chooser_open = false;
        return;
    }
    if (context_menu) {
        context_menu.reset();
        return;
    }
    if (big_preview) {
        big_preview = false;
        return;
    }
    if (shortcut_editor_open) {
        shortcut_editor_open = false;
        return;
    }
    if (selected_gap) {
        selected_gap.reset();
        return;
    }
    clear_selection();
}

void Brevel::go_home(ui::Ctx<Brevel>& cx) {
    leave_all_compound_clips();
    autosave_if_dirty(cx);
    stop_playback();
    project_open = false;
    home_lists_stale = true;
}

void Brevel::begin_timeline_resize(float pointer_y) {
    timeline_resize = TimelineResize{pointer_y, timeline_drawn_height};
}

void Brevel::end_timeline_resize() {
    if (!timeline_resize) return;
    timeline_resize.reset();
    write_ui_layout(data_root_of(projects_dir), timeline_height);
}

void Brevel::on_root_mouse_move(const ui::MouseMoveEvent& e, ui::Ctx<Brevel>& cx) {
    const bool over = project_open && stage_bounds && e.position.x >= stage_bounds->x &&
                      e.position.x <= stage_bounds->right() && e.position.y >= stage_bounds->y &&
                      e.position.y <= stage_bounds->bottom();
    if (over != pointer_over_stage) {
        pointer_over_stage = over;
        cx.notify();
    }
    const bool held = e.pressed == ui::MouseButton::Left;
    if (timeline_resize) {
        if (held) {
            const float most = std::max(kLeastTimeline, window_height - kRoomAboveTimeline);
            timeline_height = std::clamp(
                timeline_resize->start_height + (timeline_resize->start_y - e.position.y),
                kLeastTimeline, most);
        } else {
            end_timeline_resize();
        }
        cx.notify();
    }
    if (slider_drag && !held) {
        finish_drag_edit();
        cx.notify();
    }
    // A timeline press follows the pointer past the area; a move without the button ends it.
    const bool timeline_busy = clip_press || pending_click || scrubbing_playhead ||
                               box_selection.state != BoxSelection::State::None;
    if (timeline_busy) {
        timeline_pointer_move(e.position.x, e.position.y, held);
        cx.notify();
    }
}

void Brevel::on_root_mouse_up(float x, ui::Ctx<Brevel>& cx) {
    end_timeline_resize();
    finish_drag_edit();
    // The area has taken a release over it already; this ends one made anywhere else.
    timeline_release(x, false);
    cx.notify();
}

void Brevel::import_dropped(std::vector<std::filesystem::path> paths) {
    if (!project_open) start_new_project();
    import_files(paths);
}

void Brevel::attach_actions(ui::Box& root, ui::Ctx<Brevel>& cx) {
    root.on_key_down(cx.listener<ui::KeyDownEvent>(
        [](Brevel& b, const ui::KeyDownEvent& e, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            if (!b.on_shortcut_key(e.keystroke, w.app())) return;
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

    handle_later<ShowSettings>(root, cx);
    handle_later<ContactSupport>(root, cx);
    handle_later<RateTavelin>(root, cx);
    handle_later<ReportProblem>(root, cx);
    handle_later<CheckForUpdates>(root, cx);
    handle<NewProject>(root, cx, [](Brevel& b, auto&, auto&) { b.start_new_project(); });
    handle<OpenProject>(root, cx, [](Brevel&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
        ui::PickOptions o;
        o.title = "Open";
        o.accept_label = "Open";
        auto weak = lcx.weak();
        ui::App* app = &lcx.app();
        ui::pick_paths(*app, &w, o, [weak, app](ui::PickedPaths picked) {
            if (!picked || !*picked || (*picked)->empty()) return;
            weak.update(*app, [&](Brevel& v, ui::Ctx<Brevel>& c) {
                v.open_path((*picked)->front());
                c.notify();
            });
        });
    });
    handle<SaveProject>(root, cx, [](Brevel& b, auto&, auto& lcx) {
        if (b.project_open) b.autosave_if_dirty(lcx);
    });
    handle_later<SaveProjectAs>(root, cx);
    handle<ImportMedia>(root, cx, [](Brevel& b, ui::Window& w, ui::Ctx<Brevel>& lcx) {
        if (!b.project_open) b.start_new_project();
        ui::PickOptions o;
        o.title = "Add media";
        o.accept_label = "Add";
        o.multiple = true;
        auto weak = lcx.weak();
        ui::App* app = &lcx.app();
        ui::pick_paths(*app, &w, o, [weak, app](ui::PickedPaths picked) {
            if (!picked || !*picked) return;
            weak.update(*app, [&](Brevel& v, ui::Ctx<Brevel>& c) {
                v.import_files(**picked);
                c.notify();
            });
        });
    });
    handle<ExportVideo>(root, cx, [](Brevel& b, auto&, auto&) {
        // A second press must not reset a dialog that is open.
        if (b.project_open && !b.export_dialog) b.export_dialog.emplace();
    });
    handle<ShowProjectsFolder>(
        root, cx, [](Brevel& b, ui::Window& w, auto&) { (void)ui::reveal(&w, b.projects_dir); });
    handle<GoHome>(root, cx, [](Brevel& b, auto&, auto& lcx) {
        if (b.project_open) b.go_home(lcx);
    });
    handle<ShowShortcuts>(root, cx, [](Brevel& b, auto&, auto&) { b.shortcut_editor_open = true; });
    handle<ShowTour>(root, cx, [](Brevel& b, auto&, auto&) {
        if (!b.project_open) b.start_new_project();
        b.shortcut_editor_open = false;
        b.tour_step = 0;
        b.open_tool = static_cast<std::uint8_t>(OpenTool::Media);
    });
    handle<Dismiss>(root, cx, [](Brevel& b, ui::Window& w, auto&) {
        if (!b.dismiss_overlay(w.app())) w.propagate();
    });
    root.on_paths_dropped(cx.listener<ui::PathsDroppedEvent>(
        [](Brevel& b, const ui::PathsDroppedEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
            b.import_dropped(e.paths);
            lcx.notify();
        }));

    if (!project_open || export_dialog) return;
    // The editing keys must not reach a project that is not shown.
    root.key_context("Editor");
    handle<PlayPause>(root, cx, [](Brevel& b, auto&, auto& lcx) {
        if (b.voiceover_recorder) {
            b.stop_voiceover(lcx);
            return;
        }
        if (b.playing) {
            b.play_speed = 1.0;
            b.stop_playback();
        } else {
            b.start_playback(lcx, 1.0);
        }
    });
    handle<Split>(root, cx, [](Brevel& b, auto&, auto&) { b.split_at_playhead(); });
    handle_later<CopyLook>(root, cx);
    handle_later<PasteLook>(root, cx);
    handle_unless_typing<DeleteSelection>(root, cx, [](Brevel& b, auto&, auto&) {
        // A selected gap is taken before any clip: Delete never removes clips then.
        if (auto gap = std::exchange(b.selected_gap, std::nullopt)) {
            b.close_gap(gap->track_id, gap->start, gap->end);
            return;
        }
        b.delete_selected_clips();
    });
    handle<Undo>(root, cx, [](Brevel& b, auto&, auto&) { b.undo(); });
    handle<Redo>(root, cx, [](Brevel& b, auto&, auto&) { b.redo(); });
    handle<StepBack>(root, cx, [](Brevel& b, auto&, auto&) { b.step_frames(-1); });
    handle<StepForward>(root, cx, [](Brevel& b, auto&, auto&) { b.step_frames(1); });
    handle<JumpBack>(root, cx, [](Brevel& b, auto&, auto&) { b.seek_to(b.playhead - 1.0); });
    handle<JumpForward>(root, cx, [](Brevel& b, auto&, auto&) { b.seek_to(b.playhead + 1.0); });
    handle<GoToStart>(root, cx, [](Brevel& b, auto&, auto&) { b.seek_to(0.0); });
    handle<GoToEnd>(root, cx,
                    [](Brevel& b, auto&, auto&) { b.seek_to(std::numeric_limits<double>::max()); });
    handle_later<CopyClips>(root, cx);
    handle_later<PasteClips>(root, cx);
    handle<ShuttleBack>(root, cx, [](Brevel& b, auto&, auto& lcx) { b.shuttle(lcx, -1); });
    handle<ShuttleStop>(root, cx, [](Brevel& b, auto&, auto&) {
        b.stop_playback();
        b.play_speed = 1.0;
    });
    handle<ShuttleForward>(root, cx, [](Brevel& b, auto&, auto& lcx) { b.shuttle(lcx, 1); });
    handle<PrevEdit>(root, cx, [](Brevel& b, auto&, auto&) { b.jump_to_edit(false); });
    handle<NextEdit>(root, cx, [](Brevel& b, auto&, auto&) { b.jump_to_edit(true); });
    handle<AddMarker>(root, cx, [](Brevel& b, auto&, auto&) { b.add_marker(); });
    handle<ToggleSnapping>(root, cx, [](Brevel& b, auto&, auto&) { b.snapping = !b.snapping; });
    handle_later<CutClips>(root, cx);
    handle_unless_typing<RippleDelete>(root, cx,
                                       [](Brevel& b, auto&, auto&) { b.ripple_delete_selected(); });
    handle_later<SelectAll>(root, cx);
    handle_later<DuplicateClip>(root, cx);
    handle<ZoomIn>(root, cx, [](Brevel& b, auto&, auto&) { b.zoom_by(kZoomIn); });
    handle<ZoomOut>(root, cx, [](Brevel& b, auto&, auto&) { b.zoom_by(kZoomOut); });
    handle<ZoomToFit>(root, cx, [](Brevel& b, auto&, auto&) { b.zoom_to_fit(); });
    handle_later<DefaultTransition>(root, cx);
    handle<ToggleDisabled>(root, cx, [](Brevel& b, auto&, auto&) { b.toggle_clips_disabled(); });
    handle_later<GroupClips>(root, cx);
    handle<MakeCompound>(root, cx, [](Brevel& b, auto&, auto&) { b.make_compound_clip(); });
    handle<BreakApart>(root, cx, [](Brevel& b, auto&, auto&) { b.break_apart_compound_clip(); });
    handle_later<UngroupClips>(root, cx);
    handle_later<Camera1>(root, cx);
    handle_later<Camera2>(root, cx);
    handle_later<Camera3>(root, cx);
    handle_later<Camera4>(root, cx);
    handle_later<GoToTime>(root, cx);
    handle<SelectForward>(root, cx, [](Brevel& b, auto&, auto&) { b.select_forward(); });
    handle<ToggleLoop>(root, cx, [](Brevel& b, auto&, auto&) {
        b.loop_playback = !b.loop_playback;
        b.pending_status = b.loop_playback
                               ? "Loop on: playback repeats (the In\u2013Out part, if marked)."
                               : "Loop off.";
    });
    handle<TrimStartToPlayhead>(
        root, cx, [](Brevel& b, auto&, auto&) { trim_selected_to_playhead(b, false); });
    handle<TrimEndToPlayhead>(root, cx,
                              [](Brevel& b, auto&, auto&) { trim_selected_to_playhead(b, true); });
    handle_later<SlipLeft>(root, cx);
    handle_later<SlipRight>(root, cx);
    handle<BleepHere>(root, cx, [](Brevel& b, auto&, auto&) {
        b.add_bleep_at(core::marked_range(b.project), b.playhead);
    });
    handle<MarkIn>(root, cx, [](Brevel& b, auto&, auto&) { set_mark_in(b); });
    handle<MarkOut>(root, cx, [](Brevel& b, auto&, auto&) { set_mark_out(b); });
    handle<ClearInOut>(root, cx, [](Brevel& b, auto&, auto&) {
        if (!core::has_mark_in(b.project) && !core::has_mark_out(b.project)) return;
        clear_marks(b);
        b.pending_status = "In and out points cleared";
    });
    handle_later<NudgeLeft>(root, cx);
    handle_later<NudgeRight>(root, cx);
    handle<ToggleBigPreview>(root, cx,
                             [](Brevel& b, auto&, auto&) { b.big_preview = !b.big_preview; });
    handle<Dismiss>(root, cx, [](Brevel& b, auto&, auto&) { b.dismiss(); });
}

}  // namespace tavelin::app
