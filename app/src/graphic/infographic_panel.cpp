// The infographic editor panel: the words of every box and arrow, the colour set, what lies
// behind it and its layout, each a click that runs one edit; and the layout cards' pictures.
#include "graphic/infographic_panel.h"

#include <algorithm>
#include <cmath>

#include "brevel/click_notify.h"
#include "graphic/diagram_layers.h"
#include "graphic/graphic_rows.h"
#include "graphic/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "tavelin/core/records/diagram.h"
#include "text/draw_text.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

// Two to one with the triangle filter: source weights 1, 3, 3, 1 around each output pixel.
std::vector<std::uint8_t> halve(const std::vector<std::uint8_t>& src, std::uint32_t sw,
                                std::uint32_t sh) {
    // Integer division drops an odd last column or row; the caller here passes exactly doubled
    // sizes. The source must hold sw × sh pixels of four bytes.
    const std::uint32_t w = sw / 2, h = sh / 2;
    static constexpr float kWeights[4] = {1, 3, 3, 1};
    // Positions beyond the border repeat the edge pixel. The argument is signed because the first
    // output pixel asks for position -1, which would wrap round to a huge index in unsigned
    // arithmetic.
    auto at = [](std::int64_t v, std::uint32_t n) {
        return std::size_t(std::clamp<std::int64_t>(v, 0, std::int64_t(n) - 1));
    };
    // The horizontal pass keeps the full source height, because the vertical pass still needs all
    // the rows. Floats hold the fractions in between, so rounding happens once, at the end.
    std::vector<float> rows(std::size_t(w) * sh * 4);
    for (std::uint32_t y = 0; y < sh; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                // Output x reads source 2x-1 to 2x+2. With a row of 0, 0, 255, 255, x = 0 reads
                // positions 0, 0, 1, 2 and gets 255 / 8 = 31.875; x = 1 reads 1, 2, 3, 3 and gets
                // 1785 / 8 = 223.125. If all rows are alike these end up as 32 and 223.
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += kWeights[k] *
                           src[(std::size_t(y) * sw + at(std::int64_t(2 * x) - 1 + k, sw)) * 4 + c];
                rows[(std::size_t(y) * w + x) * 4 + c] = sum / 8;
            }
    std::vector<std::uint8_t> out(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                // The same filter down the columns. The weights add up to 8, so dividing by 8
                // leaves a flat colour as it was.
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum +=
                        kWeights[k] * rows[(at(std::int64_t(2 * y) - 1 + k, sh) * w + x) * 4 + c];
                out[(std::size_t(y) * w + x) * 4 + c] =
                    std::uint8_t(std::clamp(std::lround(sum / 8), 0L, 255L));
            }
    return out;
}

}  // namespace

Box infographic_section_heading(std::string text) {
    Box h = div();
    h.m(ui::Edges<ui::Len>{rem(0.25f), px(0), px(0), px(0)})
        .text_size(11)
        .weight(600)
        .text_color(rgb(palette::text_dim));
    h.child(ui::text(std::move(text)));
    return h;
}

// The number shown counts from one while the id counts from zero: the first box reads "Box 1" and
// is tagged "infographic-box-0". Boxes and arrows are numbered separately, hence the two id
// prefixes.
Box infographic_word_row(const InfographicField& field, ui::Ctx<Brevel>& cx) {
    Box row = div();
    row.row().items(ui::Align::Center).gap(rem(0.5f));
    row.child(
        div()
            .w(px(56))
            .shrink(0)
            .grow(0)
            .text_size(11)
            .text_color(rgb(palette::text_dim))
            .child(ui::text((field.arrow ? "Arrow " : "Box ") + std::to_string(field.index + 1))));
    Box box = tagged_div(ui::ElementId((field.arrow ? "infographic-label-" : "infographic-box-") +
                                       std::to_string(field.index)));
    // Zero basis and zero minimum width let the field take what the fixed label leaves, and shrink
    // below the width of its text instead of pushing the row wider.
    box.grow(1)
        .shrink(1)
        .basis(px(0))
        .min_w(px(0))
        .px_(rem(0.5f))
        .py(rem(0.25f))
        .radius(6)
        .bg(rgb(palette::raised));
    // Shows the text area owned by the editor state instead of making one, so caret and focus
    // outlast this row.
    box.child(ui::view_element(ui::view_of(cx.app(), field.area)));
    row.child(std::move(box));
    return row;
}

