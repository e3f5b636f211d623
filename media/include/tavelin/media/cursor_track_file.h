#pragma once
// The pointer track beside a screen recording, "cursor.json" in the recording's folder.
#include <filesystem>
#include <optional>

#include "tavelin/core/records/cursor_track.h"

namespace tavelin::media {

std::filesystem::path cursor_track_path(const std::filesystem::path& folder);

// False, with nothing written, for a track without samples or when the file can't be written.
// The file is replaced in one step, so a crash keeps the old track or the new one.
bool write_cursor_track_file(const std::filesystem::path& folder, const core::CursorTrack& track);

// None when the file is missing or unreadable or its text is not a cursor track.
std::optional<core::CursorTrack> read_cursor_track_file(const std::filesystem::path& path);

}  // namespace tavelin::media
