/*
 * Handles the Done button's two stages and turns a drop's window position into a place on the
 * stage's frame.
 */
#include "brevel/bar_handlers.h"

#include "brevel/brevel.h"
#include "brevel/stage.h"

namespace tavelin::app {

void tools_done(Brevel& b) {
    const ContextTool was = std::exchange(b.context_tool, ContextTool::None);
    if (was == ContextTool::None) b.clear_selection();
}

std::optional<std::pair<float, float>> stage_drop_fraction(ui::Point pointer, ui::Point origin,
                                                           float width, float height) {
    // Written as negated comparisons so that a NaN size is refused too.
    if (!(width > 0.0f) || !(height > 0.0f)) return std::nullopt;
    // With the origin at 100 and a width of 400, a pointer at 300 gives 0.5.
    const float fx = (pointer.x - origin.x) / width;
    const float fy = (pointer.y - origin.y) / height;
    if (!(fx >= 0.0f && fx <= 1.0f && fy >= 0.0f && fy <= 1.0f)) return std::nullopt;
    return std::pair{fx, fy};
}

}  // namespace tavelin::app
