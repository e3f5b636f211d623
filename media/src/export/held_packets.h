#pragma once
// Where the later half of a split export waits until the earlier half is written: a file with
// no name, beside the output, since a long export's half does not fit in memory.
extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/error.h>
}

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "tavelin/media/av_result.h"

namespace tavelin::media::exporting {

// open(2) or a stand-in for it: a file descriptor, or -1 with errno set.
using FileOpener = std::function<int(const char* path, int flags, mode_t mode)>;
int open_file(const char* path, int flags, mode_t mode);

class HeldPackets {
public:
    // In the folder: a file opened with O_TMPFILE, else one created there under a fresh name and
    // unlinked at once (FAT, exFAT and network shares refuse O_TMPFILE). Never the temporary
    // folder, which may be memory. None when the folder takes neither.
    static std::optional<HeldPackets> open(const std::filesystem::path& folder,
                                           const FileOpener& opener = open_file);

    AvResult<void> put(const AVPacket* pkt);
    AvResult<void> rewind();
    // The next packet in the order put, or false after the last.
    AvResult<bool> next(AVPacket* pkt);

private:
    struct FileClose {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    struct Head {
        std::int64_t pts, dts, duration;
        std::int32_t flags, size;
    };
    std::unique_ptr<std::FILE, FileClose> file_;
};

}  // namespace tavelin::media::exporting
