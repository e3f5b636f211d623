/*
 * Stores a cursor track as JSON beside its screen video, reads it back, and stamps files with
 * their modification time and size.
 */
#include "tavelin/media/cursor_track_file.h"

#include "tavelin/media/atomic_file.h"

namespace tavelin::media {

std::filesystem::path cursor_track_path(const std::filesystem::path& screen_video) {
    std::filesystem::path p = screen_video;
    // Only the last extension is swapped: take.mp4 gives take.cursor.json, so take.mov would share
    // that track.
    return p.replace_extension("cursor.json");
}

bool write_cursor_track_file(const std::filesystem::path& screen_video,
                             const core::CursorTrack& track) {
    // An empty track writes nothing and leaves an existing file in place.
    if (track.samples.empty()) return false;
    const auto path = cursor_track_path(screen_video);
    return replace_file(path, unique_temp_path(path, ".cursor.json.", ".tmp"),
                        core::write_cursor_track_json(track))
        .has_value();
}

std::optional<core::CursorTrack> read_cursor_track_file(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size limit is checked before the content is loaded into memory.
    if (ec || size > kMaxCursorTrackBytes) return std::nullopt;
    const auto text = read_whole_file(path);
    if (!text) return std::nullopt;
    return core::read_cursor_track_json(*text);
}

FileStamp file_stamp(const std::filesystem::path& path) {
    FileStamp stamp;
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(path, ec);
    // Each field keeps its default if its own query fails.
    if (!ec) stamp.modified = modified;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) stamp.size = size;
    return stamp;
}

}  // namespace tavelin::media
