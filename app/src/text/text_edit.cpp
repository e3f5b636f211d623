// Words on the video: adding a text at the playhead, the field bound to the selected text or
// caption, one undo step per burst of typing, and the short play of a clip's animation.
#include <algorithm>

#include "brevel/brevel.h"
#include "input/text_input_view.h"
#include "tavelin/core/records/text_style.h"
#include "text/text_renderer.h"
#include "text/text_style_edits.h"

namespace tavelin::app {

namespace {

constexpr double kNewTextSeconds = 3.0;
constexpr double kPreviewWindow = 1.4;
constexpr std::string_view kLettersNotice =
    "Some letters in this text can't be shown in the exported video yet.";

// The field reports after the current update, so a focus change made while the view draws
// can't run the view's handler inside its own update.
ui::Entity<TextInputView> make_edit_field(ui::Ctx<Brevel>& cx, std::string text,
                                          ui::Window* window) {
    ui::Entity<TextInputView> field = make_text_input(cx.app(), std::move(text), "Type your text");
    ui::App* app = &cx.app();
    ui::Weak<Brevel> view = cx.weak();
    const std::uint64_t id = field.id();
    field.update(cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>&) {
        v.model.on_event = [app, view, window, id](TextInputEvent e) {
            ui::detail::queue_effect(*app, [app, view, window, id, e] {
                view.update(
                    *app,
                    [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                        if (b.on_text_edit_event(id, e, window)) bcx.notify();
                    },
                    window);
            });
        };
    });
    return field;
}

bool has_focus(const ui::Window* window, const ui::Entity<TextInputView>& input) {
    if (!window || !input) return false;
    const auto f = window->focused();
    return f && *f == input.read().focus_handle;
}

}  // namespace

std::string Brevel::add_text(const core::TextStyle& style, std::string text, ui::Window* window,
                             ui::Ctx<Brevel>* cx) {
    stop_playback();
    play_speed = 1.0;
    std::string id;
    edit([&](core::Project& p) {
        id = p.add_text_clip(std::move(text), playhead, kNewTextSeconds);
        if (auto it = p.clips.find(id); it != p.clips.end())
            if (auto* t = it->second.as<core::TextClip>()) t->style = core::json::to_value(style);
    });
    if (!project.clips.contains(id)) return id;
    select_clip(id);
    // Without a window at hand the next render opens the field and gives it the keys.
    text_edit_focus_wanted = true;
    if (cx && window) begin_text_edit(window, *cx);
    return id;
}

void Brevel::apply_text_preset(core::TextStyle style, std::string text, ui::Window* window,
                               ui::Ctx<Brevel>& cx) {
    const core::Clip* primary = nullptr;
    if (selected_clip)
        if (auto it = project.clips.find(*selected_clip); it != project.clips.end())
            primary = &it->second;
    bool graphic_selected = false;
    for (const std::string& id : selected_clip_ids())
        if (const auto* t = project.clips.at(id).as<core::TextClip>())
            graphic_selected |=
                core::clip_text_style(t->style, core::default_text_style()).graphic.has_value();
    if (primary && primary->as<core::TextClip>() && !graphic_selected) {
        const std::string id = *selected_clip;
        const core::Json value = core::json::to_value(style);
        edit([&](core::Project& p) {
            if (auto it = p.clips.find(id); it != p.clips.end())
                if (auto* t = it->second.as<core::TextClip>()) t->style = value;
        });
        return;
    }
    add_text(style, std::move(text), window, &cx);
}

void Brevel::begin_text_edit(ui::Window* window, ui::Ctx<Brevel>& cx) {
    std::optional<std::string> words;
    if (selected_clip)
        if (auto it = project.clips.find(*selected_clip); it != project.clips.end())
            words = clip_editable_text(it->second);
    if (!words) {
        text_edit.reset();
        text_edit_focus_wanted = false;
        return;
    }
    if (text_edit && text_edit->clip_id == *selected_clip) {
        // While the user types, the field is theirs; an undo shows once they leave it.
        if (!has_focus(window, text_edit->input) && text_edit->input.read().model.text() != *words)
            text_edit->input.update(cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>& icx) {
                v.model.set_text(*words);
                icx.notify();
            });
    } else {
        text_edit = TextEdit{*selected_clip, make_edit_field(cx, *words, window), false};
    }
    if (text_edit_focus_wanted && window) {
        window->focus(text_edit->input.read().focus_handle);
        text_edit_focus_wanted = false;
    }
}

bool Brevel::on_text_edit_event(std::uint64_t field_id, TextInputEvent e, ui::Window* window) {
    // A field already dropped may still report its blur.
    if (!text_edit || text_edit->input.id() != field_id) return false;
    switch (e) {
        case TextInputEvent::Changed: {
            const std::string text = text_edit->input.read().model.text();
            write_edited_text(text);
            if (!letters_notice_shown && text_has_unsupported_script(text)) {
                letters_notice_shown = true;
                show_status_str(kLettersNotice);
            }
            break;
        }
        case TextInputEvent::Submit:
        case TextInputEvent::Cancel:
            text_edit->snapshot_taken = false;
            if (window) window->focus(focus_handle);
            break;
        case TextInputEvent::Blur:
            text_edit->snapshot_taken = false;
            break;
    }
    return true;
}

void Brevel::write_edited_text(const std::string& text) {
    if (!text_edit) return;
    if (!text_edit->snapshot_taken) {
        // The burst's one undo step; the next transaction trims the stack to its limit.
        text_edit->snapshot_taken = true;
        undo_stack.push_back(take_snapshot());
        redo_stack.clear();
    }
    auto it = project.clips.find(text_edit->clip_id);
    if (it == project.clips.end()) return;
    if (auto* t = it->second.as<core::TextClip>()) {
        t->text = text;
    } else if (auto* c = it->second.as<core::CaptionClip>()) {
        c->set_text(text);
    } else {
        return;
    }
    ++edit_revision;
}

void Brevel::preview_clip_animation(bool entrance, ui::Ctx<Brevel>& cx) {
    if (!selected_clip) return;
    auto it = project.clips.find(*selected_clip);
    if (it == project.clips.end()) return;
    const double start = it->second.start();
    const double end = start + it->second.duration();
    const double from = entrance ? start : std::max(end - kPreviewWindow, start);
    const double stop = entrance ? std::min(start + kPreviewWindow, end) : end;
    seek_to(from);
    start_playback(cx, 1.0);
    if (!clock) return;
    const double wait = std::max(stop - from, 0.2) + 0.1;
    // Not kept: a later preview does not cancel this one.
    clock
        ->after(std::chrono::duration<double>(wait),
                [stop, entrance, from](Brevel& b, ui::Ctx<Brevel>& tcx) {
                    b.finish_animation_preview(stop, entrance, from);
                    tcx.notify();
                })
        .detach();
}

void Brevel::finish_animation_preview(double stop, bool entrance, double from) {
    // The user may have paused or moved the playhead back meanwhile.
    if (!playing || playhead < stop - 0.15) return;
    play_speed = 1.0;
    stop_playback();
    if (entrance) seek_to(std::min(stop, from + 1.0));
}

void Brevel::end_animation_hover() {
    anim_hover_preview.side = 2;
    const std::optional<double> back = std::exchange(anim_preview_return, std::nullopt);
    if (!back) return;
    play_speed = 1.0;
    stop_playback();
    seek_to(*back);
}

}  // namespace tavelin::app
