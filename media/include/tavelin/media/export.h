#pragma once
// Turns the project's layers and sound into a finished file: frames composed on draw threads,
// encoded and muxed with the mix into a partial file beside the target, moved into place only
// when complete. A stop or a failure keeps nothing.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tavelin/core/channel.h"
#include "tavelin/media/audio/mix_plan.h"
#include "tavelin/media/av_result.h"
#include "tavelin/media/compositor.h"
#include "tavelin/media/encoder.h"
#include "tavelin/media/export_timing.h"
#include "tavelin/media/render_layer.h"

namespace tavelin::media {

struct ExportSettings {
    std::filesystem::path output;
    VideoEncoderChoice video;
    std::uint32_t width = 1920;
    std::uint32_t height = 1080;
    std::uint32_t rate_num = 30;
    std::uint32_t rate_den = 1;
    double start = 0.0;  // seconds of the timeline
    double duration = 0.0;
    bool sound_only = false;
    MixPlan mix;
    std::vector<RenderLayer> layers;
    // Titles and graphics over each finished frame; must be safe on several threads at once.
    DrawCallback draw;
};

// Progress 0..1 as frames are handed on; 1 is only sent once the file is in place.
using ProgressSender = core::Sender<double>;

struct ExportJob {
    ExportSettings settings;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    ProgressSender progress;
};

// Passes a fraction on only when it reaches 1 or has grown by a hundredth since the last one
// passed on, so a long export sends about a hundred messages. Without a sink it reports nothing.
class ExportProgress {
public:
    using Sink = std::function<void(double)>;
    ExportProgress() = default;
    ExportProgress(Sink sink, double last) : sink_(std::move(sink)), last_(last) {}

    void report(double fraction);
    // Sends 1 whatever was sent before.
    void finish();

private:
    Sink sink_;
    double last_ = 0.0;
};

// The export job's reporter: fractions on the job's channel, starting from 0.
ExportProgress job_progress(ProgressSender sender);

// Which Short of a batch is being made, and how far it is.
struct ShortsProgress {
    std::uint32_t index = 0;
    std::uint32_t count = 0;
    double fraction = 0.0;
};
// Starts from -1, so every Short's first report is sent, 0 included.
ExportProgress shorts_progress(core::Sender<ShortsProgress> sender, std::uint32_t index,
                               std::uint32_t count);

// "export timing (12.3s): decode wait …", without the line break.
std::string export_timing_line(const ExportTiming& timing, double total_seconds);

// Frames in the export: round(duration x rate), at least 1.
std::int64_t export_frame_count(double duration, std::uint32_t rate_num, std::uint32_t rate_den);
// Draw threads for a processor count: processors - 2, at least 1.
std::uint32_t export_draw_threads(std::uint32_t processors);
// Frames that may be in flight between the frame loop and the file: 2 x draw threads, at
// least 4.
std::uint32_t export_permits(std::uint32_t draw_threads);

// A free partial name beside the target, created exclusively so no other file is touched.
AvResult<std::filesystem::path> claim_partial_path(const std::filesystem::path& target);

// Blocking. Progress goes through the reporter; the file is in place when this succeeds, under
// the path returned: the target's name, or its next free " (n)" when the target was taken
// meanwhile (no file is ever replaced). A source file that can't be opened as media stops the
// export with AVERROR_INVALIDDATA, its path in `unreadable_source`; a stop ends it with
// AVERROR_EXIT within about a second, even while a source's reads block.
AvResult<std::filesystem::path> run_export(const ExportSettings& settings,
                                           const std::atomic<bool>& stop, ExportProgress& progress,
                                           std::filesystem::path* unreadable_source = nullptr);
// The export job: progress on its channel, then 1 once the file is in place.
AvResult<std::filesystem::path> run_export(const ExportJob& job);

}  // namespace tavelin::media
