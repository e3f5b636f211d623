/*
 * Keeps the log folder and an on/off switch for the whole process, and appends timestamped lines
 * to app.log. append_app_log tests the switch, copies the folder out under the mutex and passes it
 * to append_log_line, which does the file work with no lock held. A message logged before a folder
 * is set is dropped, not queued.
 */
#include "shell/program_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "tavelin/core/project/timestamp.h"
#include "tavelin/media/atomic_file.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {
std::atomic<bool> log_on{false};
std::mutex folder_mu;
std::optional<fs::path> folder_slot;
}  // namespace

void set_log_folder(std::optional<fs::path> folder) {
    std::lock_guard lock(folder_mu);
    folder_slot = std::move(folder);
}

// Gives a copy made under the lock, so a caller can keep using it while another thread replaces
// the folder.
std::optional<fs::path> log_folder() {
    std::lock_guard lock(folder_mu);
    return folder_slot;
}

std::optional<fs::path> crash_log_path() {
    auto folder = log_folder();
    if (!folder) return std::nullopt;
    return *folder / "crash.log";
}

void turn_on_app_log() {
    log_on = true;
}

bool app_log_on() {
    return log_on;
}

void append_app_log(std::string_view message) {
    if (!log_on) return;
    if (auto folder = log_folder()) append_log_line(*folder, message);
}

void append_log_line(const fs::path& folder, std::string_view message) {
    std::error_code ec;
    media::make_private_folders(folder);
    fs::path path = folder / "app.log";
    auto size = fs::file_size(path, ec);
    // A missing file sets ec, so the rename is skipped and the open below creates it. A rename
    // replaces an earlier app.log.1, so one older log is kept.
    if (!ec && size > kAppLogLimit) fs::rename(path, folder / "app.log.1", ec);
    // Opened per line without a lock: threads append whole lines through O_APPEND. A link
    // planted at the name is not followed, so the log never lands in another file.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::string line = core::now_timestamp();
    line += ' ';
    line += message;
    line += '\n';
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        // A write may take only part of the line, so the loop carries on with what is left.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= std::size_t(n);
    }
    ::close(fd);
}

}  // namespace tavelin::app
