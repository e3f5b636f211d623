/*
 * Changes the grade, look, mask, curves and blur fill of clips through Brevel::edit. Most commands
 * hand a small change to one helper that checks selection, lock and clip type; the change reads a
 * whole record from the clip, alters a field or two and stores it back. Several then call
 * sync_cinematic_flag, after the store. Profile detection runs as a job and ends in the same
 * setter a direct choice uses. Commands over several clips pass by the locked ones and raise the
 * notice afterwards.
 */
#include "brevel/look_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "brevel/brevel.h"
#include "brevel/timeline_tools.h"
#include "brevel/view_jobs.h"
#include "tavelin/media/probe.h"
#include "tools/state.h"

namespace tavelin::app {

namespace {

// Runs change on the selected clip as one step. A clip on a locked track is left alone and
// the notice says why; a missing or non-media clip makes a step that changes nothing.
template <class F>
void on_selected_clip(Brevel& b, F change) {
    if (!b.selected_clip) return;
    // A copy, so the edit keeps its target whatever becomes of the selection meanwhile.
    const std::string id = *b.selected_clip;
    if (b.project.clips.contains(id) && b.project.clip_is_locked(id)) {
        b.pending_status = std::string(kLockedTrackNotice);
        return;
    }
    b.edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it != p.clips.end() && it->second.as<core::MediaClip>()) change(it->second);
    });
}

// The pointer leads into the project's own clip map, so it is good only until that clip is
// removed. The toggles read what they need through it before they start an edit.
const core::Clip* selected_media(const Brevel& b) {
    if (!b.selected_clip) return nullptr;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end() || !it->second.as<core::MediaClip>()) return nullptr;
    return &it->second;
}

// Narrower film gets coarser grain: 1.6 for 16mm and 2.4 for 8mm, while Classic and 35mm share the
// base size 1.0.
float grain_size_of(core::GrainGauge gauge) {
    switch (gauge) {
        case core::GrainGauge::Gauge16mm:
            return 1.6f;
        case core::GrainGauge::Gauge8mm:
            return 2.4f;
        case core::GrainGauge::Classic:
        case core::GrainGauge::Gauge35mm:
            break;
    }
    return 1.0f;
}

}  // namespace

void set_grain_gauge(Brevel& b, core::GrainGauge gauge) {
    on_selected_clip(b, [&](core::Clip& c) {
        core::Grade grade = grade_or_zero(c);
        grade.grain_gauge = gauge;
        grade.grain_size = grain_size_of(gauge);
        // Choosing a gauge on a clip without grain turns the grain on at 0.28, while an amount
        // such as 0.1 is kept. The negated test also catches NaN.
        if (!(grade.grain > 0.0f)) grade.grain = 0.28f;
        set_clip_grade(c, grade);
        sync_cinematic_flag(c);
    });
}

void toggle_halation(Brevel& b) {
    // The new value is settled before the edit, from the clip as it stands: 0.35 goes to 0, and
    // anything up to 0.001 counts as off and goes to 0.35. Without a media clip the value is never
    // used.
    float value = 0.35f;
    if (const auto* c = selected_media(b))
        if (read_clip_grade(*c).value_or(core::Grade{}).halation > 0.001f) value = 0.0f;
    on_selected_clip(b, [&](core::Clip& c) {
        core::Grade grade = grade_or_zero(c);
        grade.halation = value;
        // Written on both switches, so a different threshold on the clip is replaced even when
        // halation goes off.
        grade.halation_threshold = 0.8f;
        set_clip_grade(c, grade);
        sync_cinematic_flag(c);
    });
}

void toggle_film_finish(Brevel& b, CinematicElement element) {
    const auto* c = selected_media(b);
    // False without a media clip, which does no harm: the helper then doesn't run the change.
    const bool on = c && clip_cinematic_element_on(*c, element);
    on_selected_clip(b, [&](core::Clip& c) {
        toggle_cinematic_element(c, element, !on);
        sync_cinematic_flag(c);
    });
}

void set_film_strength(Brevel& b, float strength) {
    on_selected_clip(b, [&](core::Clip& c) {
        core::ClipLook look = clip_look(c);
        // Out-of-range input is pulled to the nearest end: 1.4 is stored as 1.
        look.adjust.film_strength = std::clamp(strength, 0.0f, 1.0f);
        set_clip_look(c, look);
    });
}

