#pragma once
// The export dialog's sentences and labels: what went wrong, what is too long for where it is
// going, how big and how slow a long export is, and short labels for sizes, rates and paths.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "export_dialog/export_options.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app {

struct MissingFile {
    std::string asset_id;
    std::string name;
    bool operator==(const MissingFile&) const = default;
};

// Whole seconds as "mm:ss", halves away from zero, minutes past 59 kept: 3725 s is "62:05".
std::string export_length_text(double seconds);

std::string export_error_message(std::string_view error);
std::optional<std::string> too_long_warning(const core::Aspect& aspect, double seconds);
std::optional<std::string> destination_length_warning(const DestinationPreset* preset,
                                                      double seconds);
// measured: the estimate made from samples, when there is one.
std::optional<std::string> long_export_note(const core::Project& project,
                                            const ExportOptions& options,
                                            std::optional<double> measured, double seconds);
std::string settings_summary(const core::Project& project, const ExportOptions& options);
std::string fps_label(std::uint32_t fps);
// The project's own frame rate as the dialog writes it: 30, 29.97.
std::string project_rate_text(const core::Project& project);
std::string resolution_label(std::uint32_t short_side);
std::string preset_caption(const core::Aspect& aspect, std::uint32_t short_side,
                           const DestinationPreset* preset);
// "~/Videos/clip.mp4"; a long one shortened to "…/folder/name".
std::string display_path(const std::filesystem::path& path, const std::filesystem::path& home);
std::string approx_size_label(double bytes);
std::optional<std::string> missing_files_text(std::span<const MissingFile> missing);
// The same for files that are there but don't open as media.
std::optional<std::string> unreadable_files_text(std::span<const MissingFile> unreadable);
// The failure of an export whose source broke after the check.
std::string unreadable_source_text(std::string_view name);

// "Trip: day 1!" with MP4 gives "Trip day 1.mp4".
std::string suggested_export_name(std::string_view project_name, ExportFormat format);
// The format a chosen file name asks for, and a notice when its ending will be changed.
// hevc_state: 0 no HEVC encoder works, 1 one does, 2 not known yet.
std::pair<std::optional<std::string>, ExportFormat> format_for_path(
    const std::filesystem::path& path, ExportFormat current, int hevc_state);

// The right-hand text while exporting: "Starting…", "42s left", "about 3 min left".
std::string export_time_left(double progress, double elapsed_seconds);

// "#ffaa00" from " ##FFAA00 "; none unless six hex digits remain.
std::optional<std::string> normalize_hex_colour(std::string_view text);

// "8.3 Mbps · 30 fps · H.264".
std::string rate_line(const core::Project& project, const ExportOptions& options);

// The video bit rate of these options for this project.
std::uint64_t options_bit_rate(const core::Project& project, const ExportOptions& options);

}  // namespace tavelin::app
