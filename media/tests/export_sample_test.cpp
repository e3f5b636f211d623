/*
 * Checks that sampling stretches of an export, without writing a file, predicts what the real
 * export produces. sample_video_packets takes the settings, a list of time ranges and a stop flag,
 * and gives a list of time and byte pairs for each range, or an error. The main test exports the
 * same ranges to files and compares frame counts, encoder and total bytes; the others cover a stop
 * and an unknown container.
 */
#include "tavelin/media/export_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

extern "C" {
#include <libavutil/error.h>
}

#include "tavelin/media/encoder.h"
#include "tavelin/media/probe.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

using tavelin::test::run_quiet;
using tavelin::test::TempDir;

// 4 s of 320x180 moving picture with a keyframe every second.
const std::string& source_clip() {
    // Declared before path, so the folder exists before ffmpeg writes into it and is destroyed
    // after path. Both are static: the clip is made on the first call and reused.
    static TempDir dir;
    static std::string path = [] {
        const std::string p = (dir / "src.mp4").string();
        run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                   "testsrc2=size=320x180:rate=30:duration=4", "-c:v", "libx264", "-g", "30",
                   "-pix_fmt", "yuv420p", p});
        return p;
    }();
    return path;
}

ExportSettings clip_settings(const std::filesystem::path& out) {
    ExportSettings s;
    s.output = out;
    s.width = 320;
    s.height = 180;
    s.duration = 4.0;
    s.video.bit_rate = 400'000;
    RenderLayer layer;
    layer.path = source_clip();
    layer.duration = 4.0;
    s.layers.push_back(layer);
    return s;
}

double total(const SampledPackets& packets) {
    return std::accumulate(packets.begin(), packets.end(), 0.0,
                           [](double sum, const auto& p) { return sum + p.second; });
}

TEST(ExportSample, StretchesMatchTheExportOfTheSameRangesAndWriteNothing) {
    ASSERT_FALSE(source_clip().empty());
    TempDir dir;
    // The second stretch begins at 2.5, between the keyframes at 2 and 3, and runs to the end of
    // the clip at 4.0.
    const SampleStretch stretches[] = {{0.0, 1.0}, {2.5, 1.5}};
    std::atomic<bool> stop{false};
    auto sampled = sample_video_packets(clip_settings(dir / "x.mp4"), stretches, stop);
    ASSERT_TRUE(sampled) << av_error_text(sampled.error());
    ASSERT_EQ(sampled->size(), 2u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    const auto sampled_with = last_encoder_label();
    ASSERT_TRUE(sampled_with) << "a sample chooses its encoder as an export does";

    for (std::size_t i = 0; i < 2; ++i) {
        const SampledPackets& got = (*sampled)[i];
        ExportSettings one = clip_settings(dir / ("real-" + std::to_string(i) + ".mp4"));
        one.start = stretches[i].start;
        one.duration = stretches[i].duration;
        ExportProgress quiet;
        auto written = run_export(one, stop, quiet);
        ASSERT_TRUE(written) << av_error_text(written.error());
        EXPECT_EQ(last_encoder_label(), sampled_with) << "the export used what was measured";
        auto packets = video_packet_sizes(*written);
        ASSERT_TRUE(packets);
        const SampledPackets& real = *packets;
        ASSERT_EQ(got.size(), real.size()) << i;
        // The 0.5 rounds before the cast truncates: 1.5 * 30 + 0.5 = 45.5 gives 45 frames.
        ASSERT_EQ(got.size(), std::size_t(stretches[i].duration * 30 + 0.5)) << i;
        // Each frame's time once, from 0.
        std::vector<double> times;
        // Packets come in coding order, which B-frames can make differ from display order, so the
        // times are sorted first. They count from the stretch's own start: the one at 2.5 begins
        // at 0 too.
        for (const auto& [t, bytes] : got) times.push_back(t);
        std::sort(times.begin(), times.end());
        for (std::size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(times[k], k / 30.0, 1e-6);
        // The file holds the same pictures; only the way headers are framed differs.
        EXPECT_NEAR(total(got), total(real), total(real) * 0.02) << i;
    }
}

TEST(ExportSample, AStopEndsEveryStretch) {
    ASSERT_FALSE(source_clip().empty());
    TempDir dir;
    ExportSettings s = clip_settings(dir / "x.mp4");
    std::atomic<bool> stop{false};
    s.draw = [&stop](std::span<std::uint8_t>, std::uint32_t, std::uint32_t, double t) {
        if (t >= 0.3) stop.store(true);
    };
    const SampleStretch stretches[] = {{0.0, 4.0}, {0.0, 4.0}};
    auto sampled = sample_video_packets(s, stretches, stop);
    ASSERT_FALSE(sampled);
    // The error has to be the one for a stop, so that a caller can tell it from a failed encode.
    EXPECT_EQ(sampled.error(), AVERROR_EXIT);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ExportSample, AnUnknownContainerFailsTheSample) {
    TempDir dir;
    ExportSettings s = clip_settings(dir / "x.mp4");
    s.output = dir / "x.nothing-knows-this";
    std::atomic<bool> stop{false};
    const SampleStretch stretches[] = {{0.0, 1.0}};
    EXPECT_FALSE(sample_video_packets(s, stretches, stop));
}

}  // namespace
}  // namespace tavelin::media
