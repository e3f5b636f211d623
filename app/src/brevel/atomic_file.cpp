/*
 * Reads a file whole and replaces one in a single step. A caller gets a name from unique_temp_path
 * and passes it to replace_file, which writes and flushes the new bytes there and then renames the
 * file over the target. Until the rename the target keeps its old content, and a failure after the
 * temp file was made removes that file again.
 */
#include "brevel/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tavelin/core/project/ids.h"

namespace tavelin::app {

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

namespace {

core::Result<void> os_error(const std::string& what, const std::filesystem::path& path, int err) {
    return core::fail(what + " " + path.string() + ": " + std::strerror(err));
}

// Data and name are on disk only once the folder that holds the name is flushed too.
void sync_folder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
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
    // The temp file sits beside its target because rename can't move a file from one file system
    // to another.
    return target.parent_path() / name;
}

core::Result<void> replace_file(const std::filesystem::path& target,
                                const std::filesystem::path& temp, std::string_view bytes) {
    // O_EXCL makes this fail when the name is already taken, so the unlinks below remove only a
    // file made by this call.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return os_error("Couldn't create", temp, errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept before the cleanup, as close and unlink may set errno themselves.
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return os_error("Couldn't write", temp, err);
        }
        // A write may take fewer bytes than it was given; the loop carries on from there.
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return os_error("Couldn't write", temp, err);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return os_error("Couldn't write", temp, err);
    }
    sync_folder(target.parent_path());
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return os_error("Couldn't replace", target, err);
    }
    sync_folder(target.parent_path());
    return {};
}

}  // namespace tavelin::app
