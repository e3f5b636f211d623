/*
 * Takes matching entries out of a project's containers in place: the two clip filters move what
 * they remove into the vector they return, while the mask filter discards it.
 */
#include "shell/project_filters.h"

namespace tavelin::app {

void drop_legacy_mask_keys(core::json::OpenKeys& keys) {
    // Copied rather than erased: erasing moves the last key into each gap, and these keep
    // their order.
    core::json::OpenKeys kept;
    // The test is on prefixes, so "maskX2" goes along with "maskX", while "mask" alone stays.
    for (const auto& [key, value] : keys.entries().items())
        if (!key.starts_with("maskX") && !key.starts_with("maskY") && !key.starts_with("maskScale"))
            kept.put(key, value);
    keys = std::move(kept);
}

std::vector<core::Clip> remove_track_clips(std::map<std::string, core::Clip>& clips,
                                           std::string_view track_id) {
    std::vector<core::Clip> out;
    for (auto it = clips.begin(); it != clips.end();) {
        if (it->second.base().track_id == track_id) {
            // The clip is moved out before erase destroys its node, and erase gives the next
            // position, so only the other branch steps forward.
            out.push_back(std::move(it->second));
            it = clips.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

std::vector<core::Clip> remove_layout_clips(std::map<std::string, core::Clip>& clips) {
    std::vector<core::Clip> out;
    for (auto it = clips.begin(); it != clips.end();) {
        const auto* text = it->second.as<core::TextClip>();
        // The pointer is null for a clip that is no TextClip, and such a clip stays.
        if (text && text->extra.contains("layout")) {
            out.push_back(std::move(it->second));
            it = clips.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

}  // namespace tavelin::app
