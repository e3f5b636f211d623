/*
 * Runs exports through run_export into temporary folders and reads the results back with ffprobe,
 * ffmpeg and plain byte searches, next to direct checks of the helpers that pick bit rates,
 * encoders, thread counts and partial names. Tests that need a real picture or sound build their
 * job with clip_job over a clip that ffmpeg makes on first use and later tests share; the others
 * leave the layers empty or paint through the draw callback. A job carries the stop flag, the
 * callback and the progress sender in. What comes out is judged by the error code, the progress
 * values and the exact names left in the folder.
 */
#include "tavelin/media/export.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <tbb/parallel_for.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include "tavelin/media/probe.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

using tavelin::test::run_capture;
using tavelin::test::run_quiet;
using tavelin::test::ScopedEnv;
using tavelin::test::TempDir;

// A 2 s 320x180 picture with a 440 Hz tone, made once per test run.
const std::string& source_clip() {
    static TempDir dir;
    // The initialiser runs ffmpeg on the first call only. The folder is static as well, because it
    // has to outlive every test that reads the clip.
    static std::string path = [] {
        const std::string p = (dir / "src.mp4").string();
        run_quiet({"ffmpeg",
                   "-nostdin",
                   "-y",
                   "-loglevel",
                   "error",
                   "-f",
                   "lavfi",
                   "-i",
                   "testsrc2=size=320x180:rate=30:duration=2",
                   "-f",
                   "lavfi",
                   "-i",
                   "sine=frequency=440:sample_rate=48000:duration=2",
                   "-c:v",
                   "libx264",
                   "-g",
                   "30",
                   "-c:a",
                   "aac",
                   "-shortest",
                   p});
        return p;
    }();
    return path;
}

// The whole of a 320 x 180 source with its sound, exported at its size.
ExportJob clip_job(const std::filesystem::path& out, double duration = 2.0,
                   const std::string& source = source_clip(), double source_seconds = 2.0,
                   std::uint32_t rate = 30) {
    // duration is the length of the export and source_seconds that of the clip, so clip_job(out,
    // 0.2) takes the first 0.2 s of a 2 s source. The layer and the sound read the same file.
    ExportJob job;
    ExportSettings& s = job.settings;
    s.output = out;
    s.width = 320;
    s.height = 180;
    s.rate_num = rate;
    s.duration = duration;
    RenderLayer layer;
    layer.path = source;
    layer.duration = source_seconds;
    s.layers.push_back(layer);
    MixSource sound;
    sound.path = source;
    sound.duration = source_seconds;
    s.mix.sources.push_back(sound);
    return job;
}

// The output options drop ffprobe's section wrappers and keys, leaving bare values, one to a line.
// They come in ffprobe's own field order, which the expected strings have to follow. With streams
// empty, the values of all streams are printed.
std::string probe(const std::filesystem::path& file, const std::string& entries,
                  const std::string& streams = "") {
    std::vector<std::string> argv = {"ffprobe", "-v", "error"};
    if (!streams.empty()) argv.insert(argv.end(), {"-select_streams", streams});
    argv.insert(argv.end(), {"-show_entries", entries, "-of", "default=nw=1:nk=1", file.string()});
    return run_capture(argv).out;
}

