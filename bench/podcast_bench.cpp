// The podcast line-up: `analyse_podcast_cameras` on two 30-minute camera files of one
// conversation, the second started 3 s later (their sound levels, the offset found from their
// sound and the shots), against the ffmpeg command line decoding the same two files' sound to
// mono floats at the level track's rate (8 kHz), one after the other. The files are made once
// and kept between runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "child_timing.h"
#include "posts/podcast.h"
#include "ratio_reporter.h"
#include "sound_bench_support.h"

namespace {

using namespace tavelin;

// A double, so to_string writes 1800 seconds as 1800.000000, which ffmpeg takes as a duration.
constexpr double kMinutes = 30;

// Makes one long room recording and cuts both cameras' sound from it, so the true distance between
// them is known to be 3 s. The order matters: the camera that starts at 0 comes first, the late
// one second.
std::vector<std::string> cameras() {
    const std::string seconds = std::to_string(kMinutes * 60);
    // The sound runs 1803 s, 3 s beyond a camera file, so the late camera still has its full 1800
    // s. The volume follows the sign of a 7 s sine: 3.5 s at full level, then 3.5 s at 0.4. This
    // gives the level tracks a shape to line up, and eval=frame is needed for the volume to change
    // over time at all.
    const std::string sound =
        bench::make_once(bench::cache_path("podcast-room.wav"),
                         {"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                          "anoisesrc=color=pink:sample_rate=48000:amplitude=0.3:duration=" +
                              std::to_string(kMinutes * 60 + 3),
                          "-af", "volume='0.4+0.6*gt(sin(2*PI*t/7),0)':eval=frame", "-ac", "1",
                          bench::cache_path("podcast-room.wav")});
    std::vector<std::string> out;
    for (const int late : {0, 3}) {
        const std::string path =
            bench::cache_path("podcast-camera-" + std::to_string(late) + ".mp4");
        // The -ss stands before the second -i and so skips into the sound only; the picture starts
        // at 0 in both files. The -t after the inputs limits the output to 30 minutes. The small
        // picture at 5 frames a second keeps the making of the files short.
        out.push_back(bench::make_once(path, {"ffmpeg",
                                              "-nostdin",
                                              "-y",
                                              "-loglevel",
                                              "error",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "testsrc2=size=160x90:rate=5:duration=" + seconds,
                                              "-ss",
                                              std::to_string(late),
                                              "-i",
                                              sound,
                                              "-t",
                                              seconds,
                                              "-map",
                                              "0:v",
                                              "-map",
                                              "1:a",
                                              "-c:v",
                                              "libx264",
                                              "-preset",
                                              "ultrafast",
                                              "-c:a",
                                              "aac",
                                              "-b:a",
                                              "128k",
                                              path}));
    }
    return out;
}

void BM_LineUpTwoCameras(benchmark::State& state) {
    const auto files = cameras();
    // Stays NAN until a pass succeeds, so it cannot be mistaken for a measured offset of 0.
    double offset = NAN;
    std::size_t shots = 0;
    for (auto _ : state) {
        const auto lined = app::analyse_podcast_cameras(files, {kMinutes * 60, kMinutes * 60});
        // The result holds either an error text or the line-up. After SkipWithError the function
        // may leave the loop early, and the counters are not set.
        if (const auto* failed = std::get_if<std::string>(&lined)) {
            state.SkipWithError(failed->c_str());
            return;
        }
        const auto& l = std::get<app::PodcastLineUp>(lined);
        // The entry of the second camera. Its size should come out near 3 s, which shows that the
        // timed work found the right answer.
        offset = l.offsets.at(1);
        shots = l.cuts.size();
    }
    state.counters["offset_s"] = offset;
    state.counters["shots"] = static_cast<double>(shots);
}

void BM_LineUpTwoCamerasFfmpeg(benchmark::State& state) {
    const auto files = cameras();
    for (auto _ : state) {
        // Only the wall times of the two commands are added up, one after the other as a plain
        // script would run them. With -vn the picture is left out, and the samples go to /dev/null
        // so that no disk write is measured.
        double wall = 0;
        for (const auto& file : files)
            wall += bench::timed({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", file, "-vn",
                                  "-ac", "1", "-ar", "8000", "-f", "f32le", "-y", "/dev/null"})
                        .wall;
        // UseManualTime below makes this call necessary in every pass; without it the pass would
        // have no time.
        state.SetIterationTime(wall);
    }
}

// One pass each, as a single pass already works through an hour of sound.
BENCHMARK(BM_LineUpTwoCameras)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineUpTwoCamerasFfmpeg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The library adds these endings to the names because of Iterations(1) and UseManualTime.
    // Changing either registration above means changing the names here too, or they no longer
    // match the runs. The ratio can be printed only after the run, once the reporter has seen both
    // results.
    reporter.print_ratio("BM_LineUpTwoCameras/iterations:1",
                         "BM_LineUpTwoCamerasFfmpeg/iterations:1/manual_time");
    benchmark::Shutdown();
    return 0;
}
