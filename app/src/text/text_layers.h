#pragma once
// Small functions other views use on texts and text layers: which layers need the program's
// own drawing, the template category filter, the clean-up of generated texts, the number in a
// model's answer, the blank test of a diagram's texts and the shape of a sample graphic.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/records/graphic.h"
#include "text/title_layer.h"

namespace tavelin::core {
struct Template;
}  // namespace tavelin::core

namespace tavelin::app {

// First the layers drawn into a picture by draw_text_element, then the plain ones; each
// list keeps the input order.
std::pair<std::vector<TitleLayer>, std::vector<TitleLayer>> split_text_layers(
    std::vector<TitleLayer> layers);

// A template without a category is under "Classics"; categories compare byte for byte.
std::vector<core::Template> filter_templates_by_category(
    std::vector<core::Template> templates, const std::optional<std::string>& category);

// The blocks (code point / 128) of the source's letter-like characters at U+0250 or above.
std::set<std::uint32_t> source_script_blocks(std::string_view source);
// The generated text without letters of blocks the source does not use.
std::string keep_source_scripts(std::string_view text, const std::set<std::uint32_t>& blocks);

// The first run of ASCII digits and dots from the first digit; empty without a digit.
std::string first_number_text(std::string_view text);

bool has_nonblank_text(const std::vector<std::string>& texts,
                       const std::vector<std::string>& labels);

void set_sample_graphic(core::Graphic& graphic, core::GKind kind, float a, float b, const float& V,
                        const float& Q, const float& S, std::string_view colour);

}  // namespace tavelin::app
