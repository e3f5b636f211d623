/*
 * Builds the drawer of shapes, numbers and layouts, and draws the small pictures on its tiles. On
 * a render the drawer gives way to the editor when an infographic is selected; otherwise it reads
 * the search text and shows either the chosen tab or the matches from all groups. The search field
 * and the gallery pictures live in view.library->infographic, made on first need and kept between
 * renders; the pictures are drawn again when the project's aspect changes. Events from the field
 * ask for a new render, which reads the text afresh.
 */
#include "library/infographic_drawer.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "graphic/graphic_commands.h"
#include "graphic/graphic_gallery.h"
#include "graphic/graphic_tiles.h"
#include "graphic/infographic_panel.h"
#include "graphic/state.h"
#include "input/text_input_view.h"
#include "library/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "tavelin/core/records/diagram.h"
#include "text/draw_text.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;

namespace {

// Indexed by the tab number, which is also cast to GraphicGroup, so the texts must stay in the
// order of that enum.
constexpr std::array<const char*, 5> category_text{
    "Boxes and badges for labels and steps.",
    "Arrows that point at things. Drag the end dots to aim them, and the middle dot to bend "
    "them.",
    "Draw attention to part of your video.",
    "Numbers count up from zero when they appear. Double-click one to type your own number.",
    "Ready-made layouts. Every piece lands as its own element, so you can still change each one.",
};

// The aspect is the cache's key: while it is unchanged the stored pictures are returned, and a
// change clears and redraws them all. Entries marked soon and those without a sample get no
// picture, so a lookup by name can miss. The drawn count isn't reset by the clearing.
const GalleryPictures& gallery_pictures(Brevel& view) {
    InfographicDrawerState& s = view.library->infographic;
    const core::Aspect& aspect = view.project.settings.aspect;
    if (s.aspect && *s.aspect == aspect) return s.pictures;
    s.pictures.clear();
    for (const GalleryEntry& e : graphic_gallery())
        if (!e.soon)
            if (auto pic = gallery_thumbnail(*view.text_renderer, e.name, aspect)) {
                s.pictures.emplace(std::string(e.name), std::move(pic));
                ++s.drawn;
            }
    s.aspect = aspect;
    return s.pictures;
}

// The field reports after the current update, so the drawer filters on the next render.
ui::Entity<TextInputView>& search_field(Brevel& view, ui::Ctx<Brevel>& cx) {
    ui::Entity<TextInputView>& field = view.library->infographic.search;
    if (!field) {
        field = make_text_input(cx.app(), "", "Search: arrow, number, circle");
        ui::App* app = &cx.app();
        ui::Weak<Brevel> weak = cx.weak();
        ui::Window* window = cx.window();
        field.update(cx.app(), [&](TextInputView& v, auto&) {
            v.model.on_event = [app, weak, window](TextInputEvent e) {
                ui::detail::queue_effect(*app, [app, weak, window, e] {
                    weak.update(
                        *app,
                        [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                            // Enter and Escape end the search's typing: the editor's keys work
                            // again.
                            if (window &&
                                (e == TextInputEvent::Submit || e == TextInputEvent::Cancel))
                                window->focus(b.focus_handle);
                            bcx.notify();
                        },
                        window);
                });
            };
        });
    }
    return field;
}

Box wrapping_tiles() {
    Box b = div();
    b.row().wrap().gap(px(8));
    return b;
}

}  // namespace

std::shared_ptr<const ui::Picture> gallery_thumbnail(const TextRenderer& renderer,
                                                     std::string_view name,
                                                     const core::Aspect& aspect) {
    const auto sample = infographic_sample_clips(name, aspect, {});
    if (!sample) return nullptr;
    const auto [W, H] = aspect.frame_size();
    // Fits the frame into 78% of the canvas width and 70% of its height, leaving a margin. A 1920
    // by 1080 frame scales by 0.065 to 125 by 70; a 1080 by 1920 one by about 0.0408 to 44 by 78.
    // The lower limit of 1 keeps a very narrow frame from vanishing.
    const float k = std::min(124.8f / float(W), 78.4f / float(H));
    const auto fw = std::max<std::uint32_t>(1, std::uint32_t(std::lround(float(W) * k)));
    const auto fh = std::max<std::uint32_t>(1, std::uint32_t(std::lround(float(H) * k)));
    TitleLayer layer;
    layer.text = sample->text;
    layer.style = sample->style;
    layer.x = sample->x;
    layer.y = sample->y;
    layer.opacity = float(sample->opacity);
    std::vector<std::uint8_t> frame(std::size_t(fw) * fh * 4, 0);
    draw_text_element(renderer, frame, frame.size(), fw, fh, {layer});

    // The canvas is twice the finished 80 by 56 picture each way; the last loops average each 2 by
    // 2 block into one pixel, which smooths the edges.
    constexpr std::uint32_t BW = 160, BH = 112;
    std::vector<float> big(std::size_t(BW) * BH * 3);
    const float bg[3] = {0x25, 0x1F, 0x1C};  // #1C1F25 as blue, green, red
    // Centres the frame: 125 by 70 starts at 17, 21. The min keeps the unsigned subtraction from
    // wrapping should the frame be larger than the canvas.
    const std::uint32_t ox = (BW - std::min(fw, BW)) / 2, oy = (BH - std::min(fh, BH)) / 2;
    for (std::uint32_t y = 0; y < BH; ++y)
        for (std::uint32_t x = 0; x < BW; ++x) {
            float* out = &big[(std::size_t(y) * BW + x) * 3];
            const bool inside = x >= ox && y >= oy && x - ox < fw && y - oy < fh;
            const std::uint8_t* p =
                inside ? &frame[(std::size_t(y - oy) * fw + (x - ox)) * 4] : nullptr;
            // The drawn colour is taken as already multiplied by its alpha, so it is added whole
            // and only the background is scaled: a value of 100 at alpha 128 over 37 gives about
            // 118. Alpha 0 leaves the background.
            for (int c = 0; c < 3; ++c)
                out[c] = p ? float(p[c]) + bg[c] * (1.0f - float(p[3]) / 255.0f) : bg[c];
        }
    auto pic = std::make_shared<ui::Picture>();
    pic->id = ui::next_picture_id();
    pic->width = 80;
    pic->height = 56;
    pic->format = ui::Picture::Format::Bgra;
    pic->bytes.resize(80 * 56 * 4);
    for (std::uint32_t y = 0; y < 56; ++y)
        for (std::uint32_t x = 0; x < 80; ++x) {
            std::uint8_t* out = &pic->bytes[(std::size_t(y) * 80 + x) * 4];
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (std::uint32_t dy = 0; dy < 2; ++dy)
                    for (std::uint32_t dx = 0; dx < 2; ++dx)
                        sum += big[(std::size_t(2 * y + dy) * BW + 2 * x + dx) * 3 + c];
                out[c] = std::uint8_t(std::clamp(std::lround(sum / 4), 0L, 255L));
            }
            out[3] = 255;
        }
    return pic;
}