// Callers compare the whole set, so a leftover partial file fails a test just as a missing export
// does.
std::set<std::string> folder_names(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

TEST(EncoderChoice, BitRates) {
    struct Case {
        std::uint32_t w, h, num, den;
        VideoCodec codec;
        std::uint64_t want;
    };
    // The rate scales from 12,000,000 for 1920x1080 at 30 fps by pixels and frame rate, and Hevc
    // gets 60% of it. 1280x720 has 4/9 of the pixels, hence 5,333,333, with 30000/1001 counted as
    // 30. Two rows show the limits: 640x360 would come to 1,333,333 but is raised to 2,000,000,
    // and 3840x2160 at 60 fps would come to 96,000,000 but is held at 60,000,000.
    const Case cases[] = {
        {1080, 1920, 30, 1, VideoCodec::H264, 12'000'000},
        {1080, 1920, 30, 1, VideoCodec::Hevc, 7'200'000},
        {1280, 720, 30000, 1001, VideoCodec::H264, 5'333'333},
        {1080, 1920, 60, 1, VideoCodec::H264, 24'000'000},
        {3840, 2160, 60, 1, VideoCodec::H264, 60'000'000},
        {640, 360, 30, 1, VideoCodec::H264, 2'000'000},
        {1920, 1080, 30, 0, VideoCodec::H264, 12'000'000},  // denominator 0 is taken as 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(video_bit_rate(c.w, c.h, c.num, c.den, c.codec), c.want)
            << c.w << "x" << c.h << " " << c.num << "/" << c.den;
    // The shared default does not round the rate up: 29 fps stays below 30 fps's rate.
    EXPECT_EQ(default_video_bit_rate(1920, 1080, 30), 12'000'000u);
    // 12,000,000 x 29 / 30 = 11,600,000.
    EXPECT_EQ(default_video_bit_rate(1920, 1080, 29), 11'600'000u);
}

// Of these values only the exact strings 0, no and off switch the GPU off. "OFF" differs in case
// and " no" begins with a space, so both leave it on, as do an empty and an unset variable.
TEST(EncoderChoice, GpuSwitch) {
    const std::pair<const char*, bool> cases[] = {
        {nullptr, true}, {"", true},   {"1", true},   {"OFF", true},
        {" no", true},   {"0", false}, {"no", false}, {"off", false},
    };
    for (auto [value, allowed] : cases) {
        ScopedEnv env("BREVEL_GPU", value);
        EXPECT_EQ(gpu_encoders_allowed(), allowed) << (value ? value : "(unset)");
    }
}

// The mark goes in front of the last extension, so the partial file still ends in the one from
// which FFmpeg can guess a container. A name without an extension gets it at the end.
TEST(EncoderChoice, PartialPathKeepsTheLastExtension) {
    EXPECT_EQ(partial_output_path("/videos/a.b.mp4"), "/videos/a.b.part.mp4");
    EXPECT_EQ(partial_output_path("/videos/clip"), "/videos/clip.part");
    EXPECT_EQ(partial_output_path("/videos/talk.mov"), "/videos/talk.part.mov");
}

TEST(EncoderChoice, NoVaapiCandidates) {
    for (VideoCodec c : {VideoCodec::H264, VideoCodec::Hevc})
        for (const auto& name : encoder_candidates(c))
            EXPECT_EQ(name.find("vaapi"), std::string::npos);
}

// libx265 encodes HEVC, while the choice leaves its codec at the default. The forced name is
// refused with an error instead of being opened or swapped for another encoder.
TEST(EncoderChoice, ForcedNameOfAnotherCodecIsNotFound) {
    ffmpeg_init();
    TempDir dir;
    AVFormatContext* out = nullptr;
    // The container is guessed from the file name alone. No file is created here, so the context
    // is all there is to free.
    ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, nullptr, (dir / "x.mp4").c_str()), 0);
    VideoEncoderChoice choice;
    choice.encoder = "libx265";
    auto enc = open_video_encoder(out, 64, 64, 30, 1, choice, 60);
    ASSERT_FALSE(enc);
    EXPECT_EQ(enc.error(), AVERROR_ENCODER_NOT_FOUND);
    avformat_free_context(out);
}

TEST(EncoderChoice, QuietOpenLeavesTheRecordAlone) {
    ffmpeg_init();
    TempDir dir;
    // The label is shared by the whole process and an earlier test may have set it, so the check
    // compares with the value found here and not with an empty one.
    const auto before = last_encoder_label();
    AVFormatContext* out = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, nullptr, (dir / "x.mov").c_str()), 0);
    VideoEncoderChoice choice;
    choice.codec = VideoCodec::ProRes;
    choice.quiet = true;
    auto enc = open_video_encoder(out, 64, 64, 30, 1, choice, 0);
    ASSERT_TRUE(enc);
    EXPECT_EQ(enc->name(), "prores_ks");
    EXPECT_EQ(last_encoder_label(), before);
    avformat_free_context(out);
}

