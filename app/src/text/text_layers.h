#pragma once
// Which title layers the program draws itself and which the toolkit shows as they are.
#include <utility>
#include <vector>

#include "text/title_layer.h"

namespace tavelin::app {

// First the layers drawn into a picture by draw_text_element, then the plain ones; each
// list keeps the input order.
std::pair<std::vector<TitleLayer>, std::vector<TitleLayer>> split_text_layers(
    std::vector<TitleLayer> layers);

}  // namespace tavelin::app
