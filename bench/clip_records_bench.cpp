// The layer builder reads a clip's stored records for every frame it draws: how long one read
// of each kind takes from the clip's Json value.
#include <benchmark/benchmark.h>

#include "tavelin/core/records/clip_effect.h"
#include "tavelin/core/records/grade.h"
#include "tavelin/core/records/look.h"
#include "tavelin/core/records/mask.h"
#include "tavelin/core/records/text_style.h"

namespace json = tavelin::core::json;
using namespace tavelin::core;

namespace {

TextStyle busy_style() {
    TextStyle s;
    s.background = "#000000";
    s.highlight = "#ffcc00";
    s.anim_in = Anim::PopWords;
    s.graphic = Graphic{};
    return s;
}

void BM_StyleLaidOverBase(benchmark::State& state) {
    const TextStyle base = default_text_style();
    const Json stored = json::to_value(busy_style());
    for (auto _ : state) benchmark::DoNotOptimize(clip_text_style(stored, base));
}
BENCHMARK(BM_StyleLaidOverBase);

template <class T>
void BM_Read(benchmark::State& state, T record) {
    const Json stored = json::to_value(record);
    for (auto _ : state) benchmark::DoNotOptimize(json::from_value<T>(stored));
}
BENCHMARK_CAPTURE(BM_Read, TextStyle, busy_style());
BENCHMARK_CAPTURE(BM_Read, ClipLook, ClipLook{});
BENCHMARK_CAPTURE(BM_Read, Grade, Grade{});
BENCHMARK_CAPTURE(BM_Read, Mask, Mask{});
BENCHMARK_CAPTURE(BM_Read, ClipEffect, ClipEffect{});

}  // namespace

BENCHMARK_MAIN();
