/*
 * Reads whole files into memory and replaces files without a moment when the target is half
 * written. replace_file writes all the bytes to a temporary file and then renames it over the
 * target, so whoever opens the target gets the old content or the new. The rename needs both names
 * on one file system, which unique_temp_path provides for by naming the temporary in the target's
 * own folder.
 */
#include "tavelin/media/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tavelin/core/project/ids.h"

namespace tavelin::media {

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    return read_whole_file(path, UINTMAX_MAX);
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                           std::uintmax_t limit) {
    // Without O_NONBLOCK a named pipe left in a folder blocks the open until a writer comes,
    // and that one entry would hang every listing of the folder.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Folders, pipes and devices are refused here, as is a file already over the limit, before
    // anything is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > limit) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // bytes never grows past limit, so the subtraction can't wrap. With a limit of 10 and 8
        // bytes held, a read of 2 is kept and a read of 3 gives none.
        if (got > 0) {
            // The file may have grown since its size was taken.
            if (static_cast<std::uintmax_t>(got) > limit - bytes.size()) {
                ::close(fd);
                return std::nullopt;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

namespace {

core::Result<void> os_error(const std::string& what, const std::filesystem::path& path, int err) {
    return core::fail(what + " " + path.string() + ": " + std::strerror(err));
}

// Data and name are on disk only once the folder that holds the name is flushed too.
void sync_folder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::filesystem::path unique_temp_path(const std::filesystem::path& target, std::string_view prefix,
                                       std::string_view suffix) {
    std::string name(prefix);
    name += core::new_id();
    name += suffix;
    return target.parent_path() / name;
}

core::Result<void> replace_file(const std::filesystem::path& target,
                                const std::filesystem::path& temp, std::string_view bytes,
                                FileAccess access, Flush flush) {
    const mode_t mode = access == FileAccess::Private ? 0600 : 0666;
    // O_EXCL turns an existing file at temp into an error and leaves that file alone; the later
    // failures unlink only what this call created.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return os_error("Couldn't create", temp, errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, since close and unlink may overwrite errno.
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return os_error("Couldn't write", temp, err);
        }
        done += static_cast<std::size_t>(n);
    }
    // The data has to be on disk before the rename, or a crash could leave the target's name on an
    // empty or partial file.
    if (flush == Flush::ToDisk && ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return os_error("Couldn't write", temp, err);
    }
    // Some file systems report a failed write only at close, so this has to succeed before the
    // rename.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return os_error("Couldn't write", temp, err);
    }
    if (flush == Flush::ToDisk) sync_folder(target.parent_path());
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return os_error("Couldn't replace", target, err);
    }
    if (flush == Flush::ToDisk) sync_folder(target.parent_path());
    return {};
}

void make_private_folders(const std::filesystem::path& folder, std::error_code& ec) {
    ec.clear();
    std::filesystem::path at;
    for (const auto& part : folder) {
        at /= part;
        // Only folders made here get mode 0700; one that already exists keeps its own.
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
            ec.assign(errno, std::generic_category());
            return;
        }
    }
    // EEXIST also comes back for a plain file, so the full path is checked to be a folder; an
    // empty path fails here too.
    struct stat info {};
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        ec = std::make_error_code(std::errc::not_a_directory);
}

void make_private_folders(const std::filesystem::path& folder) {
    std::error_code ignored;
    make_private_folders(folder, ignored);
}

}  // namespace tavelin::media
