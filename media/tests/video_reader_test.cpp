#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "media_fixtures.h"
#include "tavelin/media/video_reader.h"

extern "C" {
#include <libavutil/error.h>
}

using namespace tavelin::media;
using tavelin::media::test::fixture;

namespace {

// The frame number coded in the index clip's colours.
int index_of(const BgraFrame& f) {
    const std::uint8_t* p = f.data.data() + (std::size_t(f.height / 2) * f.width + f.width / 2) * 4;
    EXPECT_EQ(p[0], 77) << "blue";
    return p[2] + 256 * p[1];
}

// The frame shown at t, for a clip of `fps` frames a second starting at 0.
int shown_at(double t, double fps) {
    return static_cast<int>(std::floor((t + 1e-6) * fps));
}

VideoReader open_or_die(const std::string& path, std::uint32_t w, std::uint32_t h) {
    auto reader = VideoReader::open(path, w, h);
    if (!reader) ADD_FAILURE() << path << ": " << av_error_text(reader.error());
    return std::move(*reader);
}

}  // namespace

TEST(VideoReader, ExactFrameAtRandomTimesForwardsAndBackwards) {
    for (const char* name :
         {"index.mp4", "index-long-gop.mp4", "index-bframes.mp4", "index-bframes-gop24.mp4"}) {
        const std::string path = fixture(name);
        ASSERT_FALSE(path.empty());
        VideoReader reader = open_or_die(path, 64, 48);
        EXPECT_EQ(reader.output_size(), (std::pair<std::uint32_t, std::uint32_t>{64, 48}));
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> when(0.0, 9.98);
        for (int i = 0; i < 200; ++i) {
            double t = when(rng);
            // Stay clear of frame boundaries, where the answer turns on the margin.
            const double frac = t * 30 - std::floor(t * 30);
            if (frac < 0.01 || frac > 0.99) t += 0.005;
            auto frame = reader.frame_at(t);
            ASSERT_TRUE(frame.has_value()) << name << " t=" << t;
            ASSERT_EQ(index_of(*frame), shown_at(t, 30)) << name << " t=" << t;
            EXPECT_NEAR(frame->time, shown_at(t, 30) / 30.0, 1e-6);
        }
    }
}

// Every frame of a B-frame pyramid with a keyframe every 24 frames, asked for in a shuffled
// order: each B-frame, each frame just after a keyframe, each seek from ahead or behind.
TEST(VideoReader, EveryFrameOfShortBFrameGroupsIsExactInAnyOrder) {
    VideoReader reader = open_or_die(fixture("index-bframes-gop24.mp4"), 64, 48);
    std::vector<int> order(300);
    for (int n = 0; n < 300; ++n) order[n] = n;
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    for (int n : order) {
        auto frame = reader.frame_at(n / 30.0 + 0.005);
        ASSERT_TRUE(frame.has_value()) << n;
        ASSERT_EQ(index_of(*frame), n);
    }
}

TEST(VideoReader, NtscRateAndRawStreamWithoutTimestamps) {
    VideoReader ntsc = open_or_die(fixture("index-ntsc.mp4"), 64, 48);
    const double fps = 30000.0 / 1001.0;
    EXPECT_NEAR(ntsc.frame_duration(), 1.0 / fps, 1e-9);
    for (double t : {3.9, 0.0, 1.5015, 2.0, 0.7, 3.3}) {
        auto frame = ntsc.frame_at(t);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(index_of(*frame), shown_at(t, fps)) << t;
    }

    VideoReader raw = open_or_die(fixture("raw.h264"), 64, 48);
    for (int i = 0; i < 5; ++i) {
        auto frame = raw.next_frame();
        ASSERT_TRUE(frame.has_value());
        ASSERT_TRUE(frame->has_value());
        EXPECT_NEAR((*frame)->time, i * raw.frame_duration(), 1e-6) << i;
    }
}

