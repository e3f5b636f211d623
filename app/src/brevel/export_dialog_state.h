#pragma once
// What the view keeps while the export dialog is open, and what the export thread sends back.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "brevel/export_thread.h"

namespace tavelin::app {

// The choices the dialog exports with.
struct ExportOptions {
    std::uint32_t short_side = 1080;
    std::uint32_t fps_choice = 0;
    ExportFormat format = ExportFormat::Mp4;
    std::uint8_t level = 1;
};

// Shared with the export thread while it runs.
struct ExportShared {
    std::atomic<bool> cancel{false};
};

struct ExportIdle {};
struct ExportRunning {
    std::string output;
    std::shared_ptr<ExportShared> shared;
};
struct ExportStopped {};
struct ExportDone {
    std::string output;
};
struct ExportFailed {
    std::string text;
};
using ExportRun = std::variant<ExportIdle, ExportRunning, ExportStopped, ExportDone, ExportFailed>;

// One message of the export's reply channel: a progress fraction or an error text.
using ExportReply = std::variant<double, std::string>;

struct MissingFile {
    std::string name;
    std::string path;
    bool operator==(const MissingFile&) const = default;
};

struct ExportDialogState {
    std::vector<MissingFile> missing_files;
    std::uint64_t checked_revision = 0;
    std::optional<std::chrono::steady_clock::time_point> checked_at;
    bool checking = false;
    std::map<std::string, double> estimates;
    std::optional<std::string> pending_estimate_key;
    ExportOptions options;
    ExportRun run;
    double progress = 0.0;
    bool stop_question = false;
};

// The bytes an export of `seconds` is expected to take when nothing was measured: sound only
// at 24,000 B/s, else the video rate plus 192 kb/s of sound, less the container's share.
double estimated_export_bytes(double seconds, ExportFormat format,
                              std::uint64_t video_bits_per_second);

// The video rate the export of this project with these choices uses, in bits per second.
std::uint64_t video_bitrate_for(const core::Project& project, const ExportOptions& options);

}  // namespace tavelin::app
