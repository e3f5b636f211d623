#pragma once
// The desktop's opener for links, the mail program and folders: only targets it can't read as
// an option are handed over.
#include <string_view>

namespace tavelin::app {

// Hands the target to xdg-open and waits for it; true when it exited with status 0. Only
// https: and mailto: links and existing absolute folders are handed over, never a text the
// opener could read as an option; false at once when xdg-open is not on PATH.
bool open_with_system_opener(std::string_view target);
// Whether the opener may be given this target.
bool is_openable_target(std::string_view target);

}  // namespace tavelin::app
