// What the stage shows at the playhead: the media pictures it asks the preview engine for,
// the titles over them, and the on-screen box of each.
#include <algorithm>
#include <cmath>

#include "brevel/clip_records.h"
#include "brevel/layers.h"
#include "brevel/stage.h"
#include "brevel/stage_items.h"
#include "brevel/stage_text.h"
#include "engine/state.h"
#include "graphic/line_shape.h"
#include "graphic/title_layers.h"
#include "graphic/track_buckets.h"
#include "inspector/grading_state.h"
#include "tavelin/media/effect_ease.h"
#include "tavelin/media/frame_plan.h"
#include "tavelin/media/look_presets.h"
#include "text/state.h"
#include "text/text_layout.h"

namespace tavelin::app {

namespace {

core::Mask centre_rounded(core::Mask m) {
    m.x = float(round_to(m.x, 1000));
    m.y = float(round_to(m.y, 1000));
    return m;
}

std::optional<media::SteadyOffset> stage_steady_at(const media::RenderLayer& l, double t) {
    auto s = media::steady_offset_at(l, t);
    if (!s) return std::nullopt;
    s->x = round_to(s->x, 10000);
    s->y = round_to(s->y, 10000);
    s->turn = round_to(s->turn, 100);
    return s;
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

double round_to(double v, double k) {
    return std::round(v * k) / k;
}

void evaluate_stage_layer(StageMediaLayer& l, const media::RenderLayer& layer, double t) {
    const double local = t - layer.start;
    l.source = layer.path;
    // A held frame stays on its one source time.
    l.source_time = layer.still ? layer.source_in : media::source_time_for_export(layer, t);
    l.mask = media::clip_mask_at(layer, local);
    if (l.mask) *l.mask = centre_rounded(*l.mask);
    l.more_masks.clear();
    for (const core::Mask& more : media::clip_more_masks_at(layer, local))
        l.more_masks.push_back(centre_rounded(more));
    l.steady = stage_steady_at(layer, t);
    // The box goes where the export draws the picture, so a slide or zoom moves it too.
    const std::optional<media::LayerState> s = media::layer_state_at(layer, t);
    if (!s) return;
    l.transform.x = s->x;
    l.transform.y = s->y;
    l.transform.scale = s->scale;
    l.transform.opacity = s->opacity;
    l.rotation = round_to(s->rotation, 1);
    l.flash = float(round_to(s->motion.flash, 20));
    l.reveal = s->reveal;
}

std::vector<StageMediaLayer> stage_layers_at_playhead(Brevel& b) {
    std::vector<StageMediaLayer> out;
    if (!b.project_open) return out;
    const double t = b.playhead;
    const core::Project& project = b.project;
    const auto [W, H] = preview_frame_rect(b);
    const auto [bw, bh] = blur_working_size(W, H, b.window_scale);
    // Held here: outside a render nothing else keeps the plan alive through the loop.
    const auto plan = b.cached_layer_plan();
    std::vector<PlanLayer> timed;
    timed.reserve(plan->size());
    for (const LayerItem& item : *plan)
        timed.push_back(
            {stage_layer_element_id(item.clip_id, item.is_outgoing, item.is_fill_backdrop),
             item.layer.start, item.layer.duration});
    // The evaluation of each layer on screen is the stage's layer itself.
    const auto evaluate = [&](const PlanLayer& on, double) -> std::optional<LayerValues> {
        const LayerItem& item = (*plan)[std::size_t(&on - timed.data())];
        const media::RenderLayer& layer = item.layer;
        auto it = project.clips.find(item.clip_id);
        if (it == project.clips.end()) return std::nullopt;
        const core::MediaClip* m = it->second.as<core::MediaClip>();
        if (!m) return std::nullopt;
        StageMediaLayer l;
        l.id = item.clip_id;
        l.element_id =
            stage_layer_element_id(item.clip_id, item.is_outgoing, item.is_fill_backdrop);
        l.selected_under_tool = b.context_tool != ContextTool::None && !item.is_outgoing &&
                                b.selected_clip == item.clip_id;
        l.transform = it->second.transform_at(t - m->start).value_or(m->transform);
        l.crop = m->crop;
        evaluate_stage_layer(l, layer, t);
        if (layer.motion_blur && !item.is_fill_backdrop && !layer.transition && !b.playing)
            l.blur_samples = media::motion_blur_offsets(layer, t, bw, bh);
        const float opacity = float(std::clamp(l.transform.opacity, 0.0, 1.0));
        LayerValues v{.size = float(l.transform.scale), .level = {opacity, 1.0f}, .repeats = {}};
        out.push_back(std::move(l));
        return v;
    };
    (void)stage_layers_at(timed, t, evaluate);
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
        // The clip's colour, key and effect, read as the export reads them, so the stage shows
        // what the export will.
        if (auto it = b.project.clips.find(l.id); it != b.project.clips.end()) {
            const core::Clip& clip = it->second;
            const core::ClipLook look = clip_look(clip);
            l.look = media::find_look_preset(
                look.adjust,
                look.filter ? std::optional<std::string_view>(*look.filter) : std::nullopt,
                look.strength);
            if (auto curves = read_clip_curves(clip))
                l.curves = std::make_shared<const core::Curves>(std::move(*curves));
            if (const core::Json* lut = clip.extra().find("lut"); lut && lut->is_string())
                l.lut = lut->get<std::string>();
            if (auto g = read_clip_grade(clip); g && !grade_is_neutral(*g)) l.grade = g;
            l.chroma_key = read_clip_chroma_key(clip);
            if (auto effect = read_clip_effect(clip)) {
                const double lt = b.playhead - clip.start();
                const core::ClipEffect eased = media::eased_effect(*effect, lt, clip.duration());
                l.effect = TimedClipEffect{eased, media::effect_clock(eased, lt)};
            }
        }
        // The inspector's scope reads the selected clip's picture.
        l.scopes = grading_state(b).scope_kind != 255 && b.selected_clip == l.id;
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<StageShownLayer> stage_shown_layers(Brevel& b) {
    const auto& engine = b.previews->stage_engine;
    const bool requested =
        engine && engine->last_render_layers() && !engine->last_render_layers()->empty();
    // The copies (backgrounds, outgoing clips) get no picture of their own from the engine.
    std::vector<StageMediaLayer> drawn;
    for (StageMediaLayer& l : stage_layers_at_playhead(b))
        if (!l.is_copy()) drawn.push_back(std::move(l));
    std::vector<StageLayer> layers;
    for (const StageMediaLayer& l : drawn) {
        const float opacity = float(std::clamp(l.transform.opacity, 0.0, 1.0));
        layers.push_back(
            {l.id, LayerValues{
                       .size = float(l.transform.scale), .level = {opacity, 1.0f}, .repeats = {}}});
    }
    const std::vector<LayerPicture>& shown = b.previews->stage_shown.pictures;
    std::vector<StagePicture> pictures;
    for (const LayerPicture& p : shown)
        pictures.push_back({p.id, nullptr, {0, 0, p.box_width, p.box_height}});
    const auto [w, h] = preview_frame_rect(b);
    std::vector<StageShownLayer> out;
    for (const StageItem& item : stage_item_boxes(layers, pictures, requested, w, h))
        out.push_back({drawn[item.layer], &shown[item.picture]});
    return out;
}

std::size_t stage_picture_count(Brevel& b) {
    return stage_shown_layers(b).size();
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
        const ui::Point c{(p.x + e.x) / 2 + gr.bend * -gr.dy * H,
                          (p.y + e.y) / 2 + gr.bend * gr.dx * W};
        float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
        for (const CurvePoint& q : sample_quadratic_curve({p.x, p.y}, {c.x, c.y}, {e.x, e.y}, 12)) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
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
    const TextRenderer& r = measuring_renderer();
    const FontFace& font = r.display_font(l.style.font);
    const float P0 = base_text_size(l.style, l.scale, W, H);
    const float c = std::max(l.scale, 0.05f);
    const float px = P0 * fit;
    ItemGeometry g;
    g.cx = l.x * W;
    g.cy = (l.y + l.y_offset) * H;
    g.text = true;
    if (!std::isfinite(px) || !(px > 0) || !std::isfinite(c)) return g;
    const std::string text = l.style.uppercase ? upper_case_text(l.text) : l.text;
    const auto lines = r.layout_lines(font, text, px / c, 0.88f * W);
    float widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, r.shape_run(font, line, px, px, l.style.letter_spacing).width);
    g.w = widest;
    g.h = float(std::max<std::size_t>(lines.size(), 1)) * 1.15f * px;
    return g;
}

std::vector<TitleLayer> stage_title_layers(const Brevel& b, double t) {
    return stage_title_layers_of(b, b.project, t);
}

std::vector<LayerBox> preview_layer_boxes(Brevel& b) {
    std::vector<LayerBox> out;
    const auto [W, H] = preview_frame_rect(b);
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
            out.push_back(
                {l.clip_id, canvas_item_geometry(*l.style.graphic, l.style.graphic->rotation, l.x,
                                                 l.y + l.y_offset, W, H)});
        else
            out.push_back({l.clip_id, text_item_geometry(l, text_fit_scale(l, W, H), W, H)});
    }
    return out;
}

}  // namespace tavelin::app
