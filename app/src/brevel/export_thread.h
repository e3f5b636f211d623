#pragma once
// What the editor hands the engine for an export, and the export's own thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// Titles are painted by a copy of the project, so the export never reads the live one.
media::ExportSettings build_export_settings(const core::Project& project, std::string output,
                                            std::uint32_t short_side, std::uint32_t fps_choice,
                                            ExportFormat format, std::uint8_t level,
                                            media::MixPlan mix,
                                            std::optional<ExportRange> range = std::nullopt);

// "mp4", "mp4", "m4a", "mov".
std::string_view export_extension(ExportFormat format);

// The chosen path with the format's extension, numbered " (2)", " (3)", … until nothing exists
// there: an export never overwrites a file.
std::filesystem::path export_output_path(const std::filesystem::path& chosen, ExportFormat format);

// Runs the export at low priority; the error's text on failure.
std::optional<std::string> export_thread(const media::ExportJob& job);

}  // namespace tavelin::app