// What libx264 wrote of its settings into the stream's first packet.
std::string x264_settings_of_first_packet(std::uint32_t threads, std::uint32_t height) {
    ffmpeg_init();
    TempDir dir;
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, nullptr, (dir / "x.mp4").c_str()) < 0)
        return {};
    VideoEncoderChoice choice;
    choice.encoder = "libx264";
    choice.quiet = true;
    choice.threads = threads;
    std::string settings;
    if (auto enc = open_video_encoder(out, 256, height, 30, 1, choice, 60)) {
        AVCodecContext* ctx = enc->context();
        AVFrame* frame = av_frame_alloc();
        frame->format = ctx->pix_fmt;
        frame->width = ctx->width;
        frame->height = ctx->height;
        AVPacket* pkt = av_packet_alloc();
        if (av_frame_get_buffer(frame, 0) >= 0) {
            // Rows are filled one by one because linesize may be larger than the visible width.
            // Planes 1 and 2 have half the width and height, as in 4:2:0 pictures; 128 there means
            // no colour.
            for (int i = 0; i < 3; ++i)
                for (int y = 0; y < (i ? frame->height / 2 : frame->height); ++y)
                    std::memset(frame->data[i] + y * frame->linesize[i], 128,
                                std::size_t(i ? frame->width / 2 : frame->width));
            frame->pts = 0;
            // Timestamps have to rise from frame to frame, so the same pixels are sent first with
            // pts 0 and then with pts 1.
            for (int f = 0; f < 2 && avcodec_send_frame(ctx, frame) >= 0; ++f) frame->pts = f + 1;
            // A null frame starts the flush. Without it libx264 could keep both frames in its
            // lookahead and have no packet to give yet.
            avcodec_send_frame(ctx, nullptr);
            if (avcodec_receive_packet(ctx, pkt) >= 0) {
                const std::string bytes(reinterpret_cast<const char*>(pkt->data),
                                        std::size_t(pkt->size));
                const auto at = bytes.find("x264 - core");
                if (at != std::string::npos) settings = bytes.substr(at);
            }
        }
        av_packet_free(&pkt);
        av_frame_free(&frame);
    }
    avformat_free_context(out);
    return settings;
}

// These values fit a third of the encoder's threads, rounded down and never below 1: 7 gives 2, 9
// gives 3, 2 gives 1. The height then caps it: 40 threads would give 13, but 1080 / 128 allows 8.
// At 100 rows the cap itself would be 0, and the result is still 1.
TEST(EncoderChoice, ASplitEncodersLookaheadGetsThreadsOfItsOwn) {
    EXPECT_EQ(split_lookahead_threads(7, 1080), 2u);
    EXPECT_EQ(split_lookahead_threads(9, 1080), 3u);
    EXPECT_EQ(split_lookahead_threads(2, 1080), 1u);
    EXPECT_EQ(split_lookahead_threads(1, 1080), 1u);
    EXPECT_EQ(split_lookahead_threads(40, 1080), 8u);  // one for every 128 rows at most
    EXPECT_EQ(split_lookahead_threads(7, 256), 2u);
    EXPECT_EQ(split_lookahead_threads(7, 100), 1u);
    // The count reaches libx264: it writes its settings into the stream.
    const std::string set = x264_settings_of_first_packet(7, 256);
    // The space in front keeps " threads=7 " from matching inside lookahead_threads=7, and the one
    // behind keeps it from matching threads=70.
    EXPECT_NE(set.find(" threads=7 "), std::string::npos) << set;
    EXPECT_NE(set.find(" lookahead_threads=2 "), std::string::npos) << set;
}

