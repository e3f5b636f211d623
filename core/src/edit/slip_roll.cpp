/*
 * Changes which part of a file clips show without moving their neighbours: a slip shifts the file
 * under clips that stay put, a roll moves the cut between two clips. Both first work out how much
 * unused file lies before and after the visible part, limit the request to that, and return what
 * was really applied.
 */
#include <algorithm>
#include <limits>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/core/edit/split_trim.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

constexpr double unlimited = std::numeric_limits<double>::infinity();

struct Room {
    // Timeline seconds of earlier and of later file the clip could show.
    double before = 0.0;
    double after = 0.0;
};

// Measured with the clip's speed; ramps are not looked at.
Room room_in_file(const Project& p, const Clip& clip) {
    // Clips without a file or with an unknown asset get no room, while pictures and stills can
    // stretch freely. For a 20 second file shown from 4 for 5 seconds at speed 2, file time 4 to
    // 14 is used, leaving 2 timeline seconds before and 3 after. Reversed, the two swap places.
    const auto* m = clip.as<MediaClip>();
    if (!m) return {};
    auto asset = p.assets.find(m->asset_id);
    if (asset == p.assets.end()) return {};
    if (asset->second.kind == AssetKind::Image || is_freeze_frame(clip))
        return {unlimited, unlimited};
    const double rest =
        std::max(asset->second.duration - (m->source_in + m->duration * m->speed), 0.0);
    const double earlier = m->source_in / m->speed;
    const double later = rest / m->speed;
    if (m->reversed.value_or(false)) return {later, earlier};
    return {earlier, later};
}

}  // namespace

double Project::slip_clip(std::string_view clip_id, double amount) {
    const IdSet group = with_linked_clips(std::vector<std::string>{std::string(clip_id)});
    double lo = -unlimited;
    double hi = unlimited;
    for (const auto& id : group) {
        const Clip& c = clips.at(id);
        if (!c.as<MediaClip>()) continue;
        const Room room = room_in_file(*this, c);
        // The tightest clip decides for the whole group, so that linked picture and sound shift by
        // the same amount.
        lo = std::max(lo, -room.before);
        hi = std::min(hi, room.after);
    }
    // A slip of 0 is always allowed, even for a clip already past its file's end.
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    const double g = std::min(std::max(amount, lo), hi);
    for (const auto& id : group) {
        auto* m = clips.at(id).as<MediaClip>();
        if (!m) continue;
        // A later moment in a reversed clip lies earlier in the file, hence the opposite sign.
        const double moved =
            m->reversed.value_or(false) ? m->source_in - m->speed * g : m->source_in + m->speed * g;
        m->source_in = std::max(moved, 0.0);
    }
    return g;
}

double Project::roll_cut(std::string_view left_id, std::string_view right_id, double time) {
    auto left = clips.find(std::string(left_id));
    auto right = clips.find(std::string(right_id));
    if (left == clips.end() || right == clips.end()) return time;
    const double cut = left->second.end();
    const double frame = 1.0 / fps();
    const double grow_left = room_in_file(*this, left->second).after;
    const double grow_right = room_in_file(*this, right->second).before;
    // Each clip keeps at least a frame and grows only as far as its file reaches. With clips at 0
    // to 5 and 5 to 9, and spare file of 2 seconds on the left and 1 on the right, the cut can go
    // from 4 to 7. The outer min and max keep the present cut allowed even when there is no room.
    const double lo = std::min(std::max(left->second.start() + frame, cut - grow_right), cut);
    const double hi = std::max(std::min(right->second.end() - frame, cut + grow_left), cut);
    const double n = std::min(hi, std::max(lo, snap(time)));
    for (const auto& id : with_linked_clips(std::vector<std::string>{std::string(left_id)}))
        if (auto it = clips.find(id); it != clips.end()) trim_end_to(it->second, n);
    for (const auto& id : with_linked_clips(std::vector<std::string>{std::string(right_id)}))
        if (auto it = clips.find(id); it != clips.end()) trim_start_to(it->second, n);
    return n;
}

}  // namespace tavelin::core
