#include "brevel/layer_plan.h"

#include "brevel/layers.h"
#include "tavelin/core/edit/compound.h"

namespace tavelin::app {

// Only the clips under the playhead and those playback reaches next: everything the stage
// reads of the plan. A render never moves the playhead, so one plan serves it throughout.
std::shared_ptr<const std::vector<LayerItem>> Brevel::cached_layer_plan() {
    if (layer_plan_caching && layer_plan_cache) return layer_plan_cache;
    const double from = playhead, to = playhead + stage_lookahead_seconds(play_speed);
    auto plan = std::make_shared<const LayerPlan>(core::with_flattened(
        project, [from, to](const core::Project& p) { return build_render_layers(p, from, to); }));
    if (layer_plan_caching) layer_plan_cache = plan;
    return plan;
}

}  // namespace tavelin::app