TEST(VideoReader, ForwardStepsCostOneDecodeEach) {
    VideoReader reader = open_or_die(fixture("index.mp4"), 64, 48);
    ASSERT_TRUE(reader.frame_at(2.0).has_value());
    const ReaderStats start = reader.stats();
    for (int n = 61; n < 120; ++n) {
        auto frame = reader.frame_at(n / 30.0 + 0.001);
        ASSERT_TRUE(frame.has_value());
        ASSERT_EQ(index_of(*frame), n);
    }
    const ReaderStats end = reader.stats();
    EXPECT_EQ(end.seeks, start.seeks);
    EXPECT_EQ(end.decoded_frames - start.decoded_frames, 59u);
}

// Far into a long group of pictures, the frames that nothing refers to and that show before
// the target are not decoded; the frame shown and every frame after it still are, in order.
TEST(VideoReader, FarSeekSkipsUnreferencedFramesBeforeTheTarget) {
    for (double t : {9.005, 4.505, 0.405}) {
        VideoReader reader = open_or_die(fixture("index-bframes.mp4"), 64, 48);
        auto frame = reader.frame_at(t);
        ASSERT_TRUE(frame.has_value()) << t;
        const int shown = shown_at(t, 30);
        ASSERT_EQ(index_of(*frame), shown) << t;
        EXPECT_LT(reader.stats().decoded_frames, std::uint64_t(shown * 0.8 + 8)) << t;
        for (int n = shown + 1; n < shown + 8 && n < 300; ++n) {
            auto next = reader.next_frame();
            ASSERT_TRUE(next.has_value() && next->has_value()) << t;
            ASSERT_EQ(index_of(**next), n) << t;
        }
    }
}

TEST(VideoReader, SmallBackwardStepsComeFromTheCache) {
    VideoReader reader = open_or_die(fixture("index.mp4"), 64, 48);
    ASSERT_TRUE(reader.frame_at(5.0).has_value());
    ASSERT_TRUE(reader.frame_at(4.96).has_value());  // first step back: a plain reposition
    const ReaderStats start = reader.stats();
    // From the second step on, each window runs from the keyframe before the request up to
    // the picture shown before it, so each frame is decoded about once however small the
    // steps; seeking for every step would decode from the keyframe again each time.
    int steps = 0, served_from_cache = 0;
    for (double t = 4.92; t > 1.0; t -= 0.04) {
        const ReaderStats before = reader.stats();
        auto frame = reader.frame_at(t);
        ASSERT_TRUE(frame.has_value());
        ASSERT_EQ(index_of(*frame), shown_at(t, 30)) << t;
        ++steps;
        if (reader.stats().decoded_frames == before.decoded_frames) ++served_from_cache;
    }
    const std::uint64_t decoded = reader.stats().decoded_frames - start.decoded_frames;
    const int frames_spanned = shown_at(4.96, 30) - shown_at(1.0, 30) + 12;
    EXPECT_LE(decoded, std::uint64_t(frames_spanned * 1.3));
    EXPECT_GE(served_from_cache, steps * 2 / 3);
    EXPECT_LE(reader.stats().seeks - start.seeks, std::uint64_t(steps / 3 + 2));
}

// With a keyframe every 6 frames, as in a preview copy, a seek per step decodes less than a
// window of pictures would: no step decodes more than the group it lands in and the next frame,
// however far back it goes, and the pictures stay exact.
TEST(VideoReader, BackwardStepsInShortGroupsSeekInsteadOfFillingAWindow) {
    VideoReader reader = open_or_die(fixture("index-gop6.mp4"), 64, 48);
    ASSERT_TRUE(reader.frame_at(6.0).has_value());
    int frame = 180;
    for (int step : {1, 3, 14, 2, 9, 15, 1, 1, 7, 12, 5}) {
        frame -= step;
        const ReaderStats before = reader.stats();
        auto picture = reader.frame_at(frame / 30.0 + 0.001);
        ASSERT_TRUE(picture.has_value());
        ASSERT_EQ(index_of(*picture), frame);
        const ReaderStats after = reader.stats();
        EXPECT_LE(after.decoded_frames - before.decoded_frames, 8u) << frame;
        // Each packet gives its frame at once: nothing is decoded past the frame after it.
        EXPECT_LE(after.packets_sent - before.packets_sent,
                  after.decoded_frames - before.decoded_frames + 1)
            << frame;
    }
    // A window left behind by a jump never stretches the next one back over it.
    VideoReader other = open_or_die(fixture("index.mp4"), 64, 48);
    for (double t : {7.0, 6.96, 6.92}) ASSERT_TRUE(other.frame_at(t).has_value());
    for (double t : {5.0, 4.6}) ASSERT_TRUE(other.frame_at(t).has_value());
    const ReaderStats before = other.stats();
    auto picture = other.frame_at(4.58);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(index_of(*picture), shown_at(4.58, 30));
    EXPECT_LE(other.stats().decoded_frames - before.decoded_frames, 14u);
}

