#pragma once
// The "Write the post" panel's pieces that other files read: the text a post is written
// from and the panel's chip and label builders.
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The timeline's words (audible tracks first), joined by the post excerpt rule.
std::string post_source_text(const Brevel& view);

// A section label, drawn in upper case.
ui::Box posts_section_label(std::string_view text);
// A rounded chip with a 12 px label; the selected one is outlined in the accent colour.
ui::Box posts_chip(const std::string& id, std::string label, bool selected);

}  // namespace tavelin::app
