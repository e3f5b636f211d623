#pragma once
// The project's frame shape, frame rate, background colour and magnet switch.
#include <cstdint>
#include <optional>
#include <string>

#include "tavelin/core/json/record.h"
#include "tavelin/core/project/frame_shape.h"

namespace tavelin::core {

struct Settings {
    Aspect aspect = Aspect::preset(Aspect::Kind::Portrait);
    // Kept as stored, 0 included; time arithmetic uses effective_fps().
    std::uint32_t fps = 30;
    // Not checked: any text is kept.
    std::string background = "#000000";
    std::optional<bool> magnetic = true;
    json::OpenKeys extra;

    // Only true means on; unset and false both mean off.
    bool magnet_on() const { return magnetic.value_or(false); }
    void toggle_magnet() { magnetic = !magnet_on(); }
    // A stored rate below 1 would make every frame snap divide by zero: such projects time
    // themselves at 30 frames a second.
    double effective_fps() const { return fps < 1 ? 30.0 : static_cast<double>(fps); }

    bool operator==(const Settings&) const = default;
};

const json::RecordSpec<Settings>& describe(json::Tag<Settings>);

}  // namespace tavelin::core
