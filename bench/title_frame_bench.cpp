// A 1080 × 1920 frame of six title layers drawn by the text engine, cold (a fresh renderer
// each time) and warm (the same frame again, from the cache of drawn texts), against Qt's
// QPainter drawing the same passes into a premultiplied image: letters by QTextLayout lines,
// sixteen offset copies for the outline, rounded rectangles for the boxes. Then one text of
// 100,000 characters, timed.
#include <benchmark/benchmark.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>
#include <cstdlib>

#include "ratio_reporter.h"
#include "text/builtin_fonts.h"
#include "text/draw_text.h"
#include "text/text_renderer.h"

namespace {

using namespace tavelin;
using namespace tavelin::app;

// Each canvas below holds W * H * 4 = 8,294,400 bytes, four to a pixel, the same as the 32-bit
// image that QPainter fills.
constexpr std::uint32_t W = 1080, H = 1920;

std::vector<TitleLayer> frame_layers() {
    std::vector<TitleLayer> out;
    // The setter runs after text and y are in place and before the layer is moved into the list,
    // so it can change any field; what it leaves alone keeps the TitleLayer default. The peer
    // reads y as the middle of the text block, as a fraction of the frame's height.
    auto add = [&](std::string text, float y, auto set) {
        TitleLayer l;
        l.text = std::move(text);
        l.y = y;
        set(l);
        out.push_back(std::move(l));
    };
    add("Two lines of title\nwith a box", 0.12f,
        [](TitleLayer& l) { l.style.background = "#1b1e24"; });
    add("Another title\nboxed and outlined", 0.28f, [](TitleLayer& l) {
        l.style.background = "#ff3355";
        l.style.font = "montserrat";
    });
    add("THE CAPTION SPEAKS THIS WORD", 0.45f, [](TitleLayer& l) {
        l.style.size = 0.044f;
        l.style.highlight = "#ffe000";
        l.style.highlight_box = "#3355ff";
        l.active_word = 3;
    });
    // These escapes are Devanagari, with a virama (U+094D) and vowel signs, so the layer needs
    // real shaping and not one glyph for each code point.
    add("\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E", 0.6f,
        [](TitleLayer&) {});
    add("A shadowed title\nover three\nlines", 0.75f, [](TitleLayer& l) {
        l.style.shadow = true;
        // With the outline off, the peer skips its sixteen offset copies for this layer and draws
        // one shadow copy instead.
        l.style.outline = false;
    });
    add("Framed accent", 0.9f, [](TitleLayer& l) { l.style.accent = core::Accent::Frame; });
    return out;
}

void BM_EngineCold(benchmark::State& state) {
    const auto layers = frame_layers();
    std::vector<std::uint8_t> canvas(std::size_t(W) * H * 4);
    for (auto _ : state) {
        state.PauseTiming();
        // A renderer kept from the last round would bring its drawn texts along and make this the
        // warm case. Loading the fonts and clearing the canvas stay outside the timed part.
        auto renderer = load_builtin_fonts();
        std::fill(canvas.begin(), canvas.end(), std::uint8_t(0));
        state.ResumeTiming();
        draw_text_element(*renderer, canvas, canvas.size(), W, H, layers);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_EngineCold)->Unit(benchmark::kMillisecond);

void BM_EngineWarm(benchmark::State& state) {
    const auto layers = frame_layers();
    auto renderer = load_builtin_fonts();
    std::vector<std::uint8_t> canvas(std::size_t(W) * H * 4);
    // This untimed draw fills the renderer's cache, so that the first timed round is already a
    // warm one. The canvas is not cleared between rounds: each frame goes over the last.
    draw_text_element(*renderer, canvas, canvas.size(), W, H, layers);
    for (auto _ : state) {
        draw_text_element(*renderer, canvas, canvas.size(), W, H, layers);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_EngineWarm)->Unit(benchmark::kMillisecond);

void BM_QPainter(benchmark::State& state) {
    const auto layers = frame_layers();
    QImage image(int(W), int(H), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (const TitleLayer& l : layers) {
            // The smaller of 1.6 * 1080 = 1728 and 1920 gives the base, so a size of 0.044 makes
            // px about 76.03. The font takes the whole number, 76, while box padding and offsets
            // below use the fraction.
            const float px = std::min(1.6f * W, float(H)) * l.style.size;
            const BuiltinFont& f = builtin_font_table()[builtin_font_index(l.style.font)];
            QFont font(QString::fromUtf8(f.family.data(), qsizetype(f.family.size())));
            font.setPixelSize(int(px));
            font.setWeight(QFont::Weight(f.weight));
            QTextLayout layout(QString::fromStdString(l.text), font);
            layout.beginLayout();
            double y = 0;
            // createLine returns an invalid line once the text is used up, which ends the loop. A
            // line's width has to be set before its height is read, as that is what breaks the
            // text. Afterwards y is the height of the whole block.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(0.88 * W);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            layout.endLayout();
            // The text column starts 64.8 pixels in and is 950.4 wide, which leaves the same
            // margin on the right. Taking off half of y centres the block on l.y: for 0.12 the
            // middle is at 230.4.
            const QPointF origin(0.06 * W, l.y * H - y / 2);
            // The box goes first so that the letters land on top of it. It reaches 0.35 px past
            // the column at each side and 0.12 px above and below, hence the doubled 0.7 and 0.24
            // in its size.
            if (l.style.background) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(QString::fromStdString(*l.style.background)));
                p.drawRoundedRect(QRectF(origin.x() - 0.35 * px, origin.y() - 0.12 * px,
                                         0.88 * W + 0.7 * px, y + 0.24 * px),
                                  0.25 * px, 0.25 * px);
            }
            // Text takes its colour from the pen, which the box may have switched off, so it is
            // set again here. Black serves both the outline and the shadow; white comes last, for
            // the letters over them.
            p.setPen(Qt::black);
            if (l.style.outline)
                for (int k = 0; k < 16; ++k) {
                    // Sixteen steps of 22.5 degrees make one full circle. At k = 4 the angle is 90
                    // degrees and the copy sits 0.09 px straight below the letters.
                    const double a = k * 22.5 * M_PI / 180;
                    layout.draw(&p,
                                origin + QPointF(0.09 * px * std::cos(a), 0.09 * px * std::sin(a)));
                }
            if (l.style.shadow) layout.draw(&p, origin + QPointF(0.06 * px, 0.06 * px));
            p.setPen(Qt::white);
            layout.draw(&p, origin);
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainter)->Unit(benchmark::kMillisecond);

void BM_HundredThousandCharacters(benchmark::State& state) {
    TitleLayer l;
    // 20,000 rounds of five characters give the 100,000.
    for (int i = 0; i < 20000; ++i) l.text += "word ";
    auto renderer = load_builtin_fonts();
    std::vector<std::uint8_t> canvas(std::size_t(W) * H * 4);
    for (auto _ : state) {
        renderer->draw_text(canvas, W, H, l);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_HundredThousandCharacters)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The last argument, 0, keeps a platform already set in the environment. This must come before
    // QGuiApplication, which reads the variable as it starts.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // The peer asks for fonts by family name, so Qt has to know the built-in faces before any
    // benchmark runs. fromRawData wraps the bytes without copying them, so the tables must stay
    // alive as long as Qt may read them.
    for (const BuiltinFont& f : builtin_font_table())
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char*>(f.data.data()), qsizetype(f.data.size())));
    for (const FallbackFont& f : fallback_font_table())
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char*>(f.data.data()), qsizetype(f.data.size())));
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Ratios need the times the reporter gathered, so they come after the run, and the names must
    // match the registered ones.
    reporter.print_ratio("BM_EngineCold", "BM_QPainter");
    reporter.print_ratio("BM_EngineWarm", "BM_QPainter");
    return 0;
}
