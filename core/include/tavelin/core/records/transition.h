#pragma once
// A media clip's entry transition, kept under its "transitionIn" key.
// JSON goes through json::to_value, json::from_value and, for a kind alone, json::from_text
// (json/record.h).
#include <optional>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

enum class TransitionKind {
    None,
    Fade,
    Dissolve,
    Slide,
    Wipe,
    Zoom,
    Blur,
    Flash,
    Whip,
    Spin,
    CrossZoom,
    SpinBlur,
    Glitch,
    RgbSplit,
    Cover,
    PageSlide,
    Squeeze,
    Circle,
    ClockWipe,
    Blinds,
    Doors,
    Diagonal,
    Pixelate,
    Shake,
    LightLeak,
    FilmBurn,
    Heartbeat,
    TvOff,
};

enum class Direction { Left, Right, Up, Down };

struct TransitionIn {
    TransitionKind kind = TransitionKind::None;
    // Seconds; any value is kept.
    double duration = 0.5;
    // Kept whatever the kind, so a stored value reads back as it was.
    std::optional<Direction> direction;

    bool operator==(const TransitionIn&) const = default;
};

// The kinds whose direction the transition tool keeps when the kind changes.
bool takes_direction(TransitionKind kind);

// "kind" and "duration", then "direction" only when set.
Json transition_in_to_json(const TransitionIn& transition);

const json::EnumSpec<TransitionKind>& describe(json::Tag<TransitionKind>);
const json::EnumSpec<Direction>& describe(json::Tag<Direction>);
const json::RecordSpec<TransitionIn>& describe(json::Tag<TransitionIn>);

}  // namespace tavelin::core
