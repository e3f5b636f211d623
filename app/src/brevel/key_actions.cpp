/*
 * Playback, timeline and project actions of the main view. The project actions pick their targets
 * first, from the selection or from what lies under the playhead, then change the project inside a
 * single edit call and give any notice afterwards. Shuttle and zoom touch only playback and
 * timeline state. A new project is built completely before it is handed to open_project.
 */
#include <algorithm>
#include <cmath>

#include "brevel/actions.h"
#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "brevel/home_commands.h"
#include "brevel/project_lookups.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "shell/launch.h"
#include "tavelin/core/records/transition.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

constexpr float kMinZoom = 1.0f;
constexpr float kMaxZoom = 400.0f;

}  // namespace

// Repeating the direction already playing doubles the speed, up to 8x; a first press or a change
// of direction starts at 1x. From 4, d = 1 gives 8 and then stays there, while d = -1 gives -1.
void Brevel::shuttle(ui::Ctx<Brevel>& cx, int d) {
    const double dir = d < 0 ? -1.0 : 1.0;
    double speed = dir;
    if (playing && std::isfinite(play_speed) && play_speed * dir > 0.0)
        speed = std::clamp(play_speed * 2.0, -8.0, 8.0);
    start_playback(cx, speed);
}

// At 50 px/s with the playhead at 10 s and a scroll of 300, the playhead sits 200 px in; a factor
// of 2 gives 100 px/s and a scroll of 1000 - 200 = 800.
void zoom_by(Brevel& view, float factor) {
    const float p = view.timeline->pixels_per_second;
    const float next = std::clamp(p * factor, kMinZoom, kMaxZoom);
    const float t = static_cast<float>(view.playhead);
    // The playhead keeps its place on the screen.
    view.timeline->scroll_x = next * t - (p * t - view.timeline->scroll_x);
    view.timeline->pixels_per_second = next;
    // Needs the new scale and scroll both stored.
    clamp_timeline_scroll(view);
}

void Brevel::ripple_delete_selected() {
    const auto ids = selected_clip_ids();
    if (ids.empty()) return;
    edit([&](core::Project& p) { p.ripple_delete_clips(ids); });
    note_locked_targets(ids);
}

void Brevel::add_default_transition() {
    std::vector<std::string> targets = selected_clip_ids();
    if (targets.empty()) targets = main_track_clips_at(project, playhead);
    // Only media clips carry transition_in, and the casts below rely on this filter.
    std::erase_if(targets, [&](const std::string& id) {
        return !project.clips.at(id).as<core::MediaClip>();
    });
    if (targets.empty()) {
        show_status_str(
            "Select a clip (or put the playhead on one) to add the default transition "
            "into it.");
        return;
    }
    // A second press takes them off again, as long as every target still has one.
    const bool all_have = std::all_of(targets.begin(), targets.end(), [&](const std::string& id) {
        return transition_in_from_json(*project.clips.at(id).as<core::MediaClip>()).has_value();
    });
    const core::TransitionIn dissolve{core::TransitionKind::Dissolve, 0.5, std::nullopt};
    edit([&](core::Project& p) {
        for (const auto& id : targets) {
            auto* m = p.clips.at(id).as<core::MediaClip>();
            if (all_have)
                m->transition_in.reset();
            else
                m->transition_in = core::transition_in_to_json(dissolve);
        }
    });
    transition_held_frame_notice(*this);
}

void Brevel::start_new_project() {
    core::Project next = core::new_project("Untitled");
    next.extra.put("formatUndecided", true);
    home->format_chooser_open = false;
    open_project(std::move(next));
}

}  // namespace tavelin::app
