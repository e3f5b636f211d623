/*
 * Answers start-up questions from the command line, the environment and launcher URLs; the
 * functions are independent, and only choose_display_server changes anything, namely the process
 * environment.
 */
#include "shell/startup.h"

#include <cstdlib>

#include "brevel/startup.h"
#include "tavelin/captions/worker_command.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Tells file_url_to_path that the percent sign starts no escape and is to be kept as text.
    return -1;
}

}  // namespace

bool is_captions_worker_invocation(const std::vector<std::string>& args) {
    return args.size() >= 2 && args[1] == captions::kWorkerArgument;
}

std::vector<fs::path> file_arguments(const std::vector<std::string>& args) {
    std::vector<fs::path> out;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::error_code ec;
        // The error_code form gives false instead of throwing for a path that can't be examined.
        if (fs::is_regular_file(args[i], ec)) out.emplace_back(args[i]);
    }
    return out;
}

// Must run before the toolkit reads the environment and before other threads start, since unsetenv
// is not thread-safe.
void choose_display_server() {
    if (std::getenv("DISPLAY") && !std::getenv("BREVEL_WAYLAND")) unsetenv("WAYLAND_DISPLAY");
}

std::optional<fs::path> file_url_to_path(std::string_view url) {
    constexpr std::string_view scheme = "file://";
    if (!url.starts_with(scheme)) return std::nullopt;
    std::string_view rest = url.substr(scheme.size());
    std::string out;
    out.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Two characters must follow: "%41" becomes "A", while a trailing "%4" is kept as it
        // stands.
        if (rest[i] == '%' && i + 2 < rest.size()) {
            std::string_view pair = rest.substr(i + 1, 2);
            if (!core::json::is_valid_utf8(pair)) return std::nullopt;
            int hi = hex_value(pair[0]), lo = hex_value(pair[1]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += rest[i];
    }
    // Checked only at the end because one character may span several escapes: "%C3%A9" is valid
    // only as a pair.
    if (!core::json::is_valid_utf8(out)) return std::nullopt;
    return fs::path(out);
}

std::optional<fs::path> user_data_folder() {
    return xdg_folder(process_env, "XDG_DATA_HOME", ".local/share");
}

std::optional<fs::path> user_cache_folder() {
    return xdg_folder(process_env, "XDG_CACHE_HOME", ".cache");
}

}  // namespace tavelin::app
