// Words on the video: adding a text at the playhead, the field bound to the selected text or
// caption, one undo step per burst of typing, and the short play of a clip's animation.
#include "text/text_edit.h"

#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/view_clock.h"
#include "input/text_input_view.h"
#include "tavelin/core/records/caption_style.h"
#include "tavelin/core/records/text_style.h"
#include "text/state.h"
#include "text/text_renderer.h"
#include "text/text_style_edits.h"

namespace tavelin::app {

namespace {

constexpr double kNewTextSeconds = 3.0;
// The longest stretch of a clip, in seconds, that a preview plays.
constexpr double kPreviewWindow = 1.4;

// The field reports after the current update, so a focus change made while the view draws
// can't run the view's handler inside its own update.
ui::Entity<TextInputView> make_edit_field(ui::Ctx<Brevel>& cx, std::string text,
                                          ui::Window* window) {
    ui::Entity<TextInputView> field = make_text_input(cx.app(), std::move(text), "Type something");
    ui::App* app = &cx.app();
    // The view holds this field in its text state, so a strong handle here would make the two keep
    // each other alive.
    ui::Weak<Brevel> view = cx.weak();
    // The id travels with each event because the event is handled later, when the view may already
    // have replaced this field.
    const std::uint64_t id = field.id();
    field.update(cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>&) {
        v.model.on_event = [app, view, window, id](TextInputEvent e) {
            ui::detail::queue_effect(*app, [app, view, window, id, e] {
                view.update(
                    *app,
                    [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                        if (on_text_edit_event(b, id, e, window)) bcx.notify();
                    },
                    window);
            });
        };
    });
    return field;
}

bool has_focus(const ui::Window* window, const ui::Entity<TextInputView>& input) {
    // Without a window the field counts as unfocused, so begin_text_edit may refresh its words.
    if (!window || !input) return false;
    const auto f = window->focused();
    return f && *f == input.read().focus_handle;
}

}  // namespace

std::string add_text(Brevel& view, const core::TextStyle& style, std::string text,
                     ui::Window* window, ui::Ctx<Brevel>* cx) {
    // Playback stops first, so the new clip starts at a playhead that is no longer running.
    view.stop_playback();
    view.play_speed = 1.0;
    std::string id;
    view.edit([&](core::Project& p) {
        id = p.add_text_clip(std::move(text), view.playhead, kNewTextSeconds);
        // The style is set inside the same edit that adds the clip, so both belong to one change.
        if (auto it = p.clips.find(id); it != p.clips.end())
            if (auto* t = it->second.as<core::TextClip>()) t->style = core::text_style_value(style);
    });
    // The edit may leave no such clip in the project. The id is still returned, but nothing is
    // selected and no field opens.
    if (!view.project.clips.contains(id)) return id;
    view.select_clip(id);
    // Without a window at hand the next render opens the field and gives it the keys.
    view.text->text_edit_focus_wanted = true;
    if (cx && window) begin_text_edit(view, window, *cx);
    return id;
}

// Restyles the primary selected text and keeps its words. If the primary clip is not a text, or a
// selected text carries a graphic, a new text with the given words is added instead.
void apply_text_preset(Brevel& view, core::TextStyle style, std::string text, ui::Window* window,
                       ui::Ctx<Brevel>& cx) {
    const core::Clip* primary = nullptr;
    if (view.selected_clip)
        if (auto it = view.project.clips.find(*view.selected_clip); it != view.project.clips.end())
            primary = &it->second;
    bool graphic_selected = false;
    // The lookup with at() throws on an unknown id, so every selected id must name a clip in the
    // project.
    for (const std::string& id : view.selected_clip_ids())
        if (const auto* t = view.project.clips.at(id).as<core::TextClip>())
            graphic_selected |=
                core::clip_text_style(t->style, core::default_text_style()).graphic.has_value();
    if (primary && primary->as<core::TextClip>() && !graphic_selected) {
        const std::string id = *view.selected_clip;
        const core::Json value = core::text_style_value(style);
        view.edit([&](core::Project& p) {
            // The clip is looked up again by id in the project that the edit passes in, not
            // reached through the pointer found earlier.
            if (auto it = p.clips.find(id); it != p.clips.end())
                if (auto* t = it->second.as<core::TextClip>()) t->style = value;
        });
        return;
    }
    add_text(view, style, std::move(text), window, &cx);
}

