#pragma once
#include <cstdint>

namespace tavelin::app {

// The drawer of the left rail that is open.
enum class OpenTool : std::uint8_t {
    Media = 0,
    Captions = 1,
    Text = 2,
    Words = 3,
    Audio = 4,
    Stickers = 5,
    Infographic = 6,
};

}  // namespace tavelin::app
