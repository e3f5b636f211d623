// Finding the selected infographic, its four edits (palette, paper on or off, layout) and the
// editor's fields: made anew for another clip or layout, else brought in step with the project
// except in the field being typed in. A run of typing in a field is one undo step.
#include "graphic/infographic_editor.h"

#include <algorithm>
#include <utility>

#include "brevel/brevel.h"
#include "graphic/graphic_commands.h"
#include "graphic/state.h"
#include "tavelin/core/records/diagram.h"

namespace tavelin::app {

namespace {

// The selected infographic's diagram changed and written back as the style's only key.
void edit_diagram(Brevel& b, const std::function<void(core::Diagram&)>& change) {
    auto found = selected_diagram(b);
    if (!found) return;
    auto& [id, diagram] = *found;
    change(diagram);
    const core::Json style = core::diagram_style_entry(diagram);
    b.edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it == p.clips.end()) return;
        if (auto* t = it->second.as<core::TextClip>()) t->style = style;
    });
}

// One line each, so Enter hands the keys back; the field reports after the current update, as
// the words field of a title does.
ui::Entity<TextInputView> make_field(ui::Ctx<Brevel>& cx, ui::Window* window, std::string text,
                                     bool arrow) {
    ui::Entity<TextInputView> field =
        make_text_input(cx.app(), std::move(text),
                        arrow ? "Words on the arrow (or none)" : "Words in the box", false);
    ui::App* app = &cx.app();
    ui::Weak<Brevel> view = cx.weak();
    const std::uint64_t id = field.id();
    field.update(cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>&) {
        // The caret after the words: four fields side by side each showing its whole text
        // selected reads as if something were chosen.
        v.model.move_to(v.model.text().size());
        v.model.on_event = [app, view, window, id](TextInputEvent e) {
            ui::detail::queue_effect(*app, [app, view, window, id, e] {
                view.update(
                    *app,
                    [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                        if (on_infographic_field_event(b, id, e, window)) bcx.notify();
                    },
                    window);
            });
        };
    });
    return field;
}

bool focused(const ui::Window* window, const ui::Entity<TextInputView>& area) {
    if (!window || !area) return false;
    const auto f = window->focused();
    return f && *f == area.read().focus_handle;
}

}  // namespace

core::Diagram diagram_with_kind(const core::Diagram& old, core::DiagramKind kind) {
    core::Diagram out = core::diagram_default_texts(kind);
    for (std::size_t i = 0; i < std::min(old.texts.size(), out.texts.size()); ++i)
        out.texts[i] = old.texts[i];
    out.palette = old.palette;
    out.paper = old.paper;
    return out;
}

std::optional<std::pair<std::string, core::Diagram>> selected_diagram(const Brevel& b) {
    if (!b.selected_clip) return std::nullopt;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end()) return std::nullopt;
    const auto* t = it->second.as<core::TextClip>();
    if (!t || !t->style.is_object()) return std::nullopt;
    auto diagram = core::diagram_of_style(t->style);
    if (!diagram) return std::nullopt;
    return std::pair{*b.selected_clip, std::move(*diagram)};
}

void set_diagram_palette(Brevel& b, std::uint64_t palette) {
    edit_diagram(b, [&](core::Diagram& d) { d.palette = palette; });
}

void show_diagram_paper(Brevel& b) {
    edit_diagram(b, [](core::Diagram& d) { d.paper = true; });
}

void hide_diagram_paper(Brevel& b) {
    edit_diagram(b, [](core::Diagram& d) { d.paper = false; });
}

void set_diagram_kind(Brevel& b, core::DiagramKind kind) {
    edit_diagram(b, [&](core::Diagram& d) {
        if (d.kind != kind) d = diagram_with_kind(d, kind);
    });
}

