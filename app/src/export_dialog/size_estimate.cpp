#include "export_dialog/size_estimate.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "export_dialog/export_texts.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/media/encoder.h"

namespace tavelin::app {

namespace {

constexpr double kEarly = -0.000001;

double bytes_in(const std::vector<PacketRecord>& packets, double from, double to) {
    double sum = 0.0;
    for (const PacketRecord& p : packets)
        if (p.time >= from && p.time < to) sum += p.bytes;
    return sum;
}

// Past the first two seconds the encoder has settled; the last two give its rate.
double settled_rate(const std::vector<PacketRecord>& packets) {
    return bytes_in(packets, 3.999999, 5.999999) * 0.5;
}

}  // namespace

std::optional<double> measure_export_size(double a, double b, const SizeSampler& sample) {
    const double m = b - a;
    if (m <= 12.0) {
        auto whole = sample(a, b);
        if (!whole) return std::nullopt;
        double sum = 0.0;
        for (const PacketRecord& p : *whole)
            if (p.time >= kEarly) sum += p.bytes;
        return sum;
    }
    auto first = sample(a, a + 6.0);
    if (!first) return std::nullopt;
    const double head = bytes_in(*first, kEarly, 1.999999);
    double rate = settled_rate(*first);
    if (m > 24.0) {
        const double v = a + (m - 6.0) * 0.7;
        auto second = sample(v, v + 6.0);
        if (!second) return std::nullopt;
        rate = (rate + settled_rate(*second)) * 0.5;
    }
    return head + (m - 2.0) * rate;
}

std::optional<std::vector<PacketRecord>> export_size_sample(
    const core::Project& project, const ExportOptions& options, double start, double end,
    std::shared_ptr<std::atomic<bool>> cancel) {
    const auto path =
        std::filesystem::temp_directory_path() /
        ("tavelin-size-" + core::new_id() + "." + std::string(export_extension(options.format)));
    media::ExportJob job;
    job.settings =
        build_export_settings(project, path.string(), options.short_side, options.fps,
                              options.format, options.level, {}, ExportRange{start, end});
    // A sample must not change which encoder the dialog says the export uses.
    job.settings.video.quiet = true;
    if (cancel) job.stop = std::move(cancel);
    auto written = media::run_export(job);
    if (!written) return std::nullopt;
    auto packets = media::video_packet_sizes(*written);
    std::error_code ec;
    std::filesystem::remove(*written, ec);
    if (!packets) return std::nullopt;
    std::vector<PacketRecord> out;
    out.reserve(packets->size());
    for (const auto& [t, bytes] : *packets) out.push_back({t, double(bytes)});
    return out;
}

std::optional<double> measure_export_size(const core::Project& project,
                                          const ExportOptions& options, double a, double b,
                                          std::shared_ptr<std::atomic<bool>> cancel) {
    return measure_export_size(a, b, [&](double s, double e) {
        return export_size_sample(project, options, s, e, cancel);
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
    const double r = options.format == ExportFormat::Audio
                         ? kSoundBytesPerSecond
                         : (double(options_bit_rate(project, options)) + 192'000.0) * 0.125;
    return std::max(0.0, (r - kSoundBytesPerSecond) * seconds);
}

}  // namespace tavelin::app
