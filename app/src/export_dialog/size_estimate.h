#pragma once
// How big an export will be, measured from at most two short sample exports with the real
// settings.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export_dialog/export_options.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app {

struct PacketRecord {
    double time = 0.0;  // seconds from the sample's start
    double bytes = 0.0;
};

// One sample export of start..end; none when it failed or was stopped.
using SizeSampler =
    std::function<std::optional<std::vector<PacketRecord>>(double start, double end)>;

// Video bytes of the range a..b: a range of 12 s or less is sampled whole; longer ones from a
// 6 s sample at a, and past 24 s a second one 70 % of the way in.
std::optional<double> measure_export_size(double a, double b, const SizeSampler& sample);

// The real sampler: exports start..end to a temporary "tavelin-size-…" file without sound,
// reads its packets and deletes it.
std::optional<std::vector<PacketRecord>> export_size_sample(
    const core::Project& project, const ExportOptions& options, double start, double end,
    std::shared_ptr<std::atomic<bool>> cancel);

std::optional<double> measure_export_size(const core::Project& project,
                                          const ExportOptions& options, double a, double b,
                                          std::shared_ptr<std::atomic<bool>> cancel);

// The cache key: options, range to the millisecond and the edit counter.
std::string size_estimate_key(const ExportOptions& options, double start, double end,
                              std::uint64_t edit_revision);

// Video bytes when no sample could be measured.
double rough_video_bytes(const core::Project& project, const ExportOptions& options,
                         double seconds);

constexpr double kSoundBytesPerSecond = 24'000.0;

}  // namespace tavelin::app
