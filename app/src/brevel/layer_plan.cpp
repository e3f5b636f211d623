#include "brevel/layer_plan.h"

#include "brevel/layers.h"
#include "qa/stage_items.h"
#include "tavelin/core/edit/compound.h"

namespace tavelin::app {

std::shared_ptr<const std::vector<LayerItem>> Brevel::cached_layer_plan() {
    if (layer_plan_caching && layer_plan_cache) return layer_plan_cache;
    auto plan = std::make_shared<const LayerPlan>(core::with_flattened(
        project, [](const core::Project& p) { return build_render_layers(p); }));
    if (layer_plan_caching) layer_plan_cache = plan;
    return plan;
}

std::vector<PlanLayer> Brevel::stage_plan() {
    std::vector<PlanLayer> out;
    for (const LayerItem& item : *cached_layer_plan()) {
        std::string id = item.clip_id;
        if (item.is_fill_backdrop)
            id += ":bg";
        else if (item.is_outgoing)
            id += ":out";
        out.push_back({std::move(id), item.layer.start, item.layer.duration});
    }
    return out;
}

}  // namespace tavelin::app
