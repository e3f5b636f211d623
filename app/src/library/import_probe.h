#pragma once
// The media import's background step for one file.
#include <filesystem>

#include "library/probed_file.h"

namespace tavelin::app {

// One file of an import: probed, and a video's first picture test-decoded at 64×64 (a failure
// marks it unplayable, its codec in the probe); sound with cover art is never decoded. A path
// that is not a regular file is unreadable without being opened. Needs ffmpeg_init.
ProbedFile probe_for_import(const std::filesystem::path& path);

}  // namespace tavelin::app
