// What the stage shows at the playhead: the media pictures it asks the preview engine for,
// the titles over them, and the on-screen box of each.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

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
#include "tavelin/core/edit/compound.h"
#include "tavelin/media/effect_ease.h"
#include "tavelin/media/frame_plan.h"
#include "tavelin/media/look_presets.h"
#include "text/state.h"
#include "text/text_layout.h"

namespace tavelin::app {

namespace {

// Only the centre is rounded, to thousandths: 0.12345 becomes 0.123. The other mask values pass
// through as they are.
core::Mask centre_rounded(core::Mask m) {
    m.x = float(round_to(m.x, 1000));
    m.y = float(round_to(m.y, 1000));
    return m;
}

// Offsets keep four decimals and the turn two; the zoom is left unrounded.
std::optional<media::SteadyOffset> stage_steady_at(const media::RenderLayer& l, double t) {
    auto s = media::steady_offset_at(l, t);
    if (!s) return std::nullopt;
    s->x = round_to(s->x, 10000);
    s->y = round_to(s->y, 10000);
    s->turn = round_to(s->turn, 100);
    return s;
}

}  // namespace

// ":out" comes before ":bg", giving "c1:out:bg" for an outgoing backdrop. picture_for in
// stage_items.cpp searches for these same suffixes, so both places must change together.
std::string stage_layer_element_id(const std::string& clip_id, bool outgoing, bool fill) {
    return clip_id + (outgoing ? ":out" : "") + (fill ? ":bg" : "");
}

// Scales the frame so that its longer side lands between 540 and 960, keeping its shape. At scale
// 1, 1920 by 1080 becomes 960 by 540, and 400 by 300 grows to 540 by 405. A frame without a
// positive longer side gives 2 by 2.
std::pair<std::uint32_t, std::uint32_t> blur_working_size(float W, float H, float scale) {
    const double longer = std::max(W, H);
    if (!(longer > 0)) return {2, 2};
    const double k = std::clamp(longer * scale, 540.0, 960.0) / longer;
    auto side = [k](float v) {
        // The clamp comes before the cast because converting a double outside the integer's range
        // is undefined.
        return std::uint32_t(std::clamp(std::round(double(v) * k), 2.0, 4294967295.0));
    };
    return {side(W), side(H)};
}

// k is the number of steps in one unit: with k = 20 values move in steps of 0.05, so 0.47 becomes
// 0.45. k must not be zero.
double round_to(double v, double k) {
    return std::round(v * k) / k;
}

// Source, masks and steadying are set even when the layer has no state at t; in that case the
// transform, rotation, flash and reveal keep whatever l held before the call. Masks are evaluated
// at time counted from the layer's start, while the steadying and the state take t itself.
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

// Tries the whole id, then ever longer heads: "a/b/c" is looked up as itself, then "a", then
// "a/b". The outermost compound found in the project therefore owns everything unpacked from it.
// An id with no match gives nullopt.
std::optional<std::string> stage_owner_of(const core::Project& project, const std::string& id) {
    if (project.clips.contains(id)) return id;
    // Flattening names what it unpacks "<compound id>/<inner id>", once for every level.
    for (std::size_t at = id.find('/'); at != std::string::npos; at = id.find('/', at + 1))
        if (auto head = id.substr(0, at); project.clips.contains(head)) return head;
    return std::nullopt;
}

namespace {

// Only the ratio matters, since media_item_geometry fits the picture to the frame whatever its
// pixel count. That is why 16 by 9 can serve when a size is unknown.
struct PictureSize {
    float w = 16.0f, h = 9.0f;
};

// Every asset's picture size by file: the plan knows its layers by their file alone.
std::map<std::string, PictureSize> picture_sizes(const core::Project& project) {
    // emplace leaves an existing entry alone, so if two assets share a file, the first one met
    // supplies the size.
    std::map<std::string, PictureSize> out;
    for (const auto& [id, a] : project.assets)
        out.emplace(a.src, PictureSize{a.width ? float(*a.width) : 16.0f,
                                       a.height ? float(*a.height) : 9.0f});
    return out;
}

// The engine's layer for a plan layer at t, with every value the export draws it with.
void fill_preview_layer(StageMediaLayer& l, const media::RenderLayer& L, const media::LayerState& s,
                        double t, float W) {
    // Copies the rotation, masks, flash, source time and box width out of l, so
    // evaluate_stage_layer must have run and l.box must be set before this is called.
    PreviewLayer& p = l.preview;
    const double lt = t - L.start;
    p.id = l.element_id;
    p.source = L.path;
    p.source_time = l.source_time;
    p.crop = L.crop;
    p.rotation = l.rotation;
    p.mask = l.mask;
    p.extra_masks = l.more_masks;
    if (l.steady)
        p.steady = SteadyCorrection{l.steady->x, l.steady->y, l.steady->turn, l.steady->zoom};
    if (L.bubble && *L.bubble != media::BubbleShape::Off) p.bubble = L.bubble;
    p.look = L.color.look;
    if (L.color.curves) p.curves = std::make_shared<const core::Curves>(*L.color.curves);
    p.lut = L.color.lut;
    p.grade = L.color.grade;
    p.chroma_key = L.chroma_key;
    if (L.effect) {
        const core::ClipEffect eased = media::eased_effect(*L.effect, lt, L.duration);
        p.effect = TimedClipEffect{eased, media::effect_clock(eased, lt)};
    }
    for (const auto& a : L.adjustments) {
        // Adjustments are placed on the same timeline as t, not relative to this layer. Their end
        // is excluded, so of two that touch only the later one applies at the join.
        if (!a || !(a->start <= t && t < a->end)) continue;
        PreviewAdjustment adj;
        // Shares ownership of the whole adjustment while pointing at its colour, so nothing is
        // copied and the adjustment lives as long as the engine's layer needs it.
        adj.color = std::shared_ptr<const media::ClipColor>(a, &a->color);
        if (a->effect) {
            // An adjustment's effect is eased over the adjustment's own span, whereas the layer's
            // effect above runs on the layer's local time.
            const double at = t - a->start;
            const core::ClipEffect eased = media::eased_effect(*a->effect, at, a->end - a->start);
            adj.effect = eased;
            adj.effect_time = media::effect_clock(eased, at);
        }
        p.adjustments.push_back(std::move(adj));
    }
    p.transition = s.motion;
    p.flash = l.flash;
    p.flip = L.flip;
    p.cursor = L.cursor;
    // The export blurs by a share of the frame's width, the engine by one of the picture's.
    const float b = float(L.blur + s.motion.blur);
    // A blur of 0.01 in a 1000 wide frame is 10 pixels; on a picture 500 wide it has to become
    // 0.02 to stay 10. Without a usable width the share passes unchanged.
    if (b > 0) p.blur = l.box.w > 0 && W > 0 ? b * W / l.box.w : b;
}

// Holds the inputs, besides the plan, whose change makes stage_evaluation start again. Anything
// new that evaluate_stage reads must show up here or in the plan, or the stage keeps returning the
// held result after it changes.
StageEvaluation::Key evaluation_key(const Brevel& b) {
    StageEvaluation::Key k;
    k.playhead = b.playhead;
    k.playing = b.playing;
    k.selected = b.selected_clip;
    k.tool = std::uint8_t(b.context_tool);
    if (b.text->text_edit) k.editing = b.text->text_edit->clip_id;
    std::tie(k.w, k.h) = preview_frame_rect(b);
    k.scale = b.window_scale;
    k.scope = grading_state(b).scope_kind;
    return k;
}

std::shared_ptr<const StageEvaluation> evaluate_stage(Brevel& b,
                                                      std::shared_ptr<const LayerPlan> plan,
                                                      StageEvaluation::Key key) {
    auto e = std::make_shared<StageEvaluation>();
    e->plan = plan;
    e->key = std::move(key);
    // Plan and key are already stored, so this empty result is held and reused like any other.
    if (!b.project_open) return e;
    const double t = b.playhead;
    const core::Project& project = b.project;
    const float W = e->key.w, H = e->key.h;
    const auto [bw, bh] = blur_working_size(W, H, b.window_scale);
    const auto sizes = picture_sizes(project);
    const bool scopes = grading_state(b).scope_kind != 255;
    for (const LayerItem& item : *plan) {
        const media::RenderLayer& layer = item.layer;
        if (!(layer.start <= t && t < layer.start + layer.duration)) continue;
        const std::optional<media::LayerState> s = media::layer_state_at(layer, t);
        const auto owner = stage_owner_of(project, item.clip_id);
        // Without a state there is nothing to place, and without an owner no project clip could be
        // selected through the layer.
        if (!s || !owner) continue;
        StageMediaLayer l;
        l.id = item.clip_id;
        l.owner = *owner;
        l.element_id =
            stage_layer_element_id(item.clip_id, item.is_outgoing, item.is_fill_backdrop);
        // Selection is compared with the owner, so a layer unpacked from a compound counts as
        // selected when the compound is.
        l.selected_under_tool =
            b.context_tool != ContextTool::None && !item.is_outgoing && b.selected_clip == l.owner;
        l.crop = layer.crop;
        // Fills the transform that the box below is built from, so it must come first. It sets
        // l.rotation, rounded to a whole number, but not l.transform.rotation, which takes the
        // view's own rotation on the next line.
        evaluate_stage_layer(l, layer, t);
        l.transform.rotation = s->view.rotation;
        if (layer.motion_blur && !item.is_fill_backdrop && !layer.transition && !b.playing)
            l.blur_samples = media::motion_blur_offsets(layer, t, bw, bh);
        const auto size = sizes.find(layer.path);
        const PictureSize ps = size == sizes.end() ? PictureSize{} : size->second;
        l.box = media_item_geometry(float(l.transform.x), float(l.transform.y),
                                    float(l.transform.scale), ps.w, ps.h, l.crop, W, H);
        l.blend = layer.blend;
        const core::Look& look = layer.color.look;
        // The bars follow the motion's fade: an amount of 0.8 at fade 0.5 is drawn as 0.4.
        if (look.bars > 0) l.bars = StageBars{look.bars_ratio, look.bars * s->motion.fade};
        // Runs after the box is known, because the blur is converted with the box's width.
        fill_preview_layer(l, layer, *s, t, W);
        // Finding the person in every picture would hold playback up; the map is made again
        // a few times a second instead. Paused, each picture gets its own.
        l.preview.keep_mask_state =
            b.playing && l.preview.mask && l.preview.mask->shape == core::MaskShape::Person;
        // The inspector's scope reads the selected clip's picture.
        l.preview.scopes = scopes && !l.is_copy() && b.selected_clip == l.owner;
        // Copies get no box, so the overlay cannot pick them as a selection. Layers of one
        // compound each add a box under the same owner id, so ids in this list can repeat.
        if (!l.is_copy()) e->boxes.push_back({l.owner, l.box});
        e->layers.push_back(std::move(l));
    }
    e->titles = stage_title_layers(b, t);
    for (const TitleLayer& l : e->titles) {
        // Paper titles stay in the titles list but get no box, and so no selection outline or
        // handles.
        if (l.style.paper) continue;
        const std::string id = stage_owner_of(project, l.clip_id).value_or(l.clip_id);
        if (l.style.graphic)
            e->boxes.push_back(
                {id, canvas_item_geometry(*l.style.graphic, l.style.graphic->rotation, l.x,
                                          l.y + l.y_offset, W, H)});
        else
            e->boxes.push_back({id, text_item_geometry(l, text_fit_scale(l, W, H), W, H)});
    }
    return e;
}

}  // namespace

std::shared_ptr<const StageEvaluation> stage_evaluation(Brevel& b) {
    std::shared_ptr<const LayerPlan> plan = b.cached_layer_plan();
    StageEvaluation::Key key = evaluation_key(b);
    const auto& held = b.stage->evaluation;
    // Plans are compared by pointer, so a rebuilt plan causes a new evaluation even if its content
    // is equal. The held evaluation also keeps its plan alive, so a new plan cannot turn up at the
    // old address and be taken for it.
    if (!held || held->plan != plan || !(held->key == key))
        b.stage->evaluation = evaluate_stage(b, std::move(plan), std::move(key));
    return b.stage->evaluation;
}

std::vector<StageMediaLayer> stage_layers_at_playhead(Brevel& b) {
    return stage_evaluation(b)->layers;
}

std::vector<PreviewLayer> stage_preview_layers(Brevel& b) {
    std::vector<PreviewLayer> out;
    // The evaluation held by b.stage keeps this list alive during the loop, so nothing in the body
    // may trigger a new evaluation.
    for (const StageMediaLayer& s : stage_evaluation(b)->layers) out.push_back(s.preview);
    return out;
}

std::vector<StageShownLayer> stage_shown_layers(Brevel& b) {
    const auto& engine = b.previews->stage_engine;
    // Until the engine has been given at least one layer to render, stage_item_boxes receives
    // false here and the result is empty.
    const bool requested =
        engine && engine->last_render_layers() && !engine->last_render_layers()->empty();
    const auto evaluation = stage_evaluation(b);
    const std::vector<StageMediaLayer>& drawn = evaluation->layers;
    std::vector<StageLayer> layers;
    for (const StageMediaLayer& l : drawn) {
        const float opacity = float(std::clamp(l.transform.opacity, 0.0, 1.0));
        // The second level value is fixed at 1, so merges() is false for every item made here. The
        // bars are left at their defaults and add no inset.
        layers.push_back({l.element_id, LayerValues{.size = float(l.transform.scale),
                                                    .level = {opacity, 1.0f},
                                                    .repeats = {}}});
    }
    const std::vector<LayerPicture>& shown = b.previews->stage_shown.pictures;
    std::vector<StagePicture> pictures;
    // No image is passed, because the items serve only to pair layers with pictures by index.
    for (const LayerPicture& p : shown)
        pictures.push_back({p.id, nullptr, {0, 0, p.box_width, p.box_height}});
    const auto [w, h] = preview_frame_rect(b);
    std::vector<StageShownLayer> out;
    // layers and pictures were filled one for one from drawn and shown, so the item's indexes fit
    // those lists too. The picture pointers refer to stage_shown.pictures and hold only until that
    // list changes.
    for (const StageItem& item : stage_item_boxes(layers, pictures, requested, w, h))
        out.push_back({drawn[item.layer], &shown[item.picture]});
    return out;
}

std::size_t stage_picture_count(Brevel& b) {
    return stage_shown_layers(b).size();
}

core::Json stage_pictures_json(Brevel& b) {
    core::Json out = core::Json::array();
    for (const StageShownLayer& s : stage_shown_layers(b)) {
        core::Json p = core::Json::object();
        p["id"] = s.layer.element_id;
        p["clip"] = s.layer.owner;
        out.push_back(std::move(p));
    }
    return out;
}

ItemGeometry media_item_geometry(float x, float y, float scale, float aw, float ah,
                                 const core::Crop& crop, float W, float H) {
    // Written as negated comparisons so that NaN, like zero or a negative size, falls back to 16
    // by 9.
    if (!(aw > 0.0f) || !(ah > 0.0f)) aw = 16.0f, ah = 9.0f;
    // At least 2% of each side is kept, so crops that add up to 1 or more cannot lead to a
    // division by zero below.
    const float fw = std::clamp(float(1.0 - crop.left - crop.right), 0.02f, 1.0f);
    const float fh = std::clamp(float(1.0 - crop.top - crop.bottom), 0.02f, 1.0f);
    const float cw = aw * fw, ch = ah * fh;
    // The cropped part is what gets fitted, not the full picture. At scale 1 in a 1920 by 1080
    // frame, a 1080 by 1920 picture is 607.5 by 1080; with half its height cropped it is 1080 by
    // 960, k is 1.125 and the box becomes 1215 by 1080.
    const float k = scale * std::min(W / cw, H / ch);
    ItemGeometry g;
    g.cx = x * W;
    g.cy = y * H;
    g.w = cw * k;
    g.h = ch * k;
    return g;
}

// x and y are shares of the frame. They give the start point of a line but the centre of every
// other kind.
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
        // The bounds come from points on the curve, since the control point lies off a bent curve
        // and would make the box too large.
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
        // A level or upright line has no extent in one direction; the minimum of 1 still leaves a
        // box.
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
    // A size that cannot be measured returns only the centre and the text flag, with width and
    // height left at their defaults.
    if (!std::isfinite(px) || !(px > 0) || !std::isfinite(c)) return g;
    const std::string text = l.style.uppercase ? upper_case_text(l.text) : l.text;
    // Lines are broken at the size with the scale divided out, then measured at the full size.
    // With scale 2 and px 80 they break as 40 pixel text within 88% of the frame's width, so the
    // measured width may exceed that limit.
    const auto lines = r.layout_lines(font, text, px / c, 0.88f * W);
    float widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, r.shape_run(font, line, px, px, l.style.letter_spacing).width);
    g.w = widest;
    // Three lines at 40 pixels give 3 * 1.15 * 40 = 138; empty text still counts as one line.
    g.h = float(std::max<std::size_t>(lines.size(), 1)) * 1.15f * px;
    return g;
}

// Titles are read from the flattened project, so one inside a compound has an unpacked id.
// evaluate_stage maps it back with stage_owner_of.
std::vector<TitleLayer> stage_title_layers(const Brevel& b, double t) {
    return core::with_flattened(
        b.project, [&](const core::Project& p) { return stage_title_layers_of(b, p, t); });
}

std::vector<LayerBox> preview_layer_boxes(Brevel& b) {
    return stage_evaluation(b)->boxes;
}

}  // namespace tavelin::app
