// The best moments. Five 16-second Shorts of a 1080p30 talk exported as "Make and export
// them all" does (each Short cut from the talk, flattened, its settings built and the five
// written one after another by the "moments-export" thread's body) against the ffmpeg command
// line cutting the same five ranges to the same size and rate with the same x264 settings, one
// after another at the same lowered priority; and the candidates and scores of two long
// transcripts, which the editor makes on the window's thread when "Find the best moments" is
// pressed, against a plain Python reference of the same rules on the same words
// (bench/moments_reference.py, timed inside Python so its start-up is left out): three hours
// of talk, and an hour of one-word sentences, the case that makes the most candidates. Our
// peak memory is printed beside each; the candidates run first, so it is theirs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brevel/export_thread.h"
#include "child_timing.h"
#include "posts/moment_scores.h"
#include "posts/moments_threads.h"
#include "ratio_reporter.h"
#include "sound_bench_support.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/json/value.h"
#include "tavelin/media/audio/mix_builder.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin;

core::TimelineWord word(std::string text, double start, double end) {
    core::TimelineWord w;
    w.text = std::move(text);
    w.start = start;
    w.end = end;
    return w;
}

// Sentences of nine to fourteen words, 0.3 s a word, for three hours.
std::vector<core::TimelineWord> three_hours() {
    const char* vocabulary[] = {"here",  "is",      "what", "we",   "learned", "about",  "money",
                                "today", "because", "you",  "know", "the",     "reason", "story"};
    std::vector<core::TimelineWord> words;
    double t = 0;
    for (int i = 0; t < 3 * 3600; ++i) {
        const int length = 9 + i % 6;
        for (int j = 0; j < length; ++j) {
            std::string text = vocabulary[(i * 3 + j) % 14];
            if (j == length - 1) text += i % 5 == 0 ? "?" : ".";
            words.push_back(word(text, t, t + 0.25));
            t += 0.3;
        }
        t += i % 7 == 0 ? 0.8 : 0.1;
    }
    return words;
}

// "Yeah." every second for an hour.
std::vector<core::TimelineWord> one_word_sentences() {
    std::vector<core::TimelineWord> words;
    for (int i = 0; i < 3600; ++i) words.push_back(word("Yeah.", double(i), i + 0.5));
    return words;
}

constexpr double kShortStarts[] = {2, 19, 36, 53, 70};
constexpr double kShortLength = 16;

// 90 s of 1080p30 picture with a voice-like tone, made once and kept between runs.
std::string talk_1080p() {
    const std::string path = tavelin::bench::cache_path("moments-talk-1080p30.mp4");
    return tavelin::bench::make_once(path, {"ffmpeg",
                                            "-nostdin",
                                            "-y",
                                            "-loglevel",
                                            "error",
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "testsrc2=size=1920x1080:rate=30:duration=90",
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "sine=frequency=220:duration=90",
                                            "-c:v",
                                            "libx264",
                                            "-preset",
                                            "veryfast",
                                            "-crf",
                                            "20",
                                            "-pix_fmt",
                                            "yuv420p",
                                            "-c:a",
                                            "aac",
                                            "-shortest",
                                            path});
}

core::Project talk_project(const std::string& src) {
    const std::string text =
        "{\"schemaVersion\": 1, \"id\": \"talk\", \"name\": \"talk\", \"createdAt\": "
        "\"2026-01-01T00:00:00.000Z\", \"updatedAt\": \"2026-01-01T00:00:00.000Z\", "
        "\"settings\": {\"aspect\": \"16:9\", \"fps\": 30, \"background\": \"#000000\", "
        "\"magnetic\": true}, \"assets\": {\"src\": {\"id\": \"src\", \"kind\": \"video\", "
        "\"name\": \"talk.mp4\", \"duration\": 90.0, \"width\": 1920, \"height\": 1080, "
        "\"hasAudio\": true, \"src\": \"" +
        src +
        "\"}}, \"tracks\": [{\"id\": \"v1\", \"kind\": \"video\", \"name\": \"Video 1\", "
        "\"muted\": false, \"solo\": false, \"locked\": false, \"hidden\": false}], "
        "\"clips\": {\"a\": {\"type\": \"media\", \"id\": \"a\", \"trackId\": \"v1\", "
        "\"start\": 0.0, \"duration\": 90.0, \"assetId\": \"src\", \"sourceIn\": 0.0, "
        "\"speed\": 1.0, \"volume\": 1.0, \"fadeIn\": 0.0, \"fadeOut\": 0.0, "
        "\"audioMuted\": false, \"transform\": {\"x\": 0.5, \"y\": 0.5, \"scale\": 1, "
        "\"rotation\": 0.0, \"opacity\": 1.0}, \"crop\": {\"top\": 0.0, \"right\": 0.0, "
        "\"bottom\": 0.0, \"left\": 0.0}}}, \"markers\": [], \"transcripts\": {}, "
        "\"coverTime\": 0.0}";
    auto project = core::parse_project_json(text);
    if (!project) {
        std::fprintf(stderr, "can't read the talk's project\n");
        std::exit(1);
    }
    return *project;
}

