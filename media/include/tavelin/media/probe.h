#pragma once
// What a media file is before it is decoded: codec, duration, frame rate, displayed size, sound
// and asset kind; plus the small start-up pieces every decoder shares.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/records/look.h"
#include "tavelin/media/av_result.h"
#include "tavelin/media/frame.h"

namespace tavelin::media {

enum class AssetKind : std::uint8_t { Video = 0, Audio = 1, Image = 2 };

struct MediaInfo {
    std::string codec;  // FFmpeg's decoder name; empty for sound and cover art
    double duration = 0.0;
    double fps = 0.0;
    std::int32_t width = 0;  // as displayed, after the stream's rotation
    std::int32_t height = 0;
    bool has_audio = false;
    AssetKind kind = AssetKind::Video;
};

// "apple-log", "sony-s-log3", "canon-c-log3".
std::string_view log_profile_name(core::LogProfile profile);

// Starts FFmpeg once per process; later calls return at once.
void ffmpeg_init();

// Nice 10 for the calling thread only; a refusal changes nothing.
void lower_thread_priority();

AvResult<MediaInfo> probe_media_file(const std::filesystem::path& path);

std::optional<core::LogProfile> detect_log_profile(const std::filesystem::path& path);

// Whether an FFmpeg input format name belongs to a still-picture demuxer.
bool is_still_image_format(std::string_view name);

// Clockwise degrees 0..359 from a display matrix of `bytes` bytes; 0 when it is short or its
// angle is not a number.
std::int32_t display_matrix_rotation(const void* matrix, std::size_t bytes);

// Turns packed 4-byte pixels by 90, 180 or 270 degrees clockwise; any other angle returns them
// unchanged.
BgraFrame rotate_picture(BgraFrame picture, std::int32_t degrees);

// "video" followed only by decimal digits ("video" alone passes too).
bool is_camera_device_name(std::string_view name);

}  // namespace tavelin::media
