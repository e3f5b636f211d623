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

// Progress 0..1 as the frames are written; 1 is only sent once the file is in place.
using ProgressSender = core::Sender<double>;

struct ExportJob {
    ExportSettings settings;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    ProgressSender progress;
};

// Frames in the export: ceil(duration x rate), at least 1.
std::int64_t export_frame_count(double duration, std::uint32_t rate_num, std::uint32_t rate_den);
// Draw threads for a processor count: processors - 2, at least 1.
std::uint32_t export_draw_threads(std::uint32_t processors);

// A free partial name beside the target, created exclusively so no other file is touched.
AvResult<std::filesystem::path> claim_partial_path(const std::filesystem::path& target);

AvResult<void> run_export(const ExportJob& job);

}  // namespace tavelin::media
