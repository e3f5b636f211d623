#pragma once
// The template picker's pieces that don't need the view: its category chips, the grid's
// height, the texts of its cards and the near-the-playhead label.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Ahead of the view: its Qt headers make "slots" a keyword, which the record has as a member.
#include "tavelin/core/records/template.h"

#include "text/template_commands.h"
#include "ui/ui.h"

namespace tavelin::app {

// A template's category, "Classics" without one.
std::string template_category_of(const core::Template& t);
// The templates of that category in their order, all of them for none; categories compare
// byte for byte.
std::vector<core::Template> filter_templates_by_category(
    std::vector<core::Template> templates, const std::optional<std::string>& category);
// Each category once, in the order it first appears.
std::vector<std::string> template_categories(const std::vector<core::Template>& list);
// "template-cat-" + the category in lower case, spaces as "-".
std::string template_category_id(std::string_view category);
// The grid's greatest height for the usable window height (0 when unknown).
float template_grid_height(float window_height);
// "0:07" for 7 s: whole seconds, negative as 0, minutes not wrapped.
std::string template_time_label(double seconds);
std::string template_format_label(const core::Aspect& aspect);
// "Shorts / Reels / TikTok · uses 3 clips".
std::string template_meta_line(const core::Template& t);

// The picker's card of template i.
ui::Box template_preview_card(const core::Template& t, std::size_t i, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