TEST(ExportJob, FrameCountsAndThreads) {
    // An empty range still has one frame. 10 s at 30000/1001 is 299.7 frames and counts as 300,
    // while exactly one frame's length must not grow to two.
    EXPECT_EQ(export_frame_count(0.0, 30, 1), 1);
    EXPECT_EQ(export_frame_count(10.0, 30000, 1001), 300);
    EXPECT_EQ(export_frame_count(10.0, 30, 1), 300);
    EXPECT_EQ(export_frame_count(1.0 / 30, 30, 1), 1);
    EXPECT_EQ(export_draw_threads(8), 6u);
    // Even a count of 1 or 2 leaves one thread to draw with.
    EXPECT_EQ(export_draw_threads(1), 1u);
    EXPECT_EQ(export_draw_threads(2), 1u);
    // Frames in flight: twice the draw threads, never fewer than 4.
    EXPECT_EQ(export_permits(6), 12u);
    EXPECT_EQ(export_permits(2), 4u);
    EXPECT_EQ(export_permits(1), 4u);
    EXPECT_EQ(export_permits(3), 6u);
}

// The export job's result and every progress value it sent.
std::pair<AvResult<std::filesystem::path>, std::vector<double>> run_with_progress(ExportJob job) {
    auto [tx, rx] = core::make_channel<double>();
    job.progress = tx;
    // Dropping this sender leaves the job's copy as the only one held here, and that is dropped
    // after the run, so the channel has no sender left on this side when it is drained.
    tx.reset();
    auto r = run_export(job);
    job.progress.reset();
    // Nothing reads the channel while the export runs, so the values wait there in the order they
    // were sent.
    std::vector<double> seen;
    while (auto v = rx.try_recv()) seen.push_back(*v);
    return {std::move(r), std::move(seen)};
}

TEST(ExportJob, WritesAPlayableFileAndReportsProgress) {
    ASSERT_FALSE(source_clip().empty());
    TempDir dir;
    auto [r, seen] = run_with_progress(clip_job(dir / "talk.mp4"));
    ASSERT_TRUE(r) << av_error_text(r.error());
    // Throttled to steps of a hundredth; the last 1 comes once the file is in place.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_GE(seen.front(), 0.01);
    EXPECT_EQ(seen.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The loop stops before the last value, since the closing 1 is sent on completion and may
    // follow the one before it by less than a hundredth. The 1e-12 absorbs floating-point error in
    // the subtraction.
    for (std::size_t i = 1; i + 1 < seen.size(); ++i)
        EXPECT_GE(seen[i] - seen[i - 1], 0.01 - 1e-12) << i;

    EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"talk.mp4"});
    const auto file = dir / "talk.mp4";
    EXPECT_EQ(probe(file, "stream=codec_name,width,height,r_frame_rate", "v:0"),
              "h264\n320\n180\n30/1\n");
    EXPECT_EQ(probe(file, "stream=codec_name,sample_rate,channels", "a:0"), "aac\n48000\n2\n");
    const double duration = std::stod(probe(file, "format=duration"));
    // The tolerance is just over one frame at 30 fps, 0.0333 s.
    EXPECT_NEAR(duration, 2.0, 0.034);
    EXPECT_EQ(probe(file, "stream=nb_frames", "v:0"), "60\n");
    // The index comes first so the file plays while it downloads.
    const std::string bytes = tavelin::test::read_file(file);
    // If moov were absent, find would return npos, the largest value, and the comparison would
    // fail as well.
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
    EXPECT_EQ(last_encoder_label(), std::optional<std::string>("libx264"));
    EXPECT_FALSE(hardware_encoder_in_use());
}

TEST(ExportJob, AStopKeepsNothing) {
    ASSERT_FALSE(source_clip().empty());
    TempDir dir;
    auto job = clip_job(dir / "talk.mp4");
    auto stop = job.stop;
    // The callback gets each frame's time, so the flag goes up at frame 10 of 60, with work
    // already under way. The copy of stop refers to the same flag that the job holds.
    job.settings.draw = [stop](std::span<std::uint8_t>, std::uint32_t, std::uint32_t, double t) {
        if (t >= 10.0 / 30) stop->store(true);
    };
    auto r = run_export(job);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), AVERROR_EXIT);
    EXPECT_TRUE(folder_names(dir.path()).empty());
}

