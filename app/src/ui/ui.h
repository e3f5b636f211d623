#pragma once
// The UI layer: views render element trees with flexbox styles; Yoga lays them out, QPainter
// paints them into one QRasterWindow per window, and the last tree answers the next events.
//
// Decisions of this layer:
// - Frame order: render (only when a drawn view was notified) -> layout -> prepaint of the
//   whole frame, deferred overlays, tooltip and drag preview included -> paint. Element tags
//   are published at the very end of the frame, after everything is painted, so a timed frame
//   includes all of its painting.
// - Default line height: 1.25 x the font size; text is placed in its line box with equal
//   leading above and below.
// - A drag starts once the pointer has moved 4 logical pixels from the press with the left
//   button held; the press then gives no click.
// - Tooltips show after the pointer rests 500 ms on an id'd element with a tooltip, 20 px
//   below the pointer, kept inside the window (above the pointer when there is no room below);
//   a press, a key or the wheel hides them until the pointer moves to another element.
// - The wheel goes to the innermost element under the pointer first; a scroll area takes it
//   only while it can still move that way, else the next one out does. One notch is three
//   lines of 20 px.
// - Layout defaults follow CSS rather than Yoga (shrink 1, basis auto, border-box sizes) but
//   without an automatic minimum size; rows inside a scroll area never shrink.
// - A left press moves keyboard focus to the nearest focus-tracking element under the pointer
//   (the root's when there is none), after the press handlers ran, unless one of them set the
//   focus itself.
#include "ui/action.h"
#include "ui/app.h"
#include "ui/color.h"
#include "ui/element.h"
#include "ui/element_tags.h"
#include "ui/entity.h"
#include "ui/events.h"
#include "ui/image.h"
#include "ui/keymap.h"
#include "ui/keystroke.h"
#include "ui/painter.h"
#include "ui/style.h"
#include "ui/text.h"
#include "ui/utf16.h"
#include "ui/window.h"
