#pragma once
// Between a clip's keyframe lists and the places that change them one keyframe at a time.
#include <optional>
#include <string_view>

#include "tavelin/core/project/keyframe.h"

namespace tavelin::core {

// The property's keyframe list, ready to be changed: the map is made when the clip has none,
// and an empty list is added under the name when the property has none.
KeyframeList& property_keyframes_mut(std::optional<KeyframeMap>& keyframes,
                                     std::string_view property);

}  // namespace tavelin::core
