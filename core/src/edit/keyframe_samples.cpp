/*
 * Reads, writes and thins the keyframes of one named clip property as plain samples. Writing
 * replaces the property's whole list and marks each key linear, and reading hands the keys back
 * sorted by time with the same mark set.
 */
#include "tavelin/core/edit/keyframe_samples.h"

#include <algorithm>
#include <string>

namespace tavelin::core {

KeyframeList& property_keyframes_mut(std::optional<KeyframeMap>& keyframes,
                                     std::string_view property) {
    if (!keyframes) keyframes.emplace();
    return (*keyframes)[std::string(property)];
}

void write_property_keyframes(Clip& clip, std::string_view property,
                              const std::vector<KeyframeSample>& samples) {
    auto& map = clip.base().keyframes;
    if (samples.empty()) {
        if (!map) return;
        if (auto it = map->find(std::string(property)); it != map->end()) map->erase(it);
        // The map is dropped with its last property, so clearing never leaves an empty map behind.
        if (map->empty()) map.reset();
        return;
    }
    KeyframeList list;
    list.reserve(samples.size());
    for (const KeyframeSample& s : samples) {
        Keyframe k;
        k.t = s.t;
        k.v = s.v;
        k.extra.put("linear", Json(true));
        list.push_back(std::move(k));
    }
    property_keyframes_mut(map, property) = std::move(list);
}

std::vector<KeyframeSample> thin_keyframe_samples(std::vector<KeyframeSample> samples) {
    constexpr double kGap = 0.0625;
    if (samples.size() <= 2) return samples;
    std::vector<KeyframeSample> out;
    out.reserve(samples.size() / 2 + 2);
    out.push_back(samples.front());
    // The gap is measured from the last kept sample, and the final one stays however close it
    // lies: times 0, 0.03, 0.07, 0.1 become 0, 0.07, 0.1.
    for (std::size_t i = 1; i + 1 < samples.size(); ++i)
        if (samples[i].t - out.back().t >= kGap) out.push_back(samples[i]);
    out.push_back(samples.back());
    return out;
}

std::vector<KeyframeSample> keyframe_samples(const Clip& clip, std::string_view property) {
    std::vector<KeyframeSample> out;
    if (!clip.as<MediaClip>() && !clip.as<TextClip>()) return out;
    const auto& map = clip.base().keyframes;
    if (!map) return out;
    auto it = map->find(std::string(property));
    if (it == map->end()) return out;
    for (const Keyframe& k : it->second) out.push_back({k.t, k.v, true});
    // Stable, so keys at the same time keep their stored order.
    std::ranges::stable_sort(out, {}, &KeyframeSample::t);
    return out;
}

}  // namespace tavelin::core
