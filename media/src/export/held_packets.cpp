/*
 * Stores encoded packets in a nameless file as a fixed-size head followed by the payload, and
 * reads them back in the same order. Callers open, put every packet, rewind once, then call next
 * until it yields false. Writing and reading share one stream position, so the two phases must not
 * be mixed.
 */
#include "export/held_packets.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace tavelin::media::exporting {

namespace {

std::string fresh_name() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".held-";
    for (int i = 0; i < 12; ++i) name += kDigits[random() % 36];
    return name;
}

// A file only this export can reach: its name is gone before anything is written.
int unnamed_file(const std::filesystem::path& dir, const FileOpener& opener) {
    if (int fd = opener(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); fd >= 0) return fd;
    for (int tries = 0; tries < 16; ++tries) {
        const auto path = dir / fresh_name();
        const int fd = opener(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::unlink(path.c_str());
            // The open descriptor keeps the data alive without a name; the space is freed when it
            // is closed.
            return fd;
        }
        // Only a name clash is worth another try; other errors would repeat.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

int open_file(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

std::optional<HeldPackets> HeldPackets::open(const std::filesystem::path& folder,
                                             const FileOpener& opener) {
    // An output given as a bare file name has an empty parent path.
    const auto dir = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = unnamed_file(dir, opener);
    if (fd < 0) return std::nullopt;
    std::FILE* f = ::fdopen(fd, "w+b");
    // fdopen takes over the descriptor only on success.
    if (!f) {
        ::close(fd);
        return std::nullopt;
    }
    HeldPackets held;
    held.file_.reset(f);
    return held;
}

AvResult<void> HeldPackets::put(const AVPacket* pkt) {
    const Head h{pkt->pts, pkt->dts, pkt->duration, pkt->flags, pkt->size};
    // A 100-byte packet takes 132 bytes, 32 of them head; an empty one is just its head. The
    // stream index isn't kept, as the writer sets it.
    if (std::fwrite(&h, sizeof h, 1, file_.get()) != 1 ||
        (pkt->size > 0 && std::fwrite(pkt->data, std::size_t(pkt->size), 1, file_.get()) != 1))
        return std::unexpected(AVERROR(errno ? errno : EIO));
    return {};
}

AvResult<void> HeldPackets::rewind() {
    // A stream must be flushed or repositioned between writing and reading.
    if (std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0)
        return std::unexpected(AVERROR(errno ? errno : EIO));
    return {};
}

AvResult<bool> HeldPackets::next(AVPacket* pkt) {
    Head h{};
    if (std::fread(&h, sizeof h, 1, file_.get()) != 1) {
        if (std::feof(file_.get())) return false;
        return std::unexpected(AVERROR(EIO));
    }
    // Lets the caller reuse one packet, since av_new_packet overwrites the fields without freeing
    // the old buffer.
    av_packet_unref(pkt);
    if (h.size < 0) return std::unexpected(AVERROR_INVALIDDATA);
    if (int rc = av_new_packet(pkt, h.size); rc < 0) return std::unexpected(rc);
    if (h.size > 0 && std::fread(pkt->data, std::size_t(h.size), 1, file_.get()) != 1)
        return std::unexpected(AVERROR(EIO));
    // Set after av_new_packet, which resets these fields to defaults.
    pkt->pts = h.pts;
    pkt->dts = h.dts;
    pkt->duration = h.duration;
    pkt->flags = h.flags;
    return true;
}

}  // namespace tavelin::media::exporting
