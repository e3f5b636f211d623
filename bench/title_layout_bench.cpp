// One render's line breaking for 50 titles of 40 words: the stage's boxes, its handles and
// the picture each ask for a title's lines. Today's breaking shapes each word once and a
// render lays a text out once; beside it, the breaking that shaped the whole line again for
// each word, run for each of the four asks. Every iteration has new texts, so nothing is
// laid out from an earlier one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "text/text_layout.h"
#include "text/text_renderer.h"

namespace {

using namespace tavelin::app;

constexpr int kTitles = 50;
constexpr int kWords = 40;
constexpr int kAsksPerRender = 4;
constexpr float kWidth = 1920, kHeight = 1080;

// The line breaking as it was: each candidate line shaped whole.
std::vector<std::string> lines_before(const TextRenderer& r, const FontFace& font,
                                      std::string_view text, float size, float wrap) {
    std::vector<std::string> lines;
    std::string current;
    for (std::string_view w : text_words(text)) {
        if (current.empty()) {
            current = w;
            continue;
        }
        std::string candidate = current + ' ';
        candidate += w;
        if (r.shape_run(font, candidate, size, size, 0).width > wrap) {
            lines.push_back(std::move(current));
            current = w;
        } else {
            current = std::move(candidate);
        }
    }
    lines.push_back(std::move(current));
    return lines;
}

std::vector<std::string> titles(std::uint64_t round) {
    static const char* kSay[] = {"today", "we",    "cut",  "the",    "long",  "talk",  "into",
                                 "short", "clips", "that", "people", "share", "widely"};
    std::vector<std::string> out;
    for (int t = 0; t < kTitles; ++t) {
        std::string text = "Take" + std::to_string(round) + "-" + std::to_string(t);
        for (int w = 1; w < kWords; ++w) {
            text += ' ';
            text += kSay[(t * 7 + w * 3) % 13];
        }
        out.push_back(std::move(text));
    }
    return out;
}

float title_size() {
    TitleLayer l;
    return base_text_size(l.style, l.scale, kWidth, kHeight);
}

void BM_TitleLinesNow(benchmark::State& state) {
    const TextRenderer& r = measuring_renderer();
    const FontFace& font = r.display_font(TitleLayer{}.style.font);
    const float size = title_size();
    std::uint64_t round = 1;
    std::size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto texts = titles(round++);
        state.ResumeTiming();
        for (const std::string& text : texts)
            for (int ask = 0; ask < kAsksPerRender; ++ask)
                lines += r.layout_lines(font, text, size, 0.88f * kWidth).size();
    }
    benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_TitleLinesNow)->Unit(benchmark::kMillisecond);

void BM_TitleLinesBefore(benchmark::State& state) {
    const TextRenderer& r = measuring_renderer();
    const FontFace& font = r.display_font(TitleLayer{}.style.font);
    const float size = title_size();
    std::uint64_t round = 1'000'000;
    std::size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto texts = titles(round++);
        state.ResumeTiming();
        for (const std::string& text : texts)
            for (int ask = 0; ask < kAsksPerRender; ++ask)
                lines += lines_before(r, font, text, size, 0.88f * kWidth).size();
    }
    benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_TitleLinesBefore)->Unit(benchmark::kMillisecond);

// One wide line of 40 words (a caption strip as wide as the text): the case where shaping
// the line again for each word cost the most.
void BM_OneWideLine(benchmark::State& state) {
    const TextRenderer& r = measuring_renderer();
    const FontFace& font = r.display_font(TitleLayer{}.style.font);
    const float size = title_size();
    std::uint64_t round = 2'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = titles(round++).front();
        state.ResumeTiming();
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(r.layout_lines(font, text, size, 1e6f));
        else
            benchmark::DoNotOptimize(lines_before(r, font, text, size, 1e6f));
    }
}
BENCHMARK(BM_OneWideLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Both must break alike.
    const TextRenderer& r = measuring_renderer();
    const FontFace& font = r.display_font(TitleLayer{}.style.font);
    int differ = 0;
    for (const std::string& text : titles(0))
        differ += r.layout_lines(font, text, title_size(), 0.88f * kWidth) !=
                  lines_before(r, font, text, title_size(), 0.88f * kWidth);
    std::printf("titles broken differently from before: %d of %d\n", differ, kTitles);
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_TitleLinesNow", "BM_TitleLinesBefore",
                         "one render of 50 titles of 40 words, today / before");
    reporter.print_ratio("BM_OneWideLine/0", "BM_OneWideLine/1", "one line of 40 words");
    benchmark::Shutdown();
}
