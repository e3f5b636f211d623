// Hearing 60 s of speech through the worker process beside hearing it in this process, both
// on the tiny test model; prints the ratio. The worker is the built editor ("../bin/tavelin"
// beside this program, or TAVELIN_BIN).
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ratio_reporter.h"
#include "spoken_sound.h"
#include "tavelin/captions/transcribe.h"
#include "tavelin/captions/worker_run.h"
#include "tiny_models.h"

namespace {

namespace fs = std::filesystem;
using namespace tavelin::captions;

struct Setup {
    tavelin::test::TempDir dir;
    std::string model;
    std::vector<float> sound;
    WorkerCommand command;

    Setup() {
        model = tavelin::test::write_model(
                    dir / "ggml-tiny.bin",
                    tavelin::test::tiny_whisper_model(tavelin::test::TinyWhisper::eot))
                    .string();
        const std::string sentence =
            "The quick brown fox jumps over the lazy dog, and then it runs far away. ";
        while (sound.size() < 60 * 16000) {
            auto more = tavelin::test::spoken_sound(sentence);
            if (more.empty()) break;
            sound.insert(sound.end(), more.begin(), more.end());
        }
        sound.resize(60 * 16000, 0.0f);
        fs::path bin;
        if (const char* own = std::getenv("TAVELIN_BIN"))
            bin = own;
        else
            bin = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
        command = {(bin / "tavelin").string(), {"--captions-worker"}};
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_Transcribe(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        auto words = transcribe(s.model, s.sound, "en", 30.0, false, {},
                                [](const TranscribeProgress&) { return true; });
        if (!words) state.SkipWithError(words.error().message.c_str());
    }
}

void BM_RunCaptionsWorker(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        auto words =
            run_captions_worker_with(s.command, s.model, s.sound, "en", 30.0, false, nullptr);
        if (!words || !*words) state.SkipWithError("the worker was not used or failed");
    }
}

BENCHMARK(BM_Transcribe)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RunCaptionsWorker)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // Passive OpenMP waiting in both processes, as the captions benchmark measures; the
    // runtime reads it when loaded, so the program starts again with it set.
    if (std::getenv("OMP_WAIT_POLICY") == nullptr) {
        setenv("OMP_WAIT_POLICY", "passive", 1);
        execv("/proc/self/exe", argv);
    }
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.print_ratio("BM_RunCaptionsWorker/iterations:2", "BM_Transcribe/iterations:2");
    return 0;
}
