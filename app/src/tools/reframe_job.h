#pragma once
// Face following of clips: what the "reframe" thread is given for each clip, what it sends
// back, and the sums the view does with its path.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tavelin/core/channel.h"
#include "tavelin/core/project/project.h"
#include "tavelin/media/faces.h"

namespace tavelin::app {

struct ReframeJob {
    std::string clip_id;
    // The asset's own file, never its preview copy.
    std::string path;
    double start = 0.0;  // source seconds
    double end = 0.0;
};

// One clip's face path, points in sample order (source time, centre, face height).
struct ReframeResult {
    std::string clip_id;
    std::vector<media::FaceBox> path;
};

// Progress is a share of the whole run, 0 to 1.
using ReframeMessage = std::variant<double, ReframeResult>;

// The jobs of the listed clips that are media clips with their asset, in the order given. The
// sampled span ends at the file's end, so a clip whose length was edited to a huge value is
// never read past it.
std::vector<ReframeJob> reframe_jobs_for(const core::Project& project,
                                         const std::vector<std::string>& clip_ids);

// The thread's body: each job sampled every 0.4 s, progress (k + i / n) / K sent before every
// sample, then the path found (also after a cancel, with the points so far).
void run_reframe_jobs(const std::vector<ReframeJob>& jobs, const core::Sender<ReframeMessage>& tx,
                      const std::atomic<bool>& cancel);

// The clips of the main track that show wider than the frame (beyond 2 %).
std::vector<std::string> main_track_clips_wider_than_frame(const core::Project& project);

}  // namespace tavelin::app
