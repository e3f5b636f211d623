#pragma once
// The start-up variables the editor reads once when its view is built, and the folders they
// lead to. Read through a lookup so tests can give their own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::app {

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The lookup of the running process's environment.
std::optional<std::string> process_env(const char* name);

// A folder of the user's: the XDG variable when it holds an absolute path, else in_home inside
// HOME; none when HOME is unset or empty too.
std::optional<std::filesystem::path> xdg_folder(const EnvLookup& env, const char* variable,
                                                const char* in_home);

struct StartupEnv {
    std::optional<std::string> aspect;
    std::optional<std::string> short_files;
    std::optional<std::string> open_files;
    std::optional<std::string> panel;
    std::optional<std::string> tool;
    std::optional<std::string> cache_dir;
    std::optional<std::string> screen;
    std::optional<std::string> mode;
    std::optional<std::string> menu;
    std::optional<std::string> qa_port;
    // BREVEL_FREE_LIBRARY: the first folder tried for the free library.
    std::optional<std::string> free_library;
    // BREVEL_NO_WELCOME is set, to any value: neither the welcome screen nor the tour shows
    // by itself.
    bool no_welcome = false;
    std::filesystem::path projects_dir;
    std::filesystem::path cache_root;
    // Only for tests: no sound output is opened.
    bool no_sound = false;
    // Only for tests: the free disk space the preview copies see.
    std::function<std::optional<std::uint64_t>(const std::filesystem::path&)> free_space;

    static StartupEnv from_process();
    static StartupEnv from(const EnvLookup& env);
};

// The entries of a comma-separated file list: split at every comma, empty entries dropped,
// nothing trimmed.
std::vector<std::string> split_file_list(std::string_view text);

// BREVEL_DATA_DIR taken as it stands, else "Projects" in "Tavelin" of the user's data folder.
std::filesystem::path projects_dir_from(const EnvLookup& env);
// The projects folder's parent; empty when it has none.
std::filesystem::path data_root_of(const std::filesystem::path& projects_dir);
// The marker in the data root that the guided tour was closed once.
std::filesystem::path tour_seen_path(const std::filesystem::path& projects_dir);
// BREVEL_CACHE_DIR when present (even empty), else "Tavelin" in the user's cache folder,
// else in the temporary folder.
std::filesystem::path cache_root_from(const std::optional<std::string>& cache_dir,
                                      const EnvLookup& env);

// The drawer number of a drawer name ("media" 0 ... "infographic" 6), 255 for any other.
std::uint8_t panel_from_name(std::string_view name);
std::string_view panel_name(std::uint8_t panel);

}  // namespace tavelin::app
