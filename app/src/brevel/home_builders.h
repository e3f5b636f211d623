#pragma once
// Element builders of Home, the format chooser, the context toolbar, the menu bar and the
// tour, with the placement rules they share. Each builds one element from the item it is
// handed and the values captured by its caller; none keeps state between frames.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/menu.h"
#include "brevel/project_store.h"

namespace tavelin::app {

// "03:07" for 187 s: to the nearest second, negative as 0, minutes not wrapped at the hour.
std::string minutes_seconds_label(double seconds);

// A small rectangle in the frame's proportions, its longer side `size` px.
ui::Box aspect_swatch(core::Aspect aspect, float size);

ui::Box recent_project_card(const ProjectSummary& project, std::size_t index,
                            const std::map<std::string, std::shared_ptr<const ui::Picture>>& covers,
                            std::int64_t now, ui::Ctx<Brevel>& cx);
ui::Box recently_deleted_row(const ProjectSummary& project, std::size_t index,
                             ui::Ctx<Brevel>& cx);
// "▸ Recently deleted (3)" while folded, "▾ …" while unfolded.
std::string recently_deleted_label(std::size_t count, bool expanded);
// The two fixed quick starts: 0 a Short, 1 a YouTube video.
ui::Box quick_start_chip(std::size_t index, ui::Ctx<Brevel>& cx);

// The four frame presets the format menus offer, in their order.
struct FormatPreset {
    const char* name;
    core::Aspect aspect;
    const char* description;
};
const std::vector<FormatPreset>& format_presets();
// The name of a shape where it is meant for ("Same as my video" for a custom one), or its ratio
// when compact.
std::string format_label(core::Aspect aspect, bool compact);
ui::Box format_card(const FormatPreset& preset, ui::Ctx<Brevel>& cx);
// A shape row of the format menu; its title is the ratio when compact.
ui::Box format_choice_row(const FormatPreset& preset, core::Aspect current, bool compact,
                          ui::Ctx<Brevel>& cx);

// The context toolbar's further tools: Filters, Transition, Beats, Animate, Mask, Cinematic and
// Effects.
bool is_further_tool(ContextTool tool);
ui::Box render_context_tool_button(Brevel& view, const char* id, const char* icon,
                                   std::string label, ContextTool tool, ui::Ctx<Brevel>& cx);
// What "More" / "Less" does to the toolbar.
void fold_context_toolbar(Brevel& view);
// The toolbar's title from the primary selection.
std::string context_toolbar_title(const Brevel& view);
// The message a tool shows when it does not apply.
const char* tool_refusal(ContextTool tool);
// The main render's rule: an open tool that no longer fits the selection closes, silently.
void close_tool_that_no_longer_applies(Brevel& view);

// "menu-item-" and the label lower-cased with each space, "/" and "…" one "-".
std::string menu_item_id(std::string_view label);
ui::Box menu_entry_row(const MenuItem& entry, ui::Ctx<Brevel>& cx);
ui::Box menu_bar_title(const std::string& name, std::size_t index, bool open, ui::Ctx<Brevel>& cx);

// The context menu's size and place in a window of w x h px.
struct MenuPlace {
    float left = 0, top = 0, width = 0, height = 0;
};
MenuPlace context_menu_place(const std::vector<ContextMenuItem>& items, float x, float y, float w,
                             float h);

// Where the tour's card goes for an anchor (none: centred), in a window of w x h px.
struct TourCardPlace {
    float left = 0, top = 0;
};
TourCardPlace tour_card_place(std::optional<ui::Rect> anchor, float w, float h);
ui::Box step_dot(std::size_t index, std::size_t current);
// "storage-limit-" and gb, "gb GB", chosen when it is the current limit; a click sets it.
ui::Box storage_limit_chip(std::uint32_t gb, std::uint32_t current, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
