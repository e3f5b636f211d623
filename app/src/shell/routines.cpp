/*
 * Holds three separate groups of helpers: handing a link or folder to xdg-open, timing the parts
 * of a broken-apart infographic, and filtering clips and keys out of a project's maps. The opener
 * first checks the target, then looks for the program, and only then spawns it and waits for its
 * result. The timing function leaves the creation of clips to the caller's inserter and corrects
 * their lengths afterwards. No state is shared between the groups.
 */
#include "shell/routines.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

// Handed to posix_spawnp so the child runs with this process's environment.
extern char** environ;

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// Walks the entries of PATH, without starting anything, and stops at the first folder where the
// program may be executed. An unset PATH finds nothing.
bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (true) {
        auto colon = rest.find(':');
        // With "/usr/bin::/bin" the entries are "/usr/bin", an empty one that is skipped, and
        // "/bin"; the last has no colon after it and ends the loop.
        std::string_view dir = rest.substr(0, colon);
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

bool is_openable_target(std::string_view target) {
    if (target.empty() || target.front() == '-') return false;
    // An argument ends at its first NUL, so the opener would otherwise get a shorter text than the
    // one checked here.
    if (target.find('\0') != std::string_view::npos) return false;
    if (target.starts_with("https://") || target.starts_with("mailto:")) return true;
    if (target.front() != '/') return false;
    std::error_code ec;
    return fs::is_directory(fs::path(target), ec);
}

bool open_with_system_opener(std::string_view target) {
    if (!is_openable_target(target) || !on_path("xdg-open")) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A string_view need not end in NUL, and argv needs writable characters, hence the copy.
    std::string arg(target);
    char name[] = "xdg-open";
    char* argv[] = {name, arg.data(), nullptr};
    pid_t pid = 0;
    // No shell: the target is one argument, whatever it holds.
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    // Blocks the calling thread until the opener exits, and also reaps the child so that no zombie
    // is left.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void time_exploded_parts(const std::vector<double>& delays, double t0, core::Project& project,
                         const PartInserter& insert, std::vector<std::string>& out) {
    const double fps = project.settings.effective_fps();
    for (double d : delays) {
        std::string id = insert(project, t0 + d, std::max(8.0 - d, 1.0));
        // At 30 fps with t0 = 1.01 the common end is round(270.3) / 30 = 9.0. A part delayed by
        // 7.5 s is inserted at 8.51 with length 1, then cut to 0.49 if its start was kept.
        const double end = std::round((t0 + 8.0) * fps) / fps;
        if (auto it = project.clips.find(id); it != project.clips.end()) {
            auto& base = it->second.base();
            // Reads the start back from the clip, so the end holds even if the inserter moved it.
            // A start past the end gives 0.1.
            base.duration = std::max(end - base.start, 0.1);
        }
        out.push_back(std::move(id));
    }
}

void drop_legacy_mask_keys(core::json::OpenKeys& keys) {
    // Copied rather than erased: erasing moves the last key into each gap, and these keep
    // their order.
    core::json::OpenKeys kept;
    for (const auto& [key, value] : keys.entries().items())
        if (!key.starts_with("maskX") && !key.starts_with("maskY") && !key.starts_with("maskScale"))
            kept.put(key, value);
    keys = std::move(kept);
}

std::vector<core::Clip> remove_track_clips(std::map<std::string, core::Clip>& clips,
                                           std::string_view track_id) {
    std::vector<core::Clip> out;
    for (auto it = clips.begin(); it != clips.end();) {
        if (it->second.base().track_id == track_id) {
            out.push_back(std::move(it->second));
            // Continues from the position erase returns, because the erased one is no longer
            // valid.
            it = clips.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

std::vector<core::Clip> remove_layout_clips(std::map<std::string, core::Clip>& clips) {
    std::vector<core::Clip> out;
    for (auto it = clips.begin(); it != clips.end();) {
        const auto* text = it->second.as<core::TextClip>();
        if (text && text->extra.contains("layout")) {
            out.push_back(std::move(it->second));
            it = clips.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

}  // namespace tavelin::app