void BM_ExportFiveShorts(benchmark::State& state) {
    // The export draws its pictures as the editor's does, which wants a Qt application; made
    // here, after the candidates have had their peak memory read.
    static int qt_argc = 1;
    static char qt_name[] = "moments_bench";
    static char* qt_argv[] = {qt_name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication qt(qt_argc, qt_argv);
    const std::string src = talk_1080p();
    const core::Project talk = talk_project(src);
    tavelin::test::TempDir out;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<media::ExportSettings> jobs;
        for (std::size_t i = 0; i < std::size(kShortStarts); ++i) {
            // The Short's cut, as the Short made from a moment has it.
            core::Project short_project = talk;
            const double start = kShortStarts[i];
            short_project.cut_time_ranges({{start + kShortLength, short_project.duration() + 1.0}});
            short_project.cut_time_ranges({{0.0, start}});
            const auto path = out.path() / ("0" + std::to_string(i + 1) + " Short.mp4");
            core::with_flattened(short_project, [&](const core::Project& flat) {
                jobs.push_back(app::build_export_settings(flat, path.string(), 1080, 0,
                                                          app::ExportFormat::Mp4, 1,
                                                          media::build_preview_mix(flat)));
            });
        }
        bool failed = false;
        const std::atomic<bool> cancel{false};
        app::moments_export_thread(
            std::move(jobs),
            [&](app::ShortsExportMessage m) {
                if (m.kind == app::ShortsExportMessage::Kind::Failed) {
                    std::fprintf(stderr, "export failed: %s\n", m.text.c_str());
                    failed = true;
                }
            },
            cancel);
        if (failed) {
            state.SkipWithError("the export failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_ExportFiveShortsFfmpeg(benchmark::State& state) {
    const std::string src = talk_1080p();
    tavelin::test::TempDir out;
    for (auto _ : state) {
        double wall = 0;
        for (std::size_t i = 0; i < std::size(kShortStarts); ++i) {
            std::vector<std::string> argv = {"nice",      "-n",
                                             "10",        "ffmpeg",
                                             "-nostdin",  "-y",
                                             "-loglevel", "error",
                                             "-ss",       std::to_string(kShortStarts[i]),
                                             "-t",        std::to_string(kShortLength),
                                             "-i",        src,
                                             "-vf",       "scale=1920:1080",
                                             "-r",        "30",
                                             "-pix_fmt",  "yuv420p"};
            tavelin::bench::peer_encoding(
                argv, (out.path() / ("0" + std::to_string(i + 1) + " Short.mp4")).string());
            wall += tavelin::bench::timed(argv).wall;
        }
        state.SetIterationTime(wall);
    }
}

double peak_megabytes() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;
}

void run_ours(benchmark::State& state, const std::vector<core::TimelineWord>& words) {
    // The libraries loaded at start-up (the export's codecs among them) are in the peak too;
    // what the candidates added to it is beside it.
    const double before = peak_megabytes();
    std::size_t found = 0;
    for (auto _ : state) {
        auto c = app::find_moment_candidates(words);
        found = c.list.size();
        benchmark::DoNotOptimize(c);
    }
    state.counters["candidates"] = static_cast<double>(found);
    state.counters["peak_MB"] = peak_megabytes();
    state.counters["added_MB"] = peak_megabytes() - before;
}

void run_reference(benchmark::State& state, const std::vector<core::TimelineWord>& words) {
    tavelin::test::TempDir dir;
    core::Json list = core::Json::array();
    for (const auto& w : words) list.push_back(core::Json::array({w.text, w.start, w.end}));
    const std::string input = (dir.path() / "words.json").string();
    std::ofstream(input) << list.dump();
    const std::string script =
        (std::filesystem::path(__FILE__).parent_path() / "moments_reference.py").string();
    for (auto _ : state) {
        const std::string out = (dir.path() / "seconds").string();
        const std::string command =
            "python3 '" + script + "' '" + input + "' 1 > '" + out + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("python3 failed");
            return;
        }
        double seconds = 0;
        std::ifstream(out) >> seconds;
        state.SetIterationTime(seconds);
    }
}

void BM_ThreeHours(benchmark::State& state) {
    run_ours(state, three_hours());
}
void BM_ThreeHoursReference(benchmark::State& state) {
    run_reference(state, three_hours());
}
void BM_OneWordSentences(benchmark::State& state) {
    run_ours(state, one_word_sentences());
}
void BM_OneWordSentencesReference(benchmark::State& state) {
    run_reference(state, one_word_sentences());
}
BENCHMARK(BM_ThreeHours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeHoursReference)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneWordSentences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneWordSentencesReference)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ExportFiveShorts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportFiveShortsFfmpeg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_ExportFiveShorts/iterations:1/manual_time",
                         "BM_ExportFiveShortsFfmpeg/iterations:1/manual_time");
    reporter.print_ratio("BM_ThreeHours", "BM_ThreeHoursReference/iterations:1/manual_time");
    reporter.print_ratio("BM_OneWordSentences",
                         "BM_OneWordSentencesReference/iterations:1/manual_time");
    benchmark::Shutdown();
    return 0;
}
