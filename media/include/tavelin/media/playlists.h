#pragma once
// Files that FFmpeg reads as lists of other inputs.
#include <filesystem>

namespace tavelin::media {

// Whether the file is a list of other inputs (an HLS or DASH playlist, a concat or IMF list, a
// stream description) that can't be opened as local files: its entries are web addresses,
// say, or missing. Any other file answers false from its first bytes, unparsed.
bool lists_unreadable_media(const std::filesystem::path& path);

}  // namespace tavelin::media
