#include "graphic/diagram_layers.h"

namespace tavelin::app {

std::vector<TitleLayer> diagram_layers_at(const core::TextClip&, const core::Aspect&, double) {
    return {};
}

}  // namespace tavelin::app
