/*
 * Tests the stages of a video export one at a time, then a few whole exports: the loop that
 * gathers decoded pictures into frame jobs, the drawing stage, the colour conversion, the writer
 * with one or several encoders, and the progress and timing reports. The stages talk over
 * channels: jobs go to drawing, drawn frames go to the writer, and permits go back from the writer
 * to the loop. Writer tests run the mux stage on a thread of its own, wait for its start message
 * to learn the pixel format, then send frames and join before they read the result. Many results
 * are checked from outside, by running ffmpeg or ffprobe on the finished file, so both tools must
 * be installed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <tbb/parallel_for.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "export/picture_convert.h"
#include "export/pixel_threads.h"
#include "export/stages.h"
#include "export_stage_fixtures.h"
#include "tavelin_test/support.h"

namespace tavelin::media::exporting {
namespace {

using tavelin::test::run_capture;
using tavelin::test::run_quiet;
using tavelin::test::TempDir;

// Layers are matched by what they need from the file. Half a second at 30 fps is 15 frames, so two
// identical layers cost one decoder and 15 requests, while the reversed pair costs two decoders
// and 30. Changing how sharing is decided shows up in these counts first.
TEST(ExportFrameLoop, AClipAndItsCopyShareOneDecoderAReversedPairDoesNot) {
    ASSERT_FALSE(short_clip().empty());
    {
        auto run = run_loop({clip_layer(0, 0.5), clip_layer(0, 0.5)}, 15);
        ASSERT_TRUE(run.result);
        EXPECT_EQ(run.stats.decoders_started, 1u);
        EXPECT_EQ(run.stats.requests_sent, 15u);
        ASSERT_EQ(run.jobs.size(), 15u);
        for (const FrameJob& job : run.jobs) {
            ASSERT_EQ(job.layers.size(), 2u) << job.index;
            // One decoded frame between them, handed over unconverted.
            ASSERT_NE(native_of(job.layers[0]), nullptr);
            // Comparing the native frame pointers, not the pixels, proves that the picture was
            // decoded once and shared. Two decoders would give equal pixels at different
            // addresses.
            EXPECT_EQ(native_of(job.layers[0]), native_of(job.layers[1]));
        }
    }
    {
        std::vector<RenderLayer> layers = {clip_layer(0, 0.5), clip_layer(0, 0.5)};
        for (auto& l : layers) l.reversed = true;
        auto run = run_loop(layers, 15);
        ASSERT_TRUE(run.result);
        EXPECT_EQ(run.stats.decoders_started, 2u);
        EXPECT_EQ(run.stats.requests_sent, 30u);
        for (const FrameJob& job : run.jobs) {
            ASSERT_EQ(job.layers.size(), 2u) << job.index;
            // Reversed layers arrive already converted to BGRA, so they have no native frame to
            // compare as in the forward case.
            EXPECT_TRUE(std::holds_alternative<BgraFrame>(job.layers[0].picture));
        }
    }
    {
        // Another timing is another decoder.
        auto run = run_loop({clip_layer(0, 0.5), clip_layer(0.1, 0.4)}, 15);
        ASSERT_TRUE(run.result);
        EXPECT_EQ(run.stats.decoders_started, 2u);
    }
}

// Frame n must carry time n / 30 both in the job and in the picture, so frame 3 is at 0.1 s. With
// four frames and a look-ahead of six, a loop that filled its look-ahead without checking the
// frame count would send more than four requests.
TEST(ExportFrameLoop, FramesComeInOrderWithTheirTimesAndTheDecodedPictures) {
    ASSERT_FALSE(short_clip().empty());
    // Fewer frames than the look-ahead: everything is asked for before the first frame.
    auto run = run_loop({clip_layer(0, 1.0)}, 4, 6);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.stats.requests_sent, 4u);
    ASSERT_EQ(run.jobs.size(), 4u);
    for (std::int64_t n = 0; n < 4; ++n) {
        EXPECT_EQ(run.jobs[n].index, n);
        EXPECT_DOUBLE_EQ(run.jobs[n].time, n / 30.0);
        ASSERT_EQ(run.jobs[n].layers.size(), 1u);
        const auto& d = std::get<DecodedPicture>(run.jobs[n].layers[0].picture);
        EXPECT_NEAR(d.time, n / 30.0, 1e-6);
        EXPECT_EQ(d.width, 64u);
        EXPECT_EQ(d.height, 36u);
    }
}

// Time is the range start plus the index over the rate: frame 89 of a range from 2.5 s is at 2.5 +
// 89 / 30, about 5.467 s. A start of -1.0 is raised to zero, so the first frame is at 0 and not at
// -1. No layers are needed, which shows that the loop still sends a job for each frame when there
// is nothing to decode.
TEST(ExportFrameLoop, FrameTimesStartAtTheRangeNeverBeforeZero) {
    std::vector<RenderLayer> none;
    auto late = run_loop(none, 90, 4, 2.5);
    ASSERT_EQ(late.jobs.size(), 90u);
    EXPECT_DOUBLE_EQ(late.jobs.front().time, 2.5);
    EXPECT_DOUBLE_EQ(late.jobs.back().time, 2.5 + 89 / 30.0);
    auto early = run_loop(none, 3, 4, -1.0);
    ASSERT_EQ(early.jobs.size(), 3u);
    EXPECT_DOUBLE_EQ(early.jobs.front().time, 0.0);
}

TEST(ExportFrameLoop, ALayerWhollyOutsideTheFrameIsNeitherAskedForNorDrawn) {
    ASSERT_FALSE(short_clip().empty());
    RenderLayer outside = clip_layer(0, 0.5);
    // Moves the layer far enough sideways that no part of it touches the picture. The loop has to
    // find this out from the geometry before it asks for a picture, since the request count must
    // stay at zero.
    outside.x = 3.0;
    auto run = run_loop({outside}, 10);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.stats.requests_sent, 0u);
    for (const FrameJob& job : run.jobs) EXPECT_TRUE(job.layers.empty()) << job.index;
}

// The layer asks for 1.5 s, which is 45 frames. When the file runs out, the last picture is
// repeated and the run still succeeds, because the gap is short. The test on cut files further
// down covers the gap that is too long to bridge.
TEST(ExportFrameLoop, ALayerOutlastingItsFileKeepsItsLastPicture) {
    ASSERT_FALSE(short_clip().empty());
    for (bool reversed : {false, true}) {
        RenderLayer layer = clip_layer(0, 1.5);
        layer.reversed = reversed;
        auto run = run_loop({layer}, 45);
        ASSERT_TRUE(run.result);
        ASSERT_EQ(run.jobs.size(), 45u);
        for (const FrameJob& job : run.jobs)
            EXPECT_EQ(job.layers.size(), 1u) << "reversed " << reversed << " frame " << job.index;
    }
}

// Black where a clip was, with the export saying it worked, is worse than no file: the loop
// stops at the first source it can't open and names it.
TEST(ExportFrameLoop, ASourceThatCantBeOpenedStopsTheLoopAndIsNamed) {
    for (bool still : {false, true}) {
        RenderLayer missing = clip_layer(0.1, 0.5);
        missing.path = "/nonexistent/clip.mp4";
        missing.still = still;
        UnreadableSource unreadable;
        // After the frame count come the look-ahead of 4, the start time, the frame size, the
        // first frame index and the object that receives the path of the failing source. Both
        // kinds of source, still and moving, must report the same error code and path.
        auto run = run_loop({missing}, 10, 4, 0.0, 64, 36, 0, &unreadable);
        ASSERT_FALSE(run.result) << "still " << still;
        EXPECT_EQ(run.result.error(), AVERROR_INVALIDDATA);
        EXPECT_EQ(unreadable.path(), "/nonexistent/clip.mp4");
        // A source that fails to open is not counted as a started decoder.
        EXPECT_EQ(run.stats.decoders_started, 0u);
    }
}

// 3 s of 64x36 pictures whose header comes first, as a camera or a download writes them, cut
// after its first `fraction` of bytes.
std::string cut_clip(const std::string& name, const std::vector<std::string>& format,
                     double fraction) {
    // The folder is static so that the returned paths stay valid after the call, until the process
    // ends. Calls share it, so each needs its own name; the "whole-" prefix keeps the uncut file
    // from being overwritten by its own cut.
    static TempDir dir;
    const std::string whole = (dir / ("whole-" + name)).string();
    std::vector<std::string> argv = {
        "ffmpeg",    "-nostdin", "-y",
        "-loglevel", "error",    "-f",
        "lavfi",     "-i",       "testsrc2=size=64x36:rate=30:duration=3",
        "-c:v",      "libx264",  "-g",
        "10"};
    argv.insert(argv.end(), format.begin(), format.end());
    argv.push_back(whole);
    // An empty string tells the caller that ffmpeg failed, so callers must check it before they
    // use the path.
    if (run_quiet(argv) != 0) return {};
    const std::string bytes = tavelin::test::read_file(whole);
    const std::string cut = (dir / name).string();
    // Cuts by bytes, not by pictures: with a fraction of 0.2 a file of 100000 bytes keeps its
    // first 20000. The last picture kept may be damaged, which the decoder has to cope with.
    tavelin::test::write_file(cut, bytes.substr(0, std::size_t(double(bytes.size()) * fraction)));
    return cut;
}

// A file that opens but runs out of pictures long before its clip ends: the export stops
// once a second of the timeline has gone by without a new picture, and names the file, rather
// than freeze its last picture and call that a success. Whether the file says it lasts longer
// (MP4) or says nothing of its length (a raw stream), and played either way.
TEST(ExportFrameLoop, PicturesMissingForMoreThanASecondStopTheLoopAndNameTheFile) {
    // An MP4 normally ends with its index, and a cut would remove it, so the file would fail on
    // opening and test something else. With faststart the index comes first and survives the cut.
    // The raw stream needs no such option because it has no index.
    const std::string mp4 = cut_clip("cut.mp4", {"-movflags", "+faststart"}, 0.2);
    const std::string raw = cut_clip("cut.h264", {}, 0.2);
    ASSERT_FALSE(mp4.empty());
    ASSERT_FALSE(raw.empty());
    for (const std::string& path : {mp4, raw})
        for (bool reversed : {false, true}) {
            RenderLayer layer = clip_layer(0, 3.0);
            layer.path = path;
            layer.reversed = reversed;
            UnreadableSource unreadable;
            // The clip asks for 90 frames. If the bytes were spread evenly, a fifth of the file
            // would hold about 18 pictures; played forward, 30 more frames without a new one would
            // stop the loop near frame 48. The bounds below are wide because pictures differ in
            // size and the reversed order meets the gap elsewhere.
            auto run = run_loop({layer}, 90, 4, 0.0, 64, 36, 0, &unreadable);
            ASSERT_FALSE(run.result) << path << " reversed " << reversed;
            EXPECT_EQ(run.result.error(), AVERROR_INVALIDDATA);
            EXPECT_EQ(unreadable.path(), path);
            // Some pictures, then a second without any, well before the clip's end.
            EXPECT_GT(run.jobs.size(), 10u) << path << " reversed " << reversed;
            EXPECT_LT(run.jobs.size(), 85u) << path << " reversed " << reversed;
        }
}

// A pipe that stays open and never sends a byte: its decoder never even finishes opening.
// After the decoder's patience the source counts as unreadable.
TEST(ExportFrameLoop, ASourceThatNeverAnswersStopsTheLoopAfterThePatience) {
    TempDir dir;
    const auto fifo = dir / "share.mp4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Read and write at once: opening never waits, and nothing is ever written.
    const int holder = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    RenderLayer layer = clip_layer(0, 1.0);
    layer.path = fifo.string();
    UnreadableSource unreadable;
    // The last argument shortens the decoder's patience to 300 ms so that the test does not sit
    // through the default. The holder descriptor must stay open until this returns: closing it
    // earlier would give the reader an end of file instead of silence.
    auto run =
        run_loop({layer}, 30, 4, 0.0, 64, 36, 0, &unreadable, std::chrono::milliseconds(300));
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error(), AVERROR_INVALIDDATA);
    EXPECT_EQ(unreadable.path(), fifo.string());
    EXPECT_TRUE(run.jobs.empty());
    // The stuck reader sees the end and finishes on its own.
    ::close(holder);
}

// A reversed clip is decoded into pictures that no longer say whether they carry alpha; the
// loop still marks them, so a transparent part is drawn over black as when played forward.
TEST(ExportFrameLoop, AReversedClipThatCarriesAlphaIsDrawnWithIt) {
    TempDir dir;
    const std::string path = (dir / "alpha.mov").string();
    // The source is white everywhere, but its alpha is 255 for x below 32 and 0 from there on.
    // ProRes 4444 with a yuva pixel format is used because it can store that alpha. If alpha were
    // ignored, the right half would come out white instead of black.
    ASSERT_EQ(
        run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                   "color=c=white:size=64x36:rate=30:duration=1,format=rgba,geq=r=255:g=255:"
                   "b=255:a='if(lt(X,32),255,0)'",
                   "-c:v", "prores_ks", "-profile:v", "4444", "-pix_fmt", "yuva444p10le", path}),
        0);
    for (bool reversed : {false, true}) {
        std::vector<RenderLayer> layers = {clip_layer(0, 1.0)};
        layers[0].path = path;
        layers[0].reversed = reversed;
        auto run = run_loop(layers, 3);
        ASSERT_TRUE(run.result) << "reversed " << reversed;
        ASSERT_EQ(run.jobs.size(), 3u);
        ASSERT_EQ(run.jobs[1].layers.size(), 1u);
        SpareCanvases spares;
        ScalerCache scalers;
        // Composes the job's pictures just as the drawing stage would receive them, so the check
        // covers the alpha mark set by the loop together with the blending that relies on it. The
        // layers are passed again beside the pictures because they hold the placement.
        BgraFrame frame = compose_layers(layers, run.jobs[1].layers, run.jobs[1].time, 64, 36,
                                         nullptr, spares, scalers);
        auto at = [&](int x, int y) {
            // Rows are packed without padding, four bytes to a pixel. For at(10, 18) the offset is
            // (18 * 64 + 10) * 4 = 4648.
            const std::uint8_t* p = &frame.data[(std::size_t(y) * 64 + x) * 4];
            return std::array<int, 4>{p[0], p[1], p[2], p[3]};
        };
        // Both points lie well away from the alpha edge at x = 32, so blur from compression or
        // scaling can't reach them. White is allowed to drop to 245 because the coding is lossy,
        // but the clear part must be exactly black and the finished frame opaque.
        const auto opaque = at(10, 18), clear = at(50, 18);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(opaque[c], 245) << "reversed " << reversed;
            EXPECT_EQ(clear[c], 0) << "the white under the clear part, reversed " << reversed;
        }
        EXPECT_EQ(clear[3], 255);
    }
}

TEST(ExportFrameLoop, ALoopOverTheLaterFramesGivesThemAsTheWholeLoopDoes) {
    ASSERT_FALSE(short_clip().empty());
    for (bool reversed : {false, true}) {
        RenderLayer layer = clip_layer(0, 1.0);
        layer.reversed = reversed;
        auto whole = run_loop({layer}, 30);
        // Starts at frame 18 and runs for 12 frames, so it covers 18 to 29 and its job i
        // corresponds to job 18 + i of the whole run. This is what allows an export to be divided:
        // a loop that begins late must seek to the same pictures that a loop from zero would have
        // reached.
        auto later = run_loop({layer}, 12, 4, 0.0, 64, 36, 18);
        ASSERT_TRUE(whole.result && later.result);
        ASSERT_EQ(later.jobs.size(), 12u);
        for (std::size_t i = 0; i < later.jobs.size(); ++i) {
            const FrameJob& a = whole.jobs[18 + i];
            const FrameJob& b = later.jobs[i];
            EXPECT_EQ(b.index, a.index);
            // Compared exactly, not within a tolerance, so the time must be worked out from the
            // absolute index. Adding up steps from the loop's own start could give a slightly
            // different double.
            EXPECT_EQ(b.time, a.time);
            ASSERT_EQ(b.layers.size(), 1u);
            ASSERT_EQ(a.layers.size(), 1u);
            if (!reversed) {
                ASSERT_NE(native_of(b.layers[0]), nullptr);
                // Two separate runs decode separate frames, so pointers can't match here; the
                // timestamp identifies the picture instead.
                EXPECT_EQ(native_of(b.layers[0])->pts, native_of(a.layers[0])->pts) << b.index;
            } else {
                const auto& pa = std::get<BgraFrame>(a.layers[0].picture);
                const auto& pb = std::get<BgraFrame>(b.layers[0].picture);
                EXPECT_EQ(pb.time, pa.time) << b.index;
                EXPECT_EQ(pb.data, pa.data) << b.index;
            }
        }
    }
}

// Covers the two ways out of the wait for a permit. With the stop flag set the loop returns
// AVERROR_EXIT and sends no job; with the permit channel closed it returns success, so that the
// writer's own error is the one reported.
TEST(ExportFrameLoop, AStopWhileWaitingForAPermitEndsTheLoop) {
    std::vector<RenderLayer> none;
    std::atomic<bool> stop{true};
    FrameLoopArgs args;
    args.layers = &none;
    args.width = 64;
    args.height = 36;
    args.frames = 100;
    args.stop = &stop;
    auto [jobs_tx, jobs_rx] = core::make_channel<FrameJob>();
    // The writer is still there but has no permit to give.
    auto [permits_tx, permits_rx] = core::make_channel<Permit>(1);
    auto r = export_frame_loop(args, jobs_tx, permits_rx);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), AVERROR_EXIT);
    EXPECT_FALSE(jobs_rx.try_recv());

    // With the writer gone the loop ends quietly: the writer reports its own failure.
    stop = false;
    // The stop flag is cleared before the sender is dropped, so the closed channel is the one
    // thing left that can end the loop. Otherwise the two cases could not be told apart.
    permits_tx.reset();
    EXPECT_TRUE(export_frame_loop(args, jobs_tx, permits_rx));
}

// A frame of the encoder's format whose picture is one grey level.
detail::FramePtr grey_frame(int format, int level, std::int64_t index) {
    detail::FramePtr f(av_frame_alloc());
    f->format = format;
    f->width = 64;
    f->height = 64;
    // Format, width and height must be set before this call, since FFmpeg works out the plane
    // sizes from them.
    EXPECT_GE(av_frame_get_buffer(f.get(), 32), 0);
    // Steps by linesize and not by 64, because alignment may leave padding at the end of each row.
    for (int y = 0; y < 64; ++y) std::memset(f->data[0] + y * f->linesize[0], level, 64);
    for (int p = 1; p < 3 && f->data[p]; ++p)
        for (int y = 0; y < 32; ++y) std::memset(f->data[p] + y * f->linesize[p], 128, 64);
    f->pts = index;
    return f;
}

// Settings for the writer tests: libx264 to a file, without its report on the console.
ExportSettings quiet_x264(const std::filesystem::path& output) {
    // The encoder is named outright because the tests of split exports depend on it: libx264 is
    // the one whose work the writer divides.
    ExportSettings s;
    s.output = output;
    s.video.encoder = "libx264";
    s.video.quiet = true;
    return s;
}

TEST(ExportWriter, FramesArrivingOutOfOrderAreWrittenInOrder) {
    TempDir dir;
    const ExportSettings s = quiet_x264(dir / "order.mp4");
    // A 64x64 picture at 30/1 frames per second, three frames in all. The writer uses that total
    // to tell a finished export from one that was cut short.
    MuxArgs args{&s, 64, 64, 30, 1, 3, nullptr};
    auto [drawn_tx, drawn_rx] = core::make_channel<DrawnFrame>();
    auto [permits_tx, permits_rx] = core::make_channel<Permit>();
    auto [started_tx, started_rx] = core::make_channel<AvResult<MuxStart>>(1);
    std::thread writer;
    AvResult<void> result;
    // The channel ends are moved into the thread so that they close when the stage returns; the
    // lambda is mutable because they are moved on from there. The result is written by this thread
    // and read after the join, which is what makes it free of a race.
    writer = std::thread([&, rx = std::move(drawn_rx), tx = std::move(permits_tx),
                          st = std::move(started_tx)]() mutable {
        result = mux_stage(args, std::move(rx), std::move(tx), std::move(st));
    });
    // Has to come before the first frame is sent: the writer chooses the pixel format when it
    // opens the encoder, and the frames must be made in it.
    auto format = started_rx.recv();
    ASSERT_TRUE(format && *format);
    const int levels[] = {40, 120, 200};
    // Frame 2 arrives first, so the writer has to hold it until 0 and 1 have been encoded. The
    // three levels are far enough apart that a wrong order can't pass the check below.
    for (std::int64_t index : {2, 0, 1})
        drawn_tx.send(
            DrawnFrame{index, grey_frame((*format)->pixel_format, levels[index], index), 0});
    drawn_tx.reset();
    writer.join();
    ASSERT_TRUE(result) << av_error_text(result.error());
    int permits = 0;
    while (permits_rx.try_recv()) ++permits;
    EXPECT_EQ(permits, 3);

    const std::string y =
        run_capture({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", s.output.string(), "-f",
                     "rawvideo", "-pix_fmt", "yuv420p", "-"})
            .out;
    // A yuv420p picture is a full luma plane and two quarter-size chroma planes: 4096 * 3 / 2 =
    // 6144 bytes. The luma at the centre of frame n is at n * 6144 + 2080, so frame 2 is sampled
    // at byte 14368. A difference of 3 is allowed for the lossy coding.
    const std::size_t frame_bytes = 64 * 64 * 3 / 2;
    ASSERT_EQ(y.size(), 3 * frame_bytes);
    for (int n = 0; n < 3; ++n)
        EXPECT_NEAR(static_cast<unsigned char>(y[n * frame_bytes + 32 * 64 + 32]), levels[n], 3)
            << n;
}

TEST(ExportWriter, FewerFramesThanDueIsAStopAndADrawingErrorEndsAtOnce) {
    TempDir dir;
    const ExportSettings s = quiet_x264(dir / "short.mp4");
    MuxArgs args{&s, 64, 64, 30, 1, 3, nullptr};
    // With 0, one frame of three arrives and the channel closes, which counts as a stop. With
    // ENOMEM, the error comes under index 2 while frame 1 is still missing, so the writer has to
    // act on an error when it arrives and not when its turn comes; otherwise the result would be
    // AVERROR_EXIT.
    for (int error : {0, AVERROR(ENOMEM)}) {
        auto [drawn_tx, drawn_rx] = core::make_channel<DrawnFrame>();
        auto [permits_tx, permits_rx] = core::make_channel<Permit>();
        auto [started_tx, started_rx] = core::make_channel<AvResult<MuxStart>>(1);
        AvResult<void> result;
        std::thread writer([&, rx = std::move(drawn_rx), tx = std::move(permits_tx),
                            st = std::move(started_tx)]() mutable {
            result = mux_stage(args, std::move(rx), std::move(tx), std::move(st));
        });
        auto format = started_rx.recv();
        ASSERT_TRUE(format && *format);
        drawn_tx.send(DrawnFrame{0, grey_frame((*format)->pixel_format, 100, 0), 0});
        if (error) drawn_tx.send(DrawnFrame{2, nullptr, error});
        drawn_tx.reset();
        writer.join();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), error ? error : AVERROR_EXIT);
    }
}

// The starts leave out the first part, which begins at 0, so an empty list means one encoder. Each
// part needs at least two keyframe intervals: 479 frames at interval 60 allow 479 / 120 = 3 parts,
// starting at 479 / 3 = 159 and 958 / 3 = 319, rounded down. The processor count sets a second
// limit: 1620 frames give four parts on 15 processors, three on 10, two on 8 and one on 7. An
// interval of 0 must not prevent a split.
TEST(ExportWriter, PartsTakeEqualSharesOfTheFrames) {
    struct Case {
        std::int64_t frames;
        std::uint32_t interval, processors;
        std::vector<std::int64_t> starts;
    };
    const Case cases[] = {
        {1620, 60, 15, {405, 810, 1215}},  // between keyframe boundaries: kept where they fall
        {1620, 60, 8, {810}},
        {300, 60, 8, {150}},
        {240, 60, 8, {120}},
        {239, 60, 8, {}},  // too short for two parts of two intervals
        {480, 60, 15, {120, 240, 360}},
        {479, 60, 15, {159, 319}},  // three parts fit, not four; shares rounded down
        {1620, 60, 7, {}},          // one encoder already fills a small machine
        {1620, 60, 10, {540, 1080}},
        {1000, 60, 16, {250, 500, 750}},
        {40, 8, 8, {20}},
        {5, 0, 8, {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(export_part_starts(c.frames, c.interval, c.processors), c.starts)
            << c.frames << " frames, interval " << c.interval << ", " << c.processors;
    // A single encoder gets 0, which leaves the choice of thread count to the encoder. For several
    // parts the expected values equal twice the processors divided by the parts, rounded down: 15
    // * 2 / 4 = 7 and 8 * 2 / 8 = 2.
    EXPECT_EQ(export_part_encoder_threads(15, 1), 0u);
    EXPECT_EQ(export_part_encoder_threads(15, 4), 7u);
    EXPECT_EQ(export_part_encoder_threads(8, 2), 8u);
    EXPECT_EQ(export_part_encoder_threads(8, 8), 2u);
}

namespace {

using FrameList = std::vector<std::pair<std::int64_t, int>>;

struct SplitRun {
    AvResult<void> result;
    // Begins as -1, which no real split has, so that a writer that failed to start can be told
    // from one that started and declined the split, which leaves the list empty.
    std::vector<std::int64_t> starts{-1};
    std::vector<int> permits;  // returned to each part's loop
};

// The writer with each part's frames on that part's channel, sent in the order given, part
// after part; an error frame where the level is negative. When the writer takes no split,
// every frame goes to the first channel. With `drawing_outlasts_writer` the channels stay open
// until the writer is done, as the draw threads' do while other parts are still being drawn.
SplitRun write_parts(const ExportSettings& s, std::int64_t frames,
                     const std::vector<std::int64_t>& starts, const std::vector<FrameList>& parts,
                     FileOpener opener = open_file, bool drawing_outlasts_writer = false) {
    SplitRun run;
    MuxArgs args{&s, 64, 64, 30, 1, frames, nullptr, starts};
    args.opener = std::move(opener);
    auto [drawn_tx, drawn_rx] = core::make_channel<DrawnFrame>();
    auto [permits_tx, permits_rx] = core::make_channel<Permit>();
    std::vector<core::Sender<DrawnFrame>> later_tx;
    std::vector<core::Receiver<Permit>> permits{};
    permits.push_back(std::move(permits_rx));
    std::vector<PartChannels> later;
    // Later part i gets the channels at later[i] and later_tx[i], but its permits are counted at
    // index i + 1, because the first part's receiver was pushed before this loop.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        auto [ftx, frx] = core::make_channel<DrawnFrame>();
        auto [ptx, prx] = core::make_channel<Permit>();
        later_tx.push_back(std::move(ftx));
        permits.push_back(std::move(prx));
        later.push_back(PartChannels{std::move(frx), std::move(ptx)});
    }
    auto [started_tx, started_rx] = core::make_channel<AvResult<MuxStart>>(1);
    std::thread writer([&, rx = std::move(drawn_rx), tx = std::move(permits_tx),
                        st = std::move(started_tx), l = std::move(later)]() mutable {
        run.result = mux_stage(args, std::move(rx), std::move(tx), std::move(st), std::move(l));
    });
    auto start = started_rx.recv();
    if (start && *start) {
        // The requested starts are a proposal; the writer's answer says whether it took them.
        // Frames may be sent only after this is known, because it decides which channel they
        // belong on.
        run.starts = (*start)->split ? starts : std::vector<std::int64_t>{};
        auto send = [&](const core::Sender<DrawnFrame>& tx, std::int64_t index, int level) {
            if (level < 0)
                tx.send(DrawnFrame{index, nullptr, AVERROR(ENOMEM)});
            else
                tx.send(DrawnFrame{index, grey_frame((*start)->pixel_format, level, index), 0});
        };
        // With a split at {4, 8}, parts[1] goes to later_tx[0] and parts[2] to later_tx[1].
        // Without one, the same lists are sent one after another down the first channel, so the
        // single encoder still gets every frame.
        for (std::size_t p = 0; p < parts.size(); ++p)
            for (auto [index, level] : parts[p])
                send(run.starts.empty() || p == 0 ? drawn_tx : later_tx[p - 1], index, level);
    }
    // When this is skipped the senders live until the function returns, which is after the join.
    // The writer then has to finish by counting frames; if it waited for a channel to close, the
    // join would hang.
    if (!drawing_outlasts_writer) {
        drawn_tx.reset();
        later_tx.clear();
    }
    writer.join();
    // Counted after the join, when no more permits can be added. The counts show which loop each
    // permit went back to, not just how many there were.
    for (auto& rx : permits) {
        run.permits.push_back(0);
        while (rx.try_recv()) ++run.permits.back();
    }
    return run;
}

// Steps of 16 are much wider than the tolerance of 3, so neighbouring frames can't be confused
// after lossy coding. Index 0 gives 20 and index 11 gives 196; from index 15 on the value no
// longer fits in a byte, so longer tests must wrap the index.
int level_of(std::int64_t index) {
    return 20 + 16 * int(index);
}

}  // namespace

// FAT, exFAT and network shares refuse O_TMPFILE; the temporary folder may be memory.
int refuse_tmpfile(const char* path, int flags, mode_t mode) {
    // On Linux O_TMPFILE contains the bit of O_DIRECTORY, so the whole value has to be compared.
    // Testing for a nonzero result would also refuse a plain opening of a directory.
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(path, flags, mode);
}

int refuse_all(const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}

TEST(HeldPackets, WithoutTmpfileTheFileIsMadeInTheFolderAndItsNameIsGoneAtOnce) {
    TempDir dir;
    auto held = HeldPackets::open(dir.path(), refuse_tmpfile);
    ASSERT_TRUE(held);
    // The folder is already empty while the packets are yet to be written: the name has been
    // removed and the data lives on through the open descriptor. Nothing is left behind, then,
    // even if the process dies.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    detail::PacketPtr pkt(av_packet_alloc());
    ASSERT_EQ(av_new_packet(pkt.get(), 3), 0);
    std::memcpy(pkt->data, "abc", 3);
    pkt->pts = 7;
    ASSERT_TRUE(held->put(pkt.get()));
    // Needed between writing and reading, since after put() the file position is at the end. The
    // packet has to come back with its timestamp as well as its bytes.
    ASSERT_TRUE(held->rewind());
    detail::PacketPtr back(av_packet_alloc());
    auto got = held->next(back.get());
    ASSERT_TRUE(got && *got);
    EXPECT_EQ(back->pts, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->data), 3), "abc");
    EXPECT_FALSE(HeldPackets::open(dir.path(), refuse_all));
}

TEST(ExportWriter, AFolderThatTakesNoHeldFileGetsOneEncoder) {
    TempDir dir;
    const ExportSettings s = quiet_x264(dir / "one.mp4");
    std::vector<FrameList> parts(3);
    // Frames 0 to 3 go to part 0, 4 to 7 to part 1 and 8 to 11 to part 2, matching the proposed
    // starts {4, 8}. As no held file can be opened, the writer falls back to one encoder instead
    // of failing, and all 12 permits return to the first loop.
    for (std::int64_t i = 0; i < 12; ++i) parts[i / 4].emplace_back(i, level_of(i));
    auto run = write_parts(s, 12, {4, 8}, parts, refuse_all);
    ASSERT_TRUE(run.result) << av_error_text(run.result.error());
    EXPECT_TRUE(run.starts.empty());
    EXPECT_EQ(run.permits, (std::vector<int>{12, 0, 0}));
    const auto frames = run_capture({"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                     "v:0", "-show_entries", "stream=nb_read_frames", "-of",
                                     "csv=p=0", s.output.string()});
    EXPECT_EQ(frames.out, "12\n");
}

TEST(ExportWriter, SeveralEncodersMakeOneStreamInFrameOrder) {
    TempDir dir;
    const ExportSettings s = quiet_x264(dir / "parts.mp4");
    std::vector<FrameList> parts(3);
    for (std::int64_t i : {1, 0, 2, 3}) parts[0].emplace_back(i, level_of(i));
    for (std::int64_t i : {5, 4, 7, 6}) parts[1].emplace_back(i, level_of(i));
    // Frame 11 is the last of the export and the first to arrive on its channel. A part may
    // therefore end only when its last frame has been encoded in turn, not when that index is
    // first seen.
    for (std::int64_t i : {11, 8, 9, 10}) parts[2].emplace_back(i, level_of(i));
    auto run = write_parts(s, 12, {4, 8}, parts);
    ASSERT_TRUE(run.result) << av_error_text(run.result.error());
    EXPECT_EQ(run.starts, (std::vector<std::int64_t>{4, 8}));
    // Each part's permits go back on that part's own channel. If they all went to the first, the
    // loops of the later parts would run out of permits and stall.
    EXPECT_EQ(run.permits, (std::vector<int>{4, 4, 4}));

    const std::string y =
        run_capture({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", s.output.string(), "-f",
                     "rawvideo", "-pix_fmt", "yuv420p", "-"})
            .out;
    const std::size_t frame_bytes = 64 * 64 * 3 / 2;
    ASSERT_EQ(y.size(), 12 * frame_bytes);
    for (int n = 0; n < 12; ++n)
        EXPECT_NEAR(static_cast<unsigned char>(y[n * frame_bytes + 32 * 64 + 32]), level_of(n), 3)
            << n;
    // One video stream whose decoding times rise throughout, each part from a key frame.
    const std::string packets =
        run_capture({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                     "packet=pts,dts,flags", "-of", "csv=p=0", s.output.string()})
            .out;
    // Decoding times are kept in file order, because a muxer requires them to rise along the
    // stream. Joining parts is where this could break: a later part's first packet must have a
    // decoding time above that of the last packet before it.
    std::vector<long> dts;
    std::vector<std::pair<long, bool>> shown;  // presentation time, key frame
    std::istringstream lines(packets);
    for (std::string line; std::getline(lines, line);) {
        long pts = 0, d = 0;
        char flags[8] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "%ld,%ld,%7s", &pts, &d, flags), 3) << line;
        dts.push_back(d);
        shown.emplace_back(pts, flags[0] == 'K');
    }
    ASSERT_EQ(dts.size(), 12u);
    for (std::size_t i = 1; i < dts.size(); ++i) EXPECT_LT(dts[i - 1], dts[i]) << i;
    // Packets are stored in decoding order, which B-frames make different from display order.
    // After sorting by presentation time, positions 0, 4 and 8 are the first frames of the three
    // parts, and each must be a key frame because its encoder knew nothing of the part before.
    std::sort(shown.begin(), shown.end());
    EXPECT_TRUE(shown[0].second && shown[4].second && shown[8].second) << packets;
    EXPECT_EQ(run_capture({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of",
                           "csv=p=0", s.output.string()})
                  .out,
              "video\naudio\n");
    // The files without a name that held the later parts are gone; nothing else is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Each encoder starts its flush with its part's last frame: waiting for the drawing to end
// would hold every part until the slowest part's frames are drawn.
TEST(ExportWriter, EachPartEndsWithItsLastFrameWhileTheDrawingGoesOn) {
    // Runs once with a single encoder and once with three, since both have to recognise their last
    // frame by count.
    for (const std::vector<std::int64_t>& starts :
         {std::vector<std::int64_t>{}, std::vector<std::int64_t>{4, 8}}) {
        TempDir dir;
        const ExportSettings s = quiet_x264(dir / "open.mp4");
        std::vector<FrameList> parts(starts.size() + 1);
        // The divisor is the length of a part: with one part i / 12 is always 0, with three i / 4
        // gives 0, 1 or 2.
        for (std::int64_t i = 0; i < 12; ++i)
            parts[std::size_t(i) / (12 / parts.size())].emplace_back(i, level_of(i));
        // The final argument keeps the channels open until the writer is done, so a writer that
        // waited for them to close would make this call hang, not fail.
        auto run = write_parts(s, 12, starts, parts, open_file, true);
        ASSERT_TRUE(run.result) << av_error_text(run.result.error());
        EXPECT_EQ(run.starts, starts);
        const auto frames = run_capture(
            {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
             "stream=nb_read_frames", "-of", "csv=p=0", s.output.string()});
        EXPECT_EQ(frames.out, "12\n") << starts.size();
    }
}

// The sound of the later parts is mixed ahead of the writer and kept aside until their pictures
// are written: the file's sound is packet for packet what one encoder's export has.
TEST(ExportWriter, ASplitExportsSoundIsOneEncodersSound) {
    TempDir dir;
    const std::string tone = (dir / "tone.m4a").string();
    ASSERT_EQ(run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                         "sine=frequency=330:sample_rate=48000:duration=3", "-c:a", "aac", tone}),
              0);
    auto sound_of = [&](const std::vector<std::int64_t>& starts) {
        ExportSettings s = quiet_x264(dir / ("sound-" + std::to_string(starts.size()) + ".mp4"));
        MixSource source;
        source.path = tone;
        source.duration = 3.0;
        s.mix.sources.push_back(source);
        std::vector<FrameList> parts(starts.size() + 1);
        // 90 frames at 30 fps last as long as the 3 s tone. The level repeats every 12 frames to
        // stay within a byte; the pictures don't matter here.
        for (std::int64_t i = 0; i < 90; ++i)
            parts[std::size_t(i) / (90 / parts.size())].emplace_back(i, level_of(i % 12));
        auto run = write_parts(s, 90, starts, parts);
        EXPECT_TRUE(run.result) << av_error_text(run.result.error());
        EXPECT_EQ(run.starts, starts);
        // The files that held the later parts and their sound are gone.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
                  2 + int(starts.empty() ? 0 : 1));
        // The audio is copied, not decoded, and framemd5 prints the timestamps, size and hash of
        // each packet. Equal text therefore means the same packets at the same times, which is
        // stricter than sound that merely decodes alike.
        return run_capture({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", s.output.string(),
                            "-map", "0:a", "-c", "copy", "-f", "framemd5", "-"})
            .out;
    };
    // The order of these two calls matters to the file count inside: after the first the folder
    // holds the tone and one export, after the second one export more.
    const std::string one = sound_of({});
    const std::string split = sound_of({30, 60});
    // About 3 s of 1024-sample packets.
    EXPECT_GE(std::count(one.begin(), one.end(), '\n'), 140);
    EXPECT_EQ(split, one);
}

TEST(ExportWriter, AFailureOfALaterPartIsTheExportsError) {
    struct Case {
        const char* name;
        std::vector<FrameList> parts;
        int error;
    };
    // Seven frames split at 3 and 6 make parts of three, three and one. Each case below spoils one
    // part and leaves the others complete, so the error can be traced to that part.
    const FrameList first = {{0, 30}, {1, 40}, {2, 50}};
    const FrameList middle = {{3, 60}, {4, 70}, {5, 80}};
    const Case cases[] = {
        {"a drawing error in the middle part",
         {first, {{3, 60}, {4, -1}}, {{6, 90}}},
         AVERROR(ENOMEM)},
        {"a drawing error in the last part", {first, middle, {{6, -1}}}, AVERROR(ENOMEM)},
        {"frames missing", {first, {{3, 60}, {5, 80}}, {{6, 90}}}, AVERROR_EXIT},
        {"the first part cut short", {{{0, 30}, {1, 40}}, middle, {{6, 90}}}, AVERROR_EXIT},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const ExportSettings s = quiet_x264(dir / "parts.mp4");
        // The channels are closed after sending here, which is how the writer learns that a
        // missing frame won't come and reports AVERROR_EXIT. A drawing error must win over that
        // code even when its part is short as well.
        auto run = write_parts(s, 7, {3, 6}, c.parts);
        ASSERT_EQ(run.starts, (std::vector<std::int64_t>{3, 6})) << c.name;
        ASSERT_FALSE(run.result) << c.name;
        EXPECT_EQ(run.result.error(), c.error)
            << c.name << ": " << av_error_text(run.result.error());
    }
}

// A part is written out while the parts after it are still encoding; when that fails, they
// are given up rather than waited for, here one that would never get its last frame.
TEST(ExportWriter, AFailedWriteOfAHeldPartEndsThePartsAfterIt) {
    TempDir dir;
    const ExportSettings s = quiet_x264(dir / "parts.mp4");
    // The first held file is a socket: it takes the packets, but can't be read back from the
    // start.
    int ends[2] = {-1, -1};
    // A socket accepts writes but lseek on it fails with ESPIPE, so packets can be stored and the
    // failure appears when the writer goes back to read them. The other end is kept open until the
    // run is over, because closing it early would make the writes fail instead.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    bool given = false;
    // The flag is captured by reference so that the opener remembers its first call even if it is
    // copied or moved into the arguments. Later calls open real files, which confines the failure
    // to one part.
    auto socket_first = [&](const char* path, int flags, mode_t mode) {
        if (given) return ::open(path, flags, mode);
        given = true;
        return ends[0];
    };
    // The last part is due three frames, 6 to 8, and gets two. Its channel also stays open, so its
    // encoder would wait for good unless the failed write ends it.
    const std::vector<FrameList> parts = {
        {{0, 30}, {1, 40}, {2, 50}}, {{3, 60}, {4, 70}, {5, 80}}, {{6, 90}, {7, 100}}};
    auto run = write_parts(s, 9, {3, 6}, parts, socket_first, true);
    ::close(ends[1]);
    ASSERT_EQ(run.starts, (std::vector<std::int64_t>{3, 6}));
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error(), AVERROR(ESPIPE)) << av_error_text(run.result.error());
}

TEST(ExportWriter, OnlyLibx264IsSplit) {
    TempDir dir;
    ExportSettings s;
    s.output = dir / "one.mov";
    s.video.codec = VideoCodec::ProRes;
    s.video.quiet = true;
    std::vector<FrameList> parts(1);
    for (std::int64_t i = 0; i < 6; ++i) parts[0].emplace_back(i, level_of(i));
    // A split at 3 is proposed, but a ProRes export goes through one encoder. All six frames are
    // therefore listed for the first part, and the second loop must get no permits.
    auto run = write_parts(s, 6, {3}, parts);
    ASSERT_TRUE(run.result) << av_error_text(run.result.error());
    EXPECT_TRUE(run.starts.empty());
    EXPECT_EQ(run.permits, (std::vector<int>{6, 0}));
    const std::string y =
        run_capture({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", s.output.string(), "-f",
                     "rawvideo", "-pix_fmt", "yuv420p", "-"})
            .out;
    EXPECT_EQ(y.size(), 6u * 64 * 64 * 3 / 2);
}

TEST(ExportConvert, PureColoursGetHdTelevisionLimitedRangeValues) {
    struct Case {
        const char* name;
        std::uint8_t b, g, r;
        std::array<int, 3> yuv;
    };
    // The expected values follow BT.709 in limited range. For red, luma is 16 + 219 * 0.2126 =
    // 62.6, rounded to 63, Cb is about 102 and Cr reaches its top at 240. The BT.601 weights would
    // give red a luma near 81, so a mix-up of the two standards fails here.
    const Case cases[] = {
        {"white", 255, 255, 255, {235, 128, 128}}, {"black", 0, 0, 0, {16, 128, 128}},
        {"red", 0, 0, 255, {63, 102, 240}},        {"green", 0, 255, 0, {173, 42, 26}},
        {"blue", 255, 0, 0, {32, 240, 118}},
    };
    for (int format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12})
        for (const Case& c : cases) {
            std::vector<std::uint8_t> px;
            // The whole 8x4 picture has one colour, so averaging for chroma can't change the
            // result and the values can be compared exactly. The samples below include two
            // opposite corners to catch missed edges.
            for (int i = 0; i < 8 * 4; ++i) px.insert(px.end(), {c.b, c.g, c.r, 255});
            auto f = blank_frame(format, 8, 4);
            ASSERT_TRUE(bgra_to_yuv420(px.data(), 8, 4, f.get()));
            for (auto [x, y] : {std::pair{0, 0}, {7, 3}, {3, 2}})
                EXPECT_EQ(yuv_at(f.get(), x, y), c.yuv) << c.name << " format " << format;
        }
    // A 10-bit 4:2:2 frame is outside what this converter handles. It must say so by returning
    // false, so that its caller can convert in another way.
    auto deep = blank_frame(AV_PIX_FMT_YUV422P10LE, 8, 4);
    std::vector<std::uint8_t> px(8 * 4 * 4, 0);
    EXPECT_FALSE(bgra_to_yuv420(px.data(), 8, 4, deep.get()));
}

TEST(ExportConvert, AGradientMatchesTheScaler) {
    const int w = 96, h = 64;
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    // The slopes are chosen so that no channel wraps: blue reaches 190, green 189, and red falls
    // no lower than 97. A wrap would put a hard edge in the picture, where two correct chroma
    // filters may differ widely.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(x * 2);
            p[1] = std::uint8_t(y * 3);
            p[2] = std::uint8_t(255 - x - y);
            p[3] = 255;
        }
    auto ours = blank_frame(AV_PIX_FMT_YUV420P, w, h);
    ASSERT_TRUE(bgra_to_yuv420(px.data(), w, h, ours.get()));
    auto ref = blank_frame(AV_PIX_FMT_YUV420P, w, h);
    SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    ASSERT_NE(sws, nullptr);
    const int* coeffs = sws_getCoefficients(SWS_CS_ITU709);
    // Sets BT.709 on both sides, full range in and limited range out; the last three values mean
    // no brightness shift and normal contrast and saturation in 16.16 fixed point. Without this
    // call the scaler would use its default matrix and the comparison would fail for the wrong
    // reason.
    sws_setColorspaceDetails(sws, coeffs, 1, coeffs, 0, 0, 1 << 16, 1 << 16);
    const std::uint8_t* src[1] = {px.data()};
    const int stride[1] = {w * 4};
    sws_scale(sws, src, stride, 0, h, ref->data, ref->linesize);
    sws_freeContext(sws);
    // Holds the largest difference found, for luma and chroma apart. Luma depends on one pixel and
    // may be off by one from rounding; chroma blends several pixels, so its filter may differ a
    // little more.
    int worst_y = 0, worst_c = 0;
    // The scaler's edge columns are filtered differently; the inside is what must agree.
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            const auto a = yuv_at(ours.get(), x, y), b = yuv_at(ref.get(), x, y);
            worst_y = std::max(worst_y, std::abs(a[0] - b[0]));
            worst_c = std::max({worst_c, std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
        }
    EXPECT_LE(worst_y, 1);
    EXPECT_LE(worst_c, 3);
}

// The names and nice values of the threads that called note().
struct ThreadsSeen {
    // Guards both sets while note() runs on many threads. expect_export_pixels() reads them
    // without the lock, so it must be called after the parallel work has ended.
    std::mutex mu;
    std::set<std::string> names;
    std::set<int> nice_values;
    void note() {
        // Linux limits a thread name to 15 characters and a terminator. The prefix checked below
        // takes 14 of them.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        // On Linux a nice value belongs to a thread, and passing the thread id to getpriority
        // reads that of the calling thread. The process id would give the main thread's value
        // instead.
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        std::lock_guard lock(mu);
        names.insert(name);
        nice_values.insert(nice);
    }
    void expect_export_pixels() {
        // Without this check the loops below would pass when no thread had been recorded at all. A
        // nice value of 10 or more means a lower priority than the usual 0.
        ASSERT_FALSE(names.empty());
        for (const auto& n : names) EXPECT_TRUE(n.starts_with("export-pixels-")) << n;
        for (int v : nice_values) EXPECT_GE(v, 10);
    }
};

TEST(ExportPixelThreads, ParallelLoopsRunOnlyOnTheExportsOwnLowPriorityThreads) {
    auto pool = PixelThreads::start(3);
    ASSERT_TRUE(pool);
    ThreadsSeen seen;
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> caller_worked{false};
    // A thread that calls execute() may normally join in the work of a TBB arena. Here it must
    // only wait, as it has neither the pool's name nor its low priority. The 20000 iterations give
    // the pool's threads plenty to share and the caller ample chance to be caught working.
    pool->arena().execute([&] {
        tbb::parallel_for(0, 20000, [&](int) {
            seen.note();
            if (std::this_thread::get_id() == caller) caller_worked = true;
        });
    });
    EXPECT_FALSE(caller_worked);
    seen.expect_export_pixels();
    // Letting the pool go ends its threads.
    pool.reset();
}

TEST(ExportPixelThreads, AnExportDrawsItsFramesOnThem) {
    TempDir dir;
    ExportJob job;
    job.settings.output = dir / "drawn.mp4";
    job.settings.width = 64;
    job.settings.height = 36;
    job.settings.duration = 0.5;
    ThreadsSeen seen;
    // There are no layers, so this callback is where the export's drawing can be observed; it
    // notes whichever thread it runs on. The sets are read once run_export() has returned.
    job.settings.draw = [&](std::span<std::uint8_t>, std::uint32_t, std::uint32_t, double) {
        seen.note();
    };
    ASSERT_TRUE(run_export(job));
    seen.expect_export_pixels();
}

TEST(ExportPixelThreads, WithWholeFramesEachFramesLoopsStayOnOneThread) {
    auto pool = PixelThreads::start(3);
    ASSERT_TRUE(pool);
    std::mutex mu;
    std::map<double, std::set<std::thread::id>> threads_of_frame;
    ExportSettings s;
    s.draw = [&](std::span<std::uint8_t>, std::uint32_t, std::uint32_t, double t) {
        // This loop is nested inside the drawing of a frame, where TBB would normally spread it
        // over idle workers. With the whole-frames argument set to true below, frames run side by
        // side and each keeps its inner loops on one thread.
        tbb::parallel_for(0, 20000, [&](int) {
            std::lock_guard lock(mu);
            threads_of_frame[t].insert(std::this_thread::get_id());
        });
    };
    DrawArgs args{&s, 64, 36, AV_PIX_FMT_YUV420P, nullptr, true};
    auto [jobs_tx, jobs_rx] = core::make_channel<FrameJob>();
    auto [drawn_tx, drawn_rx] = core::make_channel<DrawnFrame>();
    // The jobs are queued before the drawing thread starts, and the sender is then dropped so that
    // the stage knows when to end. Each time i / 30 is distinct and is passed on unchanged, so it
    // can serve as the map key.
    for (int i = 0; i < 6; ++i) {
        FrameJob job;
        job.index = i;
        job.time = i / 30.0;
        jobs_tx.send(std::move(job));
    }
    jobs_tx.reset();
    std::thread drawer([&, rx = std::move(jobs_rx), tx = std::move(drawn_tx)]() mutable {
        draw_stage(args, std::move(rx), std::move(tx), &pool->arena());
    });
    int drawn = 0;
    // Ends when the drawing stage drops its sender, so the join after it doesn't wait long.
    while (auto d = drawn_rx.recv()) {
        EXPECT_EQ(d->error, 0);
        ++drawn;
    }
    drawer.join();
    EXPECT_EQ(drawn, 6);
    ASSERT_EQ(threads_of_frame.size(), 6u);
    for (const auto& [t, ids] : threads_of_frame) EXPECT_EQ(ids.size(), 1u) << t;
}

TEST(ExportProgress, PassesOnHundredthsAndTheEnd) {
    struct Case {
        const char* name;
        bool shorts;
        std::vector<double> reported;
        std::vector<double> sent;
    };
    // A value goes out when it is at least a hundredth past the last one sent. For a job 0.015 is
    // dropped after 0.01, while 0.021 passes; 0.505 is dropped after 0.5. The end is exempt, so
    // both 1.0 reports of the job arrive. A short also sends its opening 0.0, which a job leaves
    // out.
    const Case cases[] = {
        {"job",
         false,
         {0.0, 0.005, 0.01, 0.015, 0.021, 0.5, 0.505, 1.0, 1.0},
         {0.01, 0.021, 0.5, 1.0, 1.0}},
        {"short", true, {0.0, 0.005, 0.01, 0.5, 1.0}, {0.0, 0.01, 0.5, 1.0}},
    };
    for (const Case& c : cases) {
        std::vector<double> sent;
        auto [tx, rx] = core::make_channel<double>();
        auto [stx, srx] = core::make_channel<ShortsProgress>();
        ExportProgress p = c.shorts ? shorts_progress(stx, 2, 5) : job_progress(tx);
        // The test's own senders are dropped before reporting begins. The values still arrive, so
        // the progress object must hold a sender of its own.
        tx.reset();
        stx.reset();
        for (double f : c.reported) p.report(f);
        while (auto v = rx.try_recv()) sent.push_back(*v);
        while (auto v = srx.try_recv()) {
            EXPECT_EQ(v->index, 2u);
            EXPECT_EQ(v->count, 5u);
            sent.push_back(v->fraction);
        }
        EXPECT_EQ(sent, c.sent) << c.name;
    }
    // The end is sent whatever came before.
    auto [tx, rx] = core::make_channel<double>();
    ExportProgress p = job_progress(tx);
    p.report(1.0);
    p.finish();
    EXPECT_EQ(rx.try_recv(), 1.0);
    EXPECT_EQ(rx.try_recv(), 1.0);
    // With no channel behind it a progress object accepts both calls and does nothing, so code
    // that reports needs no check for a listener.
    ExportProgress silent;
    silent.report(0.5);
    silent.finish();
}

TEST(ExportTimingReport, OneLineOfSeconds) {
    ExportTiming t;
    // The sums are in nanoseconds and printed with one decimal. 1250000000 is exactly 1.25 s and
    // prints as 1.2, because a tie rounds to the even digit; 50000000 is 0.05 s, whose nearest
    // double lies slightly above, and prints as 0.1.
    t.decode_wait = 1'250'000'000;
    t.compose = 2'000'000'000;
    t.titles_captions = 50'000'000;
    t.blocked_on_writer = 3'000'000'000;
    t.convert = 400'000'000;
    t.encode = 5'000'000'000;
    t.audio = 0;
    t.waiting_for_pictures = 6'000'000'000;
    EXPECT_EQ(export_timing_line(t, 12.34),
              "export timing (12.3s): decode wait 1.2, compose 2.0, titles/captions 0.1, blocked "
              "on writer 3.0 | writer: waiting for pictures 6.0, convert 0.4, encode 5.0, audio "
              "0.0");
}

// The switch is read once per process, so the check runs in a child of its own.
TEST(ExportTimingReport, AnEmptySwitchStillReportsAndTheSumsGrowAcrossExports) {
    // The threadsafe style runs the test binary again for the child instead of only forking. The
    // child therefore sets the variable before anything in its process has read it, whatever tests
    // ran earlier in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells which step failed: 2 for an export, 3 for timing that is not enabled, 4
    // for an encode sum that did not grow. The sum is read after each export, as it is shared by
    // the whole process and carries on from one to the next. The pattern asks for a second report
    // after the first, one for each export.
    EXPECT_EXIT(
        {
            setenv("BREVEL_EXPORT_TIMING", "", 1);
            TempDir dir;
            ExportJob job;
            job.settings.output = dir / "a.mp4";
            job.settings.width = 64;
            job.settings.height = 36;
            job.settings.duration = 0.2;
            job.settings.video.encoder = "libx264";
            job.settings.video.quiet = true;
            if (!run_export(job)) std::exit(2);
            ExportTiming* t = &export_timing();
            if (!t->enabled) std::exit(3);
            const std::uint64_t first = t->encode.load();
            job.settings.output = dir / "b.mp4";
            if (!run_export(job)) std::exit(2);
            std::exit(first > 0 && t->encode.load() > first ? 0 : 4);
        },
        testing::ExitedWithCode(0),
        "export timing \\([0-9.]+s\\): decode wait [0-9.]+, compose [0-9.]+, titles/captions "
        "[0-9.]+, blocked on writer [0-9.]+ \\| writer: waiting for pictures [0-9.]+, convert "
        "[0-9.]+, encode [0-9.]+, audio [0-9.]+\n(.|\n)*export timing");
}

}  // namespace
}  // namespace tavelin::media::exporting
