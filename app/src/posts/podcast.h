#pragma once
// A conversation filmed on two to four cameras: their recordings lined up by their sound, the
// shots that follow whoever talks, and the timeline rebuilt as that multi-camera cut.
#include <atomic>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

class Brevel;

struct PodcastCut {
    // Seconds on camera 1's clock.
    double time = 0.0;
    std::size_t camera = 0;
    bool operator==(const PodcastCut&) const = default;
};

struct PodcastLineUp {
    // Where on camera 1's clock each camera's recording begins; camera 1 has 0.
    std::vector<double> offsets;
    std::vector<PodcastCut> cuts;
    // The span in which every camera is rolling, on camera 1's clock.
    double start = 0.0;
    double end = 0.0;
};

// The shots from the cameras' level tracks (100 a second), once the offsets are known; a
// message when the recordings share less than a second.
std::variant<PodcastLineUp, std::string> line_up_levels(
    const std::vector<std::vector<float>>& levels, std::vector<double> offsets,
    const std::vector<double>& durations);

// What a stopped line-up gives instead of a message: nobody is waiting to read one.
inline constexpr const char* kLineUpStopped = "";

// Reads the files' sound; a message for a file that can't be read or an alignment failure.
// A raised stop ends the reading at its next block.
std::variant<PodcastLineUp, std::string> analyse_podcast_cameras(
    const std::vector<std::string>& paths, const std::vector<double>& durations,
    const std::atomic<bool>* stop = nullptr);

// Replaces the timeline with the cut: one video track of shots, one "Mic N" track per camera
// with sound, and the "cameras" key.
void apply_podcast_edit(core::Project& project, const std::vector<std::string>& cameras,
                        const PodcastLineUp& line_up);

// A line-up under way is stopped, and its result dropped should it still arrive.
void forget_podcast_line_up(Brevel& view);

}  // namespace tavelin::app
