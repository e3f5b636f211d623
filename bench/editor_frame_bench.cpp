// One frame of the editor at 1440x900 (render, layout and paint of the whole window), against
// plain QPainter drawing the same boxes and texts at the places the frame laid them out; the
// same for the finished editor with the Text drawer (a title selected, all 53 style cards),
// the Infographic drawer on its layouts and the export dialog; the Infographic drawer's second
// render (thumbnails kept) against its first; and the render pass with every overlay closed
// against the main content alone on the same view.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/layer_plan.h"
#include "brevel/open_tool.h"
#include "export_dialog/commands.h"
#include "frame_clock.h"
#include "graphic/graphic_commands.h"
#include "graphic/graphic_gallery.h"
#include "graphic/infographic_panel.h"
#include "graphic/state.h"
#include "library/infographic_drawer.h"
#include "library/state.h"
#include "library/text_drawer.h"
#include "shell/icon_assets.h"
#include "shell/theme.h"
#include "tavelin/core/records/diagram.h"
#include "tavelin_test/support.h"
#include "text/state.h"
#include "text/text_presets.h"

namespace {

using namespace tavelin;

struct Fixture {
    tavelin::test::TempDir dir;
    ui::App app;
    ui::Window* window = nullptr;
    ui::Entity<app::Brevel> view;
    QImage target;
    Fixture() {
        app.set_asset_source(app::icon_assets());
        app::StartupEnv env = app::StartupEnv::from([&](const char* name) {
            std::optional<std::string> v;
            if (std::string_view(name) == "BREVEL_SCREEN") v = "editor";
            if (std::string_view(name) == "BREVEL_DATA_DIR") v = (dir.path() / "P").string();
            return v;
        });
        env.no_sound = true;
        view = app::Brevel::create_with(app, nullptr, std::move(env));
        ui::WindowOptions o;
        o.size = {1440, 900};
        o.show = false;
        window =
            app.open_window(o, [v = view](ui::Window&, ui::App& a) { return ui::view_of(a, v); })
                ->get();
        window->draw_into(target);
    }
    ui::Rect at(const std::string& id) const {
        return window->element_bounds(id).value_or(ui::Rect{});
    }
    template <class F>
    void set(F change) {
        view.update(app, [&](app::Brevel& b, ui::Ctx<app::Brevel>& cx) {
            change(b);
            cx.notify();
        });
        window->refresh();
        window->draw_into(target);
        window->draw_into(target);
    }
};

// Never destroyed: the drawers' side tables are statics made after it, and would be gone
// before the view that leaves them.
Fixture& fixture() {
    static Fixture* f = new Fixture;
    return *f;
}

std::map<std::string, std::vector<double>> g_samples;

using tavelin::bench::end_timed_frame;
using tavelin::bench::median;
using tavelin::bench::thread_cpu_ms;

void BM_EditorFrame(benchmark::State& state) {
    auto& f = fixture();
    tavelin::bench::time_window_frames(
        state, *f.window, f.target, [](const auto& t, double ms, double cpu) {
            g_samples["editor frame cpu"].push_back(cpu);
            g_samples["render+layout"].push_back(t.render_layout_ms);
            g_samples["prepaint+paint"].push_back(t.prepaint_ms + t.paint_ms);
            g_samples["editor frame"].push_back(ms);
        });
}
BENCHMARK(BM_EditorFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Both builds of one round run in the same update, so they see the same view, and take turns
// at going first, so neither always finds the caches warm. The pass is entered as the toolkit
// enters it (the prologue and the entry's bookkeeping included); the main content alone gets
// the same layer-plan scratch the pass gives it. The closed overlays' share is what the pass
// costs beyond the main content.
void BM_RenderPassAgainstMainContent(benchmark::State& state) {
    auto& f = fixture();
    using clock = std::chrono::steady_clock;
    bool pass_first = true;
    for (auto _ : state) {
        double pass_ms = 0, main_ms = 0, pass_cpu = 0, main_cpu = 0;
        f.view.update(f.app, [&](app::Brevel& b, ui::Ctx<app::Brevel>& cx) {
            auto pass = [&] {
                const auto t0 = clock::now();
                const double c0 = thread_cpu_ms();
                benchmark::DoNotOptimize(b.prepare_render(*f.window, cx));
                pass_cpu = thread_cpu_ms() - c0;
                pass_ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
            };
            auto main = [&] {
                const auto t0 = clock::now();
                const double c0 = thread_cpu_ms();
                {
                    const app::LayerPlanRender plan(b);
                    benchmark::DoNotOptimize(b.render_main_content(cx));
                }
                main_cpu = thread_cpu_ms() - c0;
                main_ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
            };
            if (pass_first) {
                pass();
                main();
            } else {
                main();
                pass();
            }
        });
        pass_first = !pass_first;
        g_samples["render pass"].push_back(pass_ms);
        g_samples["main content"].push_back(main_ms);
        g_samples["render pass cpu"].push_back(pass_cpu);
        g_samples["main content cpu"].push_back(main_cpu);
        state.SetIterationTime(pass_ms / 1000.0);
    }
}
BENCHMARK(BM_RenderPassAgainstMainContent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The peer: the frame's regions, rail items and labels drawn straight, where the frame put them.
void BM_PlainQPainter(benchmark::State& state) {
    auto& f = fixture();
    struct Label {
        ui::Rect r;
        QString text;
    };
    const char* rail_ids[] = {"rail-media", "rail-audio",       "rail-stickers",  "rail-captions",
                              "rail-text",  "rail-infographic", "rail-transcript"};
    const char* rail_labels[] = {"Media", "Audio",       "Stickers", "Captions",
                                 "Text",  "Infographic", "Words"};
    std::vector<Label> rail;
    for (int i = 0; i < 7; ++i) rail.push_back({f.at(rail_ids[i]), rail_labels[i]});
    const std::vector<Label> top = {{f.at("back"), "Home"},
                                    {f.at("project-name"), "Sample project"},
                                    {f.at("save-status"), "All changes saved"},
                                    {f.at("mode-simple"), "Simple"},
                                    {f.at("export"), "Export"},
                                    {f.at("play"), "Play"}};
    const ui::Rect rail_box = f.at("rail"), drawer = f.at("drawer"), preview = f.at("preview"),
                   bar = f.at("context-bar"), divider = f.at("timeline-divider"),
                   lanes = f.at("timeline"), playhead = f.at("playhead");
    auto q = [](const ui::Rect& r) { return QRectF(r.x, r.y, r.w, r.h); };
    auto colour = [](std::uint32_t hex) { return QColor::fromRgb(hex); };
    QImage img(1440, 900, QImage::Format_ARGB32_Premultiplied);
    QFont font("Inter");
    font.setPixelSize(14);
    QFont small("Inter");
    small.setPixelSize(11);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = thread_cpu_ms();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(img.rect(), colour(0x0E0F12));
        p.fillRect(QRectF(0, 0, 1440, 48), colour(app::palette::panel));
        p.fillRect(q(rail_box), colour(app::palette::panel));
        p.fillRect(q(drawer), colour(app::palette::panel));
        p.fillRect(q(bar), colour(app::palette::panel));
        p.fillRect(QRectF(0, divider.y, 1440, 900 - divider.y), colour(app::palette::panel));
        p.fillRect(q(preview), colour(app::palette::raised));
        p.fillRect(q(lanes), colour(app::palette::panel));
        p.fillRect(q(playhead), colour(app::palette::text_bright));
        p.setFont(font);
        p.setPen(colour(app::palette::text_bright));
        for (const Label& l : top) p.drawText(q(l.r), Qt::AlignCenter, l.text);
        p.setFont(small);
        for (const Label& l : rail) {
            QPainterPath path;
            path.addRoundedRect(QRectF(l.r.x + l.r.w / 2 - 9, l.r.y + 4, 18, 18), 3, 3);
            p.setPen(QPen(colour(app::palette::text_muted), 1.5));
            p.drawPath(path);
            p.drawText(q(l.r).adjusted(0, 22, 0, 0), Qt::AlignHCenter | Qt::AlignTop, l.text);
        }
        p.end();
        end_timed_frame(state, g_samples, "plain QPainter", t0, c0);
    }
}
BENCHMARK(BM_PlainQPainter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

// The finished editor's frames: the state each shows, and the tagged boxes and texts its
// plain peer draws where the frame laid them out.
enum class Scene { TextDrawer, InfographicLayouts, ExportDialog };

void show(Fixture& f, Scene scene) {
    f.set([scene](app::Brevel& b) {
        close_export_dialog(b);
        b.clear_selection();
        b.text->titles_more_shown = false;
        switch (scene) {
            case Scene::TextDrawer: {
                b.open_tool = static_cast<std::uint8_t>(app::OpenTool::Text);
                b.text->titles_more_shown = true;
                const std::string id = b.project.add_text_clip("Your text here", b.playhead, 3);
                b.select_clip(id);
                break;
            }
            case Scene::InfographicLayouts:
                b.open_tool = static_cast<std::uint8_t>(app::OpenTool::Infographic);
                b.graphic->graphics_tab = std::uint8_t(app::GraphicGroup::Templates);
                break;
            case Scene::ExportDialog:
                open_export_dialog(b);
                break;
        }
    });
}

std::vector<std::pair<std::string, QString>> scene_labels(Scene scene) {
    std::vector<std::pair<std::string, QString>> out;
    switch (scene) {
        case Scene::TextDrawer: {
            out.push_back({"add-title", "Add another title"});
            std::vector<core::StylePreset> looks = app::text_style_presets();
            for (core::StylePreset& t : app::title_templates()) looks.push_back(std::move(t));
            for (std::size_t i = 0; i < looks.size(); ++i)
                out.push_back(
                    {"template-" + std::to_string(i), QString::fromStdString(looks[i].name)});
            out.push_back({"titles-more", "Fewer"});
            out.push_back({"text-to-infographic", "Open Infographic"});
            out.push_back({"text-tool", "Text"});
            break;
        }
        case Scene::InfographicLayouts:
            for (const char* k : {"shapes", "lines", "callouts", "numbers", "templates"})
                out.push_back({std::string("gfx-tab-") + k, k});
            out.push_back({"gfx-search", "Search: arrow, number, circle"});
            for (core::DiagramKind k : core::all_diagram_kinds)
                out.push_back({"gfx-template-" + std::string(core::diagram_kind_key(k)),
                               QString::fromUtf8(core::diagram_kind_label(k).data())});
            break;
        case Scene::ExportDialog:
            out.push_back({"export-window", "Export"});
            for (int i = 0; i < 8; ++i)
                out.push_back({"platform-" + std::to_string(i), "Destination"});
            for (const char* id : {"export-more", "export-go", "export-save-as", "export-x"})
                out.push_back({id, id});
            break;
    }
    return out;
}

const char* scene_name(Scene scene) {
    switch (scene) {
        case Scene::TextDrawer:
            return "text drawer";
        case Scene::InfographicLayouts:
            return "infographic layouts";
        case Scene::ExportDialog:
            return "export dialog";
    }
    return "";
}

void BM_SceneFrame(benchmark::State& state) {
    auto& f = fixture();
    const Scene scene = Scene(state.range(0));
    show(f, scene);
    const std::string name = scene_name(scene);
    tavelin::bench::time_window_frames(state, *f.window, f.target,
                                       [&](const auto&, double ms, double cpu) {
                                           g_samples[name].push_back(ms);
                                           g_samples[name + " cpu"].push_back(cpu);
                                       });
}
BENCHMARK(BM_SceneFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

// The peer of a scene: the window's regions, then each tagged box as a rounded rectangle with
// its text, where the frame put it.
void BM_ScenePlainQPainter(benchmark::State& state) {
    auto& f = fixture();
    const Scene scene = Scene(state.range(0));
    show(f, scene);
    struct Label {
        QRectF r;
        QString text;
    };
    std::vector<Label> labels;
    for (auto& [id, text] : scene_labels(scene))
        if (auto r = f.window->element_bounds(id); r && r->w > 0 && r->h > 0)
            labels.push_back({QRectF(r->x, r->y, r->w, r->h), text});
    std::vector<QRectF> regions;
    for (const char* id : {"rail", "drawer", "preview", "context-bar", "timeline", "export-window"})
        if (auto r = f.window->element_bounds(id))
            regions.push_back(QRectF(r->x, r->y, r->w, r->h));
    auto colour = [](std::uint32_t hex) { return QColor::fromRgb(hex); };
    QImage img(1440, 900, QImage::Format_ARGB32_Premultiplied);
    QFont font("Inter");
    font.setPixelSize(12);
    const std::string name = std::string(scene_name(scene)) + " plain QPainter";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = thread_cpu_ms();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(img.rect(), colour(0x0E0F12));
        for (const QRectF& r : regions) p.fillRect(r, colour(app::palette::panel));
        p.setFont(font);
        for (const Label& l : labels) {
            QPainterPath path;
            path.addRoundedRect(l.r, 8, 8);
            p.fillPath(path, colour(app::palette::raised));
            p.setPen(QPen(colour(app::palette::border), 1));
            p.drawPath(path);
            p.setPen(colour(app::palette::text_bright));
            p.drawText(l.r, Qt::AlignCenter | Qt::TextWordWrap, l.text);
        }
        p.end();
        end_timed_frame(state, g_samples, name, t0, c0);
    }
}
BENCHMARK(BM_ScenePlainQPainter)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

// The Infographic drawer built with its thumbnails to make (first) and kept (second).
void BM_InfographicDrawerRenders(benchmark::State& state) {
    auto& f = fixture();
    show(f, Scene::InfographicLayouts);
    for (auto _ : state) {
        double first = 0, second = 0;
        f.view.update(f.app, [&](app::Brevel& b, ui::Ctx<app::Brevel>& cx) {
            b.graphic->graphics_tab = std::uint8_t(app::GraphicGroup::Shapes);
            b.library->infographic = {};
            b.graphic->layout_thumbnails = {};
            for (double* slot : {&first, &second}) {
                const double c0 = thread_cpu_ms();
                ui::Box panel = app::render_infographic_drawer(b, cx);
                benchmark::DoNotOptimize(panel);
                *slot = thread_cpu_ms() - c0;
            }
        });
        g_samples["infographic drawer first"].push_back(first);
        g_samples["infographic drawer second"].push_back(second);
        state.SetIterationTime((first + second) / 1000);
    }
}
BENCHMARK(BM_InfographicDrawerRenders)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    tavelin::bench::run_offscreen(argc, argv);
    std::printf("\nmedian ms per editor frame, 1440x900:\n");
    for (const char* k : {"render+layout", "prepaint+paint", "editor frame", "plain QPainter",
                          "editor frame cpu", "plain QPainter cpu"})
        std::printf("  %-18s %8.3f\n", k, median(g_samples[k]));
    const double peer = median(g_samples["plain QPainter"]);
    const double peer_cpu = median(g_samples["plain QPainter cpu"]);
    if (peer > 0 && peer_cpu > 0)
        std::printf(
            "  editor frame / plain QPainter = %.2fx (wall), %.2fx (cpu); target <= 4, "
            "frame under 8 ms\n",
            median(g_samples["editor frame"]) / peer,
            median(g_samples["editor frame cpu"]) / peer_cpu);
    const double main = median(g_samples["main content"]);
    const double main_cpu = median(g_samples["main content cpu"]);
    if (main > 0 && main_cpu > 0)
        std::printf(
            "  render pass %.3f ms / main content %.3f ms = %.2fx (wall), %.2fx (cpu), %zu "
            "rounds; target <= 1.10\n",
            median(g_samples["render pass"]), main, median(g_samples["render pass"]) / main,
            median(g_samples["render pass cpu"]) / main_cpu, g_samples["main content"].size());
    for (Scene scene : {Scene::TextDrawer, Scene::InfographicLayouts, Scene::ExportDialog}) {
        const std::string name = scene_name(scene);
        const double frame = median(g_samples[name]);
        const double plain = median(g_samples[name + " plain QPainter"]);
        const double frame_cpu = median(g_samples[name + " cpu"]);
        const double plain_cpu = median(g_samples[name + " plain QPainter cpu"]);
        std::printf(
            "  %-20s %8.3f ms, plain QPainter %8.3f ms: %.2fx (wall), %.2fx (cpu); "
            "target <= 4\n",
            name.c_str(), frame, plain, plain > 0 ? frame / plain : 0.0,
            plain_cpu > 0 ? frame_cpu / plain_cpu : 0.0);
    }
    const double first = median(g_samples["infographic drawer first"]);
    const double second = median(g_samples["infographic drawer second"]);
    if (first > 0)
        std::printf(
            "  infographic drawer: first render %.3f ms cpu, second %.3f ms: %.3fx; "
            "target <= 0.2\n",
            first, second, second / first);
    return 0;
}