std::optional<Box> render_infographic_editor(Brevel& b, ui::Ctx<Brevel>& cx) {
    auto found = selected_diagram(b);
    const auto& editor = b.graphic->infographic_editor;
    // Both are needed: the diagram gives the marks, the editor gives the fields.
    // refresh_infographic_editor has to run before this in a render, or the fields could still
    // belong to the previous selection.
    if (!found || !editor) return std::nullopt;
    const core::Diagram& d = found->second;

    // Drawn in the drawer's frame, which clips and scrolls it.
    Box panel = tagged_div("infographic-editor");
    panel.grow(0).shrink(0).p(rem(1.0f)).col().gap(rem(0.5f));
    panel.child(div().weight(600).child(ui::text("Infographic")));
    panel.child(div()
                    .text_size(11.5f)
                    .text_color(rgb(palette::text_dim))
                    .child(ui::text(
                        "Each part comes in on its own, in order. Drag its ends on the timeline to "
                        "change how long it shows.")));

    panel.child(infographic_section_heading("Words"));
    for (const InfographicField& f : editor->fields) panel.child(infographic_word_row(f, cx));

    panel.child(infographic_section_heading("Colours"));
    Box palettes = chip_row();
    // Chips are told apart by their index, and that index is compared with the palette number
    // stored in the diagram, so the order of the palettes matters to saved projects.
    for (std::size_t i = 0; i < core::diagram_palette_count; ++i)
        palettes.child(infographic_palette_chip(i, d.palette, cx));
    panel.child(std::move(palettes));

    panel.child(infographic_section_heading("Behind it"));
    Box behind = div().row().gap(rem(0.375f));
    // Paper and The video are the two states of one flag, so exactly one of them is marked.
    Box paper = infographic_chip("infographic-paper", "Paper", d.paper);
    behind.child(std::move(on_graphics_click(paper, "infographic-paper", cx)));
    Box video = infographic_chip("infographic-video", "The video", !d.paper);
    behind.child(std::move(on_graphics_click(video, "infographic-video", cx)));
    panel.child(std::move(behind));

    panel.child(infographic_section_heading("Layout"));
    Box kinds = chip_row();
    for (core::DiagramKind kind : core::all_diagram_kinds)
        kinds.child(infographic_kind_chip(kind, d.kind, cx));
    panel.child(std::move(kinds));

    Box another = button("infographic-add-another", "plus", "Add another infographic");
    another.m(ui::Edges<ui::Len>{rem(0.5f), px(0), px(0), px(0)})
        .text_color(rgb(palette::text_muted))
        .border(1, rgb(palette::border));
    hover_bg_surface_text_bright(another);
    panel.child(std::move(on_graphics_click(another, "infographic-add-another", cx)));
    return panel;
}

// Gives one picture per kind, in the order of kinds. Each is drawn at twice the wanted size and
// then halved, which smooths the edges of thin strokes and small letters.
std::vector<std::shared_ptr<const ui::Picture>> infographic_layout_thumbnails(
    std::span<const core::DiagramKind> kinds, std::uint32_t width, std::uint32_t height,
    const core::Aspect& aspect, const TextRenderer& renderer) {
    std::vector<std::shared_ptr<const ui::Picture>> out;
    const std::uint32_t W = width * 2, H = height * 2;
    for (core::DiagramKind kind : kinds) {
        // A throwaway clip that never enters the project: centred, unscaled, fully opaque and
        // holding the layout's default words.
        core::TextClip clip;
        clip.start = 0;
        clip.duration = 8;
        clip.transform.x = 0.5;
        clip.transform.y = 0.5;
        clip.transform.scale = 1;
        clip.transform.rotation = 0;
        clip.transform.opacity = 1;
        clip.style = core::diagram_style_entry(core::diagram_default_texts(kind));
        std::vector<std::uint8_t> canvas(std::size_t(W) * H * 4, 0);
        // Sets just the alpha byte of each pixel, which turns the zeroed canvas into opaque black
        // for the layers to be drawn on.
        for (std::size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 255;
        // Drawn at 7.5 of the clip's 8 seconds, because the parts come in one after another and an
        // early moment would show an unfinished layout.
        draw_text_element(renderer, canvas, canvas.size(), W, H,
                          diagram_layers_at(clip, aspect, 7.5));
        auto pic = std::make_shared<ui::Picture>();
        pic->id = ui::next_picture_id();
        pic->width = int(width);
        pic->height = int(height);
        pic->format = ui::Picture::Format::Bgra;
        pic->bytes = halve(canvas, W, H);
        out.push_back(std::move(pic));
    }
    return out;
}

// Drawing the layouts is costly next to a lookup, so the pictures are kept on the view and drawn
// again when there are none or when the frame turns between tall and wide. The result is a
// reference into that cache, and a later redraw replaces its pictures.
const LayoutThumbnails& layout_thumbnails_of(Brevel& view) {
    const auto [W, H] = view.project.settings.aspect.frame_size();
    // A square frame counts as tall and gets 72 by 128 pictures.
    const bool tall = H >= W;
    LayoutThumbnails& t = view.graphic->layout_thumbnails;
    if (t.pictures.empty() || t.tall != tall) {
        t.pictures =
            infographic_layout_thumbnails(core::all_diagram_kinds, tall ? 72 : 128, tall ? 128 : 72,
                                          view.project.settings.aspect, *view.text_renderer);
        t.tall = tall;
        // Adds up over redraws, so it tells how many pictures have been drawn in total rather than
        // how many are held.
        t.drawn += t.pictures.size();
    }
    return t;
}

}  // namespace tavelin::app
