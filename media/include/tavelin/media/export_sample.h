#pragma once
// Short stretches of an export encoded in memory, for size estimates: the export's own frame
// loop, draw threads and video encoder, but no file, no sound, and a writer that only notes
// each packet's time and size.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "tavelin/media/av_result.h"
#include "tavelin/media/export.h"

namespace tavelin::media {

struct SampleStretch {
    double start = 0.0;  // seconds of the timeline
    double duration = 0.0;
};

// (presentation time from the stretch's start in seconds, size in bytes), as a finished export
// of the stretch would hold them.
using SampledPackets = std::vector<std::pair<double, std::int32_t>>;

// One list per stretch, in order. The stretches are encoded side by side, each with the
// encoder the export of these settings would choose, a graphics card's included, and recorded
// as the last one used as an export's is; the settings' output only names the container,
// nothing is written. AVERROR_EXIT when stopped.
AvResult<std::vector<SampledPackets>> sample_video_packets(const ExportSettings& settings,
                                                           std::span<const SampleStretch> stretches,
                                                           const std::atomic<bool>& stop);

// Waits, at most `most`, until no sample is under way: an export that has stopped the samples
// lets their memory go before its own comes.
void wait_for_size_samples(std::chrono::milliseconds most);

}  // namespace tavelin::media
