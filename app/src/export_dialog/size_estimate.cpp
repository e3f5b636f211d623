/*
 * Estimates the video bytes of an export by encoding short stretches of it and scaling up the
 * packet sizes. The project overload of measure_export_size hands export_size_samples as the
 * sampler to the other overload, which picks the ranges, calls the sampler once and does the sums.
 * A failed or stopped sample comes back as an empty optional. rough_video_bytes needs no encode
 * and works from the bit rate alone.
 */
#include "export_dialog/size_estimate.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "export_dialog/export_texts.h"
#include "tavelin/media/export_sample.h"

namespace tavelin::app {

namespace {

// Lets a packet whose time rounds to just below zero count with the start. The other cuts, such as
// 1.999999, lie the same microsecond early.
constexpr double kEarly = -0.000001;

double bytes_in(const std::vector<PacketRecord>& packets, double from, double to) {
    double sum = 0.0;
    for (const PacketRecord& p : packets)
        if (p.time >= from && p.time < to) sum += p.bytes;
    return sum;
}

// Past the first two seconds the encoder has settled; the last two give its rate.
double settled_rate(const std::vector<PacketRecord>& packets) {
    // The window is two seconds long, so half its sum is bytes per second.
    return bytes_in(packets, 3.999999, 5.999999) * 0.5;
}

}  // namespace

std::vector<ExportRange> size_sample_ranges(double a, double b) {
    const double m = b - a;
    if (m <= 12.0) return {{a, b}};
    if (m <= 24.0) return {{a, a + 6.0}};
    // For 0 to 30 this gives 16.8 to 22.8. Past 24 s the second stretch starts after the first has
    // ended and stops before b.
    const double v = a + (m - 6.0) * 0.7;
    return {{a, a + 6.0}, {v, v + 6.0}};
}

std::optional<double> measure_export_size(double a, double b, const SizeSampler& sample) {
    const std::vector<ExportRange> ranges = size_sample_ranges(a, b);
    auto samples = sample(ranges);
    // One list per range is needed, since the code below picks samples by range position.
    if (!samples || samples->size() != ranges.size()) return std::nullopt;
    const std::vector<PacketRecord>& first = samples->front();
    const double m = b - a;
    // This limit must match the one in size_sample_ranges: up to it the sample is the whole range,
    // so its packets are the answer.
    if (m <= 12.0) return bytes_in(first, kEarly, std::numeric_limits<double>::infinity());
    const double head = bytes_in(first, kEarly, 1.999999);
    double rate = settled_rate(first);
    if (samples->size() > 1) rate = (rate + settled_rate((*samples)[1])) * 0.5;
    // With a head of 900,000 bytes, a rate of 250,000 and 30 s, the result is 900,000 + 28 *
    // 250,000 = 7,900,000.
    return head + (m - 2.0) * rate;
}

std::optional<std::vector<std::vector<PacketRecord>>> export_size_samples(
    const core::Project& project, const ExportOptions& options, std::span<const ExportRange> ranges,
    std::shared_ptr<std::atomic<bool>> cancel) {
    if (ranges.empty()) return std::vector<std::vector<PacketRecord>>{};
    // The name only picks the container; nothing is written.
    const std::string name = "size-sample." + std::string(export_extension(options.format));
    media::ExportSettings settings =
        build_export_settings(project, name, options.short_side, options.fps, options.format,
                              options.level, {}, ranges.front());
    resolve_hevc(settings);
    std::vector<media::SampleStretch> stretches;
    for (const ExportRange& r : ranges) stretches.push_back({r.start, r.end - r.start});
    // Stands in for a null cancel, so the sampling then runs unstopped.
    const std::atomic<bool> never{false};
    auto sampled = media::sample_video_packets(settings, stretches, cancel ? *cancel : never);
    if (!sampled) return std::nullopt;
    std::vector<std::vector<PacketRecord>> out;
    for (const media::SampledPackets& packets : *sampled) {
        std::vector<PacketRecord>& list = out.emplace_back();
        list.reserve(packets.size());
        for (const auto& [t, bytes] : packets) list.push_back({t, double(bytes)});
    }
    return out;
}

std::optional<double> measure_export_size(const core::Project& project,
                                          const ExportOptions& options, double a, double b,
                                          std::shared_ptr<std::atomic<bool>> cancel) {
    return measure_export_size(a, b, [&](std::span<const ExportRange> ranges) {
        return export_size_samples(project, options, ranges, cancel);
    });
}

std::string size_estimate_key(const ExportOptions& options, double start, double end,
                              std::uint64_t edit_revision) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%u/%u/%u/%u/%.3f/%.3f/%llu", options.short_side, options.fps,
                  unsigned(options.level), unsigned(options.format), start, end,
                  static_cast<unsigned long long>(edit_revision));
    return buf;
}

double rough_video_bytes(const core::Project& project, const ExportOptions& options,
                         double seconds) {
    // The 192,000 bits added here are the 24,000 bytes of sound taken off below, so 8,000,000 bits
    // per second over 10 s gives 10,000,000 bytes, and Audio gives 0.
    const double r = options.format == ExportFormat::Audio
                         ? kSoundBytesPerSecond
                         : (double(options_bit_rate(project, options)) + 192'000.0) * 0.125;
    return std::max(0.0, (r - kSoundBytesPerSecond) * seconds);
}

}  // namespace tavelin::app