TEST(VideoReader, BeforeTheFirstFrameAnswersTheFirstFrameWithoutSeekingAgain) {
    VideoReader reader = open_or_die(fixture("index.mp4"), 64, 48);
    ASSERT_TRUE(reader.frame_at(3.0).has_value());
    auto first = reader.frame_at(-1.0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(index_of(*first), 0);
    const ReaderStats after = reader.stats();
    auto again = reader.frame_at(-0.5);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(index_of(*again), 0);
    EXPECT_EQ(reader.stats().seeks, after.seeks);
}

TEST(VideoReader, NextFrameReadsInOrderToTheEnd) {
    VideoReader reader = open_or_die(fixture("index.mp4"), 64, 48);
    int n = 0;
    for (;;) {
        auto frame = reader.next_frame();
        ASSERT_TRUE(frame.has_value());
        if (!*frame) break;
        ASSERT_EQ(index_of(**frame), n);
        ++n;
    }
    EXPECT_EQ(n, 300);
    auto past = reader.frame_at(20.0);  // past the end: the last frame
    ASSERT_TRUE(past.has_value());
    EXPECT_EQ(index_of(*past), 299);
}

TEST(VideoReader, SizesFollowTheBoxAndTheRotation) {
    struct Case {
        std::uint32_t sw, sh, bw, bh;
        bool upscale;
        std::uint32_t w, h;
    };
    for (const Case c :
         {Case{1080, 1920, 1080, 1080, false, 608, 1080},
          Case{1080, 1920, 4000, 4000, false, 1080, 1920},
          Case{1080, 1920, 4000, 4000, true, 2250, 4000}, Case{1920, 1080, 2, 2, false, 2, 2},
          Case{3, 1, 1000, 1000, false, 4, 2}, Case{641, 361, 641, 361, false, 642, 362}}) {
        EXPECT_EQ(fit_even_size(c.sw, c.sh, c.bw, c.bh, c.upscale),
                  (std::pair<std::uint32_t, std::uint32_t>{c.w, c.h}))
            << c.sw << "x" << c.sh << " in " << c.bw << "x" << c.bh;
    }
    for (auto [w, h, n] : {std::tuple{3840u, 2160u, 5u}, std::tuple{1920u, 1080u, 20u},
                           std::tuple{320u, 180u, 150u}, std::tuple{8000u, 6000u, 4u}}) {
        EXPECT_EQ(window_pictures(w, h), n) << w << "x" << h;
    }

    VideoReader phone = open_or_die(fixture("phone.mp4"), 4000, 4000);
    EXPECT_EQ(phone.rotation(), 90);
    EXPECT_EQ(phone.output_size(), (std::pair<std::uint32_t, std::uint32_t>{1080, 1920}));
    auto upright = phone.frame_at(0);
    ASSERT_TRUE(upright.has_value());
    EXPECT_EQ(upright->width, 1080u);
    EXPECT_EQ(upright->height, 1920u);
    VideoReader small = open_or_die(fixture("phone.mp4"), 1080, 1080);
    EXPECT_EQ(small.output_size(), (std::pair<std::uint32_t, std::uint32_t>{608, 1080}));
    VideoReader tiny = open_or_die(fixture("index.mp4"), 0, 0);
    auto two = tiny.frame_at(1.0);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->width, 2u);
    EXPECT_EQ(two->height, 2u);
}

