#pragma once
// Showing a folder and opening a web page through the desktop, with the notice the view shows
// when the desktop can't; nothing shows when it did.
#include <filesystem>
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

inline std::string reveal_failure_text(std::string_view why) {
    return "The folder couldn't be shown: this computer is missing the desktop's file-window "
           "service. Install xdg-desktop-portal-gtk (or xdg-desktop-portal-kde), then try "
           "again. (" +
           std::string(why) + ")";
}

inline std::string open_url_failure_text(std::string_view why) {
    return "The page couldn't be opened: this computer is missing the desktop's file-window "
           "service. Install xdg-desktop-portal-gtk (or xdg-desktop-portal-kde), then try "
           "again. (" +
           std::string(why) + ")";
}

// Shows the path in the file manager.
void reveal_in_file_manager(ui::Window* window, ui::Ctx<Brevel>& cx,
                            const std::filesystem::path& path);
// Opens the address with the user's program for web pages.
void open_web_page(ui::Window* window, ui::Ctx<Brevel>& cx, const std::string& url);

}  // namespace tavelin::app
