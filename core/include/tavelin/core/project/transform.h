#pragma once
// Where a clip sits on the frame, and how much of a media clip's picture is cut away. Neither
// keeps keys it does not model; both may also be given as an array of their numbers.
#include "tavelin/core/json/record.h"

namespace tavelin::core {

struct Transform {
    double x = 0.5;
    double y = 0.5;
    double scale = 1.0;
    // Degrees.
    double rotation = 0.0;
    double opacity = 1.0;

    Json to_json_value() const { return json::to_value(*this); }
    static Result<Transform> from_json_value(const Json& value) {
        return json::from_value<Transform>(value);
    }

    bool operator==(const Transform&) const = default;
};
const json::RecordSpec<Transform>& describe(json::Tag<Transform>);

struct Crop {
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double left = 0.0;

    bool operator==(const Crop&) const = default;
};
const json::RecordSpec<Crop>& describe(json::Tag<Crop>);

}  // namespace tavelin::core