TEST(VideoReader, StillsAndPhotosAnswerEveryTime) {
    VideoReader png = open_or_die(fixture("still.png"), 640, 640);
    EXPECT_TRUE(png.is_still());
    auto a = png.frame_at(0.0);
    auto b = png.frame_at(37.5);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(a->width, 64u);
    EXPECT_EQ(a->data, b->data);

    VideoReader photo = open_or_die(fixture("photo.heic"), 40, 40);
    EXPECT_EQ(photo.output_size(), (std::pair<std::uint32_t, std::uint32_t>{40, 30}));
    auto p = photo.frame_at(12.0);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->width, 40u);
    EXPECT_EQ(p->height, 30u);
    EXPECT_EQ(p->data[3], 255);
    auto end = photo.next_frame();
    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(end->has_value());
}

TEST(VideoReader, RegionGivesItsOwnSizeAndThePreviewGoesThroughIt) {
    VideoReader reader = open_or_die(fixture("clip.mp4"), 100, 100);
    reader.set_region(ReaderRegion{{0, 0, 0.5, 0.5}, 64, 36});
    auto part = reader.frame_at(0.5);
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->width, 64u);
    EXPECT_EQ(part->height, 36u);
    auto preview = reader.preview_frame_at(0.6, 16, 16);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->width, 64u);  // through frame_at, at the region's size

    VideoReader plain = open_or_die(fixture("clip.mp4"), 320, 240);
    auto small = plain.preview_frame_at(0.5, 160, 160);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->width, 160u);
    EXPECT_EQ(small->height, 120u);
    auto full = plain.frame_at(0.5);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->width, 320u);
    EXPECT_EQ(full->time, small->time);
}

TEST(VideoReader, AlphaAndDeepSources) {
    VideoReader prores = open_or_die(fixture("alpha.mov"), 64, 48);
    auto f = prores.frame_at(0);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->data[(24 * 64 + 5) * 4 + 3], 255);
    EXPECT_EQ(f->data[(24 * 64 + 60) * 4 + 3], 0);

    for (const char* name : {"sdr10.mkv", "pq.mkv", "hlg.mkv", "uhd.mp4"}) {
        VideoReader reader = open_or_die(fixture(name), 128, 72);
        auto frame = reader.frame_at(0);
        ASSERT_TRUE(frame.has_value()) << name << ": " << av_error_text(frame.error());
        EXPECT_EQ(frame->width, 128u) << name;
        EXPECT_EQ(frame->height, 72u) << name;
        EXPECT_EQ(frame->data[3], 255) << name;
    }
}

TEST(VideoReader, OpenFailures) {
    auto missing = VideoReader::open("/nonexistent/clip.mp4", 64, 64);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), AVERROR(ENOENT));
    auto sound = VideoReader::open(fixture("tone.wav"), 64, 64);
    ASSERT_FALSE(sound.has_value());
    EXPECT_EQ(sound.error(), AVERROR_STREAM_NOT_FOUND);
}

namespace {

// testsrc2 pictures coded by libx264 into `name` (with `extra` options) in a folder kept for
// the test run.
std::string coded_clip(const std::string& name, const std::vector<std::string>& extra) {
    static tavelin::test::TempDir dir;
    const std::string out = (dir / name).string();
    std::vector<std::string> argv = tavelin::media::test::ffmpeg_args(
        {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=30:duration=10", "-c:v", "libx264",
         "-preset", "ultrafast", "-g", "30"});
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(out);
    return tavelin::test::run_quiet(argv) == 0 ? out : std::string();
}

// The first `fraction` of a file's bytes, as a download or a copy that stopped leaves it.
std::string cut_copy(const std::string& path, double fraction) {
    const std::string bytes = tavelin::test::read_file(path);
    const std::string out = path + ".cut" + std::filesystem::path(path).extension().string();
    tavelin::test::write_file(out, bytes.substr(0, std::size_t(double(bytes.size()) * fraction)));
    return out;
}

}  // namespace

