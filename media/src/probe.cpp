/*
 * Reports what media files hold (kind, size, duration, frame rate, sound and camera log profile)
 * by asking FFmpeg. Functions that hand a file to FFmpeg call ffmpeg_init first, which sets up
 * devices and logging once per process; that logging consults a counter which QuietFfmpegLog
 * objects raise and lower. probe_media_file tries a tile grid before the general demuxer and
 * decoder route, while detect_log_profile gathers text from the container and its video stream and
 * searches it. Small helpers beside them judge names and turn pictures.
 */
#include "tavelin/media/probe.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "ffmpeg_input.h"
#include "pixel_math.h"
#include "quiet_ffmpeg_log.h"
#include "tavelin/media/playlists.h"
#include "tavelin/media/tile_grid.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
}

namespace tavelin::media {

using detail::open_input;
using detail::open_video_decoder;
using detail::stream_rotation_degrees;

namespace {

// Counts the living QuietFfmpegLog objects. A count rather than a flag lets them overlap: with two
// alive, the end of one lowers it from 2 to 1 and FFmpeg stays silent. Relaxed reads are enough
// because no other data depends on the value.
std::atomic<int> g_quiet_log{0};

// FFmpeg may call this from its own worker threads, hence the atomic counter. The level chosen in
// ffmpeg_init is applied inside the default callback, so messages have to pass through it to be
// filtered.
void filtered_log(void* owner, int level, const char* format, va_list args) {
    if (g_quiet_log.load(std::memory_order_relaxed) > 0) return;
    av_log_default_callback(owner, level, format, args);
}

}  // namespace

namespace detail {

QuietFfmpegLog::QuietFfmpegLog() {
    ++g_quiet_log;
}

QuietFfmpegLog::~QuietFfmpegLog() {
    --g_quiet_log;
}

}  // namespace detail

void ffmpeg_init() {
    static std::once_flag once;
    // Callers arriving together wait here until the first has finished, so none goes on with the
    // setup half done.
    std::call_once(once, [] {
        // Devices make the screen and camera capture formats openable by name.
        avdevice_register_all();
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(filtered_log);
    });
}

void lower_thread_priority() {
    // On Linux a nice value belongs to a single thread, so the kernel's thread id confines the
    // change to the caller. If the call fails, the thread simply keeps its old priority.
    const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 10);
}

std::string_view log_profile_name(core::LogProfile profile) {
    switch (profile) {
        case core::LogProfile::AppleLog:
            return "apple-log";
        case core::LogProfile::SonySLog3:
            return "sony-s-log3";
        case core::LogProfile::CanonCLog3:
            return "canon-c-log3";
    }
    // Reached only by a value that matches no enumerator, such as one cast from a number.
    return "apple-log";
}

bool is_still_image_format(std::string_view name) {
    // FFmpeg names its picture demuxers either after image2 or by format, as in png_pipe.
    return name.find("image2") != std::string_view::npos || name.ends_with("_pipe");
}