TEST(ExportJob, AFaultWhileDrawingFailsTheExport) {
    ASSERT_FALSE(source_clip().empty());
    TempDir dir;
    auto job = clip_job(dir / "talk.mp4");
    job.settings.draw = [](std::span<std::uint8_t>, std::uint32_t, std::uint32_t, double t) {
        // The frame at exactly 0.5 s still passes; frame 16, at 0.533 s, is the first to throw.
        // The exception must not leave run_export but come back as AVERROR_BUG.
        if (t > 0.5) throw std::runtime_error("text engine fault");
    };
    auto r = run_export(job);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), AVERROR_BUG);
    EXPECT_TRUE(folder_names(dir.path()).empty());
}

// 10 s at 25 frames a second: long enough to be split between two encoders on a machine of 8
// processors (keyframes every 50 frames, two intervals a half).
const std::string& ten_second_clip() {
    static TempDir dir;
    static std::string path = [] {
        const std::string p = (dir / "ten.mp4").string();
        run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                   "testsrc2=size=320x180:rate=25:duration=10", "-f", "lavfi", "-i",
                   "sine=frequency=440:sample_rate=48000:duration=10", "-c:v", "libx264", "-g",
                   "25", "-c:a", "aac", "-shortest", p});
        return p;
    }();
    return path;
}

// The rate of 25 matches the clip's own, so each of the 250 exported frames has one source frame
// to be compared with.
ExportJob ten_second_job(const std::filesystem::path& out) {
    return clip_job(out, 10.0, ten_second_clip(), 10.0, 25);
}

std::size_t count_of(const std::string& bytes, const std::string& what) {
    std::size_t n = 0;
    // The search resumes one byte after each hit, so overlapping matches would be counted too.
    for (auto at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
    return n;
}

TEST(ExportJob, ALongRangeIsOneStreamOfEveryFrameInOrder) {
    ASSERT_FALSE(ten_second_clip().empty());
    TempDir dir;
    auto [r, seen] = run_with_progress(ten_second_job(dir / "long.mp4"));
    ASSERT_TRUE(r) << av_error_text(r.error());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0);

    EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"long.mp4"});
    const auto file = dir / "long.mp4";
    EXPECT_EQ(probe(file, "stream=codec_type"), "video\naudio\n");
    EXPECT_EQ(probe(file, "stream=codec_name,nb_frames", "v:0"), "h264\n250\n");
    // The tolerance is just over one frame at 25 fps, 0.04 s. The sound below is allowed 0.03 s,
    // more than one AAC block of 1024 samples, 0.0213 s.
    EXPECT_NEAR(std::stod(probe(file, "format=duration")), 10.0, 0.041);
    EXPECT_NEAR(std::stod(probe(file, "stream=duration", "a:0")), 10.0, 0.03);
    std::istringstream dts(probe(file, "packet=dts", "v:0"));
    std::vector<long> times;
    for (long t; dts >> t;) times.push_back(t);
    ASSERT_EQ(times.size(), 250u);
    // Decoding times must rise strictly across the whole file, including the place where two
    // separately encoded halves meet.
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i - 1], times[i]) << i;
    const std::string bytes = tavelin::test::read_file(file);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
    // Each encoder starts its half with its own note of its settings, and the second half
    // starts at its even share with a keyframe of its own, off the first half's keyframe grid.
    const bool split = std::thread::hardware_concurrency() >= 8;
    if (split) {
        EXPECT_EQ(count_of(bytes, "x264 - core"), 2u);
    }
    std::istringstream flags(probe(file, "packet=flags", "v:0"));
    std::vector<long> keys;
    long index = 0;
    for (std::string f; flags >> f; ++index)
        if (f.find('K') != std::string::npos) keys.push_back(index);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), 0);
    for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LE(keys[i] - keys[i - 1], 50) << i;
    if (split) {
        // Half of 250 frames is 125. A single encoder with a keyframe every 50 frames would place
        // them at 100 and 150, so one at 125 points to the second encoder's start.
        EXPECT_NE(std::find(keys.begin(), keys.end(), 125), keys.end());
    }
    // Every frame is the source's picture at its time.
    const std::string ssim =
        run_capture({"ffmpeg", "-nostdin", "-i", file.string(), "-i", ten_second_clip(), "-lavfi",
                     "ssim", "-f", "null", "-"})
            .err;
    const auto at = ssim.rfind("All:");
    ASSERT_NE(at, std::string::npos) << ssim;
    // The 4 skips "All:" itself, so that atof starts at the overall score, where 1 would mean
    // identical pictures.
    EXPECT_GE(std::atof(ssim.c_str() + at + 4), 0.95);
}

