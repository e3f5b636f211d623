#pragma once
// Between a clip's keyframe lists and plain time-value samples: tracking writes its measured
// values through these, the key graph changes one keyframe at a time, unpinning reads them back.
#include <optional>
#include <string_view>
#include <vector>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/keyframe.h"

namespace tavelin::core {

// The property's keyframe list, ready to be changed: the map is made when the clip has none,
// and an empty list is added under the name when the property has none.
KeyframeList& property_keyframes_mut(std::optional<KeyframeMap>& keyframes,
                                     std::string_view property);

struct KeyframeSample {
    double t = 0.0;
    double v = 0.0;
    // True for samples read from keyframes; writing ignores it.
    bool flag = true;

    bool operator==(const KeyframeSample&) const = default;
};

// Replaces the property's keyframes with the samples as given, each marked "linear"; no
// samples removes the property, and a clip left with none keeps no keyframe map at all.
void write_property_keyframes(Clip& clip, std::string_view property,
                              const std::vector<KeyframeSample>& samples);

// The first and the last sample, and every one at least 1/16 s after the last one kept.
std::vector<KeyframeSample> thin_keyframe_samples(std::vector<KeyframeSample> samples);

// The property's keyframes of a media or text clip in time order (equal times as stored);
// empty for any other kind.
std::vector<KeyframeSample> keyframe_samples(const Clip& clip, std::string_view property);

}  // namespace tavelin::core
