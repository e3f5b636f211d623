// The whole X11 screen into an H.264 MP4: the "screen-recorder" thread grabs through FFmpeg's
// x11grab, opened here and nowhere else (no project path ever reaches this input), and the
// "screen-encoder" thread converts and encodes.
#include <cmath>
#include <cstdlib>
#include <limits>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/time.h>
}

#include "capture/display_check.h"
#include "capture/encode_queue.h"
#include "capture/thread_recording.h"
#include "capture/video_file_writer.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/media/probe.h"

namespace tavelin::media {

namespace {

using capture::ffmpeg_text;

// Clamps to what 32 bits hold, cuts the fraction and clears the lowest bit, so the result is never
// odd: 803.7 becomes 803, then 802.
std::uint32_t even_side(double v) {
    const double clamped = std::clamp(v, 0.0, 4294967295.0);
    return static_cast<std::uint32_t>(clamped) & ~1u;
}

std::string display_address() {
    const char* d = std::getenv("DISPLAY");
    // The address may end up in texts, so one that isn't valid UTF-8 is replaced like a missing
    // one.
    if (!d || !core::json::is_valid_utf8(d)) return ":0.0";
    return d;
}

// x11grab stamps a picture with the moment it asked the server for it, on FFmpeg's monotonic
// clock. The slot follows that moment rather than the picture's arrival, so the server's copy of
// a large screen on a busy machine doesn't push a picture into the next slot and drop the one
// after. A stamp that is missing or more than a second from the arrival is not trusted.
double picture_seconds(const AVFrame* picture, AVRational time_base, std::int64_t started_us,
                       RecordingClock::time_point started) {
    const double arrived = std::chrono::duration<double>(RecordingClock::now() - started).count();
    // FFmpeg's best estimate is preferred, and the frame's plain stamp is used only where there is
    // none.
    const std::int64_t pts = picture->best_effort_timestamp != AV_NOPTS_VALUE
                                 ? picture->best_effort_timestamp
                                 : picture->pts;
    if (pts == AV_NOPTS_VALUE || time_base.num <= 0 || time_base.den <= 0) return arrived;
    // Both values count from the start of the recording. With a start at 5000000 and a stamp of
    // 5033000 microseconds this gives 0.033 s, slot 1, even if the picture arrived at 0.060 s,
    // which would round to slot 2.
    const double stamped = (av_rescale_q(pts, time_base, AV_TIME_BASE_Q) - started_us) / 1e6;
    return std::abs(stamped - arrived) <= 1.0 ? stamped : arrived;
}

struct InputClose {
    // avformat_close_input wants the pointer's address to set it to null; here it clears the
    // parameter's copy, and the unique_ptr forgets its own.
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};

std::optional<std::string> record_screen(const std::filesystem::path& path,
                                         const std::atomic<bool>& stop,
                                         core::Sender<StartReport> report, bool show_pointer) {
    // Every failure before the start report goes through here, so the waiting caller and the
    // thread's result get the same text.
    auto failed = [&](std::string message) {
        report.send(StartReport{false, {}, false, message});
        return std::optional<std::string>(std::move(message));
    };
    AVDictionary* options = nullptr;
    av_dict_set(&options, "framerate", "30", 0);
    av_dict_set(&options, "draw_mouse", show_pointer ? "1" : "0", 0);
    const std::string address = display_address();
    const AVInputFormat* grab = av_find_input_format("x11grab");
    if (!grab) {
        av_dict_free(&options);
        return failed("Screen recording isn't available on this computer.");
    }
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, address.c_str(), grab, &options);
    // Opening leaves the options it didn't use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    // A failed open leaves the pointer null, and then there is nothing to close; from here on each
    // return closes the input.
    std::unique_ptr<AVFormatContext, InputClose> input(raw);
    if (rc >= 0) rc = avformat_find_stream_info(input.get(), nullptr);
    if (rc < 0)
        return failed("Couldn't start recording the screen (" + ffmpeg_text(rc) +
                      "). On a Mac, allow Screen Recording for this app in System Settings → "
                      "Privacy & Security.");
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return failed("No screen to record was found.");
    auto decoder = detail::open_video_decoder(input->streams[stream]);
    if (!decoder) return failed(ffmpeg_text(decoder.error()));
    // The file takes its size from the opened decoder, scaled down when the screen is wider than
    // 1920.
    const auto [width, height] = screen_output_size(static_cast<std::uint32_t>((*decoder)->width),
                                                    static_cast<std::uint32_t>((*decoder)->height));
    detail::FramePtr picture(av_frame_alloc());
    if (!picture) return failed(ffmpeg_text(AVERROR(ENOMEM)));
    auto writer = capture::VideoFileWriter::open(path, width, height);
    if (!writer) return failed(writer.error());
    auto encoding = capture::EncodeQueue::start(std::move(*writer), "screen-encoder");
    if (!encoding) return failed(encoding.error());
    capture::EncodeQueue& queue = **encoding;

