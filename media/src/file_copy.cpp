/*
 * Copies a file so that the target's name never shows a half-written one. The data goes to a
 * temporary file, is checked by size and, if given, SHA-256, flushed to disk and then renamed over
 * the target. A process-wide table behind a mutex allows one running copy per target: a caller
 * with the same source shares its result, one with another source waits its turn.
 */
#include "tavelin/media/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <vector>

#include "tavelin/core/sha256.h"

namespace tavelin::media {

namespace fs = std::filesystem;

namespace {

core::Result<void> os_error(const std::string& what, const fs::path& path, int err) {
    return core::fail(what + " " + path.filename().string() + ": " + std::strerror(err));
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void sync_folder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Reads to the end; false on a read error.
template <class Each>
bool read_all(int fd, Each each) {
    std::vector<char> block(1 << 20);
    while (true) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A callback that returns false ends the read with false too, so copy_now looks at
        // write_error first to tell the two apart.
        if (!each(block.data(), static_cast<std::size_t>(got))) return false;
    }
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

core::Result<void> copy_now(const fs::path& from, const fs::path& to, WholeFile whole, AtTarget at,
                            FileAccess access) {
    // O_NONBLOCK keeps the open from hanging on a pipe without a writer; the regular-file test
    // below then turns it away.
    Fd in{::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) {
        const int err = errno;
        // With nothing to check it by, a copy made before the source went is all there is;
        // copies are renamed into place whole, so it is one.
        if (err == ENOENT && at == AtTarget::KeepWhole && !whole.size && !whole.sha256 &&
            is_whole_copy(to, whole))
            return {};
        return os_error("Couldn't read", from, err);
    }
    struct stat info {};
    if (::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return core::fail("Couldn't read " + from.filename().string() + ": it isn't a file.");
    // With no size from the caller the source's own is used, so a source that shrinks or grows
    // during the copy fails the check at the end.
    if (!whole.size) whole.size = static_cast<std::uintmax_t>(info.st_size);
    if (at == AtTarget::KeepWhole && is_whole_copy(to, whole)) return {};

    const fs::path temp = unique_temp_path(to, ".", ".copy");
    const mode_t mode = access == FileAccess::Private ? 0600 : 0666;
    Fd out{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode)};
    if (out.fd < 0) return os_error("Couldn't create", temp, errno);
    // The error passed in is already built when this runs, so unlink can't change the errno it
    // reports.
    auto failed = [&](core::Result<void> why) {
        ::unlink(temp.c_str());
        return why;
    };
    std::optional<core::Sha256> hash;
    if (whole.sha256) hash.emplace();
    std::uintmax_t copied = 0;
    int write_error = 0;
    const bool read = read_all(in.fd, [&](const char* data, std::size_t size) {
        if (!write_all(out.fd, data, size)) {
            write_error = errno;
            return false;
        }
        if (hash) hash->update(data, size);
        copied += size;
        return true;
    });
    if (write_error) return failed(os_error("Couldn't write", to, write_error));
    if (!read) return failed(os_error("Couldn't read", from, errno));
    if (copied != *whole.size || (hash && lower(hash->hex_digest()) != lower(*whole.sha256)))
        return failed(core::fail("Couldn't copy " + from.filename().string() +
                                 ": it isn't whole. Please try again."));
    // Must come before the rename, or a crash could leave the target's name on data that never
    // reached the disk.
    if (::fsync(out.fd) != 0) return failed(os_error("Couldn't write", to, errno));
    // Taken out of Fd first, so that its destructor doesn't close the same descriptor a second
    // time.
    const int fd = std::exchange(out.fd, -1);
    if (::close(fd) != 0) return failed(os_error("Couldn't write", to, errno));
    if (::rename(temp.c_str(), to.c_str()) != 0)
        return failed(os_error("Couldn't copy to", to, errno));
    sync_folder(to.parent_path());
    return {};
}

// The copies under way, by target. Never destroyed: a job let go at quit may still end one.
struct Running {
    struct Copy {
        fs::path from;
        std::shared_future<core::Result<void>> done;
    };
    std::mutex mu;
    std::map<fs::path, Copy> by_target;
};

Running& running() {
    static Running* copies = new Running;
    return *copies;
}

}  // namespace

// A symbolic link doesn't count as a copy. With neither size nor digest any regular file passes.
// Size is compared first, since the digest needs the whole file read.
bool is_whole_copy(const fs::path& path, const WholeFile& whole) {
    Fd fd{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)};
    if (fd.fd < 0) return false;
    struct stat info {};
    if (::fstat(fd.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (whole.size && static_cast<std::uintmax_t>(info.st_size) != *whole.size) return false;
    if (!whole.sha256) return true;
    core::Sha256 hash;
    if (!read_all(fd.fd, [&](const char* data, std::size_t size) {
            hash.update(data, size);
            return true;
        }))
        return false;
    return lower(hash.hex_digest()) == lower(*whole.sha256);
}

// A caller that joins a running copy gets its outcome as it is; its own whole, at and access play
// no part.
core::Result<void> copy_file_whole(const fs::path& from, const fs::path& to, WholeFile whole,
                                   AtTarget at, FileAccess access) {
    Running& r = running();
    std::promise<core::Result<void>> mine;
    std::unique_lock lock(r.mu);
    while (true) {
        const auto it = r.by_target.find(to);
        if (it == r.by_target.end()) break;
        // Copied, because the owner may erase the entry once the lock is released.
        const Running::Copy theirs = it->second;
        lock.unlock();
        // The same file on its way: its outcome is this one's too.
        if (theirs.from == from) return theirs.done.get();
        // Another file for the same name: this one follows once that has ended.
        theirs.done.wait();
        lock.lock();
    }
    // Claimed under the same lock that found the name free, so two callers can't both start.
    r.by_target.emplace(to, Running::Copy{from, mine.get_future().share()});
    lock.unlock();
    core::Result<void> done = copy_now(from, to, std::move(whole), at, access);
    {
        std::lock_guard lock(r.mu);
        // Erased before the result is published, so a woken waiter finds the name free instead of
        // looping on a finished entry.
        r.by_target.erase(to);
    }
    mine.set_value(done);
    return done;
}

}  // namespace tavelin::media
