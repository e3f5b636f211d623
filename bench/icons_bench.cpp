// The 58 icons rasterised at 18 and 22 px: through the asset source and the UI layer's icon
// path (bytes fetched, parsed, drawn as a mask and tinted), against QSvgRenderer drawing the
// same bytes straight into an image (its images dropped, or kept as the layer keeps its own).
// Every round starts with nothing cached.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <memory>
#include <vector>

#include "ratio_reporter.h"
#include "shell/embedded.h"
#include "shell/icon_assets.h"
#include "ui/app.h"
#include "ui/icons.h"

namespace {

using namespace tavelin;

constexpr int kSizes[] = {18, 22};
constexpr int kRounds = 40;

void BM_IconsThroughUiLayer(benchmark::State& state) {
    ui::App app;
    // A new source each round: the layer's cache is keyed by its source, so nothing is reused.
    std::vector<std::shared_ptr<const ui::AssetSource>> sources;
    const ui::Color colour = ui::Color::rgb(0x9AA0AD);
    for (auto _ : state) {
        sources.push_back(std::make_shared<app::IconAssets>());
        app.set_asset_source(sources.back());
        for (const auto& f : embedded::icons())
            for (int s : kSizes) {
                const QImage* img =
                    ui::icon_image(app, std::string(f.name), {float(s), float(s)}, 1.0, colour);
                benchmark::DoNotOptimize(img);
            }
    }
    state.SetItemsProcessed(state.iterations() * 58 * 2);
}
BENCHMARK(BM_IconsThroughUiLayer)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// keep: the images stay alive, as the layer keeps what it drew; otherwise each is dropped.
void icons_qsvg(benchmark::State& state, bool keep) {
    std::vector<QImage> kept;
    for (auto _ : state) {
        for (const auto& f : embedded::icons())
            for (int s : kSizes) {
                QSvgRenderer svg(QByteArray(reinterpret_cast<const char*>(f.bytes.data()),
                                            qsizetype(f.bytes.size())));
                QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                svg.render(&p, QRectF(0, 0, s, s));
                p.end();
                benchmark::DoNotOptimize(img.constBits());
                if (keep) kept.push_back(std::move(img));
            }
    }
    state.SetItemsProcessed(state.iterations() * 58 * 2);
}
void BM_IconsQSvgRenderer(benchmark::State& state) {
    icons_qsvg(state, false);
}
BENCHMARK(BM_IconsQSvgRenderer)->Iterations(kRounds)->Unit(benchmark::kMillisecond);
void BM_IconsQSvgRendererKept(benchmark::State& state) {
    icons_qsvg(state, true);
}
BENCHMARK(BM_IconsQSvgRendererKept)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.print_ratio("BM_IconsThroughUiLayer/iterations:40",
                         "BM_IconsQSvgRenderer/iterations:40");
    reporter.print_ratio("BM_IconsThroughUiLayer/iterations:40",
                         "BM_IconsQSvgRendererKept/iterations:40");
    return 0;
}
