// Titles on the stage: those the toolkit draws as text each render, and one picture of the
// rest, made at twice the frame's size and kept until something in it changes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "brevel/brevel.h"
#include "brevel/stage.h"
#include "text/draw_text.h"

namespace tavelin::app {

namespace {

std::uint32_t saturate_u32(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 4294967040.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

bool same_layers(const std::vector<TitleLayer>& a, const std::vector<TitleLayer>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!text_render_key_eq(a[i], b[i])) return false;
    return true;
}

}  // namespace

std::vector<std::uint8_t> rasterize_text_layers(const TextRenderer& renderer, std::uint32_t w,
                                                std::uint32_t h,
                                                const std::vector<TitleLayer>& layers) {
    std::vector<std::uint8_t> buf = render_text_layers_image(renderer, w, h, layers);
    // The engine leaves blue first; the UI image wants red first.
    for (std::size_t i = 0; i + 3 < buf.size(); i += 4) std::swap(buf[i], buf[i + 2]);
    return buf;
}

std::shared_ptr<const ui::Picture> refresh_stage_text_image(Brevel& b,
                                                            const std::vector<TitleLayer>& layers,
                                                            float W, float H) {
    StageState& st = *b.stage;
    StageTextCache& cache = st.stage_text_cache;
    const std::uint32_t w = saturate_u32(std::round(2.0 * W)),
                        h = saturate_u32(std::round(2.0 * H));
    auto drop_cached = [&] {
        if (cache.image) st.images_to_release.push_back(cache.image);
        cache = {};
    };
    if (w < 2 || h < 2 || layers.empty()) {
        drop_cached();
        return nullptr;
    }
    if (cache.layers && same_layers(*cache.layers, layers) && cache.width == w && cache.height == h)
        return cache.image;
    // The toolkit takes the premultiplied drawing as it is, with no round trip through
    // straight alpha.
    auto pic = std::make_shared<ui::Picture>();
    pic->id = ui::next_picture_id();
    pic->width = int(w);
    pic->height = int(h);
    pic->format = ui::Picture::Format::Bgra;
    pic->premultiplied = true;
    pic->bytes.assign(std::size_t(w) * h * 4, 0);
    draw_text_element(*b.text_renderer, pic->bytes, pic->bytes.size(), w, h, layers);
    drop_cached();
    cache = {layers, w, h, pic};
    return pic;
}

}  // namespace tavelin::app
