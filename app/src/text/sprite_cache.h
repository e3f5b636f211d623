#pragma once
// The renderer's cache of drawn texts: at most 24 cropped pictures, most recently used first,
// each with the layer and the frame size it was drawn for.
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "text/title_layer.h"

namespace tavelin::app {

struct TextSprite {
    std::vector<std::uint8_t> pixels;  // premultiplied BGRA, rows without padding
    std::int64_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
};

struct SpriteEntry {
    TitleLayer layer;
    std::uint32_t W = 0, H = 0;
    std::shared_ptr<const TextSprite> sprite;
};

inline constexpr std::size_t kSpriteCacheSize = 24;

struct SpriteCache {
    std::mutex lock;
    std::list<SpriteEntry> entries;
    // Set when a failure under the lock left the list in doubt; drawing then goes around it.
    bool broken = false;
};

}  // namespace tavelin::app
