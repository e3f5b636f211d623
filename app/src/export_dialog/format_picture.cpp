/*
 * Draws two small bordered boxes with a muted icon in the middle: one shaped by an aspect's frame
 * size, one with a fixed ratio.
 */
#include "export_dialog/format_picture.h"

#include <algorithm>

#include "shell/theme.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;

Box format_picture(core::Aspect aspect) {
    constexpr float kSize = 80.0f;
    auto [w, h] = aspect.frame_size();
    // Dividing by the longer side makes that side 80 px: 1080 by 1920 gives 45 by 80. The 1u keeps
    // the divisor above zero.
    const float big = static_cast<float>(std::max({w, h, 1u}));
    Box frame = div();
    frame.w(px(kSize * static_cast<float>(w) / big))
        .h(px(kSize * static_cast<float>(h) / big))
        .radius(6)
        .border(2, rgb(palette::text_muted))
        .bg(rgb(palette::surface))
        .center()
        .child(ui::icon("play", 18, 18).color(rgb(palette::text_muted)));
    return frame;
}

Box same_video_picture(float size) {
    Box frame = div();
    frame.w(px(size))
        .h(px(size * 0.62f))
        .radius(6)
        .border(2, rgb(palette::text_muted))
        .bg(rgb(palette::surface))
        .center()
        .child(ui::icon("film", 22, 22).color(rgb(palette::text_muted)));
    return frame;
}

}  // namespace tavelin::app
