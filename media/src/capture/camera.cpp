// Listing and opening cameras, and the small previews of what they see.
#include "tavelin/media/capture/camera.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <thread>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "capture/video_file_writer.h"
#include "ffmpeg_input.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/test_hooks.h"
#include "tavelin/media/probe.h"

namespace tavelin::media {

namespace {

constexpr std::string_view kTestCameraPrefix = "lavfi:";

std::string utf8_or_repaired(const char* text) {
    if (!text) return {};
    std::string s(text);
    if (core::json::is_valid_utf8(s)) return s;
    std::string out;
    for (unsigned char c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::expected<CameraInput, int> open_with_ffmpeg(const std::string& path, const char* format,
                                                 AVDictionary** options) {
    const AVInputFormat* f = av_find_input_format(format);
    if (!f) return std::unexpected(AVERROR_DEMUXER_NOT_FOUND);
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.c_str(), f, options);
    if (rc < 0) return std::unexpected(rc);
    CameraInput input(raw, [](AVFormatContext* c) { avformat_close_input(&c); });
    rc = avformat_find_stream_info(input.get(), nullptr);
    if (rc < 0) return std::unexpected(rc);
    return input;
}

void mirror_rows(PreviewImage& image) {
    auto* px = reinterpret_cast<std::uint32_t*>(image.pixels.data());
    for (std::uint32_t y = 0; y < image.height; ++y)
        std::reverse(px + std::size_t{y} * image.width, px + std::size_t{y + 1} * image.width);
}

}  // namespace

PreviewState::PreviewState() : last_image(RecordingClock::now() - kPreviewGap) {}

PreviewState::~PreviewState() {
    sws_freeContext(scaler);
}

std::optional<std::string> v4l2_input_format() {
    ffmpeg_init();
    avdevice_register_all();
    if (!av_find_input_format("v4l2"))
        return std::string("this copy of Tavelin was built without camera support (") + "v4l2" +
               ")";
    return std::nullopt;
}

std::vector<CameraDevice> cameras_from_sources(const AVDeviceInfoList* list) {
    std::vector<CameraDevice> out;
    if (!list) return out;
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* d = list->devices[i];
        if (!d || !d->device_name || !*d->device_name || d->nb_media_types <= 0) continue;
        const bool video = std::any_of(d->media_types, d->media_types + d->nb_media_types,
                                       [](AVMediaType t) { return t == AVMEDIA_TYPE_VIDEO; });
        if (!video) continue;
        CameraDevice cam{utf8_or_repaired(d->device_name), {}};
        cam.name = d->device_description && *d->device_description
                       ? utf8_or_repaired(d->device_description)
                       : cam.path;
        if (std::none_of(out.begin(), out.end(), [&](const auto& c) { return c.path == cam.path; }))
            out.push_back(std::move(cam));
    }
    return out;
}

std::vector<CameraDevice> cameras_in_folder(const std::filesystem::path& dev_folder) {
    std::vector<std::pair<std::uint32_t, std::string>> nodes;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dev_folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!is_camera_device_name(name)) continue;
        // "video" alone and a number too long to hold sort first, as node 0.
        std::uint32_t n = 0;
        std::from_chars(name.data() + 5, name.data() + name.size(), n);
        nodes.emplace_back(n, name);
    }
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CameraDevice> out;
    for (const auto& [n, name] : nodes)
        out.push_back({(dev_folder / name).string(), "Camera (" + name + ")"});
    return out;
}

bool is_test_pattern_graph(std::string_view graph) {
    if (graph.empty() || graph.find_first_of("[];'\"\\") != std::string_view::npos) return false;
    constexpr std::string_view kAllowed[] = {"testsrc", "testsrc2", "color",
                                             "drawbox", "realtime", "anullsrc"};
    std::size_t from = 0;
    while (from <= graph.size()) {
        std::size_t comma = graph.find(',', from);
        if (comma == std::string_view::npos) comma = graph.size();
        const std::string_view filter = graph.substr(from, comma - from);
        const std::string_view name = filter.substr(0, filter.find('='));
        if (std::find(std::begin(kAllowed), std::end(kAllowed), name) == std::end(kAllowed))
            return false;
        from = comma + 1;
    }
    return true;
}

std::vector<CameraDevice> list_cameras(const std::filesystem::path& dev_folder) {
    std::vector<CameraDevice> out;
    if (const char* graph = core::test_hook("BREVEL_TEST_CAMERA");
        graph && is_test_pattern_graph(graph))
        out.push_back({std::string(kTestCameraPrefix) + graph, "Test camera"});
    if (v4l2_input_format()) return out;
    AVDeviceInfoList* list = nullptr;
    std::vector<CameraDevice> found;
    if (avdevice_list_input_sources(av_find_input_format("v4l2"), nullptr, nullptr, &list) >= 0)
        found = cameras_from_sources(list);
    avdevice_free_list_devices(&list);
    if (found.empty()) found = cameras_in_folder(dev_folder);
    out.insert(out.end(), found.begin(), found.end());
    return out;
}

core::Result<CameraInput> open_camera_input(const CameraDevice& device) {
    return open_camera_input(device, open_with_ffmpeg);
}

