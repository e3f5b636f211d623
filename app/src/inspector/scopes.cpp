// The video scope under the curve box: a waveform, vectorscope or histogram of the selected
// clip's picture, painted from the scope data the preview hands back with its pictures.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "brevel/brevel.h"
#include "engine/state.h"
#include "inspector/grading.h"
#include "inspector/graph_box.h"
#include "inspector/inspector_rows.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "ui/painter.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// One chip of the row; kind is what a click stores as the scope kind.
struct ScopeChoice {
    const char* id;
    const char* label;
    std::uint8_t kind;
};
// In the order the chips are shown. The kinds 0, 1 and 2 are the same numbers that
// paint_video_scope and video_scope_box compare against, so they must change together.
constexpr std::array<ScopeChoice, 4> kScopes = {{{"scope-off", "No scope", kNoScope},
                                                 {"scope-wave", "Waveform", 0},
                                                 {"scope-vector", "Vectorscope", 1},
                                                 {"scope-hist", "Histogram", 2}}};

// The grid sizes the painters expect: 128 x 64 = 8192 waveform cells stored row by row, 64 x 64 =
// 4096 vectorscope cells, and 64 bins for each histogram colour.
constexpr std::size_t kWaveColumns = 128, kWaveLevels = 64, kVectorSide = 64, kBins = 64;
// Cells at or below this stay unpainted, so the cost follows the picture's content.
constexpr float kFaintest = 0.02f;

// A cell of 1.0 gets alpha 230, not quite opaque; 0.5 gets 115. The clamp keeps larger values
// within the one byte with_alpha has room for.
std::uint32_t cell_alpha(float v) {
    return std::uint32_t(std::clamp(v * 230.0f, 0.0f, 255.0f));
}

// Moves 0xRRGGBB up a byte and puts alpha last: 0x7DFFA0 with 0x80 gives 0x7DFFA080. An alpha
// above 255 would spill into the blue.
ui::Color with_alpha(std::uint32_t rgb_hex, std::uint32_t alpha) {
    return rgba((rgb_hex << 8) | alpha);
}

// A cell held to whole pixels: a fractional rectangle is filled through the anti-aliased
// rasteriser, many times slower for the same look at this size.
void cell(ui::Painter& painter, float x, float y, float w, float h, ui::Color colour) {
    // Both edges are rounded, not the width, so neighbours meet without gap or overlap: x 10.4 and
    // w 1.4 cover 10 to 12, and the next cell, from 11.8, starts at 12. A cell that rounds to
    // nothing still gets one pixel.
    const float x0 = std::round(x), y0 = std::round(y);
    const float x1 = std::max(std::round(x + w), x0 + 1), y1 = std::max(std::round(y + h), y0 + 1);
    painter.quad({x0, y0, x1 - x0, y1 - y0}, {}, colour);
}

void paint_waveform(const std::vector<float>& cells, ui::Rect r, ui::Painter& painter) {
    // Empty or short data paints nothing, which also keeps the indexing below in range.
    if (cells.size() < kWaveColumns * kWaveLevels) return;
    const float cw = r.w / float(kWaveColumns), ch = r.h / float(kWaveLevels);
    for (std::size_t row = 0; row < kWaveLevels; ++row)
        for (std::size_t c = 0; c < kWaveColumns; ++c) {
            const float v = cells[row * kWaveColumns + c];
            // Written as a negated test so that a NaN cell is skipped as well.
            if (!(v > kFaintest)) continue;
            // Row 0 lies at the bottom of the box and higher rows go up, hence the subtraction
            // from the lower edge.
            cell(painter, r.x + float(c) * cw, r.y + r.h - float(row + 1) * ch, std::max(cw, 1.0f),
                 std::max(ch, 1.0f), with_alpha(0x7DFFA0, cell_alpha(v)));
        }
}

void paint_vectorscope(const std::vector<float>& cells, ui::Rect r, ui::Painter& painter) {
    // The centre lines come first, so they lie under the cells and show even when there is no
    // data.
    painter.quad({r.x + 0.5f * r.w, r.y, 1, r.h}, {}, rgba(0xFFFFFF14));
    painter.quad({r.x, r.y + 0.5f * r.h, r.w, 1}, {}, rgba(0xFFFFFF14));
    if (cells.size() < kVectorSide * kVectorSide) return;
    // Square cells: the grid is as high as the box is wide.
    const float s = r.w / float(kVectorSide);
    for (std::size_t i = 0; i < kVectorSide * kVectorSide; ++i) {
        const float v = cells[i];
        if (!(v > kFaintest)) continue;
        // The index runs along rows from the top left: cell 130 is column 2 of row 2.
        cell(painter, r.x + float(i % kVectorSide) * s, r.y + float(i / kVectorSide) * s, s, s,
             with_alpha(0xFFFFFF, cell_alpha(v)));
    }
}

