// The framing and tracking jobs on files made at run time, each against the ffmpeg run (or the
// plain decode) it must at least do: steadying 60 s of shaky 1080p against vidstabdetect, face
// following over 5 minutes of 720p against decoding at its 2.5 pictures a second, and following
// a box over 2 minutes of 1080p against media's own reader decoding at the same step. Prints
// ours / peer (target <= 1). Each runs once: one run is minutes. framing_window_bench runs the
// same jobs from the editor's window and times its automation port meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "framing_files.h"
#include "ratio_reporter.h"
#include "tavelin/media/faces.h"
#include "tavelin/media/stabilize.h"
#include "tavelin/media/track.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/support.h"

namespace {

using tavelin::bench::shaky_1080p;
using tavelin::bench::talk_720p;

void ffmpeg_peer(benchmark::State& state, const std::string& file, const std::string& graph,
                 double seconds) {
    for (auto _ : state) {
        const int rc = tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-loglevel", "error", "-t",
                                                 std::to_string(seconds), "-i", file, "-vf", graph,
                                                 "-f", "null", "-"});
        if (rc != 0) state.SkipWithError("ffmpeg failed");
    }
}

void BM_Steady(benchmark::State& state) {
    const std::string& file = shaky_1080p();
    for (auto _ : state) {
        auto path = tavelin::media::steady_clip(file, 0.0, 60.0, 0.45);
        if (!path) state.SkipWithError("steady_clip failed");
        benchmark::DoNotOptimize(path);
    }
}

void BM_Vidstab(benchmark::State& state) {
    const std::string trf = (tavelin::bench::framing_work_dir() / "shaky.trf").string();
    ffmpeg_peer(state, shaky_1080p(), "vidstabdetect=result=" + trf, 60.0);
}

void BM_FollowFace(benchmark::State& state) {
    const std::string& file = talk_720p();
    for (auto _ : state) {
        auto path = tavelin::media::follow_face(file, 0.0, 300.0, 0.4);
        if (!path) state.SkipWithError("follow_face failed");
        benchmark::DoNotOptimize(path);
    }
}

void BM_DecodeForFaces(benchmark::State& state) {
    ffmpeg_peer(state, talk_720p(), "fps=2.5,scale=640:-2", 300.0);
}

constexpr double kTrackSpan = 120.0;

void BM_Track(benchmark::State& state) {
    const std::string& file = shaky_1080p();
    const tavelin::media::TrackBox box{0.5, 0.5, 0.1, 0.17};
    for (auto _ : state) {
        auto path = tavelin::media::sample_and_track(file, 0.0, kTrackSpan, 1.0, box);
        if (!path) state.SkipWithError("sample_and_track failed");
        benchmark::DoNotOptimize(path);
    }
}

// The reader decoding the span at the sampler's step for a 30 a second file: max(0.9 / 30,
// span / 2400, 1 / 31).
void BM_ReaderDecode(benchmark::State& state) {
    const std::string& file = shaky_1080p();
    const double step = std::max({0.9 / 30.0, kTrackSpan / 2400.0, 1.0 / 31.0});
    for (auto _ : state) {
        auto reader = tavelin::media::VideoReader::open(file, 320, 320);
        if (!reader) {
            state.SkipWithError("the reader failed");
            continue;
        }
        for (double t = 0.0; t < kTrackSpan; t += step) {
            auto frame = reader->frame_at(t);
            benchmark::DoNotOptimize(frame);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    auto once = [](benchmark::internal::Benchmark* b) {
        b->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
    };
    once(benchmark::RegisterBenchmark("steady/ours", BM_Steady));
    once(benchmark::RegisterBenchmark("steady/vidstabdetect", BM_Vidstab));
    once(benchmark::RegisterBenchmark("follow_face/ours", BM_FollowFace));
    once(benchmark::RegisterBenchmark("follow_face/decode", BM_DecodeForFaces));
    once(benchmark::RegisterBenchmark("track/ours", BM_Track));
    once(benchmark::RegisterBenchmark("track/reader_decode", BM_ReaderDecode));
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("steady/ours/iterations:1/real_time",
                         "steady/vidstabdetect/iterations:1/real_time");
    reporter.print_ratio("follow_face/ours/iterations:1/real_time",
                         "follow_face/decode/iterations:1/real_time");
    reporter.print_ratio("track/ours/iterations:1/real_time",
                         "track/reader_decode/iterations:1/real_time");
    benchmark::Shutdown();
    return 0;
}
