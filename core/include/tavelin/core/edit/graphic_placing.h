#pragma once
// Graphics on the text tracks: adding, copying, stacking and spacing them out in time, always
// on a track where they neither collide with another clip nor hide behind a title. In front
// of means a smaller track index.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/records/graphic_sample.h"

namespace tavelin::core {

// The graphic of a text clip's style over the default style; none for other clips.
std::optional<Graphic> graphic_of_clip(const Clip& clip);
// A text clip whose style carries a graphic.
bool is_graphic(const Clip& clip);
// Every clip in id order.
GraphicCounts graphic_counts(const Project& project);

// No clip of the track but the one left out (none when empty) reaches more than 1e-6 s into
// a..b.
bool track_is_free(const Project& p, std::string_view track_id, std::string_view left_out, double a,
                   double b);
// Keeps the clip where its track is free, else the first free unlocked text track, else a new
// front track.
void move_to_free_text_track(Project& p, std::string_view clip_id);
// A text clip for the sample, moved to a new front track when it would hide behind a title or
// caption; the new clip's id.
std::string insert_graphic_clip(Project& p, const GraphicSample& sample, double start,
                                double duration);
// A copy of a text clip a little right and down; none for other clips.
std::optional<std::string> duplicate_graphic_clip(Project& p, std::string_view clip_id);
// Onto a text track just in front of (or behind) the nearest overlapping text or caption, the
// ignored ids left out; false when there is none.
bool reorder_graphic(Project& p, std::string_view clip_id, bool forward,
                     const std::vector<std::string>& ignore);
// Starts 0.4 s apart from the earliest, on the frame grid, in start order; the number handled
// and the first start.
std::pair<std::size_t, double> stagger_graphics(Project& p, const std::vector<std::string>& ids);
// A graphic of the sample's kind and arrow ends within 0.004 of its place.
bool has_graphic_at(const Project& p, const GraphicSample& sample);

}  // namespace tavelin::core
