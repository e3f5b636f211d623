#pragma once
// The picture effects of a running transition on one clip's picture: darkening, light leak,
// film burn, mosaic, channel split, glitch, shaped wipes and squeeze. Placement, opacity, blur,
// flash and the straight wipe are the compositor's.
#include <cstdint>

#include "tavelin/core/records/transition.h"
#include "tavelin/media/frame.h"

namespace tavelin::media {

using core::Direction;

enum class WipeShape : std::uint8_t {
    Straight = 0,
    Circle = 1,
    Clock = 2,
    Blinds = 3,
    Doors = 4,
    Diagonal = 5,
};

// One clip's transition values at one time; the defaults are the neutral value.
struct TransitionFx {
    double offset_x = 0.0;
    double offset_y = 0.0;
    double scale = 1.0;
    double rotation = 0.0;
    float squeeze_x = 1.0f;
    float squeeze_y = 1.0f;
    float opacity = 1.0f;
    float reveal = 1.0f;
    float blur = 0.0f;
    float flash = 0.0f;
    float dim = 0.0f;
    float leak = 0.0f;
    float leak_position = 0.0f;
    float burn = 0.0f;
    float pixelate = 0.0f;
    float rgb_split = 0.0f;
    float glitch = 0.0f;
    std::uint32_t glitch_seed = 0;
    WipeShape wipe_shape = WipeShape::Straight;
    Direction direction = Direction::Left;
};

void render_transition(BgraFrame& picture, const TransitionFx& fx);

}  // namespace tavelin::media