// Brings the field in line with the selection and can be called repeatedly: the same clip keeps
// its field, another clip gets a new one, and a selection without editable words drops it.
void begin_text_edit(Brevel& view, ui::Window* window, ui::Ctx<Brevel>& cx) {
    TextState& ts = *view.text;
    std::optional<std::string> words;
    if (view.selected_clip)
        if (auto it = view.project.clips.find(*view.selected_clip); it != view.project.clips.end())
            words = clip_editable_text(it->second);
    if (!words) {
        ts.text_edit.reset();
        // The wish for focus is withdrawn too, or it would grab the keys when a text is selected
        // later.
        ts.text_edit_focus_wanted = false;
        return;
    }
    if (ts.text_edit && ts.text_edit->clip_id == *view.selected_clip) {
        // While the user types, the field is theirs; an undo shows once they leave it, all of
        // it selected so the next keys replace it.
        if (!has_focus(window, ts.text_edit->input) &&
            ts.text_edit->input.read().model.text() != *words)
            ts.text_edit->input.update(cx.app(),
                                       [&](TextInputView& v, ui::Ctx<TextInputView>& icx) {
                                           v.model.set_area_text(*words);
                                           icx.notify();
                                       });
    } else {
        // The new field starts with no snapshot taken, so its first change opens an undo step of
        // its own.
        ts.text_edit =
            TextState::TextEdit{*view.selected_clip, make_edit_field(cx, *words, window), false};
    }
    // The wish is kept until a window is there to carry it out.
    if (ts.text_edit_focus_wanted && window) {
        window->focus(ts.text_edit->input.read().focus_handle);
        ts.text_edit_focus_wanted = false;
    }
}

// Returns whether the event came from the current field, which is also whether the view needs a
// redraw.
bool on_text_edit_event(Brevel& view, std::uint64_t field_id, TextInputEvent e,
                        ui::Window* window) {
    TextState& ts = *view.text;
    // A field already dropped may still report its blur.
    if (!ts.text_edit || ts.text_edit->input.id() != field_id) return false;
    switch (e) {
        case TextInputEvent::Changed: {
            const std::string text = ts.text_edit->input.read().model.text();
            write_edited_text(view, text);
            // The flag limits the notice to one showing, rather than one for each key typed.
            if (!ts.letters_notice_shown && text_has_unsupported_script(text)) {
                ts.letters_notice_shown = true;
                view.show_status_str(kUnsupportedLettersNotice);
            }
            break;
        }
        case TextInputEvent::Submit:
        case TextInputEvent::Cancel:
            // Ends the typing burst, so the next change takes a new snapshot. Cancel does not
            // bring back the old words, since each change was already written to the clip; undo
            // does that.
            ts.text_edit->snapshot_taken = false;
            if (window) window->focus(view.focus_handle);
            break;
        case TextInputEvent::Blur:
            ts.text_edit->snapshot_taken = false;
            break;
    }
    return true;
}

void write_edited_text(Brevel& view, const std::string& text) {
    std::optional<TextState::TextEdit>& edit = view.text->text_edit;
    if (!edit) return;
    if (!edit->snapshot_taken) {
        // The burst's one undo step; the next transaction trims the stack to its limit.
        edit->snapshot_taken = true;
        // The snapshot must come before the new words are stored. Typing "abc" calls this three
        // times but pushes one snapshot, so a single undo removes all three letters.
        view.undo_stack.push_back(view.take_snapshot());
        view.redo_stack.clear();
    }
    auto it = view.project.clips.find(edit->clip_id);
    if (it == view.project.clips.end()) return;
    if (auto* t = it->second.as<core::TextClip>()) {
        t->text = text;
    } else if (auto* c = it->second.as<core::CaptionClip>()) {
        c->set_text(text);
    } else {
        return;
    }
    // The words are written straight into the project and not through view.edit, so the revision
    // is raised here.
    ++view.edit_revision;
}

void preview_clip_animation(Brevel& view, bool entrance, ui::Ctx<Brevel>& cx) {
    if (!view.selected_clip) return;
    auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end()) return;
    const double start = it->second.start();
    const double end = start + it->second.duration();
    // For a clip from 10 to 15 s, the entrance plays 10 to 11.4 and the exit 13.6 to 15. A clip of
    // 1 s plays whole for either side.
    const double from = entrance ? start : std::max(end - kPreviewWindow, start);
    const double stop = entrance ? std::min(start + kPreviewWindow, end) : end;
    view.seek_to(from);
    view.start_playback(cx, 1.0);
    if (!view.clock) return;
    // The timer runs 0.1 s longer than the stretch, so the playhead has time to reach its end.
    // Very short clips still wait 0.3 s.
    const double wait = std::max(stop - from, 0.2) + 0.1;
    // Not kept: a later preview does not cancel this one.
    view.clock
        ->after(std::chrono::duration<double>(wait),
                [stop, entrance, from](Brevel& b, ui::Ctx<Brevel>& tcx) {
                    finish_animation_preview(b, stop, entrance, from);
                    tcx.notify();
                })
        .detach();
}

void finish_animation_preview(Brevel& view, double stop, bool entrance, double from) {
    // The user may have paused or moved the playhead back meanwhile.
    if (!view.playing || view.playhead < stop - 0.15) return;
    view.play_speed = 1.0;
    view.stop_playback();
    // After an entrance the playhead rests 1 s past the start, or at the stop if that comes
    // sooner, so the text stays in view. After an exit it stays where playback ended.
    if (entrance) view.seek_to(std::min(stop, from + 1.0));
}

void end_animation_hover(Brevel& view) {
    view.text->anim_hover_preview.side = 2;
    // Takes the return point and clears it in one step, so a second call neither stops playback
    // nor seeks again.
    const std::optional<double> back = std::exchange(view.text->anim_preview_return, std::nullopt);
    if (!back) return;
    view.play_speed = 1.0;
    view.stop_playback();
    view.seek_to(*back);
}

}  // namespace tavelin::app
