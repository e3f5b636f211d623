#pragma once
// The one small value an export is described by, and the destinations that fill it for the
// user.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "brevel/export_thread.h"
#include "tavelin/core/project/frame_shape.h"

namespace tavelin::app {

struct ExportOptions {
    std::uint32_t short_side = 1080;
    // 0 the project's rate; 23976, 29970, 59940 the rates over 1001; else whole frames.
    std::uint32_t fps = 0;
    // 0 smaller, 1 standard, 2 high.
    std::uint8_t level = 1;
    ExportFormat format = ExportFormat::Mp4;
    bool operator==(const ExportOptions&) const = default;
};

struct DestinationPreset {
    std::string_view name;
    std::string_view badge;
    std::uint32_t colour;  // 0xRRGGBB
    std::optional<double> max_length;
    std::uint32_t short_side;
    std::uint32_t fps;
    bool tall;
    std::uint8_t level;
};

// Offered on the dialog's tiles, in order.
std::span<const DestinationPreset* const> presets_for_aspect(const core::Aspect& aspect);
std::uint32_t default_preset_index(const core::Aspect& aspect);
// The platforms whose length limits a video of this shape is held against.
std::span<const DestinationPreset* const> length_limit_presets(const core::Aspect& aspect);

// The list's preset at `index`, or none past its end ("Other / custom…").
const DestinationPreset* preset_at(const core::Aspect& aspect, std::uint32_t index);

// The preset's size, rate and level; past the list's end the plain 1080, project rate,
// standard. The format is kept.
ExportOptions apply_preset(const core::Aspect& aspect, std::uint32_t index, ExportOptions options);

// What the dialog opens with, format MP4 H.264.
ExportOptions opening_options(const core::Aspect& aspect);

bool taller_than_wide(const core::Aspect& aspect);

}  // namespace tavelin::app