void set_bars_ratio(Brevel& b, core::FilmBarRatio ratio) {
    on_selected_clip(b, [&](core::Clip& c) {
        core::ClipLook look = clip_look(c);
        look.adjust.bars_ratio = ratio;
        // Choosing a shape shows the bars.
        if (!(look.adjust.bars > 0.0f)) look.adjust.bars = 1.0f;
        set_clip_look(c, look);
        sync_cinematic_flag(c);
    });
}

void set_bars_offset(Brevel& b, float offset) {
    on_selected_clip(b, [&](core::Clip& c) {
        core::ClipLook look = clip_look(c);
        look.adjust.bars_y_offset = std::clamp(offset, -1.0f, 1.0f);
        set_clip_look(c, look);
    });
}

// The angle is an extra key on the clip, not part of its look or grade. 400 is stored as 360 and
// -10 as 0.
void set_shutter_angle(Brevel& b, double degrees) {
    on_selected_clip(b, [&](core::Clip& c) {
        (void)c.set_extra("shutterAngle", core::Json(std::clamp(degrees, 0.0, 360.0)));
    });
}

void set_log_profile(Brevel& b, std::optional<core::LogProfile> profile) {
    on_selected_clip(b, [&](core::Clip& c) {
        core::ClipLook look = clip_look(c);
        look.adjust.log_profile = profile;
        set_clip_look(c, look);
        sync_cinematic_flag(c);
    });
}

// True means the job was started, not that a profile was found.
bool auto_detect_log_profile(Brevel& b) {
    const auto* c = selected_media(b);
    if (!c) return false;
    // as() needs no null test here, since selected_media returns media clips only.
    auto asset = b.project.assets.find(c->as<core::MediaClip>()->asset_id);
    if (asset == b.project.assets.end()) return false;
    // The id and path are copied because the job outlives this call, and the clip and asset may be
    // gone from the project by the time it ends.
    const std::string clip = c->id();
    const std::filesystem::path src = asset->second.src;
    b.tools->log_detect_task = start_view_job<std::optional<core::LogProfile>>(
        b, "log profile detection",
        [src]() -> std::optional<core::LogProfile> {
            // A pipe or a device is never opened: it could hold the thread for good.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(src, ec)) return std::nullopt;
            return media::detect_log_profile(src);
        },
        [clip](Brevel& v, std::optional<core::LogProfile> profile) {
            v.tools->log_detect_task = {};
            // set_log_profile acts on whatever is selected, so without the id test a late result
            // would land on another clip chosen while the file was being read.
            if (profile && v.selected_clip == clip) set_log_profile(v, *profile);
        });
    return true;
}

// The same selection and lock checks as on_selected_clip, but set_clip_curves takes the project
// and an id, and no test for a media clip is made here.
void reset_curves(Brevel& b) {
    if (!b.selected_clip) return;
    const std::string id = *b.selected_clip;
    if (b.project.clips.contains(id) && b.project.clip_is_locked(id)) {
        b.pending_status = std::string(kLockedTrackNotice);
        return;
    }
    b.edit([&](core::Project& p) { set_clip_curves(p, id, core::Curves{}); });
}

void set_mask_on_selected(Brevel& b, const std::optional<core::Mask>& mask) {
    const auto ids = b.selected_clip_ids();
    if (ids.empty()) return;
    b.edit([&](core::Project& p) {
        for (const auto& id : ids) {
            // A locked clip is passed over while the others still change, so a mixed selection is
            // partly edited and also gets the notice.
            if (p.clip_is_locked(id)) continue;
            if (auto it = p.clips.find(id); it != p.clips.end())
                set_clip_mask_key(it->second, mask);
        }
    });
    note_locked_selection(b, ids);
}

void note_locked_selection(Brevel& b, const std::vector<std::string>& ids) {
    // One locked clip is enough for the notice, so the search stops there. Ids no longer in the
    // project are passed over.
    for (const auto& id : ids)
        if (b.project.clips.contains(id) && b.project.clip_is_locked(id)) {
            b.pending_status = std::string(kLockedTrackNotice);
            return;
        }
}

void set_blur_fill_amount(Brevel& b, const std::vector<std::string>& clip_ids, double amount) {
    // Stored as chosen: a float would write 0.3 as 0.30000001192092896.
    b.edit([&](core::Project& p) {
        for (const auto& id : clip_ids) {
            if (p.clips.contains(id) && p.clip_is_locked(id)) continue;
            // Clips of other kinds are left as they are, without a notice.
            if (auto it = p.clips.find(id); it != p.clips.end() && it->second.as<core::MediaClip>())
                (void)it->second.set_extra("blurFillAmount", core::Json(amount));
        }
    });
    note_locked_selection(b, clip_ids);
}

}  // namespace tavelin::app
