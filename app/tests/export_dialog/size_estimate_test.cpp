/*
 * Checks how the size of an export is measured from short samples, how estimates are keyed, and
 * what the rough guess counts. A fake sampler records the ranges it is asked for and returns known
 * packets, so the arithmetic can be followed by hand. The last tests encode a small real clip and
 * check frame counts and cancelling.
 */
#include "export_dialog/size_estimate.h"

#include <gtest/gtest.h>

#include "engine/clips.h"
#include "tavelin/media/encoder.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {
namespace {

// A sampler that writes down what it was asked and answers 1000 bytes at each 0.5 s, with a
// 5000-byte first packet, so head and settled rate differ.
struct FakeSampler {
    std::vector<std::pair<double, double>> asked;
    int calls = 0;
    bool fail = false;
    std::optional<std::vector<std::vector<PacketRecord>>> operator()(
        std::span<const ExportRange> ranges) {
        ++calls;
        // The call is counted before the failure, but no range is recorded.
        if (fail) return std::nullopt;
        std::vector<std::vector<PacketRecord>> all;
        for (const ExportRange& r : ranges) {
            asked.emplace_back(r.start, r.end);
            std::vector<PacketRecord>& out = all.emplace_back();
            // Packet times count from the start of the range, not of the project. The small margin
            // keeps out a packet at the very end, so 6 s gives 12 packets, at 0 to 5.5.
            for (double t = 0.0; t < r.end - r.start - 1e-9; t += 0.5)
                out.push_back({t, t == 0.0 ? 5000.0 : 1000.0});
        }
        return all;
    }
};

// Ten seconds are sampled whole: 5000 + 19,000 bytes. Longer ranges take the first 2 s as they are
// and the settled rate for the rest, so 20 s gives 8000 + 18 x 2000 = 44,000. At 60 s a second
// sample is taken later in the range.
TEST(SizeEstimate, SamplesByRangeLength) {
    struct Case {
        double a, b;
        std::vector<std::pair<double, double>> asked;
        double want;
    };
    // head of a 6 s sample: 5000 + 3 x 1000; rate: 4 packets in 4..6 s x 0.5 = 2000 B/s.
    const Case cases[] = {
        {5.0, 15.0, {{5.0, 15.0}}, 5000.0 + 19 * 1000.0},
        {0.0, 20.0, {{0.0, 6.0}}, 8000.0 + 18 * 2000.0},
        {2.0, 62.0, {{2.0, 8.0}, {39.8, 45.8}}, 8000.0 + 58 * 2000.0},
    };
    for (const Case& c : cases) {
        FakeSampler fake;
        // Passed by reference, so the calls and ranges are recorded in this object and not in a
        // copy. All ranges must arrive in one call.
        auto got = measure_export_size(c.a, c.b, std::ref(fake));
        EXPECT_EQ(fake.calls, 1) << c.b - c.a;
        ASSERT_EQ(fake.asked.size(), c.asked.size()) << c.b - c.a;
        for (std::size_t i = 0; i < c.asked.size(); ++i) {
            EXPECT_NEAR(fake.asked[i].first, c.asked[i].first, 1e-9);
            EXPECT_NEAR(fake.asked[i].second, c.asked[i].second, 1e-9);
        }
        ASSERT_TRUE(got);
        EXPECT_DOUBLE_EQ(*got, c.want) << c.b - c.a;
    }
}

TEST(SizeEstimate, AFailedSampleGivesNoMeasure) {
    FakeSampler fake;
    fake.fail = true;
    EXPECT_EQ(measure_export_size(0.0, 60.0, std::ref(fake)), std::nullopt);
    // A failed sample is not tried again.
    EXPECT_EQ(fake.calls, 1);
}

TEST(SizeEstimate, KeysChangeWithOptionsRangeAndEdits) {
    const ExportOptions o;
    const auto k = size_estimate_key(o, 0, 10, 3);
    // Times are rounded in the key, so a tenth of a millisecond keeps it while half a second
    // changes it. The last argument is the edit revision.
    EXPECT_EQ(k, size_estimate_key(o, 0.0001, 10, 3));
    EXPECT_NE(k, size_estimate_key(o, 0, 10, 4));
    EXPECT_NE(k, size_estimate_key(o, 0, 10.5, 3));
    EXPECT_NE(k, size_estimate_key(ExportOptions{720}, 0, 10, 3));
    EXPECT_NE(k, size_estimate_key(ExportOptions{1080, 0, 1, ExportFormat::Hevc}, 0, 10, 3));
}

TEST(SizeEstimate, RoughBytesLeaveSoundOut) {
    auto p = core::new_project("p");
    p.settings.aspect = *core::Aspect::parse("9:16");
    p.settings.fps = 30;
    // (12,000,000 + 192,000) / 8 - 24,000 bytes a second.
    EXPECT_DOUBLE_EQ(rough_video_bytes(p, ExportOptions{}, 10.0), 1'500'000.0 * 10);
    // With sound alone there is no picture, hence exactly zero.
    EXPECT_DOUBLE_EQ(rough_video_bytes(p, ExportOptions{1080, 0, 1, ExportFormat::Audio}, 10.0), 0);
}

// The small clip alone on a wide project at 30 frames a second.
core::Project clip_project() {
    core::Project p = core::new_project("p");
    p.settings.aspect = core::Aspect::preset(core::Aspect::Kind::Landscape);
    p.settings.fps = 30;
    const std::string path = test::small_clip();
    auto info = media::probe_media_file(path);
    if (!info) return p;
    core::Asset a;
    a.id = "clip";
    a.name = "small.mp4";
    a.src = path;
    a.duration = info->duration;
    a.width = std::uint32_t(info->width);
    a.height = std::uint32_t(info->height);
    a.has_audio = info->has_audio;
    // The asset goes in before the clip, which refers to it by id.
    p.assets.emplace(a.id, a);
    p.add_asset_clip("clip", p.main_track_id(), 0.0, true);
    return p;
}

TEST(SizeEstimate, RealSamplesGiveEveryFrameOfEachRangeAndRecordTheirEncoder) {
    const core::Project p = clip_project();
    ASSERT_FALSE(p.clips.empty());
    // The ranges overlap between 0.5 and 1.0, yet each gets all its frames: 30 for one second and
    // 45 for one and a half.
    const ExportRange ranges[] = {{0.0, 1.0}, {0.5, 2.0}};
    auto got = export_size_samples(p, ExportOptions{360}, ranges,
                                   std::make_shared<std::atomic<bool>>(false));
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ((*got)[0].size(), 30u);
    EXPECT_EQ((*got)[1].size(), 45u);
    for (const auto& packets : *got)
        for (const PacketRecord& r : packets) EXPECT_GT(r.bytes, 0.0);
    // The samples choose their encoder as an export does, so they are what it last used.
    EXPECT_TRUE(media::last_encoder_label());
}

TEST(SizeEstimate, CancelledSamplesGiveNoMeasure) {
    const core::Project p = clip_project();
    ASSERT_FALSE(p.clips.empty());
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    // Raised before the work begins, so the result must be no measure rather than a partial one.
    cancel->store(true);
    EXPECT_EQ(measure_export_size(p, ExportOptions{360}, 0.0, 2.0, cancel), std::nullopt);
}

}  // namespace
}  // namespace tavelin::app
