/*
 * Changes the mute and sound of the selected bleep clips and the project's own bleep defaults. The
 * clip setters check their text first and then share edit_bleeps, which makes one view edit for
 * the whole selection, while the project setters pass their text straight to the project.
 */
#include "brevel/bleep_settings.h"

#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/timeline_tools.h"
#include "tavelin/core/transcript/bleep_mask.h"

namespace tavelin::app {

namespace {

std::vector<std::string> bleep_targets(const Brevel& view) {
    std::vector<std::string> ids = view.selected_clip_ids();
    std::erase_if(ids, [&](const std::string& id) {
        return !view.project.clips.at(id).as<core::BleepClip>();
    });
    return ids;
}

template <class F>
void edit_bleeps(Brevel& view, F change) {
    const auto ids = bleep_targets(view);
    // Returning here keeps a selection without bleeps from making an empty edit.
    if (ids.empty()) return;
    bool locked = false;
    view.edit([&](core::Project& p) {
        for (const auto& id : ids) {
            // A clip on a locked track is passed over while the others still change, so a mixed
            // selection gives both the change and the notice.
            if (p.clip_is_locked(id)) {
                locked = true;
                continue;
            }
            if (auto* b = p.clips.at(id).as<core::BleepClip>()) change(*b);
        }
    });
    if (locked) view.pending_status = std::string(kLockedTrackNotice);
}

}  // namespace

void set_bleep_mute(Brevel& view, std::string_view mute) {
    if (mute != "main" && mute != "all") return;
    edit_bleeps(view, [&](core::BleepClip& b) { b.mute = std::string(mute); });
}

void set_bleep_sound(Brevel& view, std::string_view sound) {
    if (!core::is_bleep_sound(sound)) return;
    edit_bleeps(view, [&](core::BleepClip& b) { b.sound = std::string(sound); });
}

void set_bleep_mask(Brevel& view, std::string_view mask) {
    view.edit([&](core::Project& p) { p.set_bleep_mask(mask); });
}

void set_default_bleep_sound(Brevel& view, std::string_view sound) {
    view.edit([&](core::Project& p) { p.set_default_bleep_sound(sound); });
}

}  // namespace tavelin::app