bool is_camera_device_name(std::string_view name) {
    if (name.size() < 5 || !name.starts_with("video")) return false;
    for (char c : name.substr(5)) {
        // Accepts video0 or video12; video1a fails at its last character.
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Returns a clockwise turn from 0 to 359 degrees. FFmpeg reports the angle counterclockwise, so
// the sign is flipped: a reported 90 becomes -90, which % 360 leaves alone, and adding 360 gives
// 270. A missing matrix, or one shorter than nine 32-bit numbers, counts as no rotation.
std::int32_t display_matrix_rotation(const void* matrix, std::size_t bytes) {
    if (!matrix || bytes < 36) return 0;
    std::int32_t m[9];
    // Copying avoids reading through a pointer that may not be aligned for 32-bit integers.
    std::memcpy(m, matrix, sizeof m);
    const double a = av_display_rotation_get(m);
    // FFmpeg answers NaN for a matrix without a usable scale; it has to be caught before the
    // conversion to an integer.
    if (std::isnan(a)) return 0;
    std::int32_t r = detail::saturate_i32(-std::round(a));
    r %= 360;
    if (r < 0) r += 360;
    return r;
}

// Turns the picture clockwise. Any other angle, or a buffer smaller than width x height x 4 bytes,
// returns it untouched, which also keeps the pixel reads below within the source.
BgraFrame rotate_picture(BgraFrame picture, std::int32_t degrees) {
    const std::uint32_t w = picture.width;
    const std::uint32_t h = picture.height;
    if ((degrees != 90 && degrees != 180 && degrees != 270) ||
        picture.data.size() < std::size_t(w) * h * 4) {
        return picture;
    }
    // Quarter turns swap the sides, so each output row is h pixels long.
    BgraFrame out = blank_frame(degrees == 180 ? w : h, degrees == 180 ? h : w, picture.time);
    const auto* src = reinterpret_cast<const std::uint32_t*>(picture.data.data());
    auto* dst = reinterpret_cast<std::uint32_t*>(out.data.data());
    if (degrees == 180) {
        const std::size_t n = std::size_t(w) * h;
        // A half turn is the same pixels in reverse order: in a 3x2 picture, output 0 takes source
        // 5.
        for (std::size_t i = 0; i < n; ++i) dst[i] = src[n - 1 - i];
        return out;
    }
    // Output row j holds source column j (90) or w - 1 - j (270).
    for (std::uint32_t j = 0; j < w; ++j) {
        std::uint32_t* row = dst + std::size_t(j) * h;
        for (std::uint32_t i = 0; i < h; ++i) {
            // With w = 3 and h = 2, output row 0 at 90 degrees takes sources 3 and 0, the left
            // column read upwards. At 270 it takes 2 and 5, the right column read downwards.
            row[i] = degrees == 90 ? src[std::size_t(h - 1 - i) * w + j]
                                   : src[std::size_t(i) * w + (w - 1 - j)];
        }
    }
    return out;
}

// True only when the content is recognised as one of the list formats and opening it fails. An
// unreadable file or an unknown format gives false, so false doesn't promise that the file plays.
bool lists_unreadable_media(const std::filesystem::path& path) {
    ffmpeg_init();
    // The first bytes name the demuxer; only the list formats are opened, so a long
    // recording's header is never parsed here.
    std::vector<std::uint8_t> head(4096 + AVPROBE_PADDING_SIZE, 0);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // FFmpeg's probing may read past the given size, so the last AVPROBE_PADDING_SIZE bytes are
    // left out of the read and stay zero.
    const std::size_t n = std::fread(head.data(), 1, head.size() - AVPROBE_PADDING_SIZE, f);
    std::fclose(f);
    AVProbeData probe{};
    probe.filename = path.c_str();
    probe.buf = head.data();
    probe.buf_size = static_cast<int>(n);
    const AVInputFormat* format = av_probe_input_format(&probe, 1);
    if (!format) return false;
    const std::string_view name = format->name;
    if (name != "hls" && name != "dash" && name != "concat" && name != "imf" && name != "sdp")
        return false;
    return !open_input(path.string());
}

AvResult<MediaInfo> probe_media_file(const std::filesystem::path& path) {
    ffmpeg_init();
    // A tile grid is answered here, before FFmpeg's general route, so it never reaches the stream
    // selection below.
    if (auto grid = tile_grid_display_size(path)) {
        MediaInfo info;
        info.codec = "hevc";
        info.width = grid->first;
        info.height = grid->second;
        info.kind = AssetKind::Image;
        return info;
    }
    auto input = open_input(path.string());
    if (!input) return std::unexpected(input.error());
    AVFormatContext* ctx = input->get();
    const bool still = ctx->iformat && is_still_image_format(ctx->iformat->name);
    const bool sound = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    // FFmpeg counts duration in microseconds: 2500000 becomes 2.5. An unknown duration is a
    // negative marker, which the test turns into 0.
    const double duration =
        ctx->duration >= 1 ? static_cast<double>(ctx->duration) / 1000000.0 : 0.0;

    const int index = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    MediaInfo info;
    info.duration = duration;
    // Without a video stream the file is either audio or, with no sound either, an error.
    if (index < 0) {
        if (!sound) return std::unexpected(AVERROR_STREAM_NOT_FOUND);
        info.has_audio = true;
        info.kind = AssetKind::Audio;
        return info;
    }
    const AVStream* stream = ctx->streams[index];
    auto decoder = open_video_decoder(stream);
    if (!decoder) return std::unexpected(decoder.error());
    const std::int32_t rotation = stream_rotation_degrees(stream);
    // An attached picture is cover art, which FFmpeg lists as a video stream; the file still
    // counts as audio, and no size or frame rate is filled in.
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) {
        info.has_audio = sound;
        info.kind = AssetKind::Audio;
        return info;
    }
    const AVRational rate = stream->avg_frame_rate;
    // 30000/1001 gives about 29.97. An unknown rate is 0/0, so testing the denominator avoids
    // dividing by zero and falls back to 30.
    info.fps = rate.den < 1 ? 30.0 : static_cast<double>(rate.num) / rate.den;
    info.codec = (*decoder)->codec && (*decoder)->codec->name ? (*decoder)->codec->name : "";
    info.duration = still ? 0.0 : duration;
    // FFmpeg opens any file named like a picture; one whose size it never learnt holds none.
    if ((*decoder)->width <= 0 || (*decoder)->height <= 0)
        return std::unexpected(AVERROR_INVALIDDATA);
    info.width = (*decoder)->width;
    info.height = (*decoder)->height;
    // Width and height describe the picture as shown: 1920x1080 with a rotation of 90 or 270 is
    // reported as 1080x1920.
    if (rotation % 180 == 90) std::swap(info.width, info.height);
    info.has_audio = sound && !still;
    info.kind = still ? AssetKind::Image : AssetKind::Video;
    return info;
}

namespace {

// Each lookup continues from the entry returned before it, until null ends the walk. The spaces
// stop a key and a value from running together into a word that neither contains.
void append_metadata(std::string& text, const AVDictionary* dict) {
    const AVDictionaryEntry* e = nullptr;
    while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX))) {
        text += e->key;
        text += ' ';
        text += e->value;
        text += ' ';
    }
}

