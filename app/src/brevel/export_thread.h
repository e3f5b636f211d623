#pragma once
// What the editor hands the engine for an export, and the export's own thread.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "tavelin/core/channel.h"
#include "tavelin/core/project/project.h"
#include "tavelin/media/export.h"

namespace tavelin::app {

// 0 MP4 H.264, 1 MP4 HEVC, 2 sound only, 3 MOV ProRes.
enum class ExportFormat : std::uint8_t { Mp4 = 0, Hevc = 1, Audio = 2, ProRes = 3 };

std::pair<std::uint32_t, std::uint32_t> output_frame_size(const core::Aspect& aspect,
                                                          std::uint32_t short_side);

// level 0 smaller, 1 standard, 2 high.
std::uint64_t video_bit_rate(std::uint32_t width, std::uint32_t height, std::uint32_t rate_num,
                             std::uint32_t rate_den, ExportFormat format, std::uint8_t level);

std::pair<std::uint32_t, std::uint32_t> export_frame_rate(const core::Project& project,
                                                          std::uint32_t fps_choice);

struct ExportRange {
    double start = 0.0;
    double end = 0.0;
};

// Titles are painted by a copy of the project, so the export never reads the live one. HEVC
// is asked for only when an HEVC encoder works here (the first ask runs the check).
media::ExportSettings build_export_settings(const core::Project& project, std::string output,
                                            std::uint32_t short_side, std::uint32_t fps_choice,
                                            ExportFormat format, std::uint8_t level,
                                            media::MixPlan mix,
                                            std::optional<ExportRange> range = std::nullopt);
// An HEVC export becomes H.264 when the HEVC check says no; the check may wait for its test
// encode, so this runs on the thread that encodes. The media engine's check without one.
void resolve_hevc(media::ExportSettings& settings, const std::function<bool()>& hevc_check = {});

// "mp4", "mp4", "m4a", "mov".
std::string_view export_extension(ExportFormat format);

// The chosen path with the format's extension, numbered " (2)", " (3)", … until nothing exists
// there: an export never overwrites a file.
std::filesystem::path export_output_path(const std::filesystem::path& chosen, ExportFormat format);

namespace export_event {
// 1.0 only once the file is in place.
struct Progress {
    double fraction = 0.0;
};
// The name the file was written under, which a clash may have changed; sent before 1.0.
struct Written {
    std::string path;
};
struct Failed {
    std::string text;
};
}  // namespace export_event

using ExportEvent =
    std::variant<export_event::Progress, export_event::Written, export_event::Failed>;

// What the export thread owns while it runs.
struct ExportJob {
    media::ExportSettings settings;
    core::Sender<ExportEvent> reply;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

inline constexpr const char* kExportPanicText =
    "Tavelin ran into a problem while making the video. You can send a report from Help \u2192 "
    "Report a problem.";

// One export on the calling thread: the file written, or the text the user reads of why not.
core::Result<std::filesystem::path> run_export_here(const media::ExportSettings& settings,
                                                    const std::atomic<bool>& cancel,
                                                    std::function<void(double)> progress);

// The body of the "export" thread: progress, then the path written and 1.0, or the failure.
// Nothing escapes it: an exception becomes the failure above.
void export_thread(ExportJob job);

}  // namespace tavelin::app
