// Speed of the writer on the tiny generated model: prompt evaluation and generation, in
// tokens per second, with the thread count penwright uses. On a busy machine the OpenMP
// workers' spinning starves them; OMP_WAIT_POLICY=passive shows what the model itself costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "library_log.h"
#include "llama.h"
#include "tavelin_test/support.h"
#include "tiny_model.h"
#include "writing_model.h"

namespace {

using namespace tavelin::writer;

const WritingModel& tiny_model() {
    static tavelin::test::TempDir dir;
    static std::unique_ptr<WritingModel> model = [] {
        silence_library_log();
        llama_backend_init();
        const std::string path = (dir / "tiny.gguf").string();
        if (const std::string problem = fixture::write_tiny_model(path, {}); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            std::exit(1);
        }
        auto loaded = WritingModel::load(path);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
            std::exit(1);
        }
        return std::make_unique<WritingModel>(std::move(*loaded));
    }();
    return *model;
}

void run(benchmark::State& state, const Request& request, bool generation) {
    const WritingModel& model = tiny_model();
    const int threads = writer_thread_count();
    double tokens = 0;
    double seconds = 0;
    for (auto _ : state) {
        AnswerTimes times;
        auto done = model.answer(
            request, threads, [](std::string_view) {}, &times);
        if (!done) {
            state.SkipWithError(done.error().message.c_str());
            return;
        }
        const double spent = generation ? times.generate_seconds : times.prompt_seconds;
        state.SetIterationTime(spent);
        tokens += generation ? times.generated_tokens : times.prompt_tokens;
        seconds += spent;
    }
    state.counters["tokens_per_second"] = seconds > 0 ? tokens / seconds : 0;
    state.counters["threads"] = threads;
}

// A prompt of the size of a post request with a long transcript.
void BM_PromptEvaluation(benchmark::State& state) {
    Request request;
    std::string words;
    for (int i = 0; i < state.range(0); ++i) words += "the speaker says a thing ";
    request.user = words;
    request.max_tokens = 0;
    run(state, request, false);
}
BENCHMARK(BM_PromptEvaluation)->Arg(20)->Arg(150)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Generation(benchmark::State& state) {
    Request request;
    request.user = "Write a post.";
    request.max_tokens = static_cast<std::uint64_t>(state.range(0));
    request.seed = 3;
    run(state, request, true);
}
BENCHMARK(BM_Generation)->Arg(256)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
