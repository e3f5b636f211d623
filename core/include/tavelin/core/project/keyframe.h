#pragma once
// Animated values of a clip: per property a list of keyframes, kept in the order last written;
// readers sort a copy (Clip::keyframes_of).
#include <map>
#include <string>
#include <vector>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

struct Keyframe {
    // Seconds from the clip's start.
    double t = 0.0;
    double v = 0.0;
    // "linear": true makes the stretch to the next keyframe straight; otherwise it eases.
    json::OpenKeys extra;

    bool is_linear() const;
    Json to_json_value() const { return json::to_value(*this); }
    static Result<Keyframe> from_json_value(const Json& value) {
        return json::from_value<Keyframe>(value);
    }

    bool operator==(const Keyframe&) const = default;
};
const json::RecordSpec<Keyframe>& describe(json::Tag<Keyframe>);

using KeyframeList = std::vector<Keyframe>;
// Ordered by property name, byte by byte.
using KeyframeMap = std::map<std::string, KeyframeList>;

Json keyframe_list_to_json_value(const KeyframeList& list);
Result<KeyframeList> keyframe_list_from_json_value(const Json& value);
Result<KeyframeMap> keyframe_map_from_json_value(const Json& value);

// How a clip's transform curves run between keyframes: as stored, straight, or held.
enum class BetweenMode { Smooth, Steady, Hold };

// The form in which code evaluates and rewrites keyframes.
struct KeyPoint {
    double time = 0.0;
    double value = 0.0;
    bool linear = false;

    bool operator==(const KeyPoint&) const = default;
};

}  // namespace tavelin::core
