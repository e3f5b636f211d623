#pragma once
// Copying a file into the user's folders: the bytes go to a temporary file of a name no other
// writer uses, in the target's folder, flushed and renamed over the target only once whole, so
// a full disk, a quit or a crash never leaves part of a file under the final name.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tavelin/core/result.h"
#include "tavelin/media/atomic_file.h"

namespace tavelin::media {

// What a whole copy is: the size the catalogue gives (else the source's own) and, where the
// catalogue gives one, the SHA-256 in hexadecimal.
struct WholeFile {
    std::optional<std::uintmax_t> size;
    std::optional<std::string> sha256;
};

// Whether the file at the path is a plain file that matches: its size and, when one is
// given, its checksum.
bool is_whole_copy(const std::filesystem::path& path, const WholeFile& whole);

// A file already at the target: used as it is when whole (a copy made before), or replaced
// whatever it holds (the user picked the file again).
enum class AtTarget { KeepWhole, Replace };

// Copies from over to. When from is gone and whole gives nothing to check by, a file at to
// (kept whole) is used as it is. A copy that ends short, or doesn't match what whole gives, leaves
// to as it was. Two copies of one file to one target at once make one copy: the later takes the
// first's outcome. The folder must exist.
core::Result<void> copy_file_whole(const std::filesystem::path& from,
                                   const std::filesystem::path& to, WholeFile whole = {},
                                   AtTarget at = AtTarget::KeepWhole,
                                   FileAccess access = FileAccess::Private);

}  // namespace tavelin::media
