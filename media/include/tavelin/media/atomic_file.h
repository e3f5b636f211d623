#pragma once
// Reading a whole file, and replacing a file in one step: the bytes go to a temporary file of a
// name no other writer uses, in the target's folder, which is flushed to disk with its folder
// before and after the rename, so a crash leaves the old file or the new one, never a part.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "tavelin/core/result.h"

namespace tavelin::media {

// The file's bytes; none when it isn't a regular file or can't be opened or read to its end.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);
// The same, and none for a file of more than `limit` bytes: nothing larger is read into memory.
std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::uintmax_t limit);

// The temporary path: prefix + a random part + suffix, in the target's folder.
std::filesystem::path unique_temp_path(const std::filesystem::path& target, std::string_view prefix,
                                       std::string_view suffix);

// Who may read a new file: the program's own files are the user's alone; a file the user
// saves to hand on elsewhere gets the usual mode the umask allows.
enum class FileAccess { Private, Shared };

// Whether a write waits for the disk: a file that can be fetched again (a download) need not.
enum class Flush { ToDisk, Later };

// Writes bytes to temp, flushes it, renames it over target and flushes the folder. The
// folder must exist. A failure removes the temporary file and leaves the target as it was.
core::Result<void> replace_file(const std::filesystem::path& target,
                                const std::filesystem::path& temp, std::string_view bytes,
                                FileAccess access = FileAccess::Private,
                                Flush flush = Flush::ToDisk);

// Creates the missing folders of the path, each 0700; folders already there are left as they
// are. Like std::filesystem::create_directories, ec tells when the path is no folder after.
void make_private_folders(const std::filesystem::path& folder, std::error_code& ec);
// The same, failures left to the writer that comes next.
void make_private_folders(const std::filesystem::path& folder);

}  // namespace tavelin::media
