#pragma once
// A clip's green-screen key, kept under its "chromaKey" key: the key colour and how far
// around it the picture is cut away.
// JSON goes through json::to_value and json::from_value (json/record.h).
#include <cstdint>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

struct ChromaKey {
    std::uint8_t r = 0;
    std::uint8_t g = 200;
    std::uint8_t b = 60;
    float strength = 0.5f;
    // Width of the soft edge beyond the cut.
    float soft = 0.4f;

    bool operator==(const ChromaKey&) const = default;
};

const json::RecordSpec<ChromaKey>& describe(json::Tag<ChromaKey>);

}  // namespace tavelin::core