// The position in the table is FFmpeg's numeric transfer value, so the order must not change;
// numbers outside 0 to 18 read as Reserved0.
const char* transfer_name(int value) {
    static const char* const names[] = {"Reserved0",  "BT709",        "Unspecified", "Reserved",
                                        "GAMMA22",    "GAMMA28",      "SMPTE170M",   "SMPTE240M",
                                        "Linear",     "Log",          "LogSqrt",     "IEC61966_2_4",
                                        "BT1361_ECG", "IEC61966_2_1", "BT2020_10",   "BT2020_12",
                                        "SMPTE2084",  "SMPTE428",     "ARIB_STD_B67"};
    return value >= 0 && value <= 18 ? names[value] : "Reserved0";
}

const char* primaries_name(int value) {
    static const char* const names[] = {
        "Reserved0", "BT709", "Unspecified", "Reserved", "BT470M",   "BT470BG", "SMPTE170M",
        "SMPTE240M", "Film",  "BT2020",      "SMPTE428", "SMPTE431", "SMPTE432"};
    // This value lies beyond the end of the table, so it is answered before the range test.
    if (value == 22) return "EBU3213";
    return value >= 0 && value <= 12 ? names[value] : "Reserved0";
}

bool has(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

}  // namespace

// Returns nothing when the file can't be opened or no profile matches. A missing video stream or
// decoder only leaves less text to search.
std::optional<core::LogProfile> detect_log_profile(const std::filesystem::path& path) {
    ffmpeg_init();
    auto input = open_input(path.string());
    if (!input) return std::nullopt;
    AVFormatContext* ctx = input->get();
    std::string text;
    append_metadata(text, ctx->metadata);
    const int index = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index >= 0) {
        append_metadata(text, ctx->streams[index]->metadata);
        if (auto decoder = open_video_decoder(ctx->streams[index])) {
            // The decoder's colour names join the searched text, so a transfer named Log supplies
            // the word "log" to the tests below.
            text += transfer_name((*decoder)->color_trc);
            text += ' ';
            text += primaries_name((*decoder)->color_primaries);
            text += ' ';
        }
    }
    // Byte-wise lower case: the searched words are plain letters, and no other letter lowers
    // into one of them.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (has(text, "apple log") || has(text, "applelog")) return core::LogProfile::AppleLog;
    // The two words may come from different entries, such as a maker's name and a transfer name.
    // The Apple tests run first and win when the text also names another profile.
    if (has(text, "apple") && has(text, "log")) return core::LogProfile::AppleLog;
    if (has(text, "s-log3") || has(text, "slog3") || has(text, "s_log3")) {
        return core::LogProfile::SonySLog3;
    }
    if (has(text, "c-log3") || has(text, "clog3") || has(text, "canonlog3")) {
        return core::LogProfile::CanonCLog3;
    }
    return std::nullopt;
}

}  // namespace tavelin::media
