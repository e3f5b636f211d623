/*
 * Fills a template's slots with clips of the given assets and lays its titles over them, either
 * replacing the timeline or inserting at a time. Both ways first narrow the assets to videos and
 * images and stop before any change when none remain. Slot clips are added at 0, fitted by
 * prepare_slot_clip and only then given their places, because a clip may turn out shorter than its
 * slot. The magnet runs after that, then motion is set and the titles are added.
 */
#include "text/template_apply.h"

#include <algorithm>
#include <cmath>

#include "brevel/clip_records.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tavelin/core/project/clip_fit.h"
#include "tavelin/core/records/transition.h"

namespace tavelin::app {

namespace {

using core::Project;
using core::Template;

// Keeps the order and any repeats of the ids, which decide the slot each asset fills; unknown ids
// are dropped.
std::vector<std::string> usable_assets(const Project& project,
                                       const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    for (const auto& id : ids) {
        const auto it = project.assets.find(id);
        if (it == project.assets.end()) continue;
        if (it->second.kind == core::AssetKind::Video || it->second.kind == core::AssetKind::Image)
            out.push_back(id);
    }
    return out;
}

// The template's motion as a preset; none for an unknown name.
std::optional<core::MotionPreset> template_motion(const Template& t) {
    if (!t.motion) return std::nullopt;
    if (*t.motion == "none") return core::MotionPreset::None;
    return core::parse_in_preset(*t.motion);
}

// A template without a motion, or with an unknown one, leaves the clips as they are, while "none"
// sets the None preset on them. Ids that aren't media clips are passed over.
void give_motion(Project& project, const Template& t, const std::vector<std::string>& ids) {
    const auto preset = template_motion(t);
    if (!preset) return;
    for (const auto& id : ids) {
        auto it = project.clips.find(id);
        if (it != project.clips.end() && it->second.as<core::MediaClip>())
            core::refresh_motion_preset(it->second, *preset);
    }
}

void add_title(Project& project, const core::Title& title, double start, double duration) {
    const std::string id = project.add_text_clip(title.text, start, duration);
    auto it = project.clips.find(id);
    if (it == project.clips.end()) return;
    auto* text = it->second.as<core::TextClip>();
    if (!text) return;
    text->style = core::json::to_value(title.style);
    text->transform.y = title.y;
}

}  // namespace

// Works on a clip fresh from add_asset_clip, whose duration is still the full length it was added
// with. A second call would move source_in again and measure from the shortened length.
void prepare_slot_clip(Project& project, const std::string& clip_id, const Template& t,
                       bool not_first, double slot_length, double pass) {
    auto it = project.clips.find(clip_id);
    if (it == project.clips.end()) return;
    auto* clip = it->second.as<core::MediaClip>();
    if (!clip) return;
    const double fill = core::clip_fill_scale(project, *clip);
    // With 10 added and slots of 3, pass 2 starts 6 later since 4 remain. Pass 3 would leave only
    // 1, so it starts from the beginning again.
    const double added = clip->duration;
    // A video used again shows a later part of itself when it is long enough for that.
    if (std::max(added - pass * slot_length, 0.0) >= slot_length)
        clip->source_in += pass * slot_length;
    // A clip shorter than its slot keeps its own length, though at least 0.1 unless the slot
    // itself is shorter.
    clip->duration = std::min(slot_length, std::max(added, 0.1));
    clip->transform.scale = fill;
    // The first clip has no slot clip before it to change over from.
    if (not_first && t.transition != core::TransitionKind::None)
        clip->transition_in = core::transition_in_to_json({t.transition, 0.4, std::nullopt});
    if (t.filter) {
        core::ClipLook look;
        look.filter = *t.filter;
        look.strength = 0.8f;
        set_clip_look(it->second, look);
    }
}

void apply_template(Project& project, const Template& t,
                    const std::vector<std::string>& asset_ids) {
    const auto assets = usable_assets(project, asset_ids);
    if (assets.empty()) return;
    project.settings.aspect = t.aspect;
    project.clips.clear();
    const auto main = project.main_track_id();
    // Adding each slot's clip to the whole timeline looks over every clip so far, once a slot.
    // Each is added beside only the clip before it instead (the one its placing may trim), or
    // alone where the magnet packs the track, and all go back at once.
    std::vector<decltype(project.clips)::node_type> made;
    made.reserve(t.slots.size());
    double cursor = 0.0;
    // Assets are used in turn: two assets over five slots give 0 1 0 1 0, with passes 0 0 1 1 2
    // from the whole-number division.
    for (std::size_t i = 0; i < t.slots.size(); ++i) {
        const auto id = project.add_asset_clip(assets[i % assets.size()], main, 0.0, false);
        if (!id) continue;
        prepare_slot_clip(project, *id, t, i != 0, t.slots[i], double(i / assets.size()));
        const bool packed = project.is_magnetic_main_track(project.clips.at(*id).track_id());
        for (auto it = project.clips.begin(); it != project.clips.end();) {
            // Extracting a node invalidates its iterator, so the next one is taken first.
            const auto next = std::next(it);
            if (packed || it->first != *id) made.push_back(project.clips.extract(it));
            it = next;
        }
        // A packed round leaves project.clips empty, so the node pushed last is this round's clip.
        if (packed) {
            // Where packing the track puts it, after the clips before it.
            core::ClipBase& base = made.back().mapped().base();
            base.start = std::max(cursor, 0.0);
            cursor = project.snap(cursor + base.duration);
        }
    }
    // Only now are all clips in the project together, which the magnet and the search of the main
    // track below rely on.
    for (auto& node : made) project.clips.insert(std::move(node));
    project.apply_magnet();
    if (main) give_motion(project, t, project.clips_on_track(*main));
    for (const auto& title : t.titles) add_title(project, title, title.start, title.duration);
}

double apply_template_with_files(Project& project, const Template& t,
                                 const std::vector<std::string>& asset_ids, double time) {
    const auto assets = usable_assets(project, asset_ids);
    if (assets.empty()) return 0.0;
    const double fps = project.fps();
    // Rounds to a whole frame: 1.02 at 30 fps is 30.6 frames, so 31, or about 1.033.
    const double at = std::round(std::max(time, 0.0) * fps) / fps;
    // Splitting comes before the gathering below, so the right half of a clip that spans the point
    // counts as later and moves.
    project.split_at(at, {});
    std::vector<std::string> later;
    for (const auto& [id, clip] : project.clips) {
        const auto* track = project.find_track(clip.track_id());
        // Clips on locked tracks stay where they are.
        if (track && track->locked) continue;
        // The small tolerance keeps a clip that starts at the point from being missed through
        // rounding.
        if (clip.start() >= at - 1e-6) later.push_back(id);
    }
    const auto main = project.main_track_id();
    std::vector<std::string> placed;
    for (std::size_t i = 0; i < t.slots.size(); ++i) {
        const auto id = project.add_asset_clip(assets[i % assets.size()], main, 0.0, false);
        if (!id) continue;
        prepare_slot_clip(project, *id, t, i != 0, t.slots[i], double(i / assets.size()));
        placed.push_back(*id);
    }
    // Summed from the fitted clips and not from the slots, so short clips leave no gap.
    double total = 0.0;
    for (const auto& id : placed) total += project.clips.at(id).duration();
    // The gathered ids don't include the new clips, which are laid end to end next. Lengths 2, 2
    // and 2.5 put in at 10 start at 10, 12 and 14, and what followed moves by 6.5.
    for (const auto& id : later) project.clips.at(id).base().start += total;
    double next = at;
    for (const auto& id : placed) {
        auto& base = project.clips.at(id).base();
        base.start = next;
        next += base.duration;
    }
    project.apply_magnet();
    give_motion(project, t, placed);
    // Titles are cut to the clips placed: with a total of 4, one at 3.6 lasting 2.6 is shortened
    // to 0.4, and one at 3.9 is left out.
    for (const auto& title : t.titles)
        if (title.start < total - 0.2)
            add_title(project, title, at + title.start,
                      std::min(title.duration, total - title.start));
    return total;
}

// Every id must be a clip of the project, as at() throws for an unknown one. With the playhead at
// 5, a clip from 4 to 6 gives 4, since its start is considered before its end.
double nearest_clip_edge(const Project& project, const std::vector<std::string>& clip_ids,
                         double first, double playhead) {
    double best = first;
    auto consider = [&](double candidate) {
        if (std::abs(candidate - playhead) < std::abs(best - playhead)) best = candidate;
    };
    for (const auto& id : clip_ids) {
        const auto& clip = project.clips.at(id);
        consider(clip.start());
        consider(clip.end());
    }
    return best;
}

}  // namespace tavelin::app
