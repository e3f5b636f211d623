#pragma once
// What the process decides before the UI toolkit starts: worker or editor, which display
// server, which files were named on the command line, and where the data root is.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::app {

// Whether the first argument after the program's path is exactly "--captions-worker".
bool is_captions_worker_invocation(const std::vector<std::string>& args);

// The arguments after the program's path that name existing regular files (links followed),
// in the order given; everything else is skipped without a message.
std::vector<std::filesystem::path> file_arguments(const std::vector<std::string>& args);

// With DISPLAY present and BREVEL_WAYLAND absent, removes WAYLAND_DISPLAY so the window and
// every child process use X11.
void choose_display_server();

// "file://" URLs handed over by the system's launcher, percent-decoded; none for any other
// text or when the decoded bytes are not UTF-8.
std::optional<std::filesystem::path> file_url_to_path(std::string_view url);

// The user's data folder: XDG_DATA_HOME when absolute, else ~/.local/share.
std::optional<std::filesystem::path> user_data_folder();
// The user's cache folder: XDG_CACHE_HOME when absolute, else ~/.cache.
std::optional<std::filesystem::path> user_cache_folder();

}  // namespace tavelin::app
