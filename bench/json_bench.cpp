// Reading and writing a 5 MB project-like document with the project's own reader and writer,
// beside nlohmann's parse() and dump() of the same text; prints the time ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "ratio_reporter.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"

namespace json = tavelin::core::json;
using tavelin::core::Json;

namespace {

// Clips with transforms, keyframes, words and open keys: the shapes of a real project.
Json make_document(std::size_t target_bytes) {
    // The fixed seed makes the clips come out the same on each run of one build, so ratios from
    // separate runs are measured on the same text.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Json doc = Json::object();
    doc["schemaVersion"] = 1;
    doc["name"] = "Benchmark project é";
    doc["settings"] = {
        {"aspect", "9:16"}, {"fps", 30}, {"background", "#000000"}, {"magnetic", true}};
    Json clips = Json::object();
    std::size_t approx = 0;
    // approx adds up the clips as written one by one, without the outer fields or the keys in
    // "clips", so the document only comes near target_bytes. The size is tested before a clip is
    // made, so the last clip carries approx to the target or past it.
    for (int i = 0; approx < target_bytes; ++i) {
        Json clip = Json::object();
        clip["type"] = "media";
        clip["id"] = "clip" + std::to_string(i);
        clip["trackId"] = "track" + std::to_string(i % 4);
        clip["start"] = unit(rng) * 600.0;
        clip["duration"] = 0.5 + unit(rng) * 10.0;
        clip["sourceIn"] = unit(rng) * 30.0;
        clip["speed"] = 1.0;
        clip["volume"] = 0.8;
        clip["transform"] = {{"x", 0.5},
                             {"y", 0.5},
                             {"scale", 1.0 + unit(rng)},
                             {"rotation", 0.0},
                             {"opacity", 1.0}};
        Json keyframes = Json::array();
        for (int k = 0; k < 6; ++k)
            keyframes.push_back({{"t", unit(rng) * 5.0}, {"value", unit(rng)}, {"linear", true}});
        clip["keyframes"] = {{"scale", keyframes}};
        Json words = Json::array();
        // The quote inside each word makes the writer escape and the reader unescape. Word 3 reads
        // word"3 and runs from 0.75 to 0.95.
        for (int w = 0; w < 8; ++w)
            words.push_back({{"text", "word\"" + std::to_string(w)},
                             {"start", w * 0.25},
                             {"end", w * 0.25 + 0.2}});
        clip["words"] = words;
        clip["motionBlur"] = true;
        clip["counter"] = i;
        const std::string text = json::write(clip);
        approx += text.size();
        // The id is copied out because the clip is moved from on the next line, while the key is
        // still needed there.
        const std::string id = clip["id"].get<std::string>();
        clips[id] = std::move(clip);
    }
    doc["clips"] = std::move(clips);
    return doc;
}

const std::string& document_text() {
    // 5u << 20 is 5,242,880 bytes. The static is built on the first call and shared by the
    // benchmarks after that.
    static const std::string text = json::write(make_document(5u << 20));
    return text;
}

const Json& document_value() {
    // Both writers get this one value, made by the project's reader from the shared text, so they
    // walk the same tree.
    static const Json value = *json::parse(document_text());
    return value;
}

void BM_ReadOurs(benchmark::State& state) {
    const std::string& text = document_text();
    for (auto _ : state) {
        // v is destroyed at the end of each pass, so freeing the tree is timed along with the
        // parse, here and in the nlohmann loop.
        auto v = json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReadNlohmann(benchmark::State& state) {
    const std::string& text = document_text();
    for (auto _ : state) {
        Json v = Json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_WriteOurs(benchmark::State& state) {
    const Json& value = document_value();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = json::write(value);
        // The size comes from the text this writer made, so the throughput counts its own output,
        // whatever the other writer's length.
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_WriteNlohmann(benchmark::State& state) {
    const Json& value = document_value();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = value.dump(2);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

BENCHMARK(BM_ReadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // This first call to document_text builds the document before a benchmark starts, which keeps
    // that work out of the timings.
    std::printf("document: %zu bytes\n", document_text().size());
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios need the times the reporter was given during the run, and the names must match
    // the registered ones exactly.
    reporter.print_ratio("BM_ReadOurs", "BM_ReadNlohmann");
    reporter.print_ratio("BM_WriteOurs", "BM_WriteNlohmann");
    benchmark::Shutdown();
    return 0;
}
