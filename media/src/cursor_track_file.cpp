#include "tavelin/media/cursor_track_file.h"

#include "tavelin/media/atomic_file.h"

namespace tavelin::media {

std::filesystem::path cursor_track_path(const std::filesystem::path& screen_video) {
    std::filesystem::path p = screen_video;
    return p.replace_extension("cursor.json");
}

bool write_cursor_track_file(const std::filesystem::path& screen_video,
                             const core::CursorTrack& track) {
    if (track.samples.empty()) return false;
    const auto path = cursor_track_path(screen_video);
    return replace_file(path, unique_temp_path(path, ".cursor.json.", ".tmp"),
                        core::write_cursor_track_json(track))
        .has_value();
}

std::optional<core::CursorTrack> read_cursor_track_file(const std::filesystem::path& path) {
    const auto text = read_whole_file(path);
    if (!text) return std::nullopt;
    return core::read_cursor_track_json(*text);
}

}  // namespace tavelin::media
