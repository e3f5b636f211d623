/*
 * Builds small shared drawings from toolkit boxes and gradients. The scrollbar's geometry is
 * worked out in scrollbar_thumb_place from plain numbers, and scrollbar_thumb only reads the
 * scroll handle and draws the result.
 */
#include "shell/marks.h"

#include <algorithm>
#include <cmath>

#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

using ui::Box;
using ui::px;

// Everything scales with size: at 100 the inner square is 62 wide and the corner radius 28.
Box logo_mark(float size) {
    const float inner_size = 0.62f * size;
    Box inner = ui::div();
    inner.relative().size(px(inner_size));
    struct Layer {
        const char* icon;
        uint32_t colour;
    };
    // The three icons fill the same square and are stacked by absolute position, so their order
    // here is the drawing order.
    for (const Layer& l :
         {Layer{"mark-top", 0x6E4BFF}, Layer{"mark-mid", 0xC04CF5}, Layer{"mark-bot", 0xFF6A6A}}) {
        inner.child(ui::icon(l.icon, inner_size, inner_size)
                        .color(rgb(l.colour))
                        .absolute()
                        .top(px(0))
                        .left(px(0)));
    }
    Box outer = ui::div();
    outer.size(px(size))
        .radius(0.28f * size)
        .bg(ui::Gradient{180, rgb(0x24213A), 0, rgb(0x0C0B12), 100})
        .center()
        .child(std::move(inner));
    return outer;
}

ui::Gradient placeholder_gradient(unsigned index) {
    static constexpr uint32_t pairs[5][2] = {{0x2A2A2A, 0x161616},
                                             {0x323232, 0x1A1A1A},
                                             {0x262626, 0x121212},
                                             {0x2E2E2E, 0x181818},
                                             {0x3A3A3A, 0x1C1C1C}};
    // The remainder makes any index valid; 7 picks the third pair.
    const auto& p = pairs[index % 5];
    return ui::Gradient{165, rgb(p[0]), 0, rgb(p[1]), 100};
}

std::optional<ThumbPlace> scrollbar_thumb_place(float max_offset, float visible, float offset) {
    // This comes first because a NaN would pass the comparisons below.
    if (!std::isfinite(max_offset) || !std::isfinite(visible) || !std::isfinite(offset))
        return std::nullopt;
    if (max_offset < 1 || visible < 1) return std::nullopt;
    // The thumb takes the visible share of the content, at least 28 but never more than the area.
    // With 400 visible and 1200 to scroll it is 400 * 400 / 1600 = 100 long.
    const float length =
        std::min(std::max(visible * visible / (max_offset + visible), 28.0f), visible);
    // The offset goes negative as the content scrolls down, and clamping holds the thumb inside
    // the area when scrolled past an end. In the same example an offset of -600 gives 0.5, so the
    // top is 300 * 0.5 = 150.
    const float f = std::clamp(-offset / max_offset, 0.0f, 1.0f);
    return ThumbPlace{(visible - length) * f, length};
}

std::optional<Box> scrollbar_thumb(const ui::ScrollHandle& scroll, const ui::ElementId& id) {
    auto place =
        scrollbar_thumb_place(scroll.max_offset(), scroll.visible_height(), scroll.offset());
    if (!place) return std::nullopt;
    Box b = ui::div();
    b.id(id);
    qa_tag(b, id);
    b.absolute()
        .top(px(place->top))
        .right(px(2))
        .w(px(6))
        .h(px(place->length))
        .radius(9999)
        .bg(rgb(palette::text_dim));
    return b;
}

Box inter_text(std::string text) {
    Box b = ui::div();
    b.family(kInter).child(ui::text(std::move(text)));
    return b;
}

}  // namespace tavelin::app
