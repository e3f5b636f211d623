#pragma once
// A clip's colour curves: monotone cubic curves through the user's points, turned into three
// byte tables (each channel's curve, then the master curve).
#include <optional>
#include <span>

#include "tavelin/core/records/curves.h"
#include "tavelin/media/frame.h"
#include "tavelin/media/look.h"

namespace tavelin::media {

// The curve through `points` at x, in 0..1. Ends (0, 0) and (1, 1) are added when missing and
// points whose x is not a number are dropped.
float curve_value(std::span<const core::CurvePoint> points, float x);

struct CurveTables {
    ByteTable blue{};
    ByteTable green{};
    ByteTable red{};
};

// None when the curves change nothing.
std::optional<CurveTables> curve_tables(const core::Curves& curves);

void apply_curves(const core::Curves& curves, BgraFrame& frame);

}  // namespace tavelin::media