void paint_histogram(const media::VideoScopes& s, ui::Rect r, ui::Painter& painter) {
    const float bw = r.w / float(kBins);
    // The three colours are painted over each other at the same partial alpha, so where bars
    // overlap the lower ones show through and the order affects the mix.
    for (const auto& [bins, colour] : {std::pair{&s.red, 0xFF5050u}, std::pair{&s.green, 0x40D060u},
                                       std::pair{&s.blue, 0x5090FFu}}) {
        for (std::size_t j = 0; j < std::min(bins->size(), kBins); ++j) {
            // A bin of 1.0 reaches the full height; 0.25 in a box 120 high gives a bar of 30.
            const float height = (*bins)[j] * r.h;
            // Without this test a bar of almost no height would be drawn a whole pixel high, since
            // cell() never paints less.
            if (!(height > 0.5f)) continue;
            cell(painter, r.x + float(j) * bw, r.y + r.h - height, bw, height,
                 with_alpha(colour, 0x6E));
        }
    }
}

}  // namespace

void set_scope_kind(Brevel& view, std::uint8_t kind) {
    grading_state(view).scope_kind = kind;
    // The stage picture is made again, now with or without its scope data.
    if (view.previews->stage_engine) view.previews->stage_engine->forget_render_layers();
}

Box scope_chips(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box row = div();
    row.row().wrap().gap(rem(0.25f)).m(ui::Edges<ui::Len>{rem(0.5f), px(0), px(0), px(0)});
    for (const ScopeChoice& s : kScopes) {
        const bool chosen = grading_state(view).scope_kind == s.kind;
        Box chip = tagged_div(ui::ElementId(s.id));
        chip.py(px(3)).px_(rem(0.5f)).radius(6).text_size(11.5f).cursor(ui::Cursor::PointingHand);
        chip.text_color(rgb(chosen ? palette::text_bright : palette::text_muted));
        if (chosen) chip.bg(rgb(palette::surface));
        chip.child(ui::text(s.label));
        chip.on_click(cx.listener<ui::ClickEvent>(
            [kind = s.kind](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // The kind is set before the notify, so the redraw marks the new chip as chosen.
                set_scope_kind(b, kind);
                lcx.notify();
            }));
        row.child(std::move(chip));
    }
    return row;
}

// The first shown picture that carries scope data supplies it, or null when none does. The caller
// gets shared ownership, so the data outlives a change of the shown pictures.
std::shared_ptr<const media::VideoScopes> shown_scopes(const Brevel& view) {
    for (const LayerPicture& p : view.previews->stage_shown.pictures)
        if (p.scopes) return p.scopes;
    return nullptr;
}

void paint_video_scope(std::uint8_t kind, const media::VideoScopes* scopes, ui::Rect r,
                       ui::Painter& painter) {
    // Without data yet the frame stays empty. A kind other than the three, such as kNoScope, also
    // paints nothing.
    if (!scopes) return;
    if (kind == 0)
        paint_waveform(scopes->waveform, r, painter);
    else if (kind == 1)
        paint_vectorscope(scopes->vectorscope, r, painter);
    else if (kind == 2)
        paint_histogram(*scopes, r, painter);
}

Box video_scope_box(std::uint8_t kind, std::shared_ptr<const media::VideoScopes> scopes) {
    Box box = graph_frame("scope", 200, kind == 1 ? 184 : 120);
    box.clip();
    // The key mixes the kind with the address of the data, so another scope or a new data object
    // gives another key. It has to be built before scopes is moved into the paint function below,
    // which then keeps the data alive for as long as it may paint.
    ui::PaintKey key(0x5C0E);
    key.add(int(kind)).add(std::uint64_t(reinterpret_cast<std::uintptr_t>(scopes.get())));
    box.child(ui::canvas([](ui::Rect, ui::Window&) { return std::any{}; },
                         [kind, scopes = std::move(scopes)](ui::Rect r, std::any&, ui::Painter& p) {
                             paint_video_scope(kind, scopes.get(), r, p);
                         })
                  .parts(key.value())
                  .absolute()
                  .top(px(0))
                  .left(px(0))
                  .size(ui::full()));
    return box;
}

}  // namespace tavelin::app