void set_diagram_text(Brevel& b, bool arrow, std::size_t index, const std::string& text) {
    auto& editor = b.graphic->infographic_editor;
    if (!editor) return;
    auto it = b.project.clips.find(editor->clip_id);
    if (it == b.project.clips.end()) return;
    auto* t = it->second.as<core::TextClip>();
    if (!t) return;
    auto diagram = core::diagram_of_style(t->style);
    if (!diagram) return;
    std::vector<std::string>& list = arrow ? diagram->labels : diagram->texts;
    // Fields are made from the lists themselves: an index past the end names no field, and
    // growing the list to it would store a text no box shows.
    if (index >= list.size() || list[index] == text) return;
    list[index] = text;
    core::Json style = core::diagram_style_entry(*diagram);
    if (editor->typing_step_open) {
        t->style = std::move(style);
        ++b.edit_revision;
        return;
    }
    // The run's first change is its one undo step; the rest of the run joins it.
    const std::string id = editor->clip_id;
    b.edit([&](core::Project& p) {
        if (auto c = p.clips.find(id); c != p.clips.end())
            if (auto* text_clip = c->second.as<core::TextClip>()) text_clip->style = style;
    });
    editor->typing_step_open = true;
}

void refresh_infographic_editor(Brevel& b, ui::Window* window, ui::Ctx<Brevel>& cx) {
    auto& infographic_editor = b.graphic->infographic_editor;
    auto found = selected_diagram(b);
    if (!found) {
        infographic_editor.reset();
        b.graphic->infographic_focus_wanted = false;
        return;
    }
    const auto& [id, diagram] = *found;
    // Asked for by a double click on the stage, after the fields below are current.
    struct FocusFirst {
        Brevel& b;
        ui::Window* window;
        ~FocusFirst() {
            if (!std::exchange(b.graphic->infographic_focus_wanted, false) || !window) return;
            const auto& editor = b.graphic->infographic_editor;
            if (editor && !editor->fields.empty())
                window->focus(editor->fields.front().area.read().focus_handle);
        }
    } focus_first{b, window};
    if (!infographic_editor || infographic_editor->clip_id != id ||
        infographic_editor->kind != diagram.kind) {
        InfographicEditor editor;
        editor.clip_id = id;
        editor.kind = diagram.kind;
        for (std::size_t i = 0; i < diagram.texts.size(); ++i)
            editor.fields.push_back({make_field(cx, window, diagram.texts[i], false), false, i});
        for (std::size_t i = 0; i < diagram.labels.size(); ++i)
            editor.fields.push_back({make_field(cx, window, diagram.labels[i], true), true, i});
        infographic_editor = std::move(editor);
        return;
    }
    for (InfographicField& f : infographic_editor->fields) {
        const std::vector<std::string>& list = f.arrow ? diagram.labels : diagram.texts;
        const std::string wanted = f.index < list.size() ? list[f.index] : std::string();
        if (focused(window, f.area) || f.area.read().model.text() == wanted) continue;
        f.area.update(cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>& icx) {
            v.model.set_area_text(wanted);
            icx.notify();
        });
    }
}

bool on_infographic_field_event(Brevel& b, std::uint64_t field_id, TextInputEvent e,
                                ui::Window* window) {
    auto& infographic_editor = b.graphic->infographic_editor;
    // A field already dropped may still report its blur.
    if (!infographic_editor) return false;
    auto& fields = infographic_editor->fields;
    auto f = std::ranges::find_if(
        fields, [&](const InfographicField& x) { return x.area.id() == field_id; });
    if (f == fields.end()) return false;
    switch (e) {
        case TextInputEvent::Changed:
            set_diagram_text(b, f->arrow, f->index, f->area.read().model.text());
            break;
        case TextInputEvent::Submit:
        case TextInputEvent::Cancel:
            infographic_editor->typing_step_open = false;
            if (window) window->focus(b.focus_handle);
            break;
        case TextInputEvent::Blur:
            infographic_editor->typing_step_open = false;
            break;
    }
    return true;
}

}  // namespace tavelin::app
