#pragma once
// The inspector's state, held by the view (Brevel::inspector): the panel's tab and scroll, the
// drags of its sliders and graphs with the bounds they measure against, the effect scope, the
// copied look, and the records of the grading, looks and sound controls.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "inspector/grading_state.h"
#include "inspector/keygraph.h"
#include "inspector/looks_state.h"
#include "inspector/slider_drag.h"
#include "inspector/sound_view_state.h"
#include "tavelin/core/project/clip.h"
#include "ui/element.h"
#include "ui/geometry.h"

namespace tavelin::app {

struct InspectorState {
    // The tab of a media clip last chosen (InspectorTab); it outlives the selection.
    std::uint8_t inspector_tab = 0;
    ui::ScrollHandle inspector_scroll;
    // What the view's slider_drag is dragging, and each track's bounds as last painted.
    InspectorSlider slider_drag_kind = InspectorSlider::X;
    std::map<InspectorSlider, ui::Rect> slider_bounds;
    // The key graph's row (0..4 of key_graph_rows()), its bounds as last laid out and the
    // point held down on it.
    std::size_t key_graph_property = 0;
    ui::Rect key_graph_bounds{};
    std::optional<KeyGraphDrag> key_graph_drag;
    // The effect scope: "Part of the clip" chosen, and on which clip it was.
    bool effect_scope_part = false;
    std::optional<std::string> effect_scope_clip;
    // The Effects section shows every control of the effect.
    bool effect_more_controls = false;
    // The media clip a look was copied from, and whether the paste-look chooser is open.
    std::optional<core::Clip> copied_look;
    bool paste_look_chooser_open = false;
    GradingState grading;
    LooksState looks;
    SoundViewState sound;
};

}  // namespace tavelin::app
