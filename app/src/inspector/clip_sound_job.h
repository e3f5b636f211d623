#pragma once
// One clip's sound to analyse on the background pool, and what the analyses bring back.
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

// The stretch of the file the clip plays, read from the asset's own file (never its preview
// copy): sourceIn to sourceIn + duration × speed.
struct ClipSoundJob {
    std::string clip_id;
    std::string path;
    double start = 0.0;
    double end = 0.0;
};
// The job of a media clip whose asset is in the project; none for any other clip.
std::optional<ClipSoundJob> clip_sound_job(const core::Project& project, const core::Clip& clip);

// A clip's measured loudness in LUFS, none when it could not be measured.
struct LoudnessResult {
    std::string clip_id;
    std::optional<double> lufs;
};
// Blocking: measures each job in order.
std::vector<LoudnessResult> run_loudness_jobs(const std::vector<ClipSoundJob>& jobs);

// The gain that brings a loudness to -14 LUFS, before it is held within 0.05 .. 4.
double levelling_gain(double lufs);
// The message after levelling: n results, u of them unmeasured, k muted clips left alone.
std::string levelled_message(std::size_t n, std::size_t u, bool too_quiet, std::size_t k);

}  // namespace tavelin::app