// The header says 10 s, the pictures stop after about 3: past them the reader fails, and fails
// again at once without searching the file for them a second time; before them it still works.
TEST(VideoReader, AFileCutShortFailsPastItsLastPictureAndOnlyOnce) {
    const std::string whole = coded_clip("whole.mp4", {"-movflags", "+faststart"});
    ASSERT_FALSE(whole.empty());
    const std::string cut = cut_copy(whole, 0.3);
    VideoReader reader = open_or_die(cut, 64, 48);
    ASSERT_TRUE(reader.frame_at(0.5));
    EXPECT_FALSE(reader.frame_at(8.0));
    const ReaderStats after_first = reader.stats();
    for (double t : {8.5, 9.0, 7.0}) EXPECT_FALSE(reader.frame_at(t)) << t;
    EXPECT_EQ(reader.stats().decoded_frames, after_first.decoded_frames);
    EXPECT_EQ(reader.stats().seeks, after_first.seeks);
    auto early = reader.frame_at(1.0);
    ASSERT_TRUE(early);
    EXPECT_NEAR(early->time, 1.0, 0.04);

    // The whole file has every picture.
    VideoReader full = open_or_die(whole, 64, 48);
    for (double t : {8.0, 8.5, 9.9}) EXPECT_TRUE(full.frame_at(t)) << t;
}

// A raw stream says nothing of its length: one that stops early still shows its last picture,
// but the reader says it ran out, and standing at the end it decodes nothing more.
TEST(VideoReader, AStreamThatStopsEarlySaysItRanOut) {
    const std::string raw = coded_clip("whole.h264", {});
    ASSERT_FALSE(raw.empty());
    VideoReader reader = open_or_die(cut_copy(raw, 0.3), 64, 48);
    ASSERT_TRUE(reader.frame_at(0.5));
    EXPECT_FALSE(reader.ran_out_before(0.5));
    auto late = reader.frame_at(8.0);
    ASSERT_TRUE(late);
    EXPECT_LT(late->time, 5.0);
    EXPECT_TRUE(reader.ran_out_before(8.0));
    const ReaderStats at_end = reader.stats();
    ASSERT_TRUE(reader.frame_at(8.5));
    EXPECT_TRUE(reader.ran_out_before(8.5));
    EXPECT_EQ(reader.stats().decoded_frames, at_end.decoded_frames);
    EXPECT_FALSE(reader.ran_out_before(late->time));
}

// A raw stream can't seek, and without its keyframes none of its pictures decode: a request
// reads it once from the start, not once for each way back there, and after that the file
// counts as failing until it changes.
TEST(VideoReader, AFileWhoseSeeksFailAndPicturesDontDecodeIsReadOnce) {
    const std::string raw = coded_clip("keyframes.h264", {});
    ASSERT_FALSE(raw.empty());
    // Drop the keyframes' pictures (NAL type 5); the stream's settings stay.
    const std::string bytes = tavelin::test::read_file(raw);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 3 <= bytes.size(); ++i)
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) starts.push_back(i + 3);
    std::string kept;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : bytes.size();
        if ((bytes[starts[k]] & 0x1f) == 5) continue;
        kept += std::string("\0\0\1", 3) + bytes.substr(starts[k], end - starts[k]);
    }
    tavelin::test::TempDir dir;
    const std::string broken = (dir / "broken.h264").string();
    tavelin::test::write_file(broken, kept);
    const auto counted =
        tavelin::test::run_capture({"ffprobe", "-v", "error", "-count_packets", "-show_entries",
                                    "stream=nb_read_packets", "-of", "csv=p=0", broken});
    const std::size_t packets = std::stoul("0" + counted.out);
    ASSERT_GT(packets, 10u);

    VideoReader reader = open_or_die(broken, 64, 48);
    EXPECT_FALSE(reader.frame_at(6.0));
    const ReaderStats once = reader.stats();
    EXPECT_LE(once.packets_sent, packets);
    EXPECT_FALSE(reader.frame_at(3.0));
    EXPECT_FALSE(reader.frame_at(0.0));
    EXPECT_EQ(reader.stats().packets_sent, once.packets_sent);

    // Put right, the file is read again.
    std::filesystem::copy_file(raw, broken, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(reader.frame_at(0.0));
}
