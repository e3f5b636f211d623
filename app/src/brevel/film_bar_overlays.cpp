// Film bars over a stage layer: the bars the export paints into the frame, drawn as four black
// boxes over the stage's frame so that a plain clip with bars looks on the stage as exported.
#include "brevel/stage.h"
#include "shell/theme.h"
#include "tavelin/media/film_bars.h"

namespace tavelin::app {

std::vector<ui::Box> film_bar_overlays(const StageBars& bars, std::uint32_t frame_width,
                                       std::uint32_t frame_height, float W, float H) {
    std::vector<ui::Box> out;
    if (!(bars.strength > 0) || frame_width == 0 || frame_height == 0) return out;
    const media::FilmBarSizes s =
        media::film_bar_sizes(frame_width, frame_height, bars.ratio, bars.strength);
    // The frame's pixels shown on the stage's W x H, as the layer's own picture is.
    const float kx = W / float(frame_width), ky = H / float(frame_height);
    auto bar = [&](float left, float top, float width, float height) {
        if (!(width > 0) || !(height > 0)) return;
        ui::Box b = ui::div();
        b.absolute().left(ui::px(left)).top(ui::px(top)).w(ui::px(width)).h(ui::px(height));
        b.bg(rgb(0x000000));
        out.push_back(std::move(b));
    };
    bar(0, 0, W, float(s.top) * ky);
    bar(0, H - float(s.bottom) * ky, W, float(s.bottom) * ky);
    bar(0, 0, float(s.left) * kx, H);
    bar(W - float(s.right) * kx, 0, float(s.right) * kx, H);
    return out;
}

}  // namespace tavelin::app
