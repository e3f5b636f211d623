#pragma once
// The clips a project made from one recording's files.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

// A finished recording's files, alike for this query whichever each one is.
struct RecordingPaths {
    std::array<std::optional<std::filesystem::path>, 3> files;
};

// The media clips whose asset's file is one of the recording's, byte for byte (a path that is
// not UTF-8 is compared with its bad bytes replaced), in the order of the clip map.
std::vector<std::string> clips_of_recording_files(const Project& project,
                                                  const RecordingPaths& recording);

}  // namespace tavelin::core
