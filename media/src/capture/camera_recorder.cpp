// A camera into an H.264 MP4 on the "camera-recorder" thread, beside a screen recording; its
// previews go to the handle on the way.
#include <thread>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include "capture/encode_queue.h"
#include "capture/thread_recording.h"
#include "capture/video_file_writer.h"
#include "ffmpeg_input.h"
#include "tavelin/media/capture/camera.h"
#include "tavelin/media/probe.h"

namespace tavelin::media {

namespace {

using capture::ffmpeg_text;

// What the recording loop needs from the camera. Members are destroyed in reverse order, so the
// decoder goes before the input whose stream it was opened from.
struct OpenedCamera {
    CameraInput input;
    int stream = -1;
    detail::CodecHandle decoder;
    PreviewState preview;
};

// The recording part: the file, then pictures until the stop flag. `started` tells the caller
// whether the started report went out, so a later failure is not reported twice.
std::optional<std::string> encode_camera_frames(const std::filesystem::path& path,
                                                std::uint32_t width, std::uint32_t height,
                                                const std::atomic<bool>& stop, bool& started,
                                                core::Sender<StartReport>& report,
                                                OpenedCamera& camera, PreviewSlot& slot) {
    // A failure here or in starting the encoder returns with `started` still false, which leaves
    // the report to record_camera.
    auto writer = capture::VideoFileWriter::open(path, width, height);
    if (!writer) return writer.error();
    auto encoding = capture::EncodeQueue::start(std::move(*writer), "camera-encoder");
    if (!encoding) return encoding.error();
    capture::EncodeQueue& queue = **encoding;
    // Pictures are timed from this moment, taken after the file and encoder are ready, so their
    // setup time doesn't become a gap at the start of the video.
    const auto started_at = RecordingClock::now();
    started = true;
    report.send(StartReport{true, started_at, false, {}});
    // The start report is the only one sent from here on; giving up the sender closes this end of
    // the channel, and later errors travel through the return value.
    report.reset();

    std::optional<std::string> error;
    FrameSlots slots;
    detail::PacketPtr packet(av_packet_alloc());
    detail::FramePtr picture(av_frame_alloc());
    if (!packet || !picture) error = ffmpeg_text(AVERROR(ENOMEM));
    // The flag is looked at once per read, and no other data is handed over through it, so relaxed
    // order is enough.
    while (!error && !stop.load(std::memory_order_relaxed)) {
        const int rc = av_read_frame(camera.input.get(), packet.get());
        if (rc == AVERROR(EAGAIN)) {
            // No picture is ready yet; the short sleep keeps the loop from spinning and still lets
            // it see the stop flag soon.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            continue;
        }
        if (rc < 0) {
            error = ffmpeg_text(rc);
            break;
        }
        // A packet the decoder refuses is dropped without ending the recording; only a failed read
        // or an encoder error does that.
        if (packet->stream_index == camera.stream &&
            avcodec_send_packet(camera.decoder.get(), packet.get()) >= 0) {
            while (!error && avcodec_receive_frame(camera.decoder.get(), picture.get()) >= 0) {
                // The preview has to be made before the push, which moves the picture's reference
                // away and leaves the frame empty. It is made for each decoded picture, also those
                // whose video slot is already taken. The lock covers just the swap of the image,
                // not the conversion.
                if (auto image = make_preview_image(camera.preview, picture.get())) {
                    std::lock_guard lock(slot.mu);
                    slot.image = std::move(image);
                }
                const double seconds =
                    std::chrono::duration<double>(RecordingClock::now() - started_at).count();
                // Time is measured at arrival. A picture at 0.040 s rounds to slot 1; another at
                // 0.045 s rounds to slot 1 as well and is left out of the file.
                if (auto pts = slots.take(seconds)) error = queue.push(picture.get(), *pts);
                // Needed for pictures that were not queued; after a push the frame is already
                // empty and this does nothing.
                av_frame_unref(picture.get());
            }
        }
        av_packet_unref(packet.get());
    }
    // Finishing also runs after an error, so the pictures taken until then are still flushed. The
    // loop's own error wins over one from the flush.
    auto flushed = queue.finish();
    return error ? error : flushed;
}

std::optional<std::string> record_camera(const CameraDevice& device,
                                         const std::filesystem::path& path,
                                         const std::atomic<bool>& stop,
                                         core::Sender<StartReport> report,
                                         std::shared_ptr<PreviewSlot> slot) {
    // For failures before recording starts: the caller waiting for the start report gets the same
    // text that the thread returns.
    auto failed = [&](std::string message) {
        report.send(StartReport{false, {}, false, message});
        return std::optional<std::string>(std::move(message));
    };
    ffmpeg_init();
    // The camera input comes from libavdevice, whose formats FFmpeg finds only after this
    // registration.
    avdevice_register_all();
    auto input = open_camera_input(device);
    if (!input) return failed(input.error().message);
    OpenedCamera camera;
    camera.input = *input;
    camera.stream = av_find_best_stream(camera.input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (camera.stream < 0) return failed("The camera sent no picture.");
    auto decoder = detail::open_video_decoder(camera.input->streams[camera.stream]);
    if (!decoder) return failed(ffmpeg_text(decoder.error()));
    camera.decoder = std::move(*decoder);
    const auto [width, height] =
        camera_output_size(static_cast<std::uint32_t>(std::max(camera.decoder->width, 0)),
                           static_cast<std::uint32_t>(std::max(camera.decoder->height, 0)));
    bool started = false;
    auto error = encode_camera_frames(path, width, height, stop, started, report, camera, *slot);
    // Once `started` is true the sender has been given up and the caller already has its report,
    // so only earlier errors are sent.
    if (error && !started) report.send(StartReport{false, {}, false, *error});
    return error;
}

}  // namespace

core::Result<std::unique_ptr<RecordingHandle>> start_camera_recorder(
    const CameraDevice& device, const std::filesystem::path& path) {
    if (auto e = v4l2_input_format()) return core::fail(*e);
    if (auto e = capture::make_parent_folder(path)) return core::fail(*e);
    // Shared by the recording thread, which writes the previews, and the handle, which gets it as
    // the last argument below.
    auto slot = std::make_shared<PreviewSlot>();
    return capture::start_capture_thread(
        path, {"camera-recorder", "The camera stopped", "The camera recorder crashed"},
        [device, path, slot](const std::atomic<bool>& stop, core::Sender<StartReport> report) {
            return record_camera(device, path, stop, std::move(report), slot);
        },
        slot);
}

}  // namespace tavelin::media
