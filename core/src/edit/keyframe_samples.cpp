#include "tavelin/core/edit/keyframe_samples.h"

#include <string>

namespace tavelin::core {

KeyframeList& property_keyframes_mut(std::optional<KeyframeMap>& keyframes,
                                     std::string_view property) {
    if (!keyframes) keyframes.emplace();
    return (*keyframes)[std::string(property)];
}

}  // namespace tavelin::core
