#pragma once
// How big an export will be, measured from at most two short sample exports with the real
// settings.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "export_dialog/export_options.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app {

struct PacketRecord {
    double time = 0.0;  // seconds from the sample's start
    double bytes = 0.0;
};

// The sample exports of the given ranges, one packet list each and in order; none when one
// failed or they were stopped.
using SizeSampler = std::function<std::optional<std::vector<std::vector<PacketRecord>>>(
    std::span<const ExportRange> ranges)>;

// The ranges sampled for a..b: a range of 12 s or less whole; longer ones 6 s at a, and past
// 24 s a second 6 s 70 % of the way in.
std::vector<ExportRange> size_sample_ranges(double a, double b);

// Video bytes of the range a..b from one sampler call: the whole range's bytes, or the first
// sample's first two seconds and then the settled rate of its last two, averaged with the
// second sample's.
std::optional<double> measure_export_size(double a, double b, const SizeSampler& sample);

// The real sampler: encodes the ranges side by side with the export's settings, in memory and
// without sound.
std::optional<std::vector<std::vector<PacketRecord>>> export_size_samples(
    const core::Project& project, const ExportOptions& options, std::span<const ExportRange> ranges,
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
