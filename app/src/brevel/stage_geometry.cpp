/*
 * Works out how large the preview frame is drawn. The measured stage area is stored on the stage;
 * a height that depends on the window, the mode and the selected graphics is then held back from
 * it, and the project's frame is scaled to fit what is left. Until a positive width has been
 * stored, a fixed 520 by 484 space is used.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "brevel/brevel.h"
#include "brevel/stage.h"
#include "tavelin/core/edit/graphic_placing.h"
#include "tools/framing_offer.h"

namespace tavelin::app {

std::pair<float, float> frame_pixels(const core::Aspect& aspect) {
    const auto [w, h] = aspect.frame_size();
    return {float(w), float(h)};
}

// The smaller scale wins, so the whole frame fits: 1920 by 1080 in 960 by 400 gives about 711 by
// 400.
std::pair<float, float> fit_frame(std::pair<float, float> frame, float avail_w, float avail_h) {
    const auto [fw, fh] = frame;
    const float sw = avail_w / fw, sh = avail_h / fh;
    const float s = std::isnan(sh) ? sw : std::min(sw, sh);
    return {fw * s, fh * s};
}

float stage_vertical_reserve(float window_height, bool big_preview, bool advanced,
                             float text_tool_height) {
    // NaN fails both comparisons, so an unknown height counts as tall.
    const bool short_window = window_height > 0.0f && window_height < 1080.0f;
    if (short_window) {
        if (big_preview) return 98.0f;
        return 32.0f + (advanced ? text_tool_height : 0.0f);
    }
    return 98.0f + (big_preview ? 0.0f : text_tool_height);
}

std::pair<float, float> preview_frame_rect(const Brevel& view) {
    const auto frame = frame_pixels(view.project.settings.aspect);
    const auto area = view.stage->stage_area;
    if (!(area.first > 0.0f)) return fit_frame(frame, 520.0f, 484.0f);
    float reserve = stage_vertical_reserve(view.window_height, view.big_preview, view.advanced_mode,
                                           stage_text_tool_height(view));
    // The offer's strip and the spacing under it.
    if (framing_offer_shows(view, true)) reserve += kFramingStripHeight + 8.0f;
    const float avail_w = std::max(area.first - 48.0f, 160.0f);
    // A NaN height passes through this max, because NaN < 120 is false, and fit_frame then goes by
    // width alone.
    const float avail_h = std::max(area.second - reserve, 120.0f);
    return fit_frame(frame, avail_w, avail_h);
}

float stage_text_tool_height(const Brevel& b) {
    std::size_t graphics = 0;
    // The at() below throws for an id with no clip, so the selection must name existing clips.
    for (const std::string& id : b.selected_clip_ids())
        if (core::is_graphic(b.project.clips.at(id))) ++graphics;
    if (graphics >= 2) return 200.0f;
    return graphics == 1 ? 160.0f : 104.0f;
}

void store_stage_bounds(Brevel& b, ui::Rect bounds) {
    b.stage->stage_bounds = bounds;
}

// True only when the stored size changed.
bool store_stage_size(Brevel& b, float w, float h) {
    auto& area = b.stage->stage_area;
    if (area.first == w && area.second == h) return false;
    area = {w, h};
    return true;
}

}  // namespace tavelin::app
