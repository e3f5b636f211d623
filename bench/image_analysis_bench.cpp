// The image analysis against ffmpeg in one run: steadying a shaken 10 s 1080p clip against
// `vidstabdetect` on the same file (times real time, and ours / theirs), the chroma key on a
// 1080p picture against `chromakey` (ms a frame, the ffmpeg figure less a `null` run of the same
// frames), person coverage ms a 1080p frame, and the Colour tab's scope box on a 1080p frame
// (the scope data and the painting of the waveform, vectorscope and histogram) against ffmpeg's
// `waveform`, `vectorscope` and `histogram` filters (ms a frame, less a `null` run).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "inspector/grading.h"
#include "tavelin/media/mask.h"
#include "tavelin/media/scopes.h"
#include "tavelin/media/segment.h"
#include "tavelin/media/stabilize.h"
#include "tavelin_test/support.h"
#include "ui/painter.h"

namespace {

using namespace tavelin::media;
using Clock = std::chrono::steady_clock;

// Runs a fixed series of comparisons from main, without a benchmark library, and prints the
// figures as it goes. Our side is called in this process, while ffmpeg is started as a child
// process on the same input, taken from a temporary folder. For the filters, the time of a run
// that does nothing to the frames is subtracted, which removes starting up and reading. When a
// peer run fails, its comparison is left out, but without the shaken clip or our own steadying
// result the program stops with 1.
double since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Puts the common options before the given ones and waits for the process to end; true means exit
// status 0.
bool ffmpeg(std::vector<std::string> args) {
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    return tavelin::test::run_quiet(argv) == 0;
}

// An ellipse of one colour on an uneven green ground, with bytes in the order blue, green, red,
// alpha. The ground's green runs from 190 to 219 and its blue from 50 to 69, so the key doesn't
// meet one flat colour.
BgraFrame green_screen() {
    BgraFrame f = blank_frame(1920, 1080);
    for (std::uint32_t y = 0; y < 1080; ++y)
        for (std::uint32_t x = 0; x < 1920; ++x) {
            std::uint8_t* p = f.row(y) + x * 4;
            // The subject reaches about 346 pixels to either side and 173 up and down, as the root
            // of 30000 is about 173 and the width counts a quarter. The constants are doubles
            // because x - 960 in unsigned numbers would wrap left of the centre.
            const bool subject = (x - 960.0) * (x - 960.0) / 4 + (y - 540.0) * (y - 540.0) < 3e4;
            p[0] = subject ? 90 : std::uint8_t(50 + x % 20);
            p[1] = subject ? 120 : std::uint8_t(190 + y % 30);
            p[2] = subject ? 200 : 40;
            p[3] = 255;
        }
    return f;
}

// A graded-looking 1080p picture: smooth ramps of every hue and level, so every scope fills.
BgraFrame colour_ramps() {
    BgraFrame f = blank_frame(1920, 1080);
    for (std::uint32_t y = 0; y < 1080; ++y)
        for (std::uint32_t x = 0; x < 1920; ++x) {
            std::uint8_t* p = f.row(y) + x * 4;
            p[0] = std::uint8_t((x * 255) / 1919);
            p[1] = std::uint8_t((y * 255) / 1079);
            // The divisors are the largest values of x, y and x + y, so a ramp ends exactly at
            // 255: the last pixel has 1919 + 1079 = 2998.
            p[2] = std::uint8_t(((x + y) * 255) / 2998);
            p[3] = 255;
        }
    return f;
}

// The scope data of a frame and its box painted, as the inspector does for each new picture.
double scope_box_ms(const BgraFrame& frame, std::uint8_t kind, int frames) {
    QImage image(200, kind == 1 ? 184 : 120, QImage::Format_ARGB32_Premultiplied);
    // Keeps the fastest of three rounds, which is the one least disturbed by other work on the
    // machine.
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) {
            const VideoScopes scopes = video_scopes(frame);
            // The image is reused, so the last pass's drawing has to be wiped first.
            image.fill(0);
            QPainter qp(&image);
            tavelin::ui::Painter painter(qp, nullptr);
            tavelin::app::paint_video_scope(
                kind, &scopes, {0, 0, float(image.width()), float(image.height())}, painter);
        }
        best = std::min(best, since(t0) / frames);
    }
    return best * 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before the application object is made; a platform chosen by the caller is
    // kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tavelin::test::TempDir dir;
    const std::string png = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";
    const std::string clip = (dir / "shaken.mp4").string();
    // The 1920 by 1080 window moves within a picture of 2112 by 1188. Its left edge swings between
    // 56 and 136 of 192 spare pixels and its top between 24 and 84 of 108, so the crop never
    // leaves the picture.
    if (!ffmpeg({"-loop", "1", "-framerate", "30", "-i", png, "-t", "10", "-vf",
                 "scale=2112:1188,crop=1920:1080:96+40*sin(2*PI*1.3*t):54+30*sin(2*PI*0.9*t+1)",
                 "-c:v", "libx264", "-preset", "ultrafast", "-crf", "18", "-pix_fmt", "yuv420p",
                 clip})) {
        std::fprintf(stderr, "could not make the shaken clip (is python3-skimage installed?)\n");
        return 1;
    }

    auto t0 = Clock::now();
    const auto steady = steady_clip(clip, 0.0, 10.0, 0.5);
    const double ours = since(t0);
    if (!steady) return 1;
    t0 = Clock::now();
    const bool peer_ok = ffmpeg(
        {"-i", clip, "-vf", "vidstabdetect=result=" + (dir / "t.trf").string(), "-f", "null", "-"});
    const double theirs = since(t0);
    std::printf("steady_clip: %.2f s for 10 s (%.3f x real time)\n", ours, ours / 10.0);
    if (peer_ok)
        std::printf(
            "vidstabdetect: %.2f s (%.3f x real time); ours / theirs = %.2f (target <= 0.5)\n",
            theirs, theirs / 10.0, ours / theirs);

    const BgraFrame screen = green_screen();
    const int frames = 120;
    const tavelin::core::ChromaKey key{40, 200, 60, 0.5f, 0.4f};
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        BgraFrame f = screen;
        t0 = Clock::now();
        for (int i = 0; i < frames; ++i) {
            // chroma_key works in place, so the picture is put back before the next pass. The
            // first pass has the fresh copy made before the clock started; the other 119 copies
            // are part of the time.
            if (i) std::copy(screen.data.begin(), screen.data.end(), f.data.begin());
            chroma_key(f, key);
        }
        best = std::min(best, since(t0) / frames);
    }
    const std::string raw = (dir / "screen.bgra").string();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before ffmpeg reads it.
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(screen.data.data()),
               std::streamsize(screen.data.size()));
    // Loops the one picture frames - 1 more times, which makes 120 frames in all. Returns the
    // seconds taken, or -1 if ffmpeg failed.
    const auto peer = [&](const std::string& graph) {
        const auto s = Clock::now();
        const bool ok =
            ffmpeg({"-stream_loop", std::to_string(frames - 1), "-f", "rawvideo", "-pix_fmt",
                    "bgra", "-s", "1920x1080", "-i", raw, "-vf", graph, "-f", "null", "-"});
        return ok ? since(s) : -1.0;
    };
    const double null_run = peer("null");
    // The colour is the same as in the key above: 0x28, 0xC8 and 0x3C are 40, 200 and 60.
    const double keyed = peer("format=yuva420p,chromakey=0x28C83C:0.12:0.08");
    std::printf("chroma_key 1080p: %.2f ms a frame\n", best * 1e3);
    if (null_run >= 0 && keyed >= 0) {
        // The lower limit keeps the divisor above zero when the filter run is no slower than the
        // null run. With 1.2 s for null and 1.8 s keyed, 0.6 s over 120 frames is 5 ms a frame.
        const double per = std::max(keyed - null_run, 1e-6) / frames;
        std::printf(
            "ffmpeg chromakey 1080p: %.2f ms a frame; ours / theirs = %.2f (target <= 1.0)\n",
            per * 1e3, best / per);
    }

    const BgraFrame frame = screen;
    (void)person_coverage(frame);  // the first call loads the network
    // Times the segmentation alone and then the whole coverage call, so that the network's share
    // can be printed beside the total.
    t0 = Clock::now();
    for (int i = 0; i < 5; ++i) (void)segment_person(frame);
    const double net_ms = since(t0) / 5 * 1e3;
    t0 = Clock::now();
    for (int i = 0; i < 5; ++i) (void)person_coverage(frame);
    std::printf(
        "person_coverage 1080p: %.2f ms a frame, of which the network and clean-up "
        "%.2f ms (%s)\n",
        since(t0) / 5 * 1e3, net_ms,
        person_model_available() ? "model" : "no model: nothing to compute");

    const BgraFrame ramps = colour_ramps();
    const std::string ramps_raw = (dir / "ramps.bgra").string();
    std::ofstream(ramps_raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(ramps.data.data()),
               std::streamsize(ramps.data.size()));
    const int scope_frames = 60;
    const auto scope_peer = [&](const std::string& graph) {
        const auto s = Clock::now();
        const bool ok =
            ffmpeg({"-stream_loop", std::to_string(scope_frames - 1), "-f", "rawvideo", "-pix_fmt",
                    "bgra", "-s", "1920x1080", "-i", ramps_raw, "-vf", graph, "-f", "null", "-"});
        return ok ? since(s) : -1.0;
    };
    // The scopes need a null run of their own, because the picture and the number of frames differ
    // from those of the key.
    const double scope_null = scope_peer("null");
    // Pairs the kind that paint_video_scope takes with the ffmpeg filter it is measured against.
    const struct {
        std::uint8_t kind;
        const char* name;
        const char* graph;
    } scopes[] = {{0, "waveform", "format=gbrp,waveform"},
                  {1, "vectorscope", "vectorscope"},
                  {2, "histogram", "histogram"}};
    for (const auto& sc : scopes) {
        const double ours_ms = scope_box_ms(ramps, sc.kind, scope_frames);
        std::printf("scope box %s 1080p: %.2f ms a frame\n", sc.name, ours_ms);
        const double run = scope_peer(sc.graph);
        if (scope_null >= 0 && run >= 0) {
            const double per_ms = std::max(run - scope_null, 1e-6) / scope_frames * 1e3;
            std::printf("ffmpeg %s 1080p: %.2f ms a frame; ours / theirs = %.2f (target <= 1.0)\n",
                        sc.name, per_ms, ours_ms / per_ms);
        }
    }
    return 0;
}
