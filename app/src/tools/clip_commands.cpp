// The commands of the clip tools that change every selected clip alike: one frame picks the
// clips, skips the locked ones and makes one undo step; each command says what a clip gets.
#include "tools/clip_commands.h"

#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/timeline_tools.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

const core::Asset* asset_of(const core::Project& p, const core::MediaClip& m) {
    auto it = p.assets.find(m.asset_id);
    return it == p.assets.end() ? nullptr : &it->second;
}

// Media is answered before the asset lookup, so a media clip whose asset has left the project
// passes Media but fails Visual and Retimable. The last return serves Retimable alone, which also
// turns compound clips away.
bool passes(const core::Project& p, const core::Clip& clip, ClipTest test) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return false;
    if (test == ClipTest::Media) return true;
    const core::Asset* a = asset_of(p, *m);
    if (!a) return false;
    if (test == ClipTest::Visual) return a->kind != core::AssetKind::Audio;
    return a->kind != core::AssetKind::Image && !core::compound_key_of(clip);
}

// The position in this table is the mode number set_blend_mode takes, so 2 gives "multiply".
// Reordering it changes what the callers' numbers mean.
constexpr const char* kBlendNames[] = {"normal", "screen", "multiply", "overlay",
                                       "add",    "darken", "softlight"};

}  // namespace

// The result holds its own copy of the clip, so writing to it changes nothing in the project. The
// toggles below use it to read the primary clip's state before their edit begins.
std::optional<ToolClip> selected_media_clip(const Brevel& view) {
    if (!view.selected_clip) return std::nullopt;
    auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end()) return std::nullopt;
    const auto* m = it->second.as<core::MediaClip>();
    if (!m) return std::nullopt;
    const core::Asset* a = asset_of(view.project, *m);
    if (!a) return std::nullopt;
    return ToolClip{*m, a->kind, a->has_audio};
}

// Every test turns down clips that are not media clips, so a change may use as<core::MediaClip>()
// without a null check. The clip it gets belongs to the project being edited, not to a copy.
void change_selected_clips(Brevel& view, ClipTest test,
                           const std::function<void(core::Project&, core::Clip&)>& change) {
    const auto ids = view.selected_clip_ids();
    if (ids.empty()) return;
    view.edit([&](core::Project& p) {
        for (const auto& id : ids) {
            if (p.clip_is_locked(id)) continue;
            auto it = p.clips.find(id);
            // An id can be selected while its clip is no longer in the project; such an id is
            // passed over like a failed test.
            if (it == p.clips.end() || !passes(p, it->second, test)) continue;
            change(p, it->second);
        }
    });
    // The whole selection is handed over, including the clips skipped above, since those are what
    // the notice is about.
    view.note_locked_targets(ids);
}

void set_clip_speed(Brevel& view, double speed) {
    change_selected_clips(view, ClipTest::Retimable, [&](core::Project& p, core::Clip& clip) {
        p.set_clip_speed(clip.id(), speed);
    });
}

void set_clip_volume(Brevel& view, double volume) {
    const double playhead_at = view.playhead;
    change_selected_clips(view, ClipTest::Media, [&](core::Project&, core::Clip& clip) {
        // Setting a volume also unmutes the clip; otherwise the new level would be stored on a
        // clip that stays silent.
        clip.as<core::MediaClip>()->audio_muted = false;
        // The playhead becomes a time inside each clip, held to its ends. With the playhead at 12,
        // a clip from 10 lasting 5 gets time 2, and one starting at 14 gets 0 instead of -2. The
        // inner max keeps the upper bound from falling below 0, which std::clamp requires.
        const double t =
            std::clamp(playhead_at - clip.start(), 0.0, std::max(clip.duration(), 0.0));
        clip.set_volume_at(t, volume);
    });
}

void toggle_clip_mute(Brevel& view) {
    const auto primary = selected_media_clip(view);
    // The primary clip decides for all, so a mixed selection ends up alike instead of each clip
    // flipping. Without a usable primary clip the command mutes.
    const bool mute = primary ? !primary->clip.audio_muted : true;
    change_selected_clips(view, ClipTest::Media, [&](core::Project&, core::Clip& clip) {
        clip.as<core::MediaClip>()->audio_muted = mute;
    });
}

void add_quick_fade(Brevel& view, bool fade_in) {
    const auto primary = selected_media_clip(view);
    // As with mute, the primary clip's fade on the chosen side decides whether every clip gets the
    // fade or loses it.
    const bool off = primary && (fade_in ? primary->clip.fade_in : primary->clip.fade_out) > 0;
    change_selected_clips(view, ClipTest::Media, [&](core::Project&, core::Clip& clip) {
        auto* m = clip.as<core::MediaClip>();
        // Half the clip, at most 0.5: a clip of 0.6 gets 0.3, one of 4 gets 0.5. A quick fade at
        // each end therefore fits without the two overlapping.
        const double length = off ? 0.0 : std::min(m->duration * 0.5, 0.5);
        (fade_in ? m->fade_in : m->fade_out) = length;
    });
}

