/*
 * Switches the layout on or off within one edit: it rescales the main track's pictures, removes
 * the layout's earlier text lines and, when switching on, adds new ones. No flag is stored; the
 * state is read back from the text clips that carry the "layout" key, so deleting the last of them
 * turns the layout off as far as headline_layout_on can tell. After the edit the new headline is
 * selected and its text field asked to take focus.
 */
#include "tools/headline_layout.h"

#include <algorithm>
#include <vector>

#include "brevel/list_filters.h"
#include "brevel/timeline.h"
#include "shell/project_filters.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/motion/motion_presets.h"
#include "text/state.h"
#include "text/text_presets.h"

namespace tavelin::app {

namespace {

// Heights in the frame on the scale where the pictures sit at 0.5, so the headline lies above the
// middle and the action line below it.
constexpr double kHeadlineY = 0.17;
constexpr double kActionY = 0.8;
constexpr float kHeadlineSize = 0.062f;
constexpr double kShortestLine = 1.0;

// Both tests matter: a clip of another kind that carries the key does not count.
bool is_layout_line(const core::Clip& clip) {
    return clip.as<core::TextClip>() && clip.extra().contains("layout");
}

}  // namespace

bool headline_layout_on(const core::Project& project) {
    return std::any_of(project.clips.begin(), project.clips.end(),
                       [](const auto& entry) { return is_layout_line(entry.second); });
}

void apply_headline_layout(Brevel& view) {
    // Settled before the edit, because the edit removes and adds the very lines this test looks
    // for.
    const bool on = !headline_layout_on(view.project);
    std::string headline;
    view.edit([&](core::Project& p) {
        const auto main = p.main_track_id();
        if (!main) return;
        const auto [fw, fh] = p.settings.aspect.frame_size();
        const double frame = fh > 0 ? double(fw) / double(fh) : 1.0;
        // Found anew each time: a picture put on the main track since is changed too. Locks
        // are not consulted.
        for (auto& [id, clip] : p.clips) {
            const auto* found = clip.as<core::MediaClip>();
            if (!found || found->track_id != *main) continue;
            const auto scale = core::layout_fill_scale(p, *found, frame);
            if (!scale) continue;
            core::refresh_motion_preset(clip, core::MotionPreset::None);
            // Fetched again because refresh_motion_preset has been handed the whole clip in
            // between.
            auto* m = clip.as<core::MediaClip>();
            m->transform.x = 0.5;
            m->transform.y = 0.5;
            // Switching off sets scale 1, not the scale the clip had before; undo is the way back
            // to that.
            m->transform.scale = on ? *scale : 1.0;
            if (on)
                m->extra.put("blurFill", core::Json(true));
            else
                m->extra.erase("blurFill");
        }
        (void)remove_layout_clips(p.clips);
        // The old lines are gone by now in both directions, so switching on never doubles them.
        // Switching off has just their emptied tracks left to clear.
        if (!on) {
            remove_empty_text_tracks(p);
            return;
        }
        // The lines last as long as the project, but at least 1 s, so a project of no length still
        // gets lines that can be seen.
        const double end = std::max(p.duration(), kShortestLine);
        const auto presets = text_style_presets();
        core::TextStyle big = presets.at(0).style;
        big.size = kHeadlineSize;
        headline = add_layout_text_clip(p, "headline", "Your headline here", end, kHeadlineY, big);
        const bool captions = std::any_of(p.clips.begin(), p.clips.end(), [](const auto& entry) {
            return entry.second.template as<core::CaptionClip>();
        });
        // A single caption clip anywhere in the project is enough to leave the action line out, as
        // captions use the same space.
        if (!captions) {
            core::TextStyle label = presets.at(2).style;
            label.anim_in = core::Anim::None;
            (void)add_layout_text_clip(p, "action", "Follow for more", end, kActionY, label);
        }
    });
    if (!on) return;
    // The id is still empty if the edit returned early for want of a main track; nothing is
    // selected then.
    if (!headline.empty() && view.project.clips.contains(headline)) {
        view.select_clip(headline);
        view.text->text_edit_focus_wanted = true;
    }
    view.show_status_str(
        "Headline layout: type your headline now. Click the line at the bottom to change it too, "
        "or delete it.");
}

}  // namespace tavelin::app
