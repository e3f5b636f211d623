#pragma once
// The infographic editor's state on the view: one text area per box and per arrow of the
// selected infographic, rebuilt when another one (or another layout) is selected and kept in
// step with the project otherwise.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "input/text_input_view.h"
#include "tavelin/core/records/graphic.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

struct InfographicField {
    ui::Entity<TextInputView> area;
    // An arrow's label, else a box's words; the index into labels or texts.
    bool arrow = false;
    std::size_t index = 0;
};

struct InfographicEditor {
    std::string clip_id;
    core::DiagramKind kind = core::DiagramKind::Flow;
    // Every box in the order of the texts, then every arrow.
    std::vector<InfographicField> fields;
    // The current run of typing has its undo step already.
    bool typing_step_open = false;
};

// The primary selected clip's id and diagram, when it holds a readable one.
std::optional<std::pair<std::string, core::Diagram>> selected_diagram(const Brevel& b);
// The four edits of the selected infographic, each one undo step when it changes anything;
// the style keeps only its diagram.
void set_diagram_palette(Brevel& b, std::uint64_t palette);
void set_diagram_kind(Brevel& b, core::DiagramKind kind);
void show_diagram_paper(Brevel& b);
void hide_diagram_paper(Brevel& b);
// A box's (or an arrow's) words; the first change of a run of typing is its undo step.
void set_diagram_text(Brevel& b, bool arrow, std::size_t index, const std::string& text);
// Keeps the editor's fields on the selected infographic (every render, before the drawers).
void refresh_infographic_editor(Brevel& b, ui::Window* window, ui::Ctx<Brevel>& cx);
// A field's event: typing writes its words; Enter and Escape close the run and give the keys
// back to the editor, leaving the field closes the run.
bool on_infographic_field_event(Brevel& b, std::uint64_t field_id, TextInputEvent e,
                                ui::Window* window);

// The layout switched to kind: its default words, the old box words kept where the new layout
// has room for them, the arrows' own defaults, the old palette and paper.
core::Diagram diagram_with_kind(const core::Diagram& old, core::DiagramKind kind);

}  // namespace tavelin::app
