// 5,000 characters typed one by one into a text area, with a paint of the window after each,
// against QTextCursor inserting the same characters into a QTextDocument laid out after each;
// and the same 5,000 keys typed at the end of a text area already holding 45,000 characters,
// whose time per key should stay near the short text's (both in a view that shows the rows
// being typed, as if scrolled).
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string>

#include "input/text_input_view.h"
#include "ratio_reporter.h"
#include "ui/ui.h"

namespace {

using namespace tavelin;

constexpr int kChars = 5000;
constexpr int kLongChars = 50000;

// Words with spaces and a line break every 80 characters.
char char_at(int i) {
    if (i % 80 == 79) return '\n';
    if (i % 7 == 6) return ' ';
    return static_cast<char>('a' + i % 26);
}

// The text area placed `lift` pixels above the window's top.
struct Lifted {
    ui::Entity<app::TextInputView> field;
    float lift = 0.0f;
    ui::AnyElement render(ui::Window&, ui::Ctx<Lifted>& cx) {
        return ui::AnyElement(
            ui::div()
                .size(ui::full())
                .child(ui::div()
                           .absolute()
                           .top(ui::px(-lift))
                           .left(ui::px(0))
                           .w(ui::full())
                           .child(ui::view_element(ui::view_of(cx.app(), field)))));
    }
};

// Types the characters from `from` up to `to` one by one into a text area holding those
// before `from`; lifted, the area lies in a view that shows the rows being typed.
void text_area_typing(benchmark::State& state, int from, int to, bool lifted) {
    std::string before;
    for (int i = 0; i < from; ++i) before += char_at(i);
    ui::App app;
    auto field = app::make_text_input(app, "", "", true);
    ui::WindowOptions o;
    o.size = {640, 2400};
    o.show = false;
    // The window shows the rows being typed: the earlier ones lie above it, as if scrolled.
    const float lift = std::max(0.0f, static_cast<float>(from / 80) * 20.0f - 40.0f);
    auto root = app.make<Lifted>(Lifted{field, lift});
    ui::Window* w =
        app.open_window(o,
                        [root, field, lifted](ui::Window&, ui::App& a) {
                            return lifted ? ui::view_of(a, root) : ui::view_of(a, field);
                        })
            ->get();
    for (auto _ : state) {
        field.update(app, [&](app::TextInputView& v, ui::Ctx<app::TextInputView>& cx) {
            v.model.set_text(before);
            cx.notify();
        });
        w->draw_to_image();
        w->focus(field.read().focus_handle);
        w->draw_to_image();
        // The content's height settles over two frames.
        w->draw_to_image();
        for (int i = from; i < to; ++i) {
            const char16_t c = static_cast<char16_t>(char_at(i));
            w->input_handler()->replace16(std::nullopt, std::u16string_view(&c, 1));
            w->draw_to_image();
        }
        benchmark::DoNotOptimize(field.read().model.text().size());
    }
}
void BM_TextAreaTypingWithPaint(benchmark::State& state) {
    text_area_typing(state, 0, kChars, false);
}
BENCHMARK(BM_TextAreaTypingWithPaint)->Iterations(3)->Unit(benchmark::kMillisecond);
// The short and the long text in the same lifted view, so that only the text's length differs.
void BM_LiftedTextAreaTyping5000WithPaint(benchmark::State& state) {
    text_area_typing(state, 0, kChars, true);
}
BENCHMARK(BM_LiftedTextAreaTyping5000WithPaint)->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_LiftedTextAreaTypingAtTheEndOf50000WithPaint(benchmark::State& state) {
    text_area_typing(state, kLongChars - kChars, kLongChars, true);
}
BENCHMARK(BM_LiftedTextAreaTypingAtTheEndOf50000WithPaint)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// font: the text area's own face and size, so both shape the same glyphs; without it the
// document takes the application's default font.
void qtextdocument_typing(benchmark::State& state, bool font) {
    for (auto _ : state) {
        QTextDocument doc;
        if (font) {
            QFont f("Inter");
            f.setPixelSize(14);
            f.setHintingPreference(QFont::PreferNoHinting);
            doc.setDefaultFont(f);
            doc.setUseDesignMetrics(true);
        }
        doc.setTextWidth(616);
        QTextCursor cursor(&doc);
        for (int i = 0; i < kChars; ++i) {
            cursor.insertText(
                QString(QChar(char_at(i) == '\n' ? QChar::ParagraphSeparator : QChar(char_at(i)))));
            benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
        }
    }
}
void BM_QTextDocumentTypingWithLayout(benchmark::State& state) {
    qtextdocument_typing(state, false);
}
BENCHMARK(BM_QTextDocumentTypingWithLayout)->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_QTextDocumentTypingWithLayoutInInter(benchmark::State& state) {
    qtextdocument_typing(state, true);
}
BENCHMARK(BM_QTextDocumentTypingWithLayoutInInter)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_TextAreaTypingWithPaint/iterations:3",
                         "BM_QTextDocumentTypingWithLayout/iterations:3");
    reporter.print_ratio("BM_TextAreaTypingWithPaint/iterations:3",
                         "BM_QTextDocumentTypingWithLayoutInInter/iterations:3");
    // Both type kChars keys: the ratio is the one of the time per key.
    reporter.print_ratio("BM_LiftedTextAreaTypingAtTheEndOf50000WithPaint/iterations:3",
                         "BM_LiftedTextAreaTyping5000WithPaint/iterations:3",
                         "per key, 50,000 / 5,000");
    benchmark::Shutdown();
    return 0;
}
