// A 16:9 1080p clip composed into 1080 x 1920 frames over its blurred backdrop, decoding
// included, against ffmpeg's split, scale to fill, crop, gblur and overlay graph on the same
// file to -f null. Prints both frame rates and ours over ffmpeg's (above 1: ours is faster).
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "tavelin/media/compositor.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin::media;
using Clock = std::chrono::steady_clock;
constexpr std::uint32_t W = 1080, H = 1920;

double since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Made once and then reused by later runs on its name alone, so after a change to the command the
// old file has to be deleted. Five seconds at 30 fps give 150 frames.
const std::string& clip() {
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        std::filesystem::path dir =
            std::filesystem::path(base && *base ? base : "/tmp") / "tavelin-compositor-bench";
        std::filesystem::create_directories(dir);
        const std::string out = (dir / "clip-1080p.mp4").string();
        if (!std::filesystem::exists(out) &&
            tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                                      "testsrc2=size=1920x1080:rate=30:duration=5", "-c:v",
                                      "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                                      out}) != 0) {
            std::fprintf(stderr, "could not make the 1080p clip\n");
            std::exit(1);
        }
        return out;
    }();
    return path;
}

// The backdrop is a copy of the clip's layer, so both share path and times, and it comes first:
// the loop below relies on index 0 being the backdrop and 1 the clip. Its scale comes to about
// 3.54, which makes the 607.5-pixel fit about 2,150 pixels tall.
std::vector<RenderLayer> layers() {
    RenderLayer front;
    front.path = clip();
    front.duration = 5;
    RenderLayer back = front;
    // Fit is 1080 x 607.5 in the portrait frame; the backdrop fills its height, and a little.
    back.scale = 1920.0 / 607.5 * 1.12;
    back.blur = 0.022f;
    back.color.look.exposure = -0.25f;
    return {back, front};
}

// Takes the picture by value so that an uncropped one can be moved into the item without copying
// its pixels. d is the factor by which the picture is smaller than full size; without a plan there
// is no item.
std::optional<LayerFrame> item_of(const RenderLayer& l, std::size_t index, BgraFrame picture,
                                  std::uint32_t d, double t) {
    auto plan = export_frame_plan(l, picture.width * d, picture.height * d, W, H, t, false);
    if (!plan) return std::nullopt;
    LayerFrame f;
    // The plan is in full-size pixels, so its rectangle is divided by d to address the picture.
    // The floor of 1 keeps a thin rectangle from vanishing: at d = 2 a width of 1 would divide to
    // 0.
    const CropRect src{plan->src_x / d, plan->src_y / d, std::max(plan->src_w / d, 1u),
                       std::max(plan->src_h / d, 1u)};
    if (src == CropRect{0, 0, picture.width, picture.height})
        f.picture = std::move(picture);
    else
        f.picture = crop_to_rect(picture, src);
    f.plan = *plan;
    f.layer = index;
    f.divisor = d;
    return f;
}

