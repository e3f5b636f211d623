#pragma once
// A media clip's colour curves, kept under its "curves" key: one curve for all channels and
// one per channel, each a list of (input, output) points in the order given. Points are
// neither sorted nor range-checked; interpolation belongs to the renderer.
// JSON goes through json::to_value and json::from_value (json/record.h).
#include <array>
#include <vector>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

using CurvePoint = std::array<float, 2>;

struct Curves {
    std::vector<CurvePoint> master;
    std::vector<CurvePoint> red;
    std::vector<CurvePoint> green;
    std::vector<CurvePoint> blue;

    // Every point within 0.001 of the diagonal (empty lists included): such curves change
    // nothing, so they are removed from the clip and read as no curves.
    bool is_identity() const;

    bool operator==(const Curves&) const = default;
};

const json::RecordSpec<Curves>& describe(json::Tag<Curves>);

}  // namespace tavelin::core