Box render_infographic_drawer(Brevel& view, ui::Ctx<Brevel>& cx) {
    // A selected infographic is edited here instead.
    if (auto editor = render_infographic_editor(view, cx)) return std::move(*editor);
    Box panel = tagged_div("infographic-drawer");
    panel.col().flex1().min_h(px(0)).scroll_y().gap(px(10)).p(px(12));
    panel.child(div().weight(600).child(ui::text("Infographic")));
    panel.child(dim_text("Click anything to add it to your video, or drag it onto the preview."));

    ui::Entity<TextInputView>& field = search_field(view, cx);
    Box search = tagged_div("gfx-search");
    search.child(ui::view_element(ui::view_of(cx.app(), field)));
    panel.child(std::move(search));
    const std::string query =
        QString::fromStdString(field.read().model.text()).trimmed().toStdString();

    const auto [W, H] = view.project.settings.aspect.frame_size();
    const bool tall = H >= W;
    // Both caches are filled on the first render and kept while the frame allows.
    const GalleryPictures& pictures = gallery_pictures(view);
    const LayoutThumbnails& layouts = layout_thumbnails_of(view);
    if (query.empty()) {
        // A stored tab above 4 is brought down to 4, which keeps the index into category_text in
        // range.
        const std::uint8_t tab = std::min<std::uint8_t>(view.graphic->graphics_tab, 4);
        Box chips = chip_row();
        for (std::uint8_t g = 0; g < 5; ++g)
            chips.child(graphics_tab(GraphicGroup(g), g == tab, cx));
        panel.child(std::move(chips));
        panel.child(dim_text(category_text[tab], 11.5f));
        if (tab == std::uint8_t(GraphicGroup::Templates)) {
            Box cards = tagged_div("templates");
            cards.row().wrap().gap(px(8));
            // Layout pictures are matched to kinds by position, so both lists must share one
            // order; a kind beyond the end of the pictures gets a card without one.
            for (std::size_t i = 0; i < core::all_diagram_kinds.size(); ++i)
                cards.child(gfx_template_card(
                    tall, core::all_diagram_kinds[i],
                    i < layouts.pictures.size() ? layouts.pictures[i] : nullptr, cx));
            panel.child(std::move(cards));
        } else {
            Box tiles = wrapping_tiles();
            qa_tag(tiles, "graphics-cards");
            for (Box& tile : graphic_tile_for_group(GraphicGroup(tab), pictures, cx))
                tiles.child(std::move(tile));
            panel.child(std::move(tiles));
        }
    } else {
        Box found = wrapping_tiles();
        qa_tag(found, "graphics-cards");
        bool any = false;
        // The search covers the whole gallery whatever tab is open. Entries marked soon can match
        // too; having no stored picture, they get a null one.
        for (const GalleryEntry& e : graphic_gallery()) {
            if (!graphic_sample_matches(e.label, e.group, e.keywords, query)) continue;
            const auto pic = pictures.find(e.name);
            found.child(gfx_add_tile(e, pic == pictures.end() ? nullptr : pic->second, cx));
            any = true;
        }
        for (std::size_t i = 0; i < core::all_diagram_kinds.size(); ++i) {
            const core::DiagramKind kind = core::all_diagram_kinds[i];
            // The added words let "layout" or "diagram" find these cards, whatever their labels
            // say.
            if (!words_occur_in(std::string(core::diagram_kind_label(kind)) + " layout diagram",
                                query))
                continue;
            found.child(gfx_template_card(
                tall, kind, i < layouts.pictures.size() ? layouts.pictures[i] : nullptr, cx));
            any = true;
        }
        if (any) {
            panel.child(std::move(found));
        } else {
            Box none = tagged_div("gfx-nothing");
            none.text_size(12).text_color(rgb(palette::text_dim));
            none.child(ui::text("Nothing matches that. Try \"arrow\", \"number\" or \"circle\"."));
            panel.child(std::move(none));
        }
    }
    panel.child(dim_text("Tip: double-click a shape on the preview to type inside it.", 11.5f));
    return panel;
}

// Null until the drawer has first been rendered without the editor, as that render creates the
// field.
ui::Entity<TextInputView>* infographic_search(Brevel& view) {
    ui::Entity<TextInputView>& field = view.library->infographic.search;
    return field ? &field : nullptr;
}

// A running total over all redraws, so it stands still while the cached pictures are being reused.
std::size_t gallery_thumbnails_drawn(const Brevel& view) {
    return view.library->infographic.drawn;
}

}  // namespace tavelin::app
