// The stage's composed picture: three 1080 x 1920 pictures (the second screened, the third
// multiplied over them) composed at 540 x 960, a new composite each frame, 300 frames. Beside
// it ffmpeg looping the same PNGs through scale and blend filters for 300 frames to the null
// muxer, in the same run. Prints the time per frame of each and their ratio (target <= 1.0).
#include <benchmark/benchmark.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brevel/blend_preview.h"
#include "frame_clock.h"
#include "gop60_clip.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin;
using Clock = bench::SteadyClock;
using bench::ms_since;
namespace fs = std::filesystem;
// Both sides must do the same number of frames: it is the loop count for our composite, the
// -frames:v of ffmpeg and the divisor of both times.
constexpr int kFrames = 300;

// Returns the paths of three PNGs, made on the first run and reused from the bench folder
// afterwards. The lavfi sources have no end of their own, so -frames:v 1 is what stops each
// command after one picture. A failed command ends the program, since nothing can be measured
// without all three layers.
std::vector<std::string> make_pictures() {
    const char* sources[] = {"testsrc2=size=1080x1920", "smptehdbars=size=1080x1920",
                             "mandelbrot=size=1080x1920"};
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) {
        const std::string png = (bench::bench_folder("tavelin-blend-bench") / ("layer" + std::to_string(i) + ".png")).string();
        if (!fs::exists(png) &&
            test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                             sources[i], "-frames:v", "1", png}) != 0) {
            std::fprintf(stderr, "could not make %s\n", png.c_str());
            std::exit(1);
        }
        out.push_back(png);
    }
    return out;
}

std::shared_ptr<const ui::Picture> load(const std::string& png) {
    // ARGB32 holds each pixel as one 32-bit word, which lies in memory as B, G, R, A on a
    // little-endian machine. That is the byte order the Bgra format below declares, so the rows
    // can be copied as they are.
    const QImage img = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_ARGB32);
    auto p = std::make_shared<ui::Picture>();
    p->id = ui::next_picture_id();
    p->width = img.width();
    p->height = img.height();
    p->format = ui::Picture::Format::Bgra;
    // The cast comes first so that the whole product is worked out in size_t. A 1080 x 1920
    // picture takes 8,294,400 bytes, with no padding between rows.
    p->bytes.resize(std::size_t(p->width) * p->height * 4);
    // Copied row by row through constScanLine, so the packed layout here does not depend on the
    // row stride of QImage.
    for (int y = 0; y < p->height; ++y)
        std::memcpy(p->bytes.data() + std::size_t(y) * p->width * 4, img.constScanLine(y),
                    std::size_t(p->width) * 4);
    return p;
}

void BM_BlendPreview(benchmark::State& state) {
    const auto pngs = make_pictures();
    // Shown at 540 x 960 on a screen of one device pixel per pixel.
    constexpr float W = 540, H = 960;
    // The layers are loaded once, before the clock starts, so reading the PNGs is not part of our
    // time. The order matters: the first is the base, and each later one blends over the result so
    // far. 1080 x 1920 and 540 x 960 have the same shape, so the pictures are halved without
    // distortion.
    std::vector<app::CompositeLayer> layers;
    const media::BlendMode modes[] = {media::BlendMode::Normal, media::BlendMode::Screen,
                                      media::BlendMode::Multiply};
    for (int i = 0; i < 3; ++i) {
        app::CompositeLayer l;
        l.picture = load(pngs[i]);
        l.x1 = W;
        l.y1 = H;
        l.blend = modes[i];
        layers.push_back(std::move(l));
    }
    const auto [w, h] = app::blend_preview_size(W, H, 1.0);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::uint64_t sum = 0;
        for (int i = 0; i < kFrames; ++i) {
            auto pic = app::compose_blend_preview(layers, w, h, W, H);
            // Reading one byte of each composite into a sum that is later passed to DoNotOptimize
            // keeps the results in use, so the work cannot be dropped.
            sum += pic->bytes[pic->bytes.size() / 2];
        }
        const double ours = ms_since(t0) / kFrames;
        benchmark::DoNotOptimize(sum);

        // The same stack as the layers above: the first input is the base, the second is screened
        // over it and the third multiplied over that. The inputs are turned into planar RGB first
        // because blend works on the planes it is given, and the same modes on YUV planes would
        // give other colours.
        const std::string graph =
            "[0]scale=540:960:flags=bilinear,format=gbrp[a];"
            "[1]scale=540:960:flags=bilinear,format=gbrp[b];"
            "[2]scale=540:960:flags=bilinear,format=gbrp[c];"
            "[a][b]blend=all_mode=screen[ab];[ab][c]blend=all_mode=multiply,format=bgra";
        const auto t1 = Clock::now();
        // With -loop 1 each PNG repeats without end, so -frames:v is what ends the command.
        const int rc = test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error",
                                        "-loop", "1", "-i", pngs[0], "-loop", "1", "-i", pngs[1],
                                        "-loop", "1", "-i", pngs[2], "-filter_complex", graph,
                                        "-frames:v", std::to_string(kFrames), "-f", "null", "-"});
        // Process start and PNG reading are in this figure, spread over the 300 frames.
        const double theirs = ms_since(t1) / kFrames;
        if (rc != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.counters["ours_ms"] = ours;
        state.counters["ffmpeg_ms"] = theirs;
        state.counters["ours_over_ffmpeg"] = ours / theirs;
        std::printf(
            "blend preview, 3 layers 1080x1920 -> %ux%u, %d frames: %.2f ms a frame, ffmpeg "
            "%.2f ms; ours/ffmpeg %.2f (target <= 1.0)\n",
            w, h, kFrames, ours, theirs, ours / theirs);
    }
}
// One iteration is enough, as it already averages 300 frames on each side, and each further one
// would run ffmpeg and print the line again.
BENCHMARK(BM_BlendPreview)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    tavelin::bench::run_offscreen(argc, argv);
    return 0;
}
