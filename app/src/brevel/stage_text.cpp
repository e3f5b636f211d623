// Titles on the stage: those the toolkit draws as text each render, and one picture of the
// rest, made at twice the frame's size and kept until something in it changes. Both take
// their size, place and line breaks from the text engine, as the export does.
#include "brevel/stage_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "brevel/brevel.h"
#include "brevel/stage.h"
#include "graphic/title_layers.h"
#include "shell/theme.h"
#include "text/draw_text.h"
#include "text/font_face.h"
#include "text/state.h"
#include "text/text_layout.h"
#include "ui/element.h"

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

// Whole and still where the clip stands: no entrance, exit or loop at work.
void put_at_rest(TitleLayer& l, const core::TextClip& clip, double t) {
    // A diagram's parts each stand at their own place within it.
    if (!(clip.style.is_object() && clip.style.contains("diagram"))) {
        const auto [x, y] = text_clip_position_at(clip, t);
        l.x = float(x);
        l.y = float(y);
    }
    l.opacity = float(std::clamp(clip.transform.opacity, 0.0, 1.0));
    l.scale = 1.0f;
    l.y_offset = 0.0f;
    l.reveal_mode = RevealMode::None;
    l.reveal = 0.0f;
    l.accent_reveal = 1.0f;
    l.blur = 0.0f;
    l.glitch = 0.0f;
    l.draw = 1.0f;
    l.wiggle.reset();
    if (l.style.graphic && l.style.graphic->count)
        l.text = l.style.uppercase ? upper_case_text(clip.text) : clip.text;
}

}  // namespace

std::vector<TitleLayer> stage_title_layers_of(const Brevel& b, const core::Project& project,
                                              double t) {
    std::vector<std::string> selected;
    auto add = [&](const std::string& id) {
        if (project.clips.contains(id) &&
            std::find(selected.begin(), selected.end(), id) == selected.end())
            selected.push_back(id);
    };
    if (b.selected_clip) add(*b.selected_clip);
    for (const std::string& id : b.selected_clips) add(id);

    const TextState::AnimHoverPreview hover = b.text->anim_hover_preview;
    std::vector<TitleLayer> layers;
    if (hover.side != 2 && !selected.empty()) {
        core::Project copy = project;
        for (const std::string& id : selected) {
            auto* text = copy.clips.at(id).as<core::TextClip>();
            if (!text) continue;
            core::TextStyle style = core::clip_text_style(text->style, core::default_text_style());
            (hover.side == 1 ? style.anim_in : style.anim_out) = core::Anim(hover.anim);
            try {
                text->style = core::json::to_value(style);
            } catch (...) {
                text->style = core::Json();
            }
        }
        layers = title_layers_at(copy, std::nullopt, t);
    } else {
        std::optional<std::string> singled;
        if (!b.playing && b.selected_clip && project.clips.contains(*b.selected_clip))
            singled = b.selected_clip;
        else if (b.text->text_edit)
            singled = b.text->text_edit->clip_id;
        layers = title_layers_at(project, singled, t);
    }
    if (b.playing || selected.empty()) return layers;
    for (TitleLayer& l : layers) {
        if (std::find(selected.begin(), selected.end(), l.clip_id) == selected.end()) continue;
        if (const auto* text = project.clips.at(l.clip_id).as<core::TextClip>())
            put_at_rest(l, *text, t);
    }
    return layers;
}

LiveTextLines live_text_lines(const TitleLayer& l, float W, float H) {
    const TextRenderer& r = measuring_renderer();
    const FontFace& font = r.display_font(l.style.font);
    LiveTextLines out;
    const float P0 = base_text_size(l.style, l.scale, W, H);
    const float c = std::max(l.scale, 0.05f);
    if (!std::isfinite(P0) || !(P0 > 0) || !std::isfinite(c) || !(W > 0)) return out;
    out.px = P0 * r.fit_factor(font, l.text, P0 / c, W);
    // The engine's size runs from the descender line to the ascender line; the toolkit's is
    // the em, which most fonts make smaller than that band.
    const float band = font.ascender() - font.descender();
    out.font_size = band > 0 ? out.px * font.units_per_em() / band : out.px;
    out.line_height = 1.15f * out.px;
    out.lines = r.layout_lines(font, l.text, out.px / c, 0.88f * W);
    return out;
}

std::optional<ui::Run> spoken_word_run(const TitleLayer& l) {
    if (!l.active_word || !(l.style.highlight || l.style.highlight_box)) return std::nullopt;
    // Counted over the whole text, as the export counts them.
    const auto words = text_words(l.text);
    if (*l.active_word >= words.size()) return std::nullopt;
    ui::Run r;
    r.start = std::size_t(words[*l.active_word].data() - l.text.data());
    r.len = words[*l.active_word].size();
    if (l.style.highlight) r.color = hex_colour(*l.style.highlight);
    if (l.style.highlight_box) r.background = hex_colour(*l.style.highlight_box);
    return r;
}

// A title the toolkit draws as text, set line by line as the engine breaks it, each line
// centred on the layer's place; the block is centred on it in height. Under the text: its
// shadow, then its outline as a ring of eight black copies; the spoken word in the highlight
// colours.
ui::Box stage_text_element(const TitleLayer& l, float W, float H) {
    const LiveTextLines set = live_text_lines(l, W, H);
    const float D = set.px;
    // Lines joined as the engine keeps their words: the spoken word is counted the same.
    TitleLayer shown = l;
    shown.text.clear();
    for (std::size_t i = 0; i < set.lines.size(); ++i) {
        if (i) shown.text += '\n';
        shown.text += set.lines[i];
    }
    const BuiltinFont& font = builtin_font_table()[builtin_font_index(l.style.font)];
    // Wide enough that no line wraps again: each is centred on the layer's x.
    const float w = 2.0f * std::max(W, 1.0f);
    ui::Box b = ui::div();
    b.absolute()
        .left(ui::px(l.x * W - w / 2))
        .top(ui::px((l.y + l.y_offset) * H - H / 2))
        .w(ui::px(w))
        .h(ui::px(H))
        .opacity(l.opacity)
        .text_center();
    auto copy = [&](float dx, float dy, ui::Color colour, std::vector<ui::Run> runs = {}) {
        const float size = std::max(set.font_size, 1.0f);
        ui::Box t = font_sample_text(font, size, colour);
        // At the export's size to the fraction: a whole pixel more or less moves a caption's
        // edges by several. The export sets letters at their advances, with none of the
        // toolkit's pair kerning, which would take up to a letter's width off a word.
        t.exact_text_size(size)
            .kerning(false)
            .line_height(ui::line_px(std::max(set.line_height, 1.0f)))
            .nowrap()
            .absolute()
            .left(ui::px(dx))
            .top(ui::px(dy))
            .w(ui::px(w))
            .h(ui::px(H))
            .center();
        if (runs.empty())
            t.child(ui::text(shown.text));
        else
            t.child(ui::styled(shown.text, std::move(runs)));
        return t;
    };
    if (l.style.shadow) b.child(copy(0.06f * D, 0.06f * D, ui::Color::rgb(0).with_alpha(0.55f)));
    if (l.style.outline)
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * 0.125f * 2.0f * float(M_PI);
            b.child(copy(std::cos(a) * 0.09f * D, std::sin(a) * 0.09f * D, ui::Color::rgb(0)));
        }
    std::vector<ui::Run> runs;
    if (auto spoken = spoken_word_run(shown)) runs.push_back(*spoken);
    b.child(copy(0, 0, hex_colour(l.style.color), std::move(runs)));
    return b;
}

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
