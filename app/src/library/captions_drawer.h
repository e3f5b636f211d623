#pragma once
// The Captions drawer: its options, the caption styles, the list of every caption, the
// caption file and the chapters panel.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/result.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// A way of writing bleeped words in captions: the project's mask key and the chip's label.
struct BleepMaskChoice {
    const char* key;
    const char* label;
};
inline constexpr BleepMaskChoice kBleepMaskChoices[] = {
    {"first", "f***"}, {"tag", "[bleep]"}, {"none", "As said"}};

// One "bleep-mask-{key}" chip a choice, in their order, the current mask chosen; a click sets
// the project's mask as one undo step.
std::vector<ui::Box> bleep_mask_chips(std::span<const BleepMaskChoice> choices,
                                      std::string_view current, ui::Ctx<Brevel>& cx);
// The red line under a text that holds letters the export can't draw yet.
ui::Box unsupported_letters_notice(const char* id);

ui::Box render_captions_drawer(Brevel& view, ui::Ctx<Brevel>& cx);
ui::Box render_caption_options(Brevel& view, ui::Ctx<Brevel>& cx);
ui::Box render_caption_styles(Brevel& view, ui::Ctx<Brevel>& cx);
ui::Box render_caption_list(Brevel& view, ui::Ctx<Brevel>& cx);
ui::Box render_chapters_section(Brevel& view, ui::Ctx<Brevel>& cx);
// The render's prologue makes the chapters field once there is a text for it to show.
void prepare_chapters_field(Brevel& view, ui::Ctx<Brevel>& cx);
void click_caption_row(Brevel& view, const std::string& clip_id);
bool project_has_unsupported_text(const Brevel& view);
void save_captions_file(Brevel& view, ui::Window* window, ui::Ctx<Brevel>& cx);
std::string caption_file_text(const Brevel& view);
void on_captions_saved(Brevel& view, const core::Result<void>& result);
void find_chapters(Brevel& view);
void start_chapter_titles_ai(Brevel& view, ui::Ctx<Brevel>& cx);
void on_chapter_titles_answer(Brevel& view, core::Result<std::string> answer, std::size_t count);
void apply_ai_chapter_titles(Brevel& view, std::string_view reply, std::size_t count);
// One undo step; the number of chapters read from the text.
std::size_t add_chapter_markers(Brevel& view);

}  // namespace tavelin::app
