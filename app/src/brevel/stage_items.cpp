/*
 * Turns the render plan into the items to draw at one moment. stage_layers_at keeps the plan
 * entries that cover the time and evaluate to values; stage_item_boxes then finds a picture for
 * each layer, copies its values with the bars' inset added, and marks backgrounds that can be
 * drawn with the item after them. Both keep the order they are given, which the merge step relies
 * on because it compares neighbours only. Nothing is stored between calls.
 */
#include "brevel/stage_items.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tavelin::app {

std::vector<StageLayer> stage_layers_at(
    const std::vector<PlanLayer>& plan, double t,
    const std::function<std::optional<LayerValues>(const PlanLayer&, double)>& evaluate) {
    std::vector<StageLayer> out;
    for (const PlanLayer& l : plan) {
        if (!(l.start <= t && t < l.start + l.duration)) continue;
        if (auto v = evaluate(l, t)) out.push_back({l.id, *v});
    }
    return out;
}

namespace {

// An exact id match wins, then the id with ":out" cut out, so "c1:out:bg" can fall back to the
// picture of "c1:bg". Position decides only when both lists are equally long.
std::optional<std::size_t> picture_for(const std::string& id, std::size_t i,
                                       const std::vector<StagePicture>& pictures,
                                       bool counts_match) {
    auto named = [&](std::string_view wanted) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < pictures.size(); ++k)
            if (pictures[k].layer_id == wanted) return k;
        return std::nullopt;
    };
    if (auto k = named(id)) return k;
    if (auto at = id.find(":out"); at != std::string::npos) {
        std::string bare = id;
        bare.erase(at, 4);
        if (auto k = named(bare)) return k;
    }
    if (counts_match && i < pictures.size()) return i;
    return std::nullopt;
}

float bars_ratio(uint8_t kind) {
    switch (kind) {
        case 1:
            return 2.39f;
        case 2:
            return 2.0f;
        case 3:
            return 1.85f;
        case 4:
            return 4.0f / 3.0f;
        default:
            return 0;
    }
}

// One bar's height as a share of the frame height, scaled by the bars amount.
double bars_inset(const LayerValues& v, float w, float h) {
    if (!(v.size > 0) || !(h > 0) || v.bars_amount == 0) return 0;
    float r = bars_ratio(v.bars_kind);
    if (r == 0) return 0;
    // A 1920 by 1080 frame at ratio 2.39 leaves 1080 - 803.3 = 276.7 uncovered; divided by 1080
    // and halved, that is about 0.128 for each bar at amount 1.
    float inset = v.bars_amount * std::max(h - std::min(w / r, h), 0.0f) / h * 0.5f;
    return static_cast<double>(inset);
}

bool merges(const StageItem& a, const StageItem& b) {
    // NaN fails every comparison, so a value that is not a number never merges.
    const auto& p = b.placement;
    return std::fabs(p[0] - p[2]) < 0.5f && std::fabs(p[1] - p[3]) < 0.5f &&
           a.values.level[1] < 1.0f && b.values.level[0] >= b.values.level[1] - 0.0001f;
}

}  // namespace

std::vector<StageItem> stage_item_boxes(const std::vector<StageLayer>& layers,
                                        const std::vector<StagePicture>& pictures,
                                        bool picture_requested, float frame_w, float frame_h) {
    if (!picture_requested) return {};
    bool counts_match = layers.size() == pictures.size();
    std::vector<StageItem> items;
    // Kept in step with items, because layers without a picture are skipped and items[i] need not
    // come from layers[i].
    std::vector<const std::string*> ids;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const StageLayer& l = layers[i];
        const auto found = picture_for(l.id, i, pictures, counts_match);
        if (!found) continue;
        const StagePicture* pic = &pictures[*found];
        StageItem it;
        it.layer = i;
        it.picture = *found;
        it.scaled_size = l.values.size * l.values.level[0];
        it.bars_kind = l.values.bars_kind;
        it.image = pic->image;
        it.placement = pic->placement;
        it.values = l.values;
        const double inset = bars_inset(l.values, frame_w, frame_h);
        it.bars_offset = float(inset);
        it.values.inset_value += inset;
        it.blend = l.values.blend;
        it.repeats = l.values.repeats;
        it.flags = l.values.flags;
        items.push_back(std::move(it));
        ids.push_back(&l.id);
    }
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        std::string_view a = *ids[i], b = *ids[i + 1];
        // Together these tests mean that a is exactly b's id plus the three characters ":bg".
        if (a.size() == b.size() + 3 && a.ends_with(":bg") && a.starts_with(b) &&
            merges(items[i], items[i + 1]))
            items[i].merged = true;
    }
    return items;
}

}  // namespace tavelin::app