TEST(ExportJob, AStopOrAFaultInEitherHalfKeepsNothing) {
    ASSERT_FALSE(ten_second_clip().empty());
    struct Case {
        const char* name;
        double at;
        bool fault;
        int error;
    };
    // The halves meet at 5 s, so 1.0 falls in the first and 8.0 in the second. Whichever half is
    // hit, the whole export has to fail with that cause's error and leave no file from the other
    // half.
    const Case cases[] = {
        {"a stop early", 1.0, false, AVERROR_EXIT},
        {"a stop late", 8.0, false, AVERROR_EXIT},
        {"a fault early", 1.0, true, AVERROR_BUG},
        {"a fault late", 8.0, true, AVERROR_BUG},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto job = ten_second_job(dir / "long.mp4");
        auto stop = job.stop;
        job.settings.draw = [stop, c](std::span<std::uint8_t>, std::uint32_t, std::uint32_t,
                                      double t) {
            // Frames may be drawn out of order when two halves run, so the test goes by the
            // frame's time and not by a count of calls.
            if (t < c.at) return;
            if (c.fault) throw std::runtime_error("text engine fault");
            stop->store(true);
        };
        auto r = run_export(job);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error(), c.error) << c.name << ": " << av_error_text(r.error());
        EXPECT_TRUE(folder_names(dir.path()).empty()) << c.name;
    }
}

TEST(ExportJob, AForeignPartialFileIsNeverTouched) {
    ASSERT_FALSE(source_clip().empty());
    TempDir dir;
    // This is the name partial_output_path gives for talk.mp4. Finding it taken, the export has to
    // work under another name and still finish, leaving just these two files.
    tavelin::test::write_file(dir / "talk.part.mp4", "someone else's");
    auto job = clip_job(dir / "talk.mp4", 0.2);
    ASSERT_TRUE(run_export(job));
    EXPECT_EQ(tavelin::test::read_file(dir / "talk.part.mp4"), "someone else's");
    EXPECT_EQ(folder_names(dir.path()), (std::set<std::string>{"talk.mp4", "talk.part.mp4"}));
}

TEST(ExportJob, RedEncodesWithHdTelevisionCoefficients) {
    TempDir dir;
    ExportJob job;
    job.settings.output = dir / "red.mp4";
    job.settings.width = 64;
    job.settings.height = 64;
    job.settings.duration = 0.1;
    job.settings.draw = [](std::span<std::uint8_t> px, std::uint32_t, std::uint32_t, double) {
        // Pixels are four bytes with red in the third, so this paints every frame solid red.
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = 0;
            px[i + 1] = 0;
            px[i + 2] = 255;
            px[i + 3] = 255;
        }
    };
    ASSERT_TRUE(run_export(job));
    const auto y =
        run_capture({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", (dir / "red.mp4").string(),
                     "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"})
            .out;
    // A yuv420p frame is a full luma plane plus two quarter-size chroma planes: 4096 + 1024 + 1024
    // = 6144 bytes.
    ASSERT_EQ(y.size(), 64u * 64u * 3 / 2);
    // The byte read is the luma at the centre of the picture. BT.709 gives red 16 + 219 x 0.2126 =
    // 62.6, so 63.
    EXPECT_NEAR(static_cast<unsigned char>(y[32 * 64 + 32]), 63, 1);  // BT.601 would give 81
}

