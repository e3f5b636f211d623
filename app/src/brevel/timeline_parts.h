#pragma once
// What the timeline panel's pieces share: its measures, the way a time becomes a place, and
// the rows and the ruler, each drawn by its own file.
#include <string>

#include "brevel/brevel.h"
#include "ui/ui.h"

namespace tavelin::app::timeline_parts {

using ui::Box;
using ui::div;
using ui::px;

inline constexpr float kInset = 12.0f;
inline constexpr float kRuler = 24.0f;
inline constexpr float kRowGap = 6.0f;
inline constexpr float kHeaderBox = 92.0f;

Box tip(Box b, std::string text);
// The element id and the automation tag alike.
Box tagged(Box b, const std::string& id);

// Where time t stands inside a row, and inside the whole area (the header column included).
float row_x(const Brevel& view, double t);
float area_x(const Brevel& view, float header, double t);
// Timed elements outside the visible width, less a margin, are not built.
bool culled(float x, float w, float timeline_width);

// The track rows: gaps, clip boxes, transitions, each row's header buttons and name.
Box render_track_rows(Brevel& view, ui::Ctx<Brevel>& cx, float header);
// The ruler along the top: the marked range, the ticks, the markers and the beats.
Box render_timeline_ruler(Brevel& view, ui::Ctx<Brevel>& cx, float header);

}  // namespace tavelin::app::timeline_parts