    // The same instant is read from two clocks: this one for arrival times and the report,
    // FFmpeg's for the stamps x11grab puts on pictures. They must stay side by side, since
    // picture_seconds compares times counted from each.
    const auto started = RecordingClock::now();
    const std::int64_t started_us = av_gettime_relative();
    const AVRational time_base = input->streams[stream]->time_base;
    report.send(StartReport{true, started, false, {}});
    // The caller has its answer now; anything that goes wrong later is the function's return
    // value.
    report.reset();

    std::optional<std::string> error;
    FrameSlots slots;
    // Uses the same address as the grab but a connection of its own, so its requests don't mix
    // with x11grab's.
    capture::DisplayCheck display(address);
    std::uint64_t reads = 0;
    detail::PacketPtr packet(av_packet_alloc());
    if (!packet) error = ffmpeg_text(AVERROR(ENOMEM));
    while (!error && !stop.load(std::memory_order_relaxed)) {
        rc = av_read_frame(input.get(), packet.get());
        // Once its server has gone, x11grab answers "try again", or the last picture again
        // through shared memory: the server is asked directly then, and once a second.
        if ((rc == AVERROR(EAGAIN) || ++reads % 30 == 0) && !display.answers()) {
            // A read that succeeded left a packet to release before its result is replaced by an
            // I/O error, which ends the loop below.
            if (rc >= 0) av_packet_unref(packet.get());
            rc = AVERROR(EIO);
        }
        // Reached only when the server has just answered, so trying again can still bring a
        // picture.
        if (rc == AVERROR(EAGAIN)) continue;
        if (rc < 0) {
            error = ffmpeg_text(rc);
            break;
        }
        if (packet->stream_index == stream &&
            avcodec_send_packet(decoder->get(), packet.get()) >= 0) {
            while (!error && avcodec_receive_frame(decoder->get(), picture.get()) >= 0) {
                const double seconds =
                    picture_seconds(picture.get(), time_base, started_us, started);
                // Push takes the picture's reference and may wait for a free frame. A picture
                // whose slot is not later than the last one is skipped, and the unref below
                // releases it.
                if (auto pts = slots.take(seconds)) error = queue.push(picture.get(), *pts);
                av_frame_unref(picture.get());
            }
        }
        av_packet_unref(packet.get());
    }
    // Runs after errors too, so a recording whose server went away keeps the pictures it has.
    auto flushed = queue.finish();
    return error ? error : flushed;
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> screen_output_size(std::uint32_t width,
                                                           std::uint32_t height) {
    // Scales down to a width of 1920 and never up: 2560x1600 gets the factor 0.75 and becomes
    // 1920x1200, while 1366x768 stays as it is. A width of 0 skips the division.
    const double r = width > 0 ? std::min(1920.0 / width, 1.0) : 1.0;
    return {even_side(width * r), even_side(height * r)};
}

// Turns a time into a 1/30 s slot number, or nothing if that slot is not later than the last one
// taken. The numbers returned therefore strictly increase, though slots may be skipped: 0.10 s
// gives 3, 0.11 s also rounds to 3 and is refused, and 0.20 s gives 6.
std::optional<std::int64_t> FrameSlots::take(double seconds) {
    const double slot = std::round(seconds * 30.0);
    std::int64_t pts = 0;
    // Casting NaN or a value beyond 64 bits is undefined, so those cases are settled first. The
    // bound is 2^63, one more than the largest integer, hence >= and not >.
    if (std::isnan(slot))
        pts = 0;
    else if (slot >= 9.2233720368547758e18)
        pts = std::numeric_limits<std::int64_t>::max();
    else if (slot <= -9.2233720368547758e18)
        pts = std::numeric_limits<std::int64_t>::min();
    else
        pts = static_cast<std::int64_t>(slot);
    if (pts <= last_) return std::nullopt;
    last_ = pts;
    return pts;
}

core::Result<std::unique_ptr<RecordingHandle>> start_screen_recorder(
    const std::filesystem::path& path, bool show_pointer) {
    ffmpeg_init();
    // Without this registration av_find_input_format can't find x11grab, so it comes before the
    // thread starts.
    avdevice_register_all();
    if (auto e = capture::make_parent_folder(path)) return core::fail(*e);
    return capture::start_capture_thread(
        path, {"screen-recorder", "Screen recording stopped", "The screen recorder crashed"},
        [path, show_pointer](const std::atomic<bool>& stop, core::Sender<StartReport> report) {
            return record_screen(path, stop, std::move(report), show_pointer);
        },
        nullptr);
}

}  // namespace tavelin::media
