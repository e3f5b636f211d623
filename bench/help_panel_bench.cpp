// The Help panel at 1440x900: the frame that opens it (render, layout and paint with its first
// twelve cards) and the frame after one keystroke in its search over the 109 topics.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <map>
#include <vector>

#include "brevel/brevel.h"
#include "frame_clock.h"
#include "help/state.h"
#include "input/text_input.h"
#include "shell/icon_assets.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin;
using tavelin::bench::median;

// Measures frames of one window that is never shown and draws into an image. Both benchmarks share
// a single fixture, change the view's state through it and take the frame's time from the window's
// own timing, not from a clock around the loop. The times go to the benchmark library as manual
// time and also into g_samples, from which main prints the medians.
struct HelpFixture {
    tavelin::test::TempDir dir;
    ui::App app;
    ui::Window* window = nullptr;
    ui::Entity<app::Brevel> view;
    QImage target;
    HelpFixture() {
        app.set_asset_source(app::icon_assets());
        // Answers for the data folder alone, inside the temporary folder; any other variable reads
        // as unset, so the user's environment doesn't change the result.
        app::StartupEnv env = app::StartupEnv::from([&](const char* name) {
            std::optional<std::string> v;
            if (std::string_view(name) == "BREVEL_DATA_DIR") v = (dir.path() / "P").string();
            return v;
        });
        env.no_sound = true;
        view = app::Brevel::create_with(app, nullptr, std::move(env));
        ui::WindowOptions o;
        o.size = {1440, 900};
        o.show = false;
        auto v = view;
        window =
            app.open_window(o, [v](ui::Window&, ui::App& a) { return ui::view_of(a, v); })->get();
        // Draws one frame right away so that the cost of the very first one stays out of the
        // samples.
        window->draw_into(target);
    }
    void set(bool open) {
        view.update(app, [&](app::Brevel& b, ui::Ctx<app::Brevel>& cx) {
            b.help->help_open = open;
            cx.notify();
        });
    }
    // Asks for a fresh frame, draws it and adds up its three timed phases.
    double frame_ms() {
        window->refresh();
        window->draw_into(target);
        const auto& t = window->last_frame_timing();
        return t.render_layout_ms + t.prepaint_ms + t.paint_ms;
    }
};

// Built on first use, inside a benchmark, rather than before main starts.
HelpFixture& fixture() {
    static HelpFixture f;
    return f;
}

// Filled by any run of a benchmark function, including the shorter ones the library makes to find
// its iteration count, so the medians can rest on more frames than the reported run.
std::map<std::string, std::vector<double>> g_samples;

void BM_OpenHelpPanel(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        f.set(false);
        // Draws the closed panel, unmeasured, so that the next frame really is one that opens it.
        f.frame_ms();
        f.set(true);
        const double ms = f.frame_ms();
        g_samples["open (12 cards)"].push_back(ms);
        // The library wants seconds: 8 ms is passed as 0.008.
        state.SetIterationTime(ms / 1000);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenHelpPanel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SearchKeystroke(benchmark::State& state) {
    auto& f = fixture();
    // The panel is opened and drawn before the loop, so that opening it isn't counted as a
    // keystroke.
    f.set(true);
    f.frame_ms();
    int i = 0;
    for (auto _ : state) {
        // Switches between "m" and "mu" so that the text differs from the previous pass and the
        // search has something new to do.
        const std::string text = i++ % 2 == 0 ? "m" : "mu";
        auto field = f.view.read().help->help_search;
        field.update(f.app, [&](app::TextInputView& v, auto&) { v.model.set_text(text); });
        const double ms = f.frame_ms();
        g_samples["search keystroke"].push_back(ms);
        state.SetIterationTime(ms / 1000);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    tavelin::bench::run_offscreen(argc, argv);
    std::printf("\nmedian ms per frame of the Help panel, 1440x900:\n");
    for (const auto& [k, v] : g_samples) std::printf("  %-18s %8.3f\n", k.c_str(), median(v));
    return 0;
}
