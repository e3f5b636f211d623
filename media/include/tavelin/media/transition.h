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

// What a transition does to one layer at one time; the defaults are no transition.
struct TransitionState {
    double dx = 0.0;  // fractions of the frame width and height
    double dy = 0.0;
    double zoom = 1.0;
    double turn = 0.0;  // degrees
    float stretch_x = 1.0f;
    float stretch_y = 1.0f;
    float fade = 1.0f;
    float reveal = 1.0f;
    float blur = 0.0f;  // fraction of the frame width
    float flash = 0.0f;
    float darken = 0.0f;
    float leak = 0.0f;
    float leak_pos = 0.0f;
    float burn = 0.0f;
    float pixelate = 0.0f;
    float split = 0.0f;
    float glitch = 0.0f;
    std::uint32_t glitch_seed = 0;
    WipeShape reveal_shape = WipeShape::Straight;
    Direction direction = Direction::Right;
};

// One side of a clip's transition: the layer being left (outgoing) or the one coming in.
struct TransitionSide {
    double start = 0.0;  // timeline seconds
    double duration = 0.0;
    core::TransitionKind kind = core::TransitionKind::None;
    Direction direction = Direction::Right;
    bool outgoing = false;
    bool operator==(const TransitionSide&) const = default;
};

TransitionState transition_state_at(const TransitionSide& side, double t);

struct RevealRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 1.0f;
    float y1 = 1.0f;
    bool operator==(const RevealRect&) const = default;
};

// The canvas part a straight wipe shows; the whole canvas for shaped wipes, which
// render_transition draws.
RevealRect reveal_rect(const TransitionState& state);

void render_transition(BgraFrame& picture, const TransitionState& fx);

}  // namespace tavelin::media
