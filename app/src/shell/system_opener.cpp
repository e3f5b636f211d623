/*
 * Opens a link or folder with xdg-open in three steps: is_openable_target vets the text, on_path
 * looks for the program, and a spawned child does the opening while the caller waits. Any step
 * that fails gives false.
 */
#include "shell/system_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (true) {
        auto colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        // Empty entries, which a shell would take as the current folder, are passed over.
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

bool is_openable_target(std::string_view target) {
    // The emptiness test comes first because front() needs at least one character.
    if (target.empty() || target.front() == '-') return false;
    if (target.find('\0') != std::string_view::npos) return false;
    if (target.starts_with("https://") || target.starts_with("mailto:")) return true;
    if (target.front() != '/') return false;
    std::error_code ec;
    // A path to an ordinary file is refused, as is a folder that can't be examined.
    return fs::is_directory(fs::path(target), ec);
}

bool open_with_system_opener(std::string_view target) {
    if (!is_openable_target(target) || !on_path("xdg-open")) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keeps the opener's messages out of this program's own output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string arg(target);
    char name[] = "xdg-open";
    char* argv[] = {name, arg.data(), nullptr};
    pid_t pid = 0;
    // No shell: the target is one argument, whatever it holds.
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    // A child ended by a signal counts as a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tavelin::app
