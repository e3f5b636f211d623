/*
 * Derives an aspect, a frame rate and an import rank from a picture size or an asset's stored
 * values, each with a fallback for missing data.
 */
#include "tavelin/core/edit/frame_choice.h"

#include "tavelin/core/edit/queries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace tavelin::core {

Aspect nearest_preset_aspect(std::uint32_t width, std::uint32_t height) {
    const double r = double(width) / double(std::max<std::uint32_t>(height, 1));
    const std::array<std::pair<Aspect::Kind, double>, 4> presets{{
        {Aspect::Kind::Landscape, 16.0 / 9.0},
        {Aspect::Kind::Portrait, 9.0 / 16.0},
        {Aspect::Kind::Square, 1.0},
        {Aspect::Kind::Feed, 0.8},
    }};
    // A width of 0 makes each distance infinite, so none is nearer and this first preset stays.
    Aspect::Kind best = presets[0].first;
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& [kind, ratio] : presets) {
        // The logarithm makes twice as wide and half as wide equally far. A 1000 by 900 picture is
        // 0.11 from square and 0.47 from 16:9, so it becomes square.
        const double d = std::abs(std::log(r / ratio));
        if (d < nearest) {
            nearest = d;
            best = kind;
        }
    }
    return Aspect::preset(best);
}

std::uint32_t asset_frame_rate(const Asset& asset, std::optional<double> probed_rate) {
    if (const Json* fps = asset.extra.find("fps"); fps && fps->is_number())
        return snap_frame_rate(fps->get<double>());
    if (probed_rate) return snap_frame_rate(*probed_rate);
    return 30;
}

std::uint64_t asset_import_order(const Asset& asset) {
    const Json* order = asset.extra.find("importOrder");
    if (order) {
        if (order->is_number_unsigned()) return order->get<std::uint64_t>();
        if (order->is_number_integer() && order->get<std::int64_t>() >= 0)
            return static_cast<std::uint64_t>(order->get<std::int64_t>());
    }
    // A missing, negative or non-integer order ranks after the stored ones when sorted upwards.
    return std::numeric_limits<std::uint64_t>::max();
}

}  // namespace tavelin::core
