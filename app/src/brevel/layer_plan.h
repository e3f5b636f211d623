#pragma once
#include "brevel/brevel.h"

namespace tavelin::app {

// Turns the layer-plan cache on for one render, empty before and after.
class LayerPlanRender {
public:
    explicit LayerPlanRender(Brevel& view) : view_(view) {
        view_.layer_plan_cache.reset();
        view_.layer_plan_caching = true;
    }
    ~LayerPlanRender() {
        view_.layer_plan_caching = false;
        view_.layer_plan_cache.reset();
    }
    LayerPlanRender(const LayerPlanRender&) = delete;
    LayerPlanRender& operator=(const LayerPlanRender&) = delete;

private:
    Brevel& view_;
};

}  // namespace tavelin::app
