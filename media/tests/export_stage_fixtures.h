#pragma once
// Small clips, frame-loop runs and frames shared by the tests of the export's stages.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "export/stages.h"
#include "tavelin_test/support.h"

namespace tavelin::media::exporting {

// 1 s of 64x36 pictures at 30 fps under `name` in a folder kept for the test run; `extra` are
// further encoder options.
inline std::string make_short_clip(const std::string& name, const std::vector<std::string>& extra) {
    static tavelin::test::TempDir dir;
    const std::string p = (dir / name).string();
    std::vector<std::string> argv = {
        "ffmpeg",    "-nostdin", "-y",
        "-loglevel", "error",    "-f",
        "lavfi",     "-i",       "testsrc2=size=64x36:rate=30:duration=1",
        "-c:v",      "libx264",  "-g",
        "10"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(p);
    tavelin::test::run_quiet(argv);
    return p;
}

inline const std::string& short_clip() {
    static const std::string path = make_short_clip("short.mp4", {});
    return path;
}

// The same pictures tagged as HD television colour, so the export may pass them on as decoded.
inline const std::string& bt709_clip() {
    static const std::string path = make_short_clip(
        "bt709.mp4", {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"});
    return path;
}

inline RenderLayer clip_layer(double start, double duration) {
    RenderLayer layer;
    layer.path = short_clip();
    layer.start = start;
    layer.duration = duration;
    return layer;
}

struct LoopRun {
    AvResult<void> result;
    std::vector<FrameJob> jobs;
    FrameLoopStats stats;
};

// The loop with every permit it needs and nobody drawing: its jobs are collected.
inline LoopRun run_loop(const std::vector<RenderLayer>& layers, std::int64_t frames,
                        std::int64_t depth = 4, double start = 0.0, std::uint32_t width = 64,
                        std::uint32_t height = 36, std::int64_t first = 0,
                        UnreadableSource* unreadable = nullptr,
                        std::chrono::milliseconds patience = kDecoderPatience) {
    LoopRun run;
    std::atomic<bool> stop{false};
    FrameLoopArgs args;
    args.layers = &layers;
    args.start = start;
    args.width = width;
    args.height = height;
    args.fps = 30.0;
    args.frames = frames;
    args.depth = depth;
    args.stop = &stop;
    args.stats = &run.stats;
    args.first = first;
    args.unreadable = unreadable;
    args.decoder_patience = patience;
    auto [jobs_tx, jobs_rx] = core::make_channel<FrameJob>();
    auto [permits_tx, permits_rx] = core::make_channel<Permit>();
    for (std::int64_t i = 0; i < frames; ++i) permits_tx.send(Permit{});
    run.result = export_frame_loop(args, jobs_tx, permits_rx);
    jobs_tx.reset();
    while (auto job = jobs_rx.recv()) run.jobs.push_back(std::move(*job));
    return run;
}

inline const AVFrame* native_of(const LayerFrame& item) {
    const auto* d = std::get_if<DecodedPicture>(&item.picture);
    return d ? d->frame.get() : nullptr;
}

inline detail::FramePtr blank_frame(int format, int w, int h) {
    detail::FramePtr f(av_frame_alloc());
    f->format = format;
    f->width = w;
    f->height = h;
    EXPECT_GE(av_frame_get_buffer(f.get(), 32), 0);
    return f;
}

// Y, U, V at picture position (x, y) of a YUV420P or NV12 frame.
inline std::array<int, 3> yuv_at(const AVFrame* f, int x, int y) {
    const int y_ = f->data[0][y * f->linesize[0] + x];
    if (f->format == AV_PIX_FMT_NV12) {
        const std::uint8_t* uv = f->data[1] + (y / 2) * f->linesize[1] + (x / 2) * 2;
        return {y_, uv[0], uv[1]};
    }
    return {y_, f->data[1][(y / 2) * f->linesize[1] + x / 2],
            f->data[2][(y / 2) * f->linesize[2] + x / 2]};
}

}  // namespace tavelin::media::exporting
