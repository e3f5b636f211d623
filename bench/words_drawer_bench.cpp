// The Words drawer holding 20,000 words: one frame of the editor with the drawer open, and one
// word-drag move (the held move over another word and the frame it asks for), against plain
// QPainter drawing the same word boxes and texts where the frame laid them out.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/open_tool.h"
#include "frame_clock.h"
#include "library/state.h"
#include "shell/icon_assets.h"
#include "shell/theme.h"
#include "tavelin/core/transcript/transcript_store.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin;

// Also fixes the id of the last word, "word-19999", which the frame benchmark looks for.
constexpr std::size_t kWords = 20000;

// Words 0.3 s long, 0.1 s apart, with a 2 s gap after every 40th: 500 paragraphs.
core::Project spoken_project() {
    // Sixteen words of different lengths, used in rotation, so the boxes vary in width.
    static const char* const kText[] = {"so",   "today", "we",     "are",    "going", "to",
                                        "look", "at",    "how",    "the",    "small", "things",
                                        "add",  "up",    "really", "quickly"};
    std::vector<core::TranscriptWord> words;
    double t = 0.5;
    for (std::size_t i = 0; i < kWords; ++i) {
        words.push_back({kText[i % std::size(kText)], t, t + 0.3});
        // The step is the word's own 0.3 s plus the gap: 0.4 within a paragraph, 2.3 after its
        // last word. A paragraph takes 39 * 0.4 + 2.3 = 17.9 s, so t ends at 0.5 + 500 * 17.9 =
        // 8950.5 and the asset lasts 8951.5 s, past the last word.
        t += (i % 40 == 39) ? 2.3 : 0.4;
    }
    core::Project p = core::new_project("Words");
    std::string video;
    for (const auto& tr : p.tracks)
        if (tr.kind == core::TrackKind::Video) video = tr.id;
    core::Asset a;
    a.id = "a";
    a.kind = core::AssetKind::Video;
    // The words come from the transcript stored below, not from listening to this file.
    a.src = "/nowhere/talk.mp4";
    a.duration = t + 1;
    a.has_audio = true;
    p.assets.emplace(a.id, a);
    core::MediaClip c;
    c.id = "c";
    c.track_id = video;
    c.asset_id = a.id;
    c.duration = a.duration;
    p.clips.emplace(c.id, core::Clip(c));
    core::store_transcript(p, "a", words, std::nullopt);
    return p;
}

// One editor window, drawn into an image and shared by the benchmarks. Members are destroyed in
// reverse order, so the view goes before the app, and the temporary folder that holds the app's
// data goes last.
struct Fixture {
    tavelin::test::TempDir dir;
    ui::App app;
    ui::Entity<app::Brevel> view;
    ui::Window* window = nullptr;
    QImage target;
    Fixture() {
        app.set_asset_source(app::icon_assets());
        // The settings come from this lookup instead of the real environment: any name other than
        // these three reads as unset, so the caller's variables don't change what is measured.
        app::StartupEnv env = app::StartupEnv::from([&](const char* name) {
            std::optional<std::string> v;
            if (std::string_view(name) == "BREVEL_SCREEN") v = "editor";
            if (std::string_view(name) == "BREVEL_DATA_DIR") v = (dir.path() / "P").string();
            if (std::string_view(name) == "BREVEL_NO_WELCOME") v = "1";
            return v;
        });
        env.no_sound = true;
        view = app::Brevel::create_with(app, nullptr, std::move(env));
        // The project and the open drawer are set before the window exists, so its first frame
        // already shows the words.
        view.update(app, [](app::Brevel& b, ui::Ctx<app::Brevel>&) {
            b.open_project(spoken_project());
            b.open_tool = static_cast<std::uint8_t>(app::OpenTool::Words);
        });
        ui::WindowOptions o;
        o.size = {1440, 900};
        o.show = false;
        auto v = view;
        window =
            app.open_window(o, [v](ui::Window&, ui::App& a) { return ui::view_of(a, v); })->get();
        // Element bounds come from a drawn frame. Without this first draw, at() would have no
        // words to find when the first benchmark starts.
        window->draw_into(target);
    }
    std::optional<ui::Rect> at(const std::string& id) const { return window->element_bounds(id); }
    QPointF centre(const std::string& id) const {
        const ui::Rect r = at(id).value_or(ui::Rect{});
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // sendEvent delivers the event before it returns, so the time around a call includes the
    // handler's work. A posted event would run later, outside the measurement.
    void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, p, p, button, held, {});
        QCoreApplication::sendEvent(window->qwindow(), &e);
    }
};

// Built on the first call rather than during static initialization, so the setup in main comes
// first. Later benchmarks get the window in the state the earlier ones left it.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Samples by row name, read by main after the run. Nothing clears them, so the framework's short
// trial runs count in the medians too. A name here must match main's list exactly, as indexing the
// map with an unknown one just adds an empty row.
std::map<std::string, std::vector<double>> g_samples;

using tavelin::bench::end_timed_frame;
using tavelin::bench::median;
using tavelin::bench::thread_cpu_ms;

