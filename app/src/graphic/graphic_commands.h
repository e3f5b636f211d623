#pragma once
// Adding ready-made graphics and layouts to the timeline and arranging the selected graphics.
// Every change of the project is one edit; the selection rule is the primary clip first, then
// the further selected clips in id order, each once, graphics only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/records/graphic.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// Frame fractions.
struct GraphicBounds {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// A gallery sample at the playhead for 3 s, as one edit, then selected; at the point (frame
// fractions, a line centred on it) when given, else nudged off an equal graphic there.
void add_infographic_sample(Brevel& b, std::string_view name,
                            std::optional<std::pair<float, float>> point);
// The layout's pieces as separate graphics that come in one after another and all end 8 s
// after the playhead on the frame grid, as one edit, then all selected.
void add_layout_pieces(Brevel& b, core::DiagramKind kind);
void reorder_graphics(Brevel& b, bool forward);
// Lines the selected graphics up with the edge or the middle of the box around them all (0 left,
// 1 centre, 2 right, 3 top, 4 middle, 5 bottom), as one edit.
void align_graphics(Brevel& view, std::uint8_t alignment);
// Starts the selected graphics 0.4 s apart and plays them once.
void sequence_graphics(Brevel& b, ui::Ctx<Brevel>& cx);
// Stops the sequence's playback once it reached its end, back at the restore time.
void finish_sequence_preview(Brevel& b, std::optional<double> restore, double end);
// Copies of the selected graphics, which become the selection.
void duplicate_graphics(Brevel& b);

// The first id the primary clip, all of them the further selection.
void select_clips(Brevel& b, const std::vector<std::string>& ids);
std::vector<std::string> selected_graphic_ids(const Brevel& b);
// The box a graphic covers on the frame at its start, around its turned shape.
std::optional<GraphicBounds> graphic_stage_bounds(const Brevel& b, const std::string& clip_id);

}  // namespace tavelin::app
