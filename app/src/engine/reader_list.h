#pragma once
// The preview engine's open readers, most recently used first, and the two filters the view
// and the copy cache need on them.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/media/video_reader.h"

namespace tavelin::app {

struct ReaderEntry {
    std::string path;
    std::uint32_t box = 0;
    media::VideoReader reader;
    // The render that last took this reader for a layer, and the time it was taken at.
    std::uint64_t claimed = 0;
    double claimed_time = 0.0;
};

using ReaderList = std::vector<ReaderEntry>;

inline constexpr std::size_t kMaxPreviewReaders = 6;

// Closes readers of preview copies that the copy index no longer lists.
void release_stale_copy_readers(ReaderList& readers, const std::vector<std::string>& copies);
// Closes every reader of the path.
void drop_readers_of_path(ReaderList& readers, const std::string& path);
// A file that didn't open, as it was then: a playing clip asks for it thirty times a second,
// and it is tried again only once its size or modification time changes.
struct FailedOpen {
    std::string path;
    std::optional<std::uintmax_t> size;
    std::optional<std::filesystem::file_time_type> modified;
};
using FailedOpens = std::vector<FailedOpen>;

// A reader of the path for one layer of render `render` at `time`. Layers of one file at one
// time share a reader; layers of one file at other times each keep their own, so none of them
// seeks back and forth: an untaken reader already just behind the time is preferred, then any
// untaken one, and only when every reader of the file is taken is another opened (readers of
// the path at another box are closed). None when the file can't be opened; with `failed`, a
// failure is remembered there and not tried again while the file stays as it was; `opens`
// counts the tries.
media::VideoReader* claim_clip_reader(ReaderList& readers, const std::string& path,
                                      std::uint32_t box, double time, std::uint64_t render,
                                      FailedOpens* failed = nullptr,
                                      std::atomic<std::uint64_t>* opens = nullptr);

// Whether a reader of the path at this box stands at most a second before the time, so it
// reaches the time by decoding on.
bool reader_stands_before(const ReaderList& readers, const std::string& path, std::uint32_t box,
                          double time);

}  // namespace tavelin::app
