#include <algorithm>
#include <cmath>

#include "brevel/actions.h"
#include "brevel/brevel.h"
#include "brevel/edit_words.h"
#include "shell/launch.h"
#include "tavelin/core/transcript/timeline_words.h"

namespace tavelin::app {

namespace {

using namespace brevel;

constexpr float kZoomIn = 1.5f;
constexpr float kZoomOut = 0.6666667f;
constexpr float kMinZoom = 1.0f;
constexpr float kMaxZoom = 400.0f;
template <class A, class F>
void handle(ui::Box& root, ui::Ctx<Brevel>& cx, F change) {
    root.on_action<A>(
        cx.template listener<A>([change](Brevel& b, const A&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            change(b, w, lcx);
            lcx.notify();
        }));
}

}  // namespace

void Brevel::shuttle(ui::Ctx<Brevel>& cx, int d) {
    const double dir = d < 0 ? -1.0 : 1.0;
    double speed = dir;
    if (playing && std::isfinite(play_speed) && play_speed * dir > 0.0)
        speed = std::clamp(play_speed * 2.0, -8.0, 8.0);
    start_playback(cx, speed);
}

void Brevel::clamp_timeline_scroll() {
    float max_scroll = 0.0f;
    if (timeline_width > 0.0f)
        max_scroll = std::max(0.0f, static_cast<float>(project.duration()) * pixels_per_second -
                                        timeline_width * 0.5f);
    else
        max_scroll = std::max(0.0f, static_cast<float>(project.duration()) * pixels_per_second);
    scroll_x = std::clamp(std::isfinite(scroll_x) ? scroll_x : 0.0f, 0.0f, max_scroll);
}

void Brevel::zoom_by(float factor) {
    const float p = pixels_per_second;
    const float next = std::clamp(p * factor, kMinZoom, kMaxZoom);
    const float t = static_cast<float>(playhead);
    // The playhead keeps its place on the screen.
    scroll_x = next * t - (p * t - scroll_x);
    pixels_per_second = next;
    clamp_timeline_scroll();
}

void Brevel::zoom_to_fit() {
    const float header = advanced_mode ? 194.0f : 100.0f;
    const float w = timeline_width - header - 12.0f;
    const float length = std::max(static_cast<float>(project.duration()), 5.0f);
    pixels_per_second = std::clamp((std::max(w, 100.0f) - 40.0f) / length, kMinZoom, kMaxZoom);
    scroll_x = 0.0f;
}

void Brevel::ripple_delete_selected() {
    const auto ids = selected_clip_ids();
    if (ids.empty()) return;
    edit([&](core::Project& p) { p.ripple_delete_clips(ids); });
    note_locked_targets(ids);
}

void Brevel::start_new_project() {
    save_before_replacing();
    stop_playback();
    project = core::new_project("Untitled");
    undo_stack.clear();
    redo_stack.clear();
    clear_selection();
    playhead = 0.0;
    ++edit_revision;
    saved_revision = edit_revision;
    project_open = true;
    fit_timeline_pending = true;
}

void Brevel::dismiss() {
    if (shortcut_editor_open) {
        shortcut_editor_open = false;
        return;
    }
    clear_selection();
}

void Brevel::attach_actions(ui::Box& root, ui::Ctx<Brevel>& cx) {
    // Rows without key context, and the menu's commands: each checks what it needs itself.
    handle<Dismiss>(root, cx, [](Brevel& b, ui::Window& w, auto&) {
        if (b.shortcut_recording) b.cancel_shortcut_recording(w.app());
        b.dismiss();
    });
    handle<NewProject>(root, cx, [](Brevel& b, auto&, auto&) { b.start_new_project(); });
    handle<SaveProject>(root, cx, [](Brevel& b, auto&, auto& lcx) {
        if (b.project_open) b.autosave_if_dirty(lcx);
    });
    handle<ExportVideo>(root, cx, [](Brevel& b, auto&, auto&) {
        if (b.project_open) b.export_dialog_open = true;
    });
    handle<GoHome>(root, cx, [](Brevel& b, auto&, auto&) {
        if (!b.project_open) return;
        b.stop_playback();
        b.project_open = false;
    });
    handle<ShowShortcuts>(root, cx, [](Brevel& b, auto&, auto&) { b.shortcut_editor_open = true; });

    if (!project_open || export_dialog_open) return;
    // The editing keys must not reach a project that is not shown.
    root.key_context("Editor");
    handle<PlayPause>(root, cx, [](Brevel& b, auto&, auto& lcx) {
        if (b.recording_voiceover) return;
        if (b.playing) {
            b.play_speed = 1.0;
            b.stop_playback();
        } else {
            b.start_playback(lcx, 1.0);
        }
    });
    handle<ShuttleBack>(root, cx, [](Brevel& b, auto&, auto& lcx) { b.shuttle(lcx, -1); });
    handle<ShuttleForward>(root, cx, [](Brevel& b, auto&, auto& lcx) { b.shuttle(lcx, 1); });
    handle<ShuttleStop>(root, cx, [](Brevel& b, auto&, auto&) {
        b.stop_playback();
        b.play_speed = 1.0;
    });
    handle<StepBack>(root, cx, [](Brevel& b, auto&, auto&) { b.step_frames(-1); });
    handle<StepForward>(root, cx, [](Brevel& b, auto&, auto&) { b.step_frames(1); });
    handle<JumpBack>(root, cx, [](Brevel& b, auto&, auto&) { b.seek_to(b.playhead - 1.0); });
    handle<JumpForward>(root, cx, [](Brevel& b, auto&, auto&) { b.seek_to(b.playhead + 1.0); });
    handle<PrevEdit>(root, cx, [](Brevel& b, auto&, auto&) { b.jump_to_edit(false); });
    handle<NextEdit>(root, cx, [](Brevel& b, auto&, auto&) { b.jump_to_edit(true); });
    handle<GoToStart>(root, cx, [](Brevel& b, auto&, auto&) { b.seek_to(0.0); });
    handle<GoToEnd>(root, cx,
                    [](Brevel& b, auto&, auto&) { b.seek_to(std::numeric_limits<double>::max()); });
    handle<ToggleLoop>(root, cx, [](Brevel& b, auto&, auto&) {
        b.loop_playback = !b.loop_playback;
        b.pending_status = b.loop_playback
                               ? "Loop on: playback repeats (the In\u2013Out part, if marked)."
                               : "Loop off.";
    });
    handle<ToggleBigPreview>(root, cx,
                             [](Brevel& b, auto&, auto&) { b.big_preview = !b.big_preview; });
    handle<Split>(root, cx, [](Brevel& b, auto&, auto&) { b.split_at_playhead(); });
    handle<DeleteSelection>(root, cx, [](Brevel& b, ui::Window& w, auto&) {
        if (!b.text_field_has_focus(w)) b.delete_selected_clips();
    });
    handle<RippleDelete>(root, cx, [](Brevel& b, ui::Window& w, auto&) {
        if (!b.text_field_has_focus(w)) b.ripple_delete_selected();
    });
    handle<TrimStartToPlayhead>(
        root, cx, [](Brevel& b, auto&, auto&) { trim_selected_to_playhead(b, false); });
    handle<TrimEndToPlayhead>(root, cx,
                              [](Brevel& b, auto&, auto&) { trim_selected_to_playhead(b, true); });
    handle<MarkIn>(root, cx, [](Brevel& b, auto&, auto&) { set_mark_in(b); });
    handle<MarkOut>(root, cx, [](Brevel& b, auto&, auto&) { set_mark_out(b); });
    handle<ClearInOut>(root, cx, [](Brevel& b, auto&, auto&) {
        if (!core::has_mark_in(b.project) && !core::has_mark_out(b.project)) return;
        clear_marks(b);
        b.pending_status = "In and out points cleared";
    });
    handle<AddMarker>(root, cx, [](Brevel& b, auto&, auto&) { b.add_marker(); });
    handle<BleepHere>(root, cx, [](Brevel& b, auto&, auto&) {
        b.add_bleep_at(core::marked_range(b.project), b.playhead);
    });
    handle<Undo>(root, cx, [](Brevel& b, auto&, auto&) { b.undo(); });
    handle<Redo>(root, cx, [](Brevel& b, auto&, auto&) { b.redo(); });
    handle<SelectForward>(root, cx, [](Brevel& b, auto&, auto&) { b.select_forward(); });
    handle<ZoomIn>(root, cx, [](Brevel& b, auto&, auto&) { b.zoom_by(kZoomIn); });
    handle<ZoomOut>(root, cx, [](Brevel& b, auto&, auto&) { b.zoom_by(kZoomOut); });
    handle<ZoomToFit>(root, cx, [](Brevel& b, auto&, auto&) { b.zoom_to_fit(); });
    handle<ToggleSnapping>(root, cx, [](Brevel& b, auto&, auto&) { b.snapping = !b.snapping; });
}

void Brevel::start_shortcut_recording(std::string id, ShortcutSlot slot, ui::Window& window,
                                      ui::App& app) {
    shortcut_recording = std::pair{std::move(id), slot};
    keymap_of(app).recording = true;
    rebind_keys(app);
    window.focus(focus_handle);
}

bool Brevel::on_shortcut_key(const ui::Keystroke& key, ui::App& app) {
    if (!shortcut_recording) return false;
    auto text = keystroke_text(key);
    if (!text) return true;
    auto [id, slot] = *shortcut_recording;
    shortcut_recording.reset();
    keymap_of(app).recording = false;
    // Bindings come back before the store so its own rebind sees the flag cleared.
    if (*text != "escape")
        store_recorded_key(id, slot, *text, app);
    else
        rebind_keys(app);
    return true;
}

void Brevel::cancel_shortcut_recording(ui::App& app) {
    if (!shortcut_recording) return;
    shortcut_recording.reset();
    keymap_of(app).recording = false;
    rebind_keys(app);
}

}  // namespace tavelin::app
