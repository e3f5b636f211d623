// Compound clips in the editor: making them, opening one to edit its own timeline, leaving it
// and breaking one apart.
#include <utility>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_view.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/compound.h"

namespace tavelin::app {

namespace {

// The pointer leads into the project's clip map. Callers copy the key or id out of it before they
// swap or edit the project.
const core::Clip* primary_compound(const Brevel& v) {
    if (!v.selected_clip) return nullptr;
    auto it = v.project.clips.find(*v.selected_clip);
    if (it == v.project.clips.end() || !core::compound_key_of(it->second)) return nullptr;
    return &it->second;
}

// Opening and leaving swap the project under the preview: nothing may go on playing.
void stop_preview(Brevel& v) {
    v.play_speed = 1.0;
    v.stop_playback();
}

}  // namespace

// The primary clip goes first and is skipped in the second loop, so no id is passed twice. Ids no
// longer in the project are left out.
void make_compound_clip(Brevel& view) {
    std::vector<std::string> ids;
    if (view.selected_clip && view.project.clips.contains(*view.selected_clip))
        ids.push_back(*view.selected_clip);
    for (const auto& id : view.selected_clips)
        if (view.project.clips.contains(id) && (!view.selected_clip || id != *view.selected_clip))
            ids.push_back(id);
    // Starts as a failure, so it counts as made only once the edit has stored a result.
    core::Result<std::string> made = core::fail("");
    view.edit([&](core::Project& p) { made = core::make_compound_clip(p, ids); });
    if (!made) {
        view.show_status_str(made.error().message);
        return;
    }
    view.select_clip(*made);
    view.show_status_str(
        "Made a compound clip. Double-click it (or right-click \u2192 Open) to edit what's "
        "inside.");
}

// Puts the outer project, its undo and redo history and the playhead on compound_stack, then makes
// the contents the current project. Compounds inside compounds work the same way, one level for
// each.
void Brevel::enter_compound_clip() {
    const core::Clip* clip = primary_compound(*this);
    if (!clip) return;
    const std::string key = *core::compound_key_of(*clip);
    auto contents = core::compound_contents(project, key);
    if (!contents) return;
    stop_preview(*this);
    // The inner project has to be built before the exchange below, which moves the outer one away;
    // from then on clip must not be used.
    core::Project inner = core::compound_inner_project(project, *contents);
    CompoundLevel level;
    level.outer = std::exchange(project, std::move(inner));
    level.key = key;
    // The inner timeline starts with empty history, so undo inside can't reach back into edits of
    // the outer project.
    level.undo = std::exchange(undo_stack, {});
    level.redo = std::exchange(redo_stack, {});
    level.playhead = playhead;
    compound_stack.push_back(std::move(level));
    clear_selection();
    playhead = 0.0;
    request_timeline_fit(*this);
    ++edit_revision;
    layer_plan_cache.reset();
}

// Stores the edited contents in the outer project and restores what enter_compound_clip put aside.
// However many edits were made inside, the outer history gains at most one step.
void Brevel::leave_compound_clip() {
    if (compound_stack.empty()) return;
    CompoundLevel level = std::move(compound_stack.back());
    compound_stack.pop_back();
    stop_preview(*this);
    // A copy, since level.outer is still needed unchanged, both for the comparison and as the
    // state that undo returns to.
    core::Project outer = level.outer;
    core::store_compound_contents(outer, level.key, std::move(project));
    project = std::move(outer);
    // The outer history has to be back before push_undo, or the step would land on the inner one.
    undo_stack = std::move(level.undo);
    redo_stack = std::move(level.redo);
    // A visit that changed nothing adds no step and keeps redo usable. After a change, redo is
    // dropped because its states don't contain the new contents.
    if (!project_equals(project, level.outer)) {
        push_undo(
            ProjectSnapshot::take(level.outer, undo_stack.empty() ? nullptr : &undo_stack.back()),
            true);
        redo_stack.clear();
    }
    playhead = level.playhead;
    clear_selection();
    request_timeline_fit(*this);
    ++edit_revision;
    layer_plan_cache.reset();
}

void Brevel::leave_all_compound_clips() {
    while (!compound_stack.empty()) leave_compound_clip();
}

// Folds the open levels into one whole project without leaving them. It runs from the innermost
// level outwards: with B open inside A, the current project is stored in A's timeline, and that
// result in the outermost project.
core::Project Brevel::project_to_save() const {
    if (compound_stack.empty()) return project;
    core::Project result = project;
    for (auto it = compound_stack.rbegin(); it != compound_stack.rend(); ++it) {
        core::Project outer = it->outer;
        core::store_compound_contents(outer, it->key, std::move(result));
        result = std::move(outer);
    }
    return result;
}

// Closing the gaps belongs to the same edit as the breaking apart. The selection is cleared
// because it named the compound clip.
void break_apart_compound_clip(Brevel& view) {
    const core::Clip* clip = primary_compound(view);
    if (!clip) return;
    const std::string id = clip->id();
    view.edit([&](core::Project& p) {
        core::expand_compound_clips(p, id);
        p.apply_magnet();
    });
    view.clear_selection();
}

std::optional<std::string> selected_compound_id(const Brevel& view) {
    const core::Clip* clip = primary_compound(view);
    if (!clip) return std::nullopt;
    return core::compound_key_of(*clip);
}

// Outermost first. Each name is looked up in the project that surrounds the level, which is where
// the contents for its key are stored.
std::vector<std::string> compound_breadcrumb_label(const Brevel& view) {
    std::vector<std::string> names;
    for (const CompoundLevel& level : view.compound_stack)
        names.push_back(core::compound_name(level.outer, level.key));
    return names;
}

ui::Box render_compound_bar(Brevel& v, ui::Ctx<Brevel>& cx) {
    using ui::px;
    using ui::rem;
    // As 24-bit RGB. The background shifts it left by 8 and adds 0x24 as alpha, giving 0x7C5CFF24,
    // a faint tint of the solid border colour.
    constexpr std::uint32_t kCompoundColour = 0x7C5CFF;
    ui::Box bar = ui::div();
    bar.id(ui::ElementId("compound-bar"));
    qa_tag(bar, "compound-bar");
    bar.row()
        .shrink(0)
        .items(ui::Align::Center)
        .gap(rem(0.75f))
        .py(px(5))
        .px_(rem(0.75f))
        .bg(rgba(kCompoundColour << 8 | 0x24))
        .border(ui::Edges<float>{0, 0, 1, 0}, rgb(kCompoundColour));
    ui::Box back = ui::div();
    back.id(ui::ElementId("compound-back"));
    qa_tag(back, "compound-back");
    back.py(px(2))
        .px_(rem(0.5f))
        .radius(6)
        .bg(rgb(kCompoundColour))
        .text_size(12)
        .weight(600)
        .text_color(rgb(0xFFFFFF))
        .cursor(ui::Cursor::PointingHand);
    back.child(ui::text("\u2039 Back"));
    // Keeps the press from reaching handlers of the elements around the button; the click itself
    // is handled below.
    back.on_down(ui::MouseButton::Left,
                 [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });
    back.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            b.leave_compound_clip();
            lcx.notify();
        }));
    bar.child(std::move(back));
    // Only names after the first get a separator, so two levels read "Inside A  ›  B".
    std::string path;
    for (const std::string& name : compound_breadcrumb_label(v))
        path += (path.empty() ? "" : "  \u203A  ") + name;
    ui::Box label = ui::div();
    qa_tag(label, "compound-label");
    label.text_size(12.5f).text_color(rgb(palette::text_bright));
    label.child(ui::text("Inside " + path).nowrap());
    bar.child(std::move(label));
    ui::Box hint = ui::div();
    qa_tag(hint, "compound-hint");
    hint.text_size(12).text_color(rgb(0x9AA0AD));
    hint.child(ui::text("Changes here show wherever this compound clip is used.").nowrap());
    bar.child(std::move(hint));
    return bar;
}

}  // namespace tavelin::app
