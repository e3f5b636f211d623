#pragma once
// A named look of words: the text drawer's cards, the title looks and the caption styles.
#include <string>

#include "tavelin/core/records/text_style.h"

namespace tavelin::core {

struct StylePreset {
    std::string name;
    TextStyle style;

    bool operator==(const StylePreset&) const = default;
};

}  // namespace tavelin::core
