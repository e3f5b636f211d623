// Titles on the stage: those the toolkit draws as text each render, and one picture of the
// rest, made at twice the frame's size and kept until something in it changes.
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "brevel/brevel.h"
#include "brevel/stage.h"
#include "tavelin/core/json/record.h"
#include "text/draw_text.h"

namespace tavelin::app {

namespace {

using core::Anim;

bool anim_needs_image(Anim a) {
    switch (a) {
        case Anim::Typewriter:
        case Anim::Words:
        case Anim::Rise:
        case Anim::Wipe:
        case Anim::Draw:
        case Anim::PopLetters:
        case Anim::PopWords:
        case Anim::Blur:
        case Anim::Glitch:
            return true;
        default:
            return false;
    }
}

float font_px(const TitleLayer& l, float W, float H) {
    return l.style.size * std::min(1.6f * W, H) * l.scale;
}

std::uint32_t saturate_u32(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 4294967040.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

// The clip the text drawing takes, sized so its letters match the stage's boxes.
core::TextClip drawable(const TitleLayer& l, std::uint32_t w, std::uint32_t h) {
    core::TextClip c;
    c.id = l.clip_id;
    c.text = l.style.uppercase ? QString::fromStdString(l.text).toUpper().toStdString() : l.text;
    c.style = core::json::to_value(l.style);
    const double unit = std::min(w, h) / 1080.0;
    c.style["fontSize"] =
        unit > 0 && l.scale != 0 ? font_px(l, float(w), float(h)) / unit / l.scale : 0.0;
    c.transform.x = l.x;
    c.transform.y = l.y + l.shift;
    c.transform.scale = l.scale;
    c.transform.opacity = l.opacity;
    c.transform.rotation = l.rotation;
    return c;
}

// BGRA premultiplied, as the text drawing leaves it.
std::vector<std::uint8_t> draw_premultiplied(std::uint32_t w, std::uint32_t h,
                                             const std::vector<TitleLayer>& layers) {
    std::vector<std::uint8_t> buf(std::size_t(w) * h * 4, 0);
    for (const TitleLayer& l : layers) draw_text_element(buf, w, h, drawable(l, w, h), l.reveal);
    return buf;
}

}  // namespace

bool needs_text_image(const TitleLayer& l) {
    const core::TextStyle& s = l.style;
    if (anim_needs_image(s.anim_in) || anim_needs_image(s.anim_out)) return true;
    return s.background || s.highlight_box || s.accent != core::Accent::None ||
           s.motion == core::Loop::Wiggle || s.shape != core::BoxShape::Rounded ||
           s.box_min > 0.0f || s.line || s.paper || s.graphic;
}

float measure_text_block(const TitleLayer& l, float W, float H) {
    const float f = font_px(l, W, H);
    if (!(f > 0.0f) || l.text.empty()) return 1.0f;
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(std::max(1, int(std::lround(f))));
    font.setWeight(QFont::Black);
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : QString::fromStdString(l.text).split(QChar('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The font was rounded to whole pixels; measure as if it had not been.
    widest *= f / float(font.pixelSize());
    const float room = 0.88f * W;
    return widest > room ? room / float(widest) : 1.0f;
}

void unpremultiply(std::span<std::uint8_t> rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) rgba[i + c] = std::uint8_t(std::min(255u, rgba[i + c] * 255u / a));
    }
}

std::vector<std::uint8_t> rasterize_text_layers(std::uint32_t w, std::uint32_t h,
                                                const std::vector<TitleLayer>& layers) {
    std::vector<std::uint8_t> buf = draw_premultiplied(w, h, layers);
    for (std::size_t i = 0; i + 3 < buf.size(); i += 4) std::swap(buf[i], buf[i + 2]);
    unpremultiply(buf);
    return buf;
}

std::shared_ptr<const ui::Picture> refresh_stage_text_image(Brevel& b,
                                                            const std::vector<TitleLayer>& layers,
                                                            float W, float H) {
    StageState& st = stage_state(b);
    StageTextCache& cache = st.stage_text_cache;
    const std::uint32_t w = saturate_u32(std::round(2.0 * W)), h = saturate_u32(std::round(2.0 * H));
    auto drop_cached = [&] {
        if (cache.image) st.images_to_release.push_back(cache.image);
        cache = {};
    };
    if (w < 2 || h < 2 || layers.empty()) {
        drop_cached();
        return nullptr;
    }
    if (cache.layers && *cache.layers == layers && cache.width == w && cache.height == h)
        return cache.image;
    // The toolkit takes the premultiplied drawing as it is, with no round trip through
    // straight alpha.
    auto pic = std::make_shared<ui::Picture>();
    pic->id = ui::next_picture_id();
    pic->width = int(w);
    pic->height = int(h);
    pic->format = ui::Picture::Format::Bgra;
    pic->premultiplied = true;
    pic->bytes = draw_premultiplied(w, h, layers);
    drop_cached();
    cache = {layers, w, h, pic};
    return pic;
}

void begin_text_edit(Brevel& b, const std::string& clip_id) {
    auto it = b.project.clips.find(clip_id);
    if (it == b.project.clips.end()) return;
    if (!it->second.as<core::TextClip>() && !it->second.as<core::CaptionClip>()) return;
    stage_state(b).text_edit_clip = clip_id;
}

}  // namespace tavelin::app
