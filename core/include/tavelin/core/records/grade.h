#pragma once
// A clip's colour grade, kept under its "grade" key: three colour wheels and the film
// grain, glow and halation. Keys are snake case, unlike the other clip records.
// JSON goes through json::to_value and json::from_value (json/record.h).
#include "tavelin/core/json/record.h"

namespace tavelin::core {

enum class GrainGauge { Classic, Gauge35mm, Gauge16mm, Gauge8mm };

// A point on a colour wheel (0, 0 is the centre) and the wheel's level.
struct Wheel {
    float x = 0.0f;
    float y = 0.0f;
    float level = 0.0f;

    bool operator==(const Wheel&) const = default;
};

struct Grade {
    Wheel shadows;
    Wheel mids;
    Wheel highlights;
    float grain = 0.0f;
    GrainGauge grain_gauge = GrainGauge::Classic;
    float grain_size = 1.0f;
    float glow = 0.0f;
    float halation = 0.0f;
    float halation_threshold = 0.8f;

    // Every wheel value, the grain, the glow and the halation within 0.001 of 0: the grading
    // panel removes the clip's key instead of writing it. Gauge, grain size and threshold only
    // shape effects that are off.
    bool is_neutral() const;

    bool operator==(const Grade&) const = default;
};

const json::EnumSpec<GrainGauge>& describe(json::Tag<GrainGauge>);
const json::RecordSpec<Wheel>& describe(json::Tag<Wheel>);
const json::RecordSpec<Grade>& describe(json::Tag<Grade>);

}  // namespace tavelin::core
