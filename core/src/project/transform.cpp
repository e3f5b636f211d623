#include "tavelin/core/project/transform.h"

namespace tavelin::core {

const json::RecordSpec<Transform>& describe(json::Tag<Transform>) {
    static const auto spec = json::RecordSpec<Transform>("Transform")
                                 .required("x", &Transform::x)
                                 .required("y", &Transform::y)
                                 .required("scale", &Transform::scale)
                                 .required("rotation", &Transform::rotation)
                                 .required("opacity", &Transform::opacity)
                                 .array_form();
    return spec;
}

const json::RecordSpec<Crop>& describe(json::Tag<Crop>) {
    static const auto spec = json::RecordSpec<Crop>("Crop")
                                 .required("top", &Crop::top)
                                 .required("right", &Crop::right)
                                 .required("bottom", &Crop::bottom)
                                 .required("left", &Crop::left)
                                 .array_form();
    return spec;
}

}  // namespace tavelin::core
