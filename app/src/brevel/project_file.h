#pragma once
// The project file a user chose with Save As (its path kept in the project's "projectFile"
// key), and the small file-name helpers of saving and opening.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/project/project.h"
#include "tavelin/core/result.h"

namespace tavelin::app {

// Project files are read whole, so one limit holds for what is saved and what is read: far
// above what hours of words, captions and cursor tracks come to, and below what would fill
// the memory.
inline constexpr std::uintmax_t kProjectFileLimit = std::uintmax_t(512) << 20;
// Tests set a smaller limit here to reach it cheaply; 0 in the program.
extern std::atomic<std::uintmax_t> project_file_limit_seam;
std::uintmax_t project_file_limit();
// kProjectFileLimit as the user reads it: "512 MB".
std::string project_file_limit_text();
// A save refused for its size fails with this sentence.
std::string project_too_big_text();
// Whether the file is larger than the limit (and so is never read).
bool project_file_too_big(const std::filesystem::path& path);
// What the user is told of a failed save: the reason when it was refused for its size, else
// the caller's sentence.
std::string save_failure_text(const core::Result<void>& result, std::string_view otherwise);

// Writes the project to its "projectFile" path through a temporary file beside it; without
// that key (or when it is not a text) does nothing. Never creates folders.
core::Result<void> write_project_file(const core::Project& project);
// A project file opened under a new id (its own was no plain file name): that file may still
// hold the id it was read with, and the next save writes the new one over it.
void note_file_opened_under_new_id(const std::filesystem::path& file, std::string id_as_read);

// A project read from a file whose frame rate or frame size no encoder takes gets the nearest
// that one does; the sentence that tells the user, when anything changed.
std::optional<std::string> fit_opened_frame(core::Project& project);

// The file name without its extension; the whole path when there is no file name. Bytes that
// are not UTF-8 are replaced.
std::string file_stem_string(const std::filesystem::path& path);
// The same with the extension: how status texts name a file.
std::string file_name_string(const std::filesystem::path& path);
// A project name made fit for a file name; "Untitled" when nothing is left.
std::string safe_file_name(std::string_view name);
// The text as given, with backslashes as slashes, and with slashes as backslashes.
std::array<std::string, 3> path_spellings(std::string_view path);

}  // namespace tavelin::app
