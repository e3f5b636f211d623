#pragma once
// The one message every file window of the editor shows when the desktop can't open one.
#include <string>
#include <string_view>

namespace tavelin::app {

inline std::string picker_failure_text(std::string_view why) {
    return "The file window couldn't open: this computer is missing the desktop's file-window "
           "service. Install xdg-desktop-portal-gtk (or xdg-desktop-portal-kde), then try "
           "again. (" +
           std::string(why) + ")";
}

}  // namespace tavelin::app
