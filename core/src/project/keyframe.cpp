#include "tavelin/core/project/keyframe.h"

namespace tavelin::core {

const json::RecordSpec<Keyframe>& describe(json::Tag<Keyframe>) {
    static const auto spec = json::RecordSpec<Keyframe>("Keyframe")
                                 .required("t", &Keyframe::t)
                                 .required("v", &Keyframe::v)
                                 .open(&Keyframe::extra);
    return spec;
}

bool Keyframe::is_linear() const {
    const Json* linear = extra.find("linear");
    return linear != nullptr && linear->is_boolean() && linear->get<bool>();
}

Json keyframe_list_to_json_value(const KeyframeList& list) {
    return json::to_value(list);
}

Result<KeyframeList> keyframe_list_from_json_value(const Json& value) {
    return json::from_value<KeyframeList>(value);
}

Result<KeyframeMap> keyframe_map_from_json_value(const Json& value) {
    return json::from_value<KeyframeMap>(value);
}

}  // namespace tavelin::core
