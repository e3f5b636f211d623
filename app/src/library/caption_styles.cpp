/*
 * Builds the row of caption style chips and tells whether the project holds text in an unsupported
 * script. render_caption_styles gathers the presets, picks the featured ones and walks the list
 * with next_caption_style_chip, passing positions rather than styles, so an index is good just for
 * the list it was taken from. The expanded flag in the library state chooses between the short row
 * and the full one, and a click flips it and redraws.
 */
#include <string_view>

#include "brevel/brevel.h"
#include "inspector/inspector_rows.h"
#include "library/addon_folders.h"
#include "library/captions_drawer.h"
#include "library/captions_panel.h"
#include "library/state.h"
#include "shell/buttons.h"
#include "tavelin/captions/caption_choices.h"
#include "tavelin/core/json/record.h"
#include "text/state.h"
#include "text/text_renderer.h"
#include "text/text_style_edits.h"

namespace tavelin::app {

namespace {

using ui::Box;

// A style chip is never shown chosen: it acts on every caption once and keeps no state.
Box caption_style_chip(std::size_t index, const core::CaptionStylePreset& style,
                       ui::Ctx<Brevel>& cx) {
    Box c = option_chip("caption-style-" + std::to_string(index), style.name, false);
    // The look is copied into the handler because the preset list is a local of the render and is
    // gone by the time of a click.
    c.on_click(cx.listener<ui::ClickEvent>(
        [look = style.style](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            apply_caption_style(v, look);
            lcx.notify();
        }));
    return c;
}

}  // namespace

std::vector<std::size_t> featured_caption_styles(
    const std::vector<core::CaptionStylePreset>& styles) {
    std::vector<std::size_t> out;
    for (std::string_view name : {"Classic", "Yellow", "Boxed", "Word pop"})
        for (std::size_t i = 0; i < styles.size(); ++i)
            if (styles[i].name == name) {
                // Stopping at the first match keeps a second style of the same name out; a name
                // that isn't in the list adds nothing.
                out.push_back(i);
                break;
            }
    // Matches arrive in the order of the names, so with Boxed at 0 and Classic at 2 the loop gives
    // {2, 0}, and the sort puts them back in list order as {0, 2}.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::size_t> next_caption_style_chip(
    const std::vector<core::CaptionStylePreset>& styles, std::size_t from, bool show_all,
    const std::vector<std::size_t>& featured) {
    for (std::size_t i = from; i < styles.size(); ++i) {
        // Unnamed slots are passed over even when all styles are shown. With featured {0, 2} and a
        // collapsed list, a start at 1 gives 2 and a start at 3 gives none.
        if (styles[i].name.empty()) continue;
        if (show_all || std::find(featured.begin(), featured.end(), i) != featured.end()) return i;
    }
    return std::nullopt;
}

bool project_has_unsupported_text(const Brevel& view) {
    // Captions are tested word by word and text clips as a whole; the first hit ends the scan, and
    // other kinds of clip are ignored.
    for (const auto& [id, clip] : view.project.clips) {
        if (const auto* c = clip.as<core::CaptionClip>()) {
            for (const auto& w : c->words)
                if (text_has_unsupported_script(w.text)) return true;
        } else if (const auto* t = clip.as<core::TextClip>()) {
            if (text_has_unsupported_script(t->text)) return true;
        }
    }
    return false;
}

Box render_caption_styles(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box block = ui::div();
    block.col().gap(ui::rem(0.5f));
    block.child(section_label("Caption style"));
    const auto styles = captions::all_caption_style_presets(
        &view.text->brand_kit, {library_downloads_dir(), addons_dir()});
    const auto featured = featured_caption_styles(styles);
    Box row = chip_row();
    for (auto i =
             next_caption_style_chip(styles, 0, view.library->caption_styles_expanded, featured);
         i; i = next_caption_style_chip(styles, *i + 1, view.library->caption_styles_expanded,
                                        featured))
        row.child(caption_style_chip(*i, styles[*i], cx));
    // The toggle is left out when the featured styles are the whole list, as expanding would then
    // add nothing.
    if (featured.size() < styles.size()) {
        Box more = option_chip(
            "caption-styles-expand",
            view.library->caption_styles_expanded ? "Fewer styles" : "More styles", false);
        more.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                v.library->caption_styles_expanded = !v.library->caption_styles_expanded;
                lcx.notify();
            }));
        row.child(std::move(more));
    }
    block.child(std::move(row));
    return block;
}

}  // namespace tavelin::app
