#pragma once
// A clip's look rendered on its picture in place: tone, colour balance, split toning, film
// emulation, log conversion and vignette. Only the colour bytes change; alpha never does.
// Looks that change nothing return at once; byte-wise looks become three byte tables.
#include <array>
#include <cstdint>

#include "tavelin/core/records/look.h"
#include "tavelin/media/frame.h"

namespace tavelin::media {

using ByteTable = std::array<std::uint8_t, 256>;

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// One of the four film looks on a colour (0 black, 1 full), mixed with the input by
// `strength` (0 < strength <= 1). Every output lies in 0..1.
Rgb film_emulation(Rgb in, core::FilmLookPreset preset, float strength);

// One log-encoded value (0..1) of a camera's profile as a Rec. 709 display value (0..1).
float log_to_display(core::LogProfile profile, float x);

// Every colour byte through one table, or each channel through its own; alpha stays.
void apply_channel_table(BgraFrame& frame, const ByteTable& table);
void apply_channel_tables(BgraFrame& frame, const ByteTable& blue, const ByteTable& green,
                          const ByteTable& red);

// The look on `frame`, which is the part of a full_width x full_height picture whose top-left
// pixel lies at (x0, y0). Only the vignette depends on the place; a size of 0 counts as 1.
void apply_look_region(BgraFrame& frame, const core::Look& look, std::uint32_t x0, std::uint32_t y0,
                       std::uint32_t full_width, std::uint32_t full_height);

// The look on the whole frame.
void apply_look(BgraFrame& frame, const core::Look& look);

}  // namespace tavelin::media