void BM_ComposeOverBlurFill(benchmark::State& state) {
    for (auto _ : state) {
        const auto ls = layers();
        // The two layers show the same frames at the same times, so one decoder serves both,
        // as in the export: the clip's picture comes converted, the backdrop's frame is shared
        // and converted small by the compositor.
        const std::uint32_t d = decode_divisor(ls[0], W);
        auto [fw, fh] = layer_decode_size(W, H, ls[1]);
        auto reader = VideoReader::open(clip(), fw, fh);
        if (!reader) {
            state.SkipWithError("open failed");
            return;
        }
        auto [bw, bh] = layer_decode_size(W, H, ls[0]);
        SpareCanvases spares;
        ScalerCache scalers;
        int frames = 0;
        std::uint64_t check = 0;
        auto t0 = Clock::now();
        // Decoding runs ahead on its own thread, as the export's decoder threads do.
        struct Decoded {
            BgraFrame picture;
            std::shared_ptr<const AVFrame> frame;
            std::int32_t rotation = 0;
        };
        std::mutex m;
        std::condition_variable cv;
        std::deque<std::optional<Decoded>> queue;
        std::thread decoder([&] {
            for (;;) {
                auto next = reader->next_frame();
                std::optional<Decoded> out;
                if (next && *next) {
                    // The clone is a new reference to the same pixel buffers, so queued frames
                    // stay valid while the reader goes on to later ones.
                    AVFrame* copy = av_frame_clone(reader->current_frame());
                    out = Decoded{std::move(**next),
                                  std::shared_ptr<const AVFrame>(copy,
                                                                 [](const AVFrame* f) {
                                                                     // av_frame_free nulls the pointer it is given, hence
                                                                     // the local non-const copy.
                                                                     AVFrame* x =
                                                                         const_cast<AVFrame*>(f);
                                                                     av_frame_free(&x);
                                                                 }),
                                  reader->rotation()};
                }
                // An empty entry marks the end for the consumer; a failed read and the end of the
                // file both produce it.
                const bool end = !out;
                std::unique_lock lock(m);
                // At most four entries wait, which bounds memory when composing is slower than
                // decoding. The end marker waits for room too, and the consumer keeps popping
                // until it meets it, so the thread can finish.
                cv.wait(lock, [&] { return queue.size() < 4; });
                queue.push_back(std::move(out));
                cv.notify_all();
                if (end) return;
            }
        });
        // The backdrop's frame is still unconverted, so its plan is made from the size it will be
        // converted to, times d to return to full-size pixels.
        const auto [sw, sh] = fit_even_size(1920, 1080, bw / d, bh / d, false);
        for (;;) {
            // The clip has a constant 30 fps and the queue keeps order, so the count gives the
            // time: frame 45 is at 1.5 s.
            const double t = frames / 30.0;
            std::optional<Decoded> got;
            {
                // The lock is held only for the pop, so the decoder can refill the queue while
                // this thread composes.
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return !queue.empty(); });
                got = std::move(queue.front());
                queue.pop_front();
                cv.notify_all();
            }
            if (!got) break;
            std::vector<LayerFrame> items;
            if (auto plan = export_frame_plan(ls[0], sw * d, sh * d, W, H, t, true)) {
                LayerFrame b;
                b.plan = *plan;
                b.picture = DecodedPicture{got->frame, got->rotation, t, {}, sw, sh};
                b.layer = 0;
                b.divisor = d;
                items.push_back(std::move(b));
            }
            if (auto it = item_of(ls[1], 1, std::move(got->picture), 1, t))
                items.push_back(std::move(*it));
            BgraFrame frame = compose_layers(ls, items, t, W, H, nullptr, spares, scalers);
            // Must be read before the next line moves the buffer away; the sum gives the composed
            // pixels a use.
            check += frame.data[frame.data.size() / 2];
            if (spares.size() < 2) spares.push_back(std::move(frame.data));
            ++frames;
        }
        decoder.join();
        const double ours = since(t0);
        benchmark::DoNotOptimize(check);
        t0 = Clock::now();
        // The same layout in ffmpeg: the backdrop is scaled to cover 1080 x 1920 and cropped, and
        // -2 rounds the clip's 607.5 rows to an even 608.
        tavelin::test::run_quiet(
            {"ffmpeg", "-nostdin", "-loglevel", "error", "-i", clip(), "-filter_complex",
             "[0:v]split[a][b];[a]scale=1080:1920:force_original_aspect_ratio=increase,"
             "crop=1080:1920,gblur=sigma=20[bg];[b]scale=1080:-2[fg];"
             "[bg][fg]overlay=(W-w)/2:(H-h)/2",
             "-f", "null", "-"});
        const double theirs = since(t0);
        // Both rates use the same frame count, so the ratio equals theirs / ours: 150 frames in
        // 0.5 s against 0.75 s are 300 and 200 fps, printed as 1.50.
        const double fps_ours = frames / ours;
        const double fps_ffmpeg = frames / theirs;
        state.counters["ours_fps"] = fps_ours;
        state.counters["ffmpeg_fps"] = fps_ffmpeg;
        state.counters["ours_over_ffmpeg"] = fps_ours / fps_ffmpeg;
        std::printf(
            "%d frames of 1080 x 1920 over a blur-fill backdrop: ours %.1f fps, ffmpeg "
            "%.1f fps; ours/ffmpeg %.2f (target at least 1.0)\n",
            frames, fps_ours, fps_ffmpeg, fps_ours / fps_ffmpeg);
    }
}

}  // namespace

BENCHMARK(BM_ComposeOverBlurFill)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
