#pragma once
// A clip's colour grade rendered in place: lift, gamma and gain wheels through three byte
// tables, then halation, glow and film grain. Alpha never changes and nothing can fail.
#include <cstdint>

#include "tavelin/core/records/grade.h"
#include "tavelin/media/frame.h"
#include "tavelin/media/look.h"

namespace tavelin::media {

struct WheelTables {
    ByteTable blue{};
    ByteTable green{};
    ByteTable red{};
};

WheelTables wheel_tables(const core::Grade& grade);

// (origin_x, origin_y) is the frame's top-left pixel in the picture it was cut from; with
// `time` it only places the grain, so a region carries the grain of the whole picture.
void apply_grade(const core::Grade& grade, BgraFrame& frame, std::uint32_t origin_x,
                 std::uint32_t origin_y, double time);

// A reddish fringe around bright pixels at strong edges; needs a frame of 4 x 4 or more.
void apply_halation(BgraFrame& frame, float amount, float threshold);

// Bright parts bleed into their surroundings: a screen-blended glow when halation is on
// (frames of 4 x 4 or more only), else an additive one.
void apply_glow(BgraFrame& frame, float amount, float halation);

// Grey noise fixed by the time to the millisecond and the place in the whole picture.
void apply_grain(BgraFrame& frame, float grain, core::GrainGauge gauge, float size,
                 std::uint32_t origin_x, std::uint32_t origin_y, double time);

}  // namespace tavelin::media
