// Twelve graphics on a 1080 × 1920 frame drawn by the text element drawing (a surface per
// graphic, then its turned compositing) against Cairo drawing the same paths, strokes and
// 96-segment lines straight into one frame-sized surface; then the same with a cycle diagram on
// paper under them.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>

#include "graphic/diagram_layers.h"
#include "graphic/line_shape.h"
#include "ratio_reporter.h"
#include "tavelin/core/json/text_reader.h"
#include "text/draw_text.h"
#include "text/text_renderer.h"

namespace {

using namespace tavelin;
using namespace tavelin::app;

// Times two ways of drawing the same layer lists at one frame size. The lists come from graphics()
// and, for the second pair of benchmarks, from diagram_and_graphics(), which puts those graphics
// on top of the diagram. The engine benchmarks hand the list to draw_text_element with a plain
// byte canvas, while the Cairo ones go through cairo_case and draw_with_cairo, which walks the
// list itself. Lists, fonts, canvas and surface are made before the timed loops, so the loops
// measure drawing alone. main then prints one ratio for each pair.
constexpr std::uint32_t W = 1080, H = 1920;

// Nine shapes in a 3 by 3 grid, then three lines below them. Positions and sizes are shares of the
// frame: shape 4 sits at x 0.5, y 0.25 and is turned by 40 degrees.
std::vector<TitleLayer> graphics() {
    std::vector<TitleLayer> out;
    // One kind for each pass of the loop below, so the array and the loop's limit of 9 have to
    // change together.
    const core::GKind kinds[] = {
        core::GKind::Rect,     core::GKind::Rect,     core::GKind::Ellipse,
        core::GKind::Ellipse,  core::GKind::Star,     core::GKind::Star,
        core::GKind::Triangle, core::GKind::Triangle, core::GKind::Diamond};
    for (int i = 0; i < 9; ++i) {
        TitleLayer l;
        core::Graphic g;
        g.kind = kinds[i];
        g.stroke = "#ffffff";
        g.w = 0.25f;
        g.h = 0.1f;
        g.rotation = float(10 * i);
        l.style.graphic = g;
        l.x = 0.2f + 0.3f * float(i % 3);
        l.y = 0.15f + 0.1f * float(i / 3);
        out.push_back(l);
    }
    for (int i = 0; i < 3; ++i) {
        TitleLayer l;
        core::Graphic g;
        g.kind = core::GKind::Line;
        g.stroke = "#ffe000";
        g.dx = 0.6f;
        g.dy = 0.05f;
        // The first two lines are dashed and straight with a head at the end; the third is solid,
        // bent and has a head at both ends.
        g.dashed = i < 2;
        g.head_end = true;
        g.head_start = i == 2;
        g.bend = i == 2 ? 0.2f : 0.0f;
        l.style.graphic = g;
        l.x = 0.2f;
        l.y = 0.55f + 0.1f * float(i);
        out.push_back(l);
    }
    return out;
}

void BM_Engine(benchmark::State& state) {
    const auto layers = graphics();
    auto renderer = load_builtin_fonts();
    std::vector<std::uint8_t> canvas(std::size_t(W) * H * 4);
    for (auto _ : state) {
        // The canvas is reused from pass to pass without clearing, so a pass draws over the result
        // of the one before.
        draw_text_element(*renderer, canvas, canvas.size(), W, H, layers);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond);

// The cycle diagram on paper, fully in (4 s of 8), bottom first.
std::vector<TitleLayer> cycle_on_paper() {
    core::TextClip clip;
    clip.id = "cycle";
    clip.duration = 8;
    clip.style = core::json::parse(R"({"diagram":{"kind":"cycle","texts":["Idea","Make",)"
                                   R"("Share","Learn"],"labels":[],"palette":0,"paper":true}})")
                     .value();
    return diagram_layers_at(clip, core::Aspect::preset(core::Aspect::Kind::Portrait), 4.0);
}

std::vector<TitleLayer> diagram_and_graphics() {
    auto out = cycle_on_paper();
    // The list runs bottom first, so the graphics are appended after the diagram to lie over it.
    // The temporary list lives until the loop ends, which makes moving out of it fine.
    for (TitleLayer& l : graphics()) out.push_back(std::move(l));
    return out;
}

// Draws a quadratic curve from S to E as straight segments. T is the line width, which the dash
// lengths follow.
void stroke_curve(cairo_t* cr, CurvePoint S, CurvePoint E, float bend, bool dashed, double T) {
    // The control point is the middle of S and E, pushed sideways by bend times their distance.
    // From (0,0) to (100,0) with bend 0.2 it is (50,20), and the curve itself gets half as far, to
    // (50,10). A bend of 0 gives a straight line.
    const CurvePoint C{(S.x + E.x) / 2 - bend * (E.y - S.y), (S.y + E.y) / 2 + bend * (E.x - S.x)};
    const auto P = sample_quadratic_curve(S, C, E, 96);
    cairo_move_to(cr, P[0].x, P[0].y);
    for (const CurvePoint& q : P) cairo_line_to(cr, q.x, q.y);
    if (dashed) {
        // The round caps add half a width to both ends of a dash, so with width T a dash looks 3 T
        // long and the gap 1.4 T.
        const double d[] = {2 * T, 2.4 * T};
        cairo_set_dash(cr, d, 2, 0);
    }
    cairo_stroke(cr);
    // The dash pattern stays in the context after the stroke; without this reset the next outline
    // or solid line would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Four quarter circles, clockwise from the top right, with centres r inside the corners; cairo_arc
// joins them with the straight sides. r must not exceed half the shorter side. The new sub-path
// keeps Cairo from drawing a line from an earlier point to the first arc.
void rounded_box(cairo_t* cr, double cx, double cy, double bw, double bh, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + bw / 2 - r, cy - bh / 2 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, cx + bw / 2 - r, cy + bh / 2 - r, r, 0, M_PI / 2);
    cairo_arc(cr, cx - bw / 2 + r, cy + bh / 2 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, cx - bw / 2 + r, cy - bh / 2 + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// The same paths, strokes and lines as the layers, straight into one surface: the paper as a
// fill, a diagram's arrows as 96-segment curves, its boxes as rounded fills, the graphics as
// in the first case. Words are left to the engine alone.
void draw_with_cairo(cairo_t* cr, const std::vector<TitleLayer>& layers) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const TitleLayer& l : layers) {
        cairo_new_path(cr);
        // The paint covers the whole surface, so a paper layer has to come before whatever should
        // show on it.
        if (l.style.paper) {
            cairo_set_source_rgb(cr, 0.93, 0.9, 0.85);
            cairo_paint(cr);
            continue;
        }
        if (l.style.line) {
            const core::LineShape& ln = *l.style.line;
            cairo_set_line_width(cr, std::min(W, H) * 0.006);
            cairo_set_source_rgb(cr, 0.17, 0.17, 0.17);
            // dx and dy are offsets from the start as shares of the frame, so the end is the start
            // plus the scaled offset.
            const CurvePoint S{l.x * W, l.y * H};
            stroke_curve(cr, S, {S.x + ln.dx * W, S.y + ln.dy * H}, ln.bend, ln.dashed,
                         std::min(W, H) * 0.006);
            continue;
        }
        // What is neither paper, line nor graphic is a box if it has a background and is skipped
        // otherwise. The corner radius is 0.4 of the size against a height of 2, a fifth of the
        // height.
        if (!l.style.graphic) {
            if (!l.style.background) continue;
            rounded_box(cr, l.x * W, l.y * H, l.style.box_min * W, l.style.size * H * 2,
                        l.style.size * H * 0.4);
            cairo_set_source_rgb(cr, 0.95, 0.79, 0.2);
            cairo_fill(cr);
            continue;
        }
        const core::Graphic& g = *l.style.graphic;
        // The width is a share of the frame's shorter side, 1080 here, and never less than 1.5
        // pixels.
        const double T = std::max(1.5, std::min(W, H) * double(g.thick));
        cairo_set_line_width(cr, T);
        if (g.kind == core::GKind::Line) {
            cairo_set_source_rgb(cr, 1, 0.9, 0);
            const CurvePoint S{l.x * W, l.y * H};
            stroke_curve(cr, S, {S.x + g.dx * W, S.y + g.dy * H}, g.bend, g.dashed, T);
            continue;
        }
        // The shape is drawn around the origin, so moving there first makes it turn about its own
        // centre. The matching restore keeps one shape's move and turn from adding to the next
        // one's.
        cairo_save(cr);
        cairo_translate(cr, l.x * W, l.y * H);
        cairo_rotate(cr, g.rotation * M_PI / 180);
        const double bw = g.w * W, bh = g.h * H;
        if (g.kind == core::GKind::Ellipse) {
            // A unit circle stretched to the box. The scale is undone before the stroke, or the
            // outline would be thicker along one axis than the other; the path keeps its stretched
            // form.
            cairo_save(cr);
            cairo_scale(cr, bw / 2, bh / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
        } else {
            cairo_rectangle(cr, -bw / 2, -bh / 2, bw, bh);
        }
        cairo_set_source_rgb(cr, 0.91, 0.52, 0.17);
        // Keeps the path for the stroke that follows, which goes on top so that the fill doesn't
        // cover the inner half of the outline.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Surface and context are made once and reused, as the engine's canvas is. The flush finishes
// pending drawing before the pixels are looked at.
void cairo_case(benchmark::State& state, const std::vector<TitleLayer>& layers) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(W), int(H));
    cairo_t* cr = cairo_create(s);
    for (auto _ : state) {
        draw_with_cairo(cr, layers);
        cairo_surface_flush(s);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

void BM_CairoOneSurface(benchmark::State& state) {
    cairo_case(state, graphics());
}
BENCHMARK(BM_CairoOneSurface)->Unit(benchmark::kMillisecond);

void BM_EngineDiagram(benchmark::State& state) {
    const auto layers = diagram_and_graphics();
    auto renderer = load_builtin_fonts();
    std::vector<std::uint8_t> canvas(std::size_t(W) * H * 4);
    for (auto _ : state) {
        draw_text_element(*renderer, canvas, canvas.size(), W, H, layers);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_EngineDiagram)->Unit(benchmark::kMillisecond);

void BM_CairoDiagram(benchmark::State& state) {
    cairo_case(state, diagram_and_graphics());
}
BENCHMARK(BM_CairoDiagram)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The names must be those of the registered benchmarks, and the results exist only after the
    // run above.
    reporter.print_ratio("BM_Engine", "BM_CairoOneSurface");
    reporter.print_ratio("BM_EngineDiagram", "BM_CairoDiagram");
    return 0;
}