core::Result<CameraInput> open_camera_input(const CameraDevice& device,
                                            const CameraOpener& opener) {
    ffmpeg_init();
    avdevice_register_all();
    // A shipped build opens no filter graph, whatever a device path says.
    const bool test_camera = core::test_hooks_built() &&
                             device.path.starts_with(kTestCameraPrefix) &&
                             is_test_pattern_graph(device.path.substr(kTestCameraPrefix.size()));
    const std::string path =
        test_camera ? device.path.substr(kTestCameraPrefix.size()) : device.path;
    const char* format = test_camera ? "lavfi" : "v4l2";
    int last = AVERROR_UNKNOWN;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!av_find_input_format(format))
            return core::fail("Camera recording isn't available on this computer.");
        AVDictionary* options = nullptr;
        if (attempt == 0) av_dict_set(&options, "video_size", "1280x720", 0);
        if (attempt <= 1) av_dict_set(&options, "framerate", "30", 0);
        auto input = opener(path, format, &options);
        av_dict_free(&options);
        if (input) return *input;
        last = input.error();
    }
    return core::fail("Couldn't open the camera \"" + device.name + "\" (" +
                      capture::ffmpeg_text(last) + "). Is another program using it?");
}

std::pair<std::uint32_t, std::uint32_t> camera_output_size(std::uint32_t width,
                                                           std::uint32_t height) {
    const double w = std::max<std::uint32_t>(width, 2);
    const double h = std::max<std::uint32_t>(height, 2);
    const double r = std::min({1280.0 / w, 720.0 / h, 1.0});
    auto side = [](double v) {
        std::uint32_t s = static_cast<std::uint32_t>(std::clamp(v, 0.0, 4294967295.0)) & ~1u;
        return s < 3 ? 2u : s;
    };
    return {side(w * r), side(h * r)};
}

std::optional<PreviewImage> make_preview_image(PreviewState& state, const AVFrame* picture) {
    return make_preview_image(state, picture, RecordingClock::now());
}

std::optional<PreviewImage> make_preview_image(PreviewState& state, const AVFrame* picture,
                                               RecordingClock::time_point now) {
    if (now - state.last_image < kPreviewGap) return std::nullopt;
    state.last_image = now;
    const int w = std::max(picture->width, 2);
    const int h = std::max(picture->height, 2);
    const int height = std::max((h * 320 / w) & ~1, 2);
    state.scaler = sws_getCachedContext(
        state.scaler, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
        320, height, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!state.scaler) return std::nullopt;
    PreviewImage image;
    image.width = 320;
    image.height = static_cast<std::uint32_t>(height);
    image.pixels.resize(std::size_t{320} * image.height * 4);
    std::uint8_t* dst[4] = {image.pixels.data(), nullptr, nullptr, nullptr};
    int stride[4] = {320 * 4, 0, 0, 0};
    if (sws_scale(state.scaler, picture->data, picture->linesize, 0, picture->height, dst,
                  stride) <= 0)
        return std::nullopt;
    mirror_rows(image);
    image.seq = ++state.count;
    return image;
}

void draw_bubble_outline(PreviewImage& image, core::Bubble::Shape shape, double zoom) {
    if (shape == core::Bubble::Shape::Off || image.width == 0 || image.height == 0) return;
    const double size = std::min(image.width, image.height) * 0.86 / std::max(zoom, 1.0);
    const double r = size * 0.5;
    const double corner = size * 0.24;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const double dx = x + 0.5 - image.width / 2.0;
            const double dy = y + 0.5 - image.height / 2.0;
            double d = 0;
            if (shape == core::Bubble::Shape::Circle) {
                d = std::sqrt(dx * dx + dy * dy) - r;
            } else {
                const double qx = std::fabs(dx) - (r - corner);
                const double qy = std::fabs(dy) - (r - corner);
                d = std::min(std::max(qx, qy), 0.0) +
                    std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - corner;
            }
            std::uint8_t* px = &image.pixels[(std::size_t{y} * image.width + x) * 4];
            if (d > 1.0) {
                for (int c = 0; c < 3; ++c)
                    px[c] = static_cast<std::uint8_t>(std::clamp(px[c] * 0.32, 0.0, 255.0));
            } else if (d > -1.5) {
                px[0] = px[1] = px[2] = 255;
            }
        }
    }
}

void run_camera_preview(const CameraDevice& device, const std::atomic<bool>& stop,
                        core::Sender<StartReport> report, std::shared_ptr<PreviewSlot> slot) {
    auto fail = [&](std::string text) {
        report.send(StartReport{false, {}, false, text});
        std::lock_guard lock(slot->mu);
        slot->error = std::move(text);
    };
    ffmpeg_init();
    avdevice_register_all();
    auto input = open_camera_input(device);
    if (!input) return fail(input.error().message);
    const int stream = av_find_best_stream(input->get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return fail("The camera sent no picture.");
    auto decoder = detail::open_video_decoder((*input)->streams[stream]);
    if (!decoder) return fail(capture::ffmpeg_text(decoder.error()));
    report.send(StartReport{true, {}, false, {}});
    PreviewState state;
    detail::PacketPtr packet(av_packet_alloc());
    detail::FramePtr picture(av_frame_alloc());
    if (!packet || !picture) return fail(capture::ffmpeg_text(AVERROR(ENOMEM)));
    while (!stop.load(std::memory_order_relaxed)) {
        const int rc = av_read_frame(input->get(), packet.get());
        if (rc == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (rc < 0) return fail(capture::ffmpeg_text(rc));
        if (packet->stream_index == stream &&
            avcodec_send_packet(decoder->get(), packet.get()) >= 0)
            while (avcodec_receive_frame(decoder->get(), picture.get()) >= 0) {
                if (auto image = make_preview_image(state, picture.get())) {
                    std::lock_guard lock(slot->mu);
                    slot->image = std::move(image);
                }
                av_frame_unref(picture.get());
            }
        av_packet_unref(packet.get());
    }
}

}  // namespace tavelin::media
