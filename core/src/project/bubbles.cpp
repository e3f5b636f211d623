#include "tavelin/core/project/project.h"

namespace tavelin::core {

std::optional<Bubble> read_bubble(const Clip& clip) {
    const Json* stored = clip.extra().find("bubble");
    if (!stored) return std::nullopt;
    auto bubble = json::from_value<Bubble>(*stored);
    if (!bubble) return std::nullopt;
    return *bubble;
}

std::vector<std::pair<std::string, Bubble>> Project::clip_bubbles() const {
    std::vector<std::pair<std::string, Bubble>> out;
    for (const auto& [id, clip] : clips) {
        if (!clip.as<MediaClip>()) continue;
        // A malformed bubble is skipped on its own; the others are still read.
        if (auto bubble = read_bubble(clip)) out.emplace_back(id, *bubble);
    }
    return out;
}

}  // namespace tavelin::core