TEST(ExportJob, OddSidesAreEvenedAndAZeroFrameRateIsOneASecond) {
    TempDir dir;
    struct Case {
        std::uint32_t w, h, num, den;
        double duration;
        const char* want;  // width, height, frame rate, frames
    };
    // Sides are rounded down to even numbers, 65x37 to 64x36, and 0.2 s at 30 fps makes 6 frames.
    // A rate of 0/0 becomes 1/1, so 2 s make 2 frames.
    const Case cases[] = {
        {65, 37, 30, 1, 0.2, "64\n36\n30/1\n6\n"},
        {64, 36, 0, 0, 2.0, "64\n36\n1/1\n2\n"},
    };
    for (const Case& c : cases) {
        ExportJob job;
        job.settings.output = dir / "odd.mp4";
        job.settings.width = c.w;
        job.settings.height = c.h;
        job.settings.rate_num = c.num;
        job.settings.rate_den = c.den;
        job.settings.duration = c.duration;
        auto r = run_export(job);
        ASSERT_TRUE(r) << c.w << "x" << c.h << ": " << av_error_text(r.error());
        EXPECT_EQ(probe(dir / "odd.mp4", "stream=width,height,r_frame_rate,nb_frames", "v:0"),
                  c.want)
            << c.w << "x" << c.h << " at " << c.num << "/" << c.den;
        // The cases share one file name. If the first result stayed, the next export would be
        // written under a numbered name and the probe would read the old file.
        std::filesystem::remove(dir / "odd.mp4");
    }
}

TEST(ExportJob, ContainersAndCodecTags) {
    TempDir dir;
    struct Case {
        const char* name;
        VideoCodec codec;
        const char* entries;
        const char* want;
    };
    // Hevc in MP4 has to carry the hvc1 tag, and ProRes goes into a MOV file with the Standard
    // profile.
    const Case cases[] = {
        {"clip.mp4", VideoCodec::Hevc, "stream=codec_name,codec_tag_string", "hevc\nhvc1\n"},
        {"clip.mov", VideoCodec::ProRes, "stream=codec_name,profile", "prores\nStandard\n"},
    };
    for (const Case& c : cases) {
        ExportJob job;
        job.settings.output = dir / c.name;
        job.settings.width = 64;
        job.settings.height = 36;
        job.settings.duration = 0.2;
        job.settings.video.codec = c.codec;
        auto r = run_export(job);
        ASSERT_TRUE(r) << c.name << ": " << av_error_text(r.error());
        EXPECT_EQ(probe(dir / c.name, c.entries, "v:0"), c.want) << c.name;
    }
    // prores_ks writes a four-character vendor id into its frames, Lavc unless told otherwise, so
    // finding apl0 shows that the setting reached the encoder.
    EXPECT_NE(tavelin::test::read_file(dir / "clip.mov").find("apl0"), std::string::npos);
}

TEST(ExportJob, SoundOnly) {
    ASSERT_FALSE(source_clip().empty());
    TempDir dir;
    // A zero length must still succeed, leave a file and report 1 at the end. Its streams and
    // duration are probed only in the 1.5 s case.
    for (double duration : {0.0, 1.5}) {
        auto job = clip_job(dir / "sound.m4a", duration);
        job.settings.sound_only = true;
        auto [tx, rx] = core::make_channel<double>();
        job.progress = tx;
        tx.reset();
        ASSERT_TRUE(run_export(job)) << duration;
        job.progress.reset();
        std::optional<double> last;
        while (auto v = rx.try_recv()) last = v;
        EXPECT_EQ(last, 1.0);
        ASSERT_TRUE(std::filesystem::exists(dir / "sound.m4a"));
        if (duration > 0) {
            EXPECT_EQ(probe(dir / "sound.m4a", "stream=codec_name,codec_type"), "aac\naudio\n");
            EXPECT_NEAR(std::stod(probe(dir / "sound.m4a", "format=duration")), duration, 0.05);
        }
        std::filesystem::remove(dir / "sound.m4a");
    }
}

