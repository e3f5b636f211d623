#pragma once
// The project as the compositor paints it: one layer per picture, back to front, covering
// the whole timeline. Callers pick the items whose span holds the time they draw.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/records/cursor_fx.h"
#include "tavelin/media/render_layer.h"

namespace tavelin::app {

struct LayerItem {
    media::RenderLayer layer;
    std::string clip_id;
    bool is_fill_backdrop = false;  // the blurred copy behind a clip that leaves room
    bool is_outgoing = false;       // the held copy of the clip a transition leaves
};

using LayerPlan = std::vector<LayerItem>;

// An adjustment-layer clip as it acts on the tracks below its own.
struct CollectedAdjustment {
    // None: every track below it.
    std::optional<std::set<std::string>> only_tracks;
    // The index of its track among the visible video tracks, 0 at the bottom.
    std::size_t track_index = 0;
    std::shared_ptr<const media::AdjustmentLayer> layer;
};

// Appends the enabled adjustment-layer clips of one track, in clip-id order.
void collect_adjustment_layers(const core::Project& project, const std::string& track_id,
                               std::size_t track_index, std::vector<CollectedAdjustment>& out);

// Media clips of visible video tracks, bottom track first, each track's clips by start; each
// layer carries the adjustment layers above it that overlap it.
LayerPlan build_render_layers(const core::Project& project);
// The same plan less the clips that reach no time from `from` to `to`: what the stage shows at
// the playhead and asks for ahead of it, without building a layer for every clip each render.
LayerPlan build_render_layers(const core::Project& project, double from, double to);
// How far past the playhead the stage asks for pictures while playing at `play_speed`.
double stage_lookahead_seconds(double play_speed);

// A grade that changes nothing visible (every wheel, grain, glow and halation near zero).
bool grade_is_neutral(const core::Grade& g);

// None for clips without a picture: audio, adjustment layers, missing assets.
std::optional<media::RenderLayer> build_clip_layer(const core::Project& project,
                                                   const core::Clip& clip);

// Whether an animated clip ever leaves part of the frame uncovered.
bool clip_needs_blur_fill(const core::Project& project, const core::Clip& clip);

media::RenderLayer make_blur_fill_layer(const core::Project& project, const core::Clip& clip,
                                        const media::RenderLayer& layer);

}  // namespace tavelin::app
