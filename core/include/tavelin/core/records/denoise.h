#pragma once
// A media clip's noise clean-up, kept under its "denoise" key: the measured noise level of
// each frequency band and how strongly it is taken out. Other keys of the object are kept.
// JSON goes through json::to_value and json::from_value (json/record.h).
#include <vector>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

struct Denoise {
    float amount = 0.0f;
    std::vector<float> bands;
    json::OpenKeys extra;

    bool operator==(const Denoise&) const = default;
};

const json::RecordSpec<Denoise>& describe(json::Tag<Denoise>);

}  // namespace tavelin::core
