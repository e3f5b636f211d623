#pragma once
// What the media engine's replies left for the view to draw: the stage's and the cameras'
// latest pictures, thumbnails, waveforms and the preview copies under way.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/preview_engine.h"
#include "ui/image.h"

namespace tavelin::app {

struct PreviewState {
    std::shared_ptr<PreviewEngine> stage_engine;
    std::shared_ptr<PreviewEngine> camera_engine;
    PreviewFrame stage_shown;
    PreviewFrame camera_tiles;
    std::map<std::string, std::shared_ptr<const ui::Picture>> thumbnail_cache;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> waveform_cache;
    // Sources being copied and their progress 0..1, in the order they started.
    std::vector<std::pair<std::string, double>> preview_copies;
};

}  // namespace tavelin::app
