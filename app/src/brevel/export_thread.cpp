/*
 * Turns a project and the dialog's choices into encoder settings, and runs the encode on a worker
 * thread. build_export_settings gathers everything the encode needs beforehand, so the thread
 * never reads the live project. resolve_hevc may then lower the codec, and has to do so before
 * encoding starts. export_thread sends progress and ends with either a written path followed by
 * 1.0, or a failure text.
 */
#include "brevel/export_thread.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>

#include "brevel/layers.h"
#include "export_dialog/export_texts.h"
#include "shell/program_log.h"
#include "tavelin/core/project/frame_limits.h"
#include "tavelin/core/records/text_style.h"
#include "tavelin/media/encoder.h"
#include "tavelin/media/probe.h"
#include "text/export_texts.h"
#include "text/text_renderer.h"

namespace tavelin::app {

namespace {

std::uint32_t even_side(double side) {
    const double half = std::clamp(std::round(side / 2.0), 0.0, 4294967295.0);
    return static_cast<std::uint32_t>(std::min(half * 2.0, 4294967294.0));
}

// Converting a double outside the integer's range is undefined, so NaN and negative values become
// 0 and huge ones the maximum. The bound is the largest double below 2^64.
std::uint64_t saturate_u64(double v) {
    if (!(v > 0)) return 0;
    if (v >= 18446744073709549568.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

}  // namespace

// Scales the aspect's frame so that its shorter side becomes short_side: 1920 by 1080 at 720 gives
// 1280 by 720. The max with 1 prevents a division by zero.
std::pair<std::uint32_t, std::uint32_t> output_frame_size(const core::Aspect& aspect,
                                                          std::uint32_t short_side) {
    const auto [w, h] = aspect.frame_size();
    double s = double(short_side) / double(std::max(1u, std::min(w, h)));
    // No encoder takes a side past 8192: a very long frame is made smaller as a whole.
    const double longest = double(std::max(w, h)) * s;
    // A 4000 by 1000 frame at short side 2160 would be 8640 long, so the scale drops from 2.16 to
    // 2.048 and the result is 8192 by 2048, with its shape kept.
    if (longest > double(core::kMaxFrameSide)) s *= double(core::kMaxFrameSide) / longest;
    const auto side = [&](double v) {
        return std::clamp(even_side(v * s), core::kMinFrameSide, core::kMaxFrameSide);
    };
    return {side(w), side(h)};
}

std::uint64_t video_bit_rate(std::uint32_t width, std::uint32_t height, std::uint32_t rate_num,
                             std::uint32_t rate_den, ExportFormat format, std::uint8_t level) {
    const std::uint32_t den = std::max(1u, rate_den);
    // Rounds the frame rate up to a whole number, so 30000/1001 counts as 30.
    const std::uint32_t n = (rate_num + den - 1) / den;
    const auto pixels = static_cast<std::uint32_t>(width * height);
    // ProRes ignores the quality level: 1920 by 1080 at 30 frames gives about 147 million bits per
    // second.
    if (format == ExportFormat::ProRes) return saturate_u64(double(pixels) * n * 2.36);
    const double factor = level == 0 ? 0.6 : level == 1 ? 1.0 : 1.8;
    double b = double(media::default_video_bit_rate(width, height, n)) * factor;
    if (format == ExportFormat::Hevc) b *= 0.6;
    return saturate_u64(b);
}

// The broadcast rates are chosen as thousandths and returned as exact fractions, so long exports
// don't drift as they would with a rounded 29.97. Choice 0 takes the project's own rate.
std::pair<std::uint32_t, std::uint32_t> export_frame_rate(const core::Project& project,
                                                          std::uint32_t fps_choice) {
    switch (fps_choice) {
        case 0:
            return {static_cast<std::uint32_t>(project.fps()), 1};
        case 23976:
            return {24000, 1001};
        case 29970:
            return {30000, 1001};
        case 59940:
            return {60000, 1001};
        default:
            return {fps_choice, 1};
    }
}

media::ExportSettings build_export_settings(const core::Project& project, std::string output,
                                            std::uint32_t short_side, std::uint32_t fps_choice,
                                            ExportFormat format, std::uint8_t level,
                                            media::MixPlan mix, std::optional<ExportRange> range) {
    media::ExportSettings s;
    s.output = std::move(output);
    // Size and rate are filled in first because the bit rate below is worked out from them.
    std::tie(s.width, s.height) = output_frame_size(project.settings.aspect, short_side);
    std::tie(s.rate_num, s.rate_den) = export_frame_rate(project, fps_choice);
    if (range) {
        s.start = range->start;
        s.duration = range->end - range->start;
    } else {
        s.duration = project.duration();
    }
    s.sound_only = format == ExportFormat::Audio;
    s.video.codec =
        format == ExportFormat::ProRes ? media::VideoCodec::ProRes : media::VideoCodec::H264;
    // Unless the HEVC check already said no, HEVC is asked for; the check's answer is taken
    // on the thread that encodes (resolve_hevc), never here.
    if (format == ExportFormat::Hevc && media::hevc_support_state() != 0)
        s.video.codec = media::VideoCodec::Hevc;
    s.video.bit_rate = video_bit_rate(s.width, s.height, s.rate_num, s.rate_den, format, level);
    for (const auto& item : build_render_layers(project)) s.layers.push_back(item.layer);
    s.mix = std::move(mix);
    // Without texts nothing is drawn over the frames, so a plain frame can pass untouched.
    if (!project_has_texts(project)) return s;
    // The drawing function runs later, on the export thread, so it gets its own copy of the
    // project; the reference passed in may be gone by then.
    s.draw = draw_export_texts(std::make_shared<const core::Project>(project),
                               std::shared_ptr<const TextRenderer>(load_builtin_fonts()));
    return s;
}

void resolve_hevc(media::ExportSettings& settings, const std::function<bool()>& hevc_check) {
    if (settings.video.codec != media::VideoCodec::Hevc) return;
    if (!(hevc_check ? hevc_check() : media::hevc_supported()))
        settings.video.codec = media::VideoCodec::H264;
}

std::string_view export_extension(ExportFormat format) {
    switch (format) {
        case ExportFormat::Audio:
            return "m4a";
        case ExportFormat::ProRes:
            return "mov";
        case ExportFormat::Mp4:
        case ExportFormat::Hevc:
            break;
    }
    return "mp4";
}

// For MP4, "clip.MOV" becomes "clip.mp4" and "talk.m4v" stays as it is, while "v1.2" becomes
// "v1.2.mp4", because an ending that isn't a known media extension is taken as part of the name.
std::filesystem::path export_output_path(const std::filesystem::path& chosen, ExportFormat format) {
    const std::string ext(export_extension(format));
    std::string e = chosen.extension().string();
    if (!e.empty()) e.erase(0, 1);
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static constexpr std::string_view kMediaExtensions[] = {"mp4", "mov", "m4a", "m4v", "mkv",
                                                            "avi", "mp3", "wav", "webm"};
    std::filesystem::path path = chosen;
    if (e == ext || (e == "m4v" && ext == "mp4")) {
    } else if (std::find(std::begin(kMediaExtensions), std::end(kMediaExtensions), e) !=
               std::end(kMediaExtensions)) {
        path.replace_extension(ext);
    } else {
        path += "." + ext;
    }
    // Taken before the loop, so the numbers don't pile up: "clip (2).mp4" is followed by "clip
    // (3).mp4".
    const std::string stem = path.stem().string();
    auto taken = [](const std::filesystem::path& p) {
        std::error_code ec;
        // Looks at the link itself, so a symbolic link whose target is gone still counts as taken.
        // A path that can't be examined counts as free, which also ends the loop.
        const auto st = std::filesystem::symlink_status(p, ec);
        return !ec && st.type() != std::filesystem::file_type::not_found;
    };
    for (int n = 2; taken(path); ++n)
        path.replace_filename(stem + " (" + std::to_string(n) + ")." + ext);
    return path;
}

core::Result<std::filesystem::path> run_export_here(const media::ExportSettings& settings,
                                                    const std::atomic<bool>& cancel,
                                                    std::function<void(double)> progress) {
    media::ExportProgress reporter(std::move(progress), 0.0);
    std::filesystem::path unreadable;
    auto written = media::run_export(settings, cancel, reporter, &unreadable);
    if (written) return *written;
    // A source that couldn't be read is reported by its file name, which tells the user more than
    // the library's error text.
    if (!unreadable.empty()) {
        append_app_log("an export stopped at a source it couldn't read");
        return core::fail(unreadable_source_text(unreadable.filename().string()));
    }
    return core::fail(media::av_error_text(written.error()));
}

// The catch takes in everything, since an exception leaving a thread ends the whole program, and
// the dialog would get no answer.
void export_thread(ExportJob job) {
    try {
        media::lower_thread_priority();
        auto reply = job.reply;
        // 1.0 waits until the file is in place, so "finished" always means a file exists.
        auto written = run_export_here(job.settings, *job.cancel, [reply](double f) {
            reply.send(export_event::Progress{std::min(f, 0.999)});
        });
        if (written) {
            // The path goes out before 1.0, so whoever sees the export finish already knows where
            // the file is.
            reply.send(export_event::Written{written->string()});
            reply.send(export_event::Progress{1.0});
        } else {
            reply.send(export_event::Failed{written.error().message});
        }
    } catch (...) {
        append_app_log("an export hit a problem");
        job.reply.send(export_event::Failed{kExportPanicText});
    }
}

}  // namespace tavelin::app
