#pragma once
// The pointer track beside a screen recording: "Screen S.cursor.json" beside "Screen S.mp4",
// so every recording keeps its own.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "tavelin/core/records/cursor_track.h"

namespace tavelin::media {

// The screen video's path with its extension replaced by "cursor.json".
std::filesystem::path cursor_track_path(const std::filesystem::path& screen_video);

// False, with nothing written, for a track without samples or when the file can't be written.
// The file is replaced in one step, so a crash keeps the old track or the new one.
bool write_cursor_track_file(const std::filesystem::path& screen_video,
                             const core::CursorTrack& track);

// A recorded pointer track takes a few megabytes; a larger file is no track of ours and is
// never read whole.
inline constexpr std::uintmax_t kMaxCursorTrackBytes = 32u << 20;

// None when the file is missing, unreadable or larger than kMaxCursorTrackBytes, or its text
// is not a cursor track.
std::optional<core::CursorTrack> read_cursor_track_file(const std::filesystem::path& path);

// What tells a file that changed from one that did not: its modification time (none when it
// can't be read) and its size.
struct FileStamp {
    std::optional<std::filesystem::file_time_type> modified;
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp file_stamp(const std::filesystem::path& path);

}  // namespace tavelin::media
