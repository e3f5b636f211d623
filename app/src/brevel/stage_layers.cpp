// What the stage shows at the playhead: the media pictures it asks the preview engine for,
// the titles over them, and the on-screen box of each.
#include <QString>
#include <algorithm>
#include <cmath>

#include "brevel/stage.h"
#include "brevel/clip_records.h"
#include "brevel/layers.h"
#include "graphic/title_layers.h"
#include "brevel/stage_items.h"
#include "graphic/track_buckets.h"
#include "text/title_reveal.h"

namespace tavelin::app {

namespace {

core::Mask centre_rounded(core::Mask m) {
    m.x = float(round_to(m.x, 1000));
    m.y = float(round_to(m.y, 1000));
    return m;
}

std::optional<core::Mask> stage_mask_at(const media::RenderLayer& l, double local) {
    if (!l.mask) return std::nullopt;
    core::Mask m = l.mask->mask;
    if (auto x = media::lane_value_at(l.mask->x, local)) m.x = float(*x);
    if (auto y = media::lane_value_at(l.mask->y, local)) m.y = float(*y);
    return centre_rounded(m);
}

std::optional<media::SteadyOffset> stage_steady_at(const media::RenderLayer& l, double t) {
    auto s = media::steady_offset_at(l, t);
    if (!s) return std::nullopt;
    s->x = round_to(s->x, 10000);
    s->y = round_to(s->y, 10000);
    s->turn = round_to(s->turn, 100);
    return s;
}

// A title's animation shows whole while its text is being edited on the stage.
RevealInputs title_reveal(const Brevel& b, const std::string& clip_id, const core::TextStyle& style,
                          std::string_view text, double local, double duration) {
    const auto& editing = stage_state(b).text_edit_clip;
    if (editing && *editing == clip_id) return {};
    return text_reveal_at(style, text, local, duration);
}

}  // namespace

std::string stage_layer_element_id(const std::string& clip_id, bool outgoing, bool fill) {
    return clip_id + (outgoing ? ":out" : "") + (fill ? ":bg" : "");
}

std::pair<std::uint32_t, std::uint32_t> blur_working_size(float W, float H, float scale) {
    const double longer = std::max(W, H);
    if (!(longer > 0)) return {2, 2};
    const double k = std::clamp(longer * scale, 540.0, 960.0) / longer;
    auto side = [k](float v) {
        return std::uint32_t(std::clamp(std::round(double(v) * k), 2.0, 4294967295.0));
    };
    return {side(W), side(H)};
}

double round_to(double v, double k) { return std::round(v * k) / k; }

void evaluate_stage_layer(StageMediaLayer& l, const media::RenderLayer& layer, double t) {
    const double local = t - layer.start;
    l.source = layer.path;
    // A held frame stays on its one source time.
    l.source_time = layer.still ? layer.source_in : media::source_time_for_export(layer, t);
    l.mask = stage_mask_at(layer, local);
    l.more_masks.clear();
    for (const core::Mask& more : media::more_masks_at(layer, local))
        l.more_masks.push_back(centre_rounded(more));
    l.steady = stage_steady_at(layer, t);
    const media::TransitionState tr = layer.transition
                                          ? media::transition_state_at(*layer.transition, t)
                                          : media::TransitionState{};
    l.rotation = round_to(tr.turn + media::clip_view_at(layer, t).rotation, 1);
    l.flash = float(round_to(tr.flash, 20));
}

std::vector<StageMediaLayer> stage_layers_at_playhead(Brevel& b) {
    std::vector<StageMediaLayer> out;
    if (!b.project_open) return out;
    const double t = b.playhead;
    const core::Project& project = b.project;
    const auto [W, H] = b.preview_frame_rect();
    const auto [bw, bh] = blur_working_size(W, H, b.window_scale);
    // Held here: outside a render nothing else keeps the plan alive through the loop.
    const auto plan = b.cached_layer_plan();
    for (const LayerItem& item : *plan) {
        const media::RenderLayer& layer = item.layer;
        if (!layer.active_at(t)) continue;
        auto it = project.clips.find(item.clip_id);
        if (it == project.clips.end()) continue;
        const core::MediaClip* m = it->second.as<core::MediaClip>();
        if (!m) continue;
        const double local = t - m->start;
        StageMediaLayer l;
        l.id = item.clip_id;
        l.element_id = stage_layer_element_id(item.clip_id, item.is_outgoing, item.is_fill_backdrop);
        l.selected_under_tool = b.context_tool != kNoContextTool && !item.is_outgoing &&
                                b.selected_clip == item.clip_id;
        l.transform = it->second.transform_at(local).value_or(m->transform);
        l.crop = m->crop;
        evaluate_stage_layer(l, layer, t);
        if (layer.motion_blur && !item.is_fill_backdrop && !layer.transition && !b.playing)
            l.blur_samples = media::motion_blur_offsets(layer, t, bw, bh);
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<PreviewLayer> stage_preview_layers(Brevel& b) {
    std::vector<PreviewLayer> out;
    for (StageMediaLayer& s : stage_layers_at_playhead(b)) {
        if (s.is_copy()) continue;
        PreviewLayer l;
        l.id = std::move(s.id);
        l.source = std::move(s.source);
        l.source_time = s.source_time;
        l.crop = s.crop;
        l.rotation = s.transform.rotation;
        l.mask = std::move(s.mask);
        out.push_back(std::move(l));
    }
    return out;
}

std::size_t stage_picture_count(Brevel& b) {
    const auto& engine = b.stage_engine;
    const bool requested =
        engine && engine->last_render_layers() && !engine->last_render_layers()->empty();
    std::vector<StageLayer> layers;
    for (const StageMediaLayer& l : stage_layers_at_playhead(b))
        if (!l.is_copy())
            layers.push_back(
                {l.id, LayerValues{.size = 1.0f, .level = {1.0f, 1.0f}, .repeats = {}}});
    std::vector<StagePicture> pictures;
    for (const LayerPicture& p : b.stage_shown.pictures) pictures.push_back({p.id, nullptr, {}});
    const auto [w, h] = b.preview_frame_rect();
    return stage_item_boxes(layers, pictures, requested, w, h).size();
}

ItemGeometry media_item_geometry(float x, float y, float scale, float aw, float ah,
                                 const core::Crop& crop, float W, float H) {
    if (!(aw > 0.0f) || !(ah > 0.0f)) aw = 16.0f, ah = 9.0f;
    const float fw = std::clamp(float(1.0 - crop.left - crop.right), 0.02f, 1.0f);
    const float fh = std::clamp(float(1.0 - crop.top - crop.bottom), 0.02f, 1.0f);
    const float cw = aw * fw, ch = ah * fh;
    const float k = scale * std::min(W / cw, H / ch);
    ItemGeometry g;
    g.cx = x * W;
    g.cy = y * H;
    g.w = cw * k;
    g.h = ch * k;
    return g;
}

ItemGeometry canvas_item_geometry(const core::Graphic& gr, float rotation, float x, float y,
                                  float W, float H) {
    ItemGeometry g;
    g.graphic = true;
    const ui::Point p{x * W, y * H};
    if (gr.kind == core::GKind::Line) {
        const ui::Point e{p.x + gr.dx * W, p.y + gr.dy * H};
        const ui::Point c{(p.x + e.x) / 2 + gr.bend * -gr.dy * H, (p.y + e.y) / 2 + gr.bend * gr.dx * W};
        float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
        for (int i = 0; i <= 12; ++i) {
            const float t = float(i) / 12.0f, u = 1 - t;
            const float bx = u * u * p.x + 2 * u * t * c.x + t * t * e.x;
            const float by = u * u * p.y + 2 * u * t * c.y + t * t * e.y;
            x0 = std::min(x0, bx), x1 = std::max(x1, bx);
            y0 = std::min(y0, by), y1 = std::max(y1, by);
        }
        g.kind = ItemGeometry::Line;
        g.line_start = p;
        g.line_end = e;
        g.bend = c;
        g.cx = (x0 + x1) / 2;
        g.cy = (y0 + y1) / 2;
        g.w = std::max(x1 - x0, 1.0f);
        g.h = std::max(y1 - y0, 1.0f);
        return g;
    }
    g.cx = p.x;
    g.cy = p.y;
    g.w = std::max(gr.w * W, 2.0f);
    g.h = std::max(gr.h * H, 2.0f);
    g.rotation = rotation;
    g.unfilled = !gr.fill.has_value();
    return g;
}

ItemGeometry text_item_geometry(const TitleLayer& l, float fit, float W, float H) {
    const float R = std::min(1.6f * W, H);
    const float f = l.style.size * R * l.scale * fit;
    float n = 0;
    for (unsigned char ch : l.text) n += (ch & 0xC0) != 0x80;
    const float ew = n * f * 0.56f;
    const float lines = std::max(std::ceil(ew / (0.88f * W)), 1.0f);
    ItemGeometry g;
    g.cx = l.x * W;
    g.cy = (l.y + l.shift) * H;
    g.w = 0.4f * f + std::min(ew, 0.88f * W);
    g.h = lines * f * 1.15f;
    g.text = true;
    return g;
}

std::vector<TitleLayer> stage_title_layers(const Brevel& b, double t) {
    std::vector<TitleLayer> out;
    for (const core::TextClip* c : title_layers_at(b.project, t)) {
        const double local = t - c->start;
        const core::Clip& clip = b.project.clips.at(c->id);
        TitleLayer l;
        l.clip_id = c->id;
        l.text = c->text;
        l.style = core::text_style_over(core::default_text_style(), c->style);
        l.x = float(clip.value_at("x", local));
        l.y = float(clip.value_at("y", local));
        l.scale = float(c->transform.scale);
        l.opacity = float(std::clamp(c->transform.opacity, 0.0, 1.0));
        l.rotation = float(c->transform.rotation);
        const std::string shown = l.style.uppercase ? QString::fromStdString(l.text).toUpper().toStdString() : l.text;
        l.reveal = title_reveal(b, c->id, l.style, shown, local, c->duration);
        out.push_back(std::move(l));
    }
    // Captions over the titles, their words as one line of text.
    for (const core::Clip* shown : caption_layers_at(b.project, t)) {
        const core::Clip& clip = *shown;
        const auto* c = clip.as<core::CaptionClip>();
        TitleLayer l;
        l.clip_id = c->id;
        for (const core::CaptionWord& w : c->words)
            l.text += (l.text.empty() ? "" : " ") + w.text;
        if (l.text.empty()) continue;
        l.style = *effective_text_style(clip);
        l.x = float(c->transform.x);
        l.y = float(c->transform.y);
        l.scale = float(c->transform.scale);
        l.opacity = float(std::clamp(c->transform.opacity, 0.0, 1.0));
        if (l.style.anim_in == core::Anim::PopWords)
            l.reveal = caption_reveal_at(c->words, t - c->start);
        else
            l.reveal = text_reveal_at(l.style, l.text, t - c->start, c->duration);
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<LayerBox> preview_layer_boxes(Brevel& b) {
    std::vector<LayerBox> out;
    const auto [W, H] = b.preview_frame_rect();
    for (const StageMediaLayer& l : stage_layers_at_playhead(b)) {
        if (l.is_copy()) continue;
        const core::MediaClip* m = b.project.clips.at(l.id).as<core::MediaClip>();
        auto a = b.project.assets.find(m->asset_id);
        if (a == b.project.assets.end()) continue;
        const float aw = a->second.width ? float(*a->second.width) : 16.0f;
        const float ah = a->second.height ? float(*a->second.height) : 9.0f;
        out.push_back({l.id, media_item_geometry(float(l.transform.x), float(l.transform.y),
                                                 float(l.transform.scale), aw, ah, l.crop, W, H)});
    }
    for (const TitleLayer& l : stage_title_layers(b, b.playhead)) {
        if (l.style.paper) continue;
        if (l.style.graphic)
            out.push_back({l.clip_id, canvas_item_geometry(*l.style.graphic, l.rotation, l.x,
                                                           l.y + l.shift, W, H)});
        else
            out.push_back({l.clip_id, text_item_geometry(l, measure_text_block(l, W, H), W, H)});
    }
    return out;
}

}  // namespace tavelin::app