void BM_WordsDrawerFrame(benchmark::State& state) {
    auto& f = fixture();
    if (!f.at("word-" + std::to_string(kWords - 1)))
        return state.SkipWithError("the drawer did not lay out every word");
    tavelin::bench::time_window_frames(
        state, *f.window, f.target, [](const auto& t, double ms, double cpu) {
            g_samples["drawer frame"].push_back(ms);
            g_samples["drawer frame cpu"].push_back(cpu);
            g_samples["render+layout"].push_back(t.render_layout_ms);
            g_samples["prepaint+paint"].push_back(t.prepaint_ms + t.paint_ms);
        });
}
BENCHMARK(BM_WordsDrawerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Pressed on word 0 and held; each move goes over word 3 or word 6 in turn, so the selection
// changes every time and the drawer is drawn again.
void BM_WordDragMove(benchmark::State& state) {
    auto& f = fixture();
    const QPointF first = f.centre("word-0");
    // The button stays down through the whole timed loop, which makes each later move a drag. This
    // press and the frame after it are not timed.
    f.send(QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    f.window->refresh();
    f.window->draw_into(f.target);
    // The selection bar now sits above the list and has moved the words down.
    const QPointF a = f.centre("word-3"), b = f.centre("word-6");
    bool to_a = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = thread_cpu_ms();
        // A move event names no button of its own; the held set is what carries the left button
        // and marks it as a drag.
        f.send(QEvent::MouseMove, to_a ? a : b, Qt::NoButton, Qt::LeftButton);
        f.window->refresh();
        f.window->draw_into(f.target);
        end_timed_frame(state, g_samples, "drag move", t0, c0);
        // Checked after the sample is taken. The end must be the index of the word just moved
        // over, 3 or 6; otherwise the move missed its target and the time would describe a frame
        // with nothing changed.
        const auto& sel = f.view.read().library->word_selection;
        if (!sel || sel->end != (to_a ? 3u : 6u))
            state.SkipWithError("the move did not extend the selection");
        to_a = !to_a;
    }
    // Lets go of the drag so that no button is left held for the next benchmark, then draws once
    // more, so the bounds read afterwards belong to the released state.
    f.send(QEvent::MouseButtonRelease, first, Qt::LeftButton, Qt::NoButton);
    f.window->draw_into(f.target);
}
BENCHMARK(BM_WordDragMove)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The peer: the drawer's panel and the words the frame showed inside the word list, each a
// rounded box with its text, drawn straight.
void BM_PlainQPainter(benchmark::State& state) {
    auto& f = fixture();
    const auto list = f.at("word-list");
    const auto drawer = f.at("drawer");
    if (!list || !drawer) return state.SkipWithError("no word list on screen");
    struct Word {
        QRectF box;
        QString text;
    };
    std::vector<Word> shown;
    const std::vector<core::TranscriptWord> words =
        core::transcript_words_of(fixture().view.read().project, "a");
    // The index in the transcript is also the number in the element's id. With a list from y = 100
    // to 700, a word at 80 to 95 is skipped, one at 90 to 105 is kept because part of it shows,
    // and one at 701 ends the search.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto r = f.at("word-" + std::to_string(i));
        // The words run down the list in order: past its bottom none is seen.
        if (!r || r->y > list->y + list->h) break;
        if (r->y + r->h < list->y) continue;
        shown.push_back({QRectF(r->x, r->y, r->w, r->h), QString::fromStdString(words[i].text)});
    }
    // The same size as the window, so the bounds taken from the frame can be used as they are. All
    // the set-up down to the loop stays out of the timing.
    QImage img(1440, 900, QImage::Format_ARGB32_Premultiplied);
    QFont font("Inter");
    font.setPixelSize(13);
    const QColor panel = QColor::fromRgb(app::palette::panel);
    const QColor text = QColor::fromRgb(app::palette::text_bright);
    const QColor box = QColor::fromRgb(app::palette::raised);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = thread_cpu_ms();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(drawer->x, drawer->y, drawer->w, drawer->h), panel);
        // Set after the panel is filled, because the panel reaches beyond the list. It cuts off
        // words that are only partly inside, as they were kept whole above.
        p.setClipRect(QRectF(list->x, list->y, list->w, list->h));
        p.setFont(font);
        for (const Word& w : shown) {
            QPainterPath path;
            path.addRoundedRect(w.box, 3, 3);
            p.fillPath(path, box);
            p.setPen(text);
            p.drawText(w.box, Qt::AlignCenter, w.text);
        }
        // Ends painting before the sample is taken, so work the painter finishes at the end is
        // counted.
        p.end();
        end_timed_frame(state, g_samples, "plain QPainter", t0, c0);
    }
    // Shows how many words the peer draws per pass: the visible ones, not all 20,000.
    state.counters["words drawn"] = double(shown.size());
}
BENCHMARK(BM_PlainQPainter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
    // The benchmarks run in here, so the samples can only be read after it.
    tavelin::bench::run_offscreen(argc, argv);
    std::printf("\nmedian ms, Words drawer with %zu words, window 1440x900:\n", kWords);
    for (const char* k :
         {"drawer frame", "render+layout", "prepaint+paint", "drag move", "plain QPainter",
          "drawer frame cpu", "drag move cpu", "plain QPainter cpu"})
        std::printf("  %-20s %8.3f\n", k, median(g_samples[k]));
    const double peer = median(g_samples["plain QPainter"]);
    // Keeps the division defined when the peer has no usable median. Above 1 the editor is slower
    // than plain drawing: 6 ms against 2 ms prints 3.00x.
    if (peer > 0) {
        std::printf("  drawer frame / plain QPainter = %.2fx\n",
                    median(g_samples["drawer frame"]) / peer);
        std::printf("  drag move and its frame / plain QPainter = %.2fx\n",
                    median(g_samples["drag move"]) / peer);
    }
    return 0;
}
