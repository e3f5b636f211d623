#pragma once
// The Help panel: the feature catalogue with its search, the keyboard shortcuts and the support
// tab, in one frame with a close button and a backdrop.
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

ui::AnyElement render_help_panel(Brevel& view, ui::Ctx<Brevel>& cx);

// The site's address as people read it: what follows the last "://", or all of it.
std::string site_display_address_of(std::string_view base);
std::string site_display_address();

}  // namespace tavelin::app