void set_fade_to_black(Brevel& view, double length) {
    change_selected_clips(view, ClipTest::Media, [&](core::Project&, core::Clip& clip) {
        auto* m = clip.as<core::MediaClip>();
        // The negated comparison also sends NaN here, so only a positive length is ever stored.
        if (!(length > 0)) {
            m->extra.erase("fadeToBlack");
            return;
        }
        // A fade of 3 on a clip lasting 2 is stored as 2. A NaN duration gives no usable limit, so
        // the length is kept as asked.
        const double kept = std::isnan(m->duration) ? length : std::min(length, m->duration);
        m->extra.put("fadeToBlack", core::Json(kept));
    });
}

void set_blend_mode(Brevel& view, std::uint8_t mode) {
    if (mode >= std::size(kBlendNames)) return;
    // The project call takes the whole list of ids at once, so this command does its own lock
    // filtering and notice instead of going through change_selected_clips.
    const auto ids = view.selected_clip_ids();
    if (ids.empty()) return;
    view.edit([&](core::Project& p) {
        // A locked clip is not a way in to the clips linked to it.
        std::vector<std::string> open;
        for (const auto& id : ids)
            if (!p.clip_is_locked(id)) open.push_back(id);
        p.set_blend_mode(open, std::string(kBlendNames[mode]));
    });
    view.note_locked_targets(ids);
}

// The turn and the crop reset keep a filling clip filling and a fitting one fitting.
template <class F>
static void refit_turned(core::Project& p, core::Clip& clip, F change) {
    auto* m = clip.as<core::MediaClip>();
    core::MediaClip next = *m;
    // Both scales must be measured before the change: they are the old reference the refit needs
    // to tell a filling clip from a fitting one. The work is done on a copy, written back once
    // finished.
    const double fill = core::clip_fill_scale(p, next), fit = core::clip_fit_scale(p, next);
    change(next);
    core::refit_clip_scale(p, next, next.transform.scale, fill, fit);
    *m = std::move(next);
}

void rotate_selected_clips(Brevel& view) {
    change_selected_clips(view, ClipTest::Media, [](core::Project& p, core::Clip& clip) {
        refit_turned(p, clip, [](core::MediaClip& m) {
            // Kept within -180 (included) and 180 (excluded), so four turns come back to 0.
            double r = std::fmod(m.transform.rotation + 90.0 + 180.0, 360.0);
            // fmod keeps the sign of its first argument. A stored rotation of -300 gives -30 here,
            // then 330, and ends as 150.
            if (r < 0) r += 360.0;
            // From 0 the turns give 90, -180, -90 and 0 again.
            m.transform.rotation = r - 180.0;
        });
    });
}

void reset_crop(Brevel& view) {
    change_selected_clips(view, ClipTest::Visual, [](core::Project& p, core::Clip& clip) {
        refit_turned(p, clip, [](core::MediaClip& m) { m.crop = core::Crop{}; });
    });
}

void apply_blur_fill(Brevel& view) {
    change_selected_clips(view, ClipTest::Visual, [](core::Project&, core::Clip& clip) {
        auto* m = clip.as<core::MediaClip>();
        m->transform.x = 0.5;
        m->transform.y = 0.5;
        m->transform.scale = 1.0;
        m->extra.put("blurFill", core::Json(true));
        // This command and set_clip_framing each clear the other's flag, so a clip does not carry
        // blurFill and fillsFrame together after either one.
        m->extra.erase("fillsFrame");
        m->extra.erase("autoFrame");
    });
}

float blur_fill_amount(const core::MediaClip& clip) {
    const core::Json* v = clip.extra.find("blurFillAmount");
    return v && v->is_number() ? float(v->get<double>()) : 0.022f;
}

void set_clip_framing(Brevel& view, bool fill) {
    change_selected_clips(view, ClipTest::Visual, [&](core::Project& p, core::Clip& clip) {
        auto* m = clip.as<core::MediaClip>();
        // The fill scale is worked out per clip, so selected clips can end up with different
        // scales.
        m->transform.scale = fill ? core::clip_fill_scale(p, *m) : 1.0;
        m->transform.x = 0.5;
        m->transform.y = 0.5;
        m->extra.erase("blurFill");
        m->extra.erase("autoFrame");
        if (fill)
            m->extra.put("fillsFrame", core::Json(true));
        else
            m->extra.erase("fillsFrame");
    });
}

void set_keep_pitch(Brevel& view) {
    if (!view.selected_clip) return;
    bool keeping = true;
    if (auto it = view.project.clips.find(*view.selected_clip); it != view.project.clips.end())
        if (const auto* m = it->second.as<core::MediaClip>()) {
            const core::Json* v = m->extra.find("pitchShift");
            // Only a stored boolean true counts as not keeping the pitch. Keeping is stored by
            // removing the key, so false is never written, and the primary clip's state sets the
            // direction for all.
            keeping = !(v && v->is_boolean() && v->get<bool>());
        }
    change_selected_clips(view, ClipTest::Media, [&](core::Project&, core::Clip& clip) {
        auto* m = clip.as<core::MediaClip>();
        if (keeping)
            m->extra.put("pitchShift", core::Json(true));
        else
            m->extra.erase("pitchShift");
    });
}

}  // namespace tavelin::app
