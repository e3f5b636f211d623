/*
 * Tries real encoders through short exports and judges them mostly by the lines printed to stderr.
 * Probe answers and the HEVC state last for the whole process, so the order of calls matters: only
 * the first question about an encoder prints a line. Which hardware encoders exist depends on the
 * machine, so expectations are built from what the linked FFmpeg offers.
 */
#include <gtest/gtest.h>

#include <regex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include "tavelin/media/encoder.h"
#include "tavelin/media/export.h"
#include "tavelin/media/probe.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

// Counts overlapping matches too, since the search resumes one character after the last hit.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(EncoderProbe, AnswersOnceAndThenFromTheCache) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(probe_encoder("libx264"));
    EXPECT_FALSE(probe_encoder("libx265"));  // not an H.264 encoder: the test export fails
    EXPECT_TRUE(probe_encoder("libx264"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::regex_search(
        err, std::regex(R"(video encoder libx264: works \(\d+\.\d\ds to try\)\n)")))
        << err;
    // Asked twice but reported once: the second answer came from the cache.
    EXPECT_EQ(count(err, "video encoder libx264:"), 1);
    EXPECT_EQ(count(err, "video encoder libx265: does not work here ("), 1);
    // The probe forces its encoder, so it never says which encoder exported.
    EXPECT_EQ(count(err, "export encoder:"), 0);
}

TEST(EncoderProbe, HardwareH264IsTriedOnlyWhenAllowedAndOncePerRun) {
    ffmpeg_init();
    std::vector<std::string> hardware;
    // Being built into FFmpeg does not mean an encoder can run here. The checks below accept
    // either outcome and count only that it was tried. With no such encoder the list is empty and
    // those loops check nothing.
    for (const auto& name : encoder_candidates(VideoCodec::H264))
        if (!is_software_encoder(name) && !name.ends_with("_mf") &&
            avcodec_find_encoder_by_name(name.c_str()))
            hardware.push_back(name);
    tavelin::test::TempDir dir;
    // The environment variable is set before the export and held until the lambda returns. EXPECT
    // is used because ASSERT cannot leave a function that returns a value.
    auto export_once = [&](const char* gpu) {
        tavelin::test::ScopedEnv env("BREVEL_GPU", gpu);
        ExportJob job;
        job.settings.output = dir / "a.mp4";
        job.settings.width = 64;
        job.settings.height = 64;
        job.settings.duration = 0.1;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(run_export(job));
        return testing::internal::GetCapturedStderr();
    };
    // These runs must come first. Once the hardware has been probed, the cache would keep them
    // silent whatever the variable says.
    for (const char* off : {"0", "no", "off"})
        EXPECT_EQ(count(export_once(off), "video encoder "), 0) << off;
    const std::string first = export_once(nullptr);
    const std::string second = export_once("1");
    for (const auto& name : hardware) {
        EXPECT_EQ(count(first, "video encoder " + name + ": "), 1) << first;
        EXPECT_EQ(count(second, "video encoder " + name + ": "), 0) << second;
    }
    EXPECT_NE(first.find("export encoder: "), std::string::npos);
    // Only the program's own lines: FFmpeg's explanations of the encoders that can't run here
    // ("[h264_nvenc @ 0x…] Cannot load …") stay off the terminal.
    EXPECT_EQ(count(first, "["), 0) << first;
}

// The export's own result is ignored, since a machine may have no working HEVC encoder. Only the
// silence counts.
TEST(EncoderProbe, FfmpegSaysNothingWhileHevcEncodersAreTried) {
    tavelin::test::TempDir dir;
    ExportJob job;
    job.settings.output = dir / "a.mp4";
    job.settings.width = 64;
    job.settings.height = 64;
    job.settings.duration = 0.1;
    job.settings.video.codec = VideoCodec::Hevc;
    testing::internal::CaptureStderr();
    (void)run_export(job);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(err, "["), 0) << err;
    // Outside a try FFmpeg still reports its errors.
    testing::internal::CaptureStderr();
    // With a null context FFmpeg adds no prefix of its own, so the text must arrive exactly as
    // written.
    av_log(nullptr, AV_LOG_ERROR, "[probe] still heard\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[probe] still heard\n");
}

TEST(EncoderProbe, HevcCheckRunsOnceAndLeavesTheLastEncoderAlone) {
    // 2 stands for not checked yet, so nothing earlier in the process may have called
    // hevc_supported.
    EXPECT_EQ(hevc_support_state(), 2);
    ffmpeg_init();
    const bool have = avcodec_find_encoder_by_name("libx265") != nullptr;
    // Compared with itself afterwards rather than with a fixed text, as earlier exports may have
    // left a label.
    const auto before = last_encoder_label();
    EXPECT_EQ(hevc_supported(), have);
    EXPECT_EQ(hevc_support_state(), have ? 1 : 0);
    // The check's test export is no export of the user's.
    EXPECT_EQ(last_encoder_label(), before);
}

}  // namespace
}  // namespace tavelin::media
