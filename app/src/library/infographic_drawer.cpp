#include "library/infographic_drawer.h"

#include <algorithm>
#include <cmath>

#include "graphic/graphic_commands.h"
#include "graphic/graphic_gallery.h"
#include "graphic/graphic_tiles.h"
#include "graphic/infographic_panel.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "tavelin/core/records/diagram.h"
#include "text/draw_text.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;

namespace {

constexpr std::array<const char*, 5> category_text{
    "Boxes and badges for labels and steps.",
    "Arrows that point at things. Drag the end dots to aim them, and the middle dot to bend "
    "them.",
    "Draw attention to part of your video.",
    "Numbers count up from zero when they appear. Double-click one to type your own number.",
    "Ready-made layouts. Every piece lands as its own element, so you can still change each one.",
};

Box dim_text(std::string text, float size = 12) {
    Box b = div();
    b.text_size(size).text_color(rgb(palette::text_dim)).child(ui::text(std::move(text)));
    return b;
}

// Made once per frame shape: only the small pictures stay.
struct GalleryCache {
    std::optional<core::Aspect> aspect;
    GalleryPictures pictures;
};

const GalleryPictures& gallery_pictures(const TextRenderer& renderer, const core::Aspect& aspect) {
    static GalleryCache cache;
    if (cache.aspect && *cache.aspect == aspect) return cache.pictures;
    cache.pictures.clear();
    for (const GalleryEntry& e : graphic_gallery())
        if (!e.soon)
            if (auto pic = gallery_thumbnail(renderer, e.name, aspect))
                cache.pictures.emplace(std::string(e.name), std::move(pic));
    cache.aspect = aspect;
    return cache.pictures;
}

}  // namespace

std::shared_ptr<const ui::Picture> gallery_thumbnail(const TextRenderer& renderer,
                                                     std::string_view name,
                                                     const core::Aspect& aspect) {
    const auto sample = infographic_sample_clips(name, aspect, {});
    if (!sample) return nullptr;
    const auto [W, H] = aspect.frame_size();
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

    constexpr std::uint32_t BW = 160, BH = 112;
    std::vector<float> big(std::size_t(BW) * BH * 3);
    const float bg[3] = {0x25, 0x1F, 0x1C};  // #1C1F25 as blue, green, red
    const std::uint32_t ox = (BW - std::min(fw, BW)) / 2, oy = (BH - std::min(fh, BH)) / 2;
    for (std::uint32_t y = 0; y < BH; ++y)
        for (std::uint32_t x = 0; x < BW; ++x) {
            float* out = &big[(std::size_t(y) * BW + x) * 3];
            const bool inside = x >= ox && y >= oy && x - ox < fw && y - oy < fh;
            const std::uint8_t* p =
                inside ? &frame[(std::size_t(y - oy) * fw + (x - ox)) * 4] : nullptr;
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

    const std::uint8_t tab = std::min<std::uint8_t>(graphics_tab_of(view), 4);
    Box chips = div();
    chips.row().wrap().gap(px(6));
    for (std::uint8_t g = 0; g < 5; ++g) chips.child(graphics_tab(GraphicGroup(g), g == tab, cx));
    panel.child(std::move(chips));
    panel.child(dim_text(category_text[tab], 11.5f));

    const core::Aspect& aspect = view.project.settings.aspect;
    if (tab == std::uint8_t(GraphicGroup::Templates)) {
        const auto [W, H] = aspect.frame_size();
        Box cards = tagged_div("templates");
        cards.row().wrap().gap(px(8));
        const LayoutThumbnails& pictures = layout_thumbnails_of(view);
        for (std::size_t i = 0; i < core::all_diagram_kinds.size(); ++i)
            cards.child(gfx_template_card(
                H >= W, core::all_diagram_kinds[i],
                i < pictures.pictures.size() ? pictures.pictures[i] : nullptr, cx));
        panel.child(std::move(cards));
    } else {
        Box tiles = div();
        tiles.row().wrap().gap(px(8));
        for (Box& tile : graphic_tile_for_group(GraphicGroup(tab),
                                                gallery_pictures(*view.text_renderer, aspect), cx))
            tiles.child(std::move(tile));
        panel.child(std::move(tiles));
    }
    panel.child(dim_text("Tip: double-click a shape on the preview to type inside it.", 11.5f));
    return panel;
}

}  // namespace tavelin::app