TEST(ExportJob, ParallelLoopsKeepNormalPriorityAfterwards) {
    ASSERT_FALSE(source_clip().empty());
    // The suite may itself run under nice: what matters is that the pool comes back to it.
    const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    TempDir dir;
    ASSERT_TRUE(run_export(clip_job(dir / "talk.mp4", 0.3)));
    std::mutex mu;
    std::set<int> nice_values;
    // The 256 small steps give the pool's workers a chance to take part. Any thread left at
    // another priority would add a second value to the set, which the lock guards against
    // concurrent inserts.
    tbb::parallel_for(0, 256, [&](int) {
        const int v = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        std::lock_guard lock(mu);
        nice_values.insert(v);
    });
    EXPECT_EQ(nice_values, std::set<int>{before});
}

}  // namespace
}  // namespace tavelin::media

namespace tavelin::media {
namespace {

// The job has no layers and no mix sources, yet the file must hold one video frame and an AAC
// stream long enough to cover it.
TEST(ExportJob, OneFrameWithoutSoundStillGetsASoundStream) {
    TempDir dir;
    ExportJob job;
    job.settings.output = dir / "one.mp4";
    job.settings.width = 64;
    job.settings.height = 64;
    job.settings.duration = 1.0 / 30;
    ASSERT_TRUE(run_export(job));
    EXPECT_EQ(probe(dir / "one.mp4", "stream=nb_frames", "v:0"), "1\n");
    EXPECT_EQ(probe(dir / "one.mp4", "stream=codec_name,sample_rate", "a:0"), "aac\n48000\n");
    // 1600 samples are due for one frame at 30 fps; whole 1024-sample blocks cover them.
    const double sound = std::stod(probe(dir / "one.mp4", "stream=duration", "a:0"));
    // Two blocks, 2048 samples, are the fewest that cover 1600, and the upper bound leaves room
    // for a third. The 1e-6 allows for the six decimals ffprobe prints.
    EXPECT_GE(sound, 1600.0 / 48000 - 1e-6);
    EXPECT_LE(sound, 3072.0 / 48000 + 1e-6);
}

}  // namespace
}  // namespace tavelin::media

namespace tavelin::media {
namespace {

// What was at a name before the export: a file, a link to nothing, or nothing.
TEST(ExportJob, TheFinishedFileNeverReplacesWhatTookItsNameMeanwhile) {
    ASSERT_FALSE(source_clip().empty());
    struct Case {
        const char* target;
        std::vector<const char*> taken;
        bool dangling_link;
        const char* want;
    };
    // A taken name gets the first free number from 2 up. A target that already ends in (2) moves
    // on to (3) instead of gaining a second number. A link to nothing counts as taken too,
    // although an existence check that follows links would call the name free.
    const Case cases[] = {
        {"talk.m4a", {}, false, "talk.m4a"},
        {"talk.m4a", {"talk.m4a"}, false, "talk (2).m4a"},
        {"talk.m4a", {"talk.m4a", "talk (2).m4a"}, false, "talk (3).m4a"},
        {"talk.m4a", {}, true, "talk (2).m4a"},
        {"talk (2).m4a", {"talk (2).m4a"}, false, "talk (3).m4a"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Each file holds its own name as its content, so any overwrite shows up when it is read
        // back.
        for (const char* name : c.taken) tavelin::test::write_file(dir / name, name);
        if (c.dangling_link) std::filesystem::create_symlink(dir / "nowhere", dir / c.target);
        ExportJob job = clip_job(dir / c.target, 0.2);
        job.settings.sound_only = true;
        auto written = run_export(job);
        ASSERT_TRUE(written) << c.target;
        EXPECT_EQ(*written, dir / c.want) << c.target;
        EXPECT_GT(std::filesystem::file_size(*written), 0u);
        for (const char* name : c.taken)
            EXPECT_EQ(tavelin::test::read_file(dir / name), name) << name;
        if (c.dangling_link) {
            EXPECT_TRUE(std::filesystem::is_symlink(dir / c.target));
        }
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
        }
    }
}

}  // namespace
}  // namespace tavelin::media
