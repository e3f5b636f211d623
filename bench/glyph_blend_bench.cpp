// The text-clip blend of 2,000 glyph boxes (28 × 36, accumulated coverage) into a 1920 × 1080
// RGBA picture, against Cairo masking the same coverage in the same colour: for Cairo the
// accumulated values are first summed into an A8 mask, as any caller of it must.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "ratio_reporter.h"
#include "tavelin/media/glyph_blend.h"

namespace {

using namespace tavelin;

constexpr std::uint32_t kW = 1920, kH = 1080, kGlyphW = 28, kGlyphH = 36;
constexpr int kGlyphs = 2000;

struct Glyph {
    std::vector<float> coverage;
    float x0, y0;
};

// Signed edges as an outline rasteriser leaves them: +a where a stroke starts on a row and -a
// where it ends, so the running sum is a solid span, with soft edges.
std::vector<Glyph> make_glyphs() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, kW - kGlyphW), py(0, kH - kGlyphH);
    std::vector<Glyph> out;
    for (int k = 0; k < kGlyphs; ++k) {
        Glyph g{std::vector<float>(kGlyphW * kGlyphH, 0.0f), px(rng), py(rng)};
        for (std::uint32_t y = 4; y < kGlyphH - 4; ++y) {
            const std::uint32_t a = 4 + (y + k) % 6, b = kGlyphW - 4 - (y * 3 + k) % 7;
            g.coverage[y * kGlyphW + a] += 0.6f;
            g.coverage[y * kGlyphW + a + 1] += 0.4f;
            g.coverage[y * kGlyphW + b] -= 0.7f;
            g.coverage[y * kGlyphW + b + 1] -= 0.3f;
        }
        out.push_back(std::move(g));
    }
    return out;
}

const std::vector<Glyph>& glyphs() {
    static const std::vector<Glyph> g = make_glyphs();
    return g;
}

void BM_GlyphCoverageBlend(benchmark::State& state) {
    std::vector<std::uint8_t> picture(std::size_t(kW) * kH * 4, 0);
    const media::GlyphPaint paint{236, 238, 243, 0.9f, 1.0f, float(kW)};
    for (auto _ : state) {
        for (const auto& g : glyphs())
            media::glyph_coverage_blend(picture, kW, kH, {kGlyphW, kGlyphH, g.coverage, g.x0, g.y0},
                                        paint);
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_GlyphCoverageBlend)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_CairoMask(benchmark::State& state) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(target);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kGlyphW, kGlyphH);
    const int stride = cairo_image_surface_get_stride(mask);
    for (auto _ : state) {
        for (const auto& g : glyphs()) {
            cairo_surface_flush(mask);
            unsigned char* bytes = cairo_image_surface_get_data(mask);
            float s = 0;
            for (std::uint32_t y = 0; y < kGlyphH; ++y)
                for (std::uint32_t x = 0; x < kGlyphW; ++x) {
                    s += g.coverage[y * kGlyphW + x];
                    bytes[y * stride + x] =
                        static_cast<unsigned char>(std::lround(std::min(std::abs(s), 1.0f) * 255));
                }
            cairo_surface_mark_dirty(mask);
            cairo_set_source_rgba(cr, 236 / 255.0, 238 / 255.0, 243 / 255.0, 0.9);
            cairo_mask_surface(cr, mask, std::trunc(g.x0), std::trunc(g.y0));
        }
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    cairo_surface_destroy(mask);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_CairoMask)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.print_ratio("BM_GlyphCoverageBlend/min_time:1.000", "BM_CairoMask/min_time:1.000");
    return 0;
}
