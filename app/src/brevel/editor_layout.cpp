/*
 * Works out the sizes the editor's regions share and stacks those regions for the view's current
 * state. The size functions depend on their arguments alone, so equal input gives equal output.
 * render_main_content returns early for the home screen and the big preview, and otherwise builds
 * the full editor from top to bottom.
 */
#include "brevel/editor_layout.h"

#include <algorithm>
#include <cmath>

#include "brevel/bar_handlers.h"
#include "brevel/brevel.h"
#include "brevel/home_commands.h"
#include "brevel/stage.h"
#include "brevel/timeline.h"
#include "inspector/inspector.h"
#include "library/drawers.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;

bool is_compact_window(float usable_height) {
    // NaN fails both comparisons, so an unknown height is not compact.
    return usable_height > 0.0f && usable_height < 1080.0f;
}

// In a 700 px window the default shrinks to 189 px (700 * 0.27) in both modes. A usable dragged
// height replaces the default, and the window's limits are applied last to either.
float timeline_height_for(bool advanced, float h, std::optional<float> user_height) {
    float preferred = advanced ? 290.0f : 236.0f;
    if (is_compact_window(h))
        preferred = std::min(preferred, std::max(160.0f, h < 760.0f ? h * 0.27f : h * 0.30f));
    if (user_height && std::isfinite(*user_height) && *user_height >= 0.0f)
        preferred = *user_height;
    // The floor of 140 keeps the upper bound from falling below the lower one, which std::clamp
    // requires: a 400 px window would otherwise give 84.
    const float most = std::isfinite(h) ? std::max(h - 316.0f, 140.0f) : 140.0f;
    return std::clamp(preferred, 140.0f, std::max(most, 140.0f));
}

std::uint32_t preview_height_tier(float w, float h, float scale) {
    // A frame of 320 by 180 at scale 1 gives 480, so tier 540.
    const float m = std::max(w, h) * scale * 1.5f;
    if (m <= 360.0f) return 360;
    if (m <= 540.0f) return 540;
    if (m <= 720.0f) return 720;
    return 1080;
}

ui::AnyElement Brevel::render_main_content(ui::Ctx<Brevel>& cx) {
    if (!project_open) return render_home(*this, cx);
    if (big_preview) {
        Box column = div().size(ui::full()).col();
        column.child(render_top_bar(cx));
        column.child(div().flex1().min_h(px(0)).col().child(render_stage(*this, cx)));
        return column;
    }
    Box editor = div().size(ui::full()).col();
    editor.child(render_top_bar(cx));
    Box row = div().row().flex1().min_h(px(0));
    row.child(render_rail(cx));
    row = render_library_drawer(*this, std::move(row), cx);
    row.child(render_stage(*this, cx));
    if (advanced_mode) row.child(render_inspector(*this, cx));
    editor.child(std::move(row));
    if (!advanced_mode) editor.child(render_bottom_bar(cx));
    editor.child(render_timeline(*this, cx));
    return editor;
}

}  // namespace tavelin::app
