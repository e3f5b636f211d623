// Changing the frame shape of the open project: one edit that also refits the media clips to
// the new frame, and "Same as my video".
#include <cmath>

#include "brevel/format_change.h"

#include "brevel/brevel.h"
#include "tavelin/core/edit/frame_choice.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/motion/bubble.h"
#include "tavelin/core/project/clip_fit.h"

namespace tavelin::app {

namespace {

// A missing key and a value of another type both count as false, so get<bool> is reached only for
// a real boolean.
bool key_is_true(const core::json::OpenKeys& keys, const char* key) {
    const core::Json* v = keys.find(key);
    return v && v->is_boolean() && v->get<bool>();
}

// Clears both marks in both places, because change_project_format takes formatUndecided from
// either one as a shape not yet settled.
void drop_format_keys(core::Project& p) {
    for (core::json::OpenKeys* keys : {&p.extra, &p.settings.extra}) {
        keys->erase("formatUndecided");
        keys->erase("formatSameAsVideo");
    }
}

// A media clip whose picture the frame shows: its asset is there and is not sound only.
const core::MediaClip* picture_clip(const core::Project& p, const core::Clip& clip) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return nullptr;
    auto a = p.assets.find(m->asset_id);
    if (a == p.assets.end() || a->second.kind == core::AssetKind::Audio) return nullptr;
    return m;
}

// Multiplies the clip's scale and what drives it later (scale keys, the motion rest) by k.
void scale_clip_motion(core::MediaClip& m, double k) {
    // One factor for all three keeps an animated clip in proportion: with k = 1.5, a scale of 1.2
    // with keys at 1.0 and 1.4 becomes 1.8 with keys at 1.5 and 2.1.
    m.transform.scale *= k;
    if (m.keyframes)
        if (auto it = m.keyframes->find("scale"); it != m.keyframes->end())
            for (auto& key : it->second) key.v *= k;
    if (const core::Json* rest = m.extra.find("motionRest");
        rest && rest->is_object() && rest->contains("scale") && (*rest)["scale"].is_number()) {
        // The found value is const, so it is changed in a copy that then replaces it.
        core::Json changed = *rest;
        changed["scale"] = changed["scale"].get<double>() * k;
        m.extra.put("motionRest", std::move(changed));
    }
}

constexpr const char* kRecentred =
    "The frame changed shape, so the picture was re-centred. Press Follow face again to follow "
    "the speaker.";

}  // namespace

void Brevel::change_project_format(core::Aspect aspect, bool set_frame_rate,
                                   std::uint32_t frame_rate) {
    const bool rate_changes = set_frame_rate && frame_rate != project.settings.fps;
    if (aspect == project.settings.aspect) {
        // Picking the shape the project already has still settles an undecided format, so the edit
        // goes ahead to drop the marks. With no mark set and the same rate there is nothing to
        // edit.
        if (!rate_changes && !key_is_true(project.extra, "formatUndecided") &&
            !key_is_true(project.settings.extra, "formatUndecided"))
            return;
        edit([&](core::Project& p) {
            drop_format_keys(p);
            if (rate_changes) p.settings.fps = frame_rate;
        });
        return;
    }

    bool recentred = false;
    std::vector<std::string> locked;
    edit([&](core::Project& p) {
        bool has_layout = false;
        for (const auto& [id, clip] : p.clips)
            if (clip.as<core::TextClip>() && clip.extra().contains("layout")) has_layout = true;
        // Both lists have to be filled while the old aspect is still set: the fill scales in
        // fill_list are the old frame's, and the loop below compares them with the new frame's.
        std::vector<std::string> auto_list;
        std::vector<std::pair<std::string, double>> fill_list;
        for (const auto& [id, clip] : p.clips) {
            const auto* m = clip.as<core::MediaClip>();
            if (!m) continue;
            if (core::is_auto_framed(p, *m)) auto_list.push_back(id);
            fill_list.emplace_back(id, core::clip_fill_scale(p, *m));
        }
        drop_format_keys(p);
        if (rate_changes) p.settings.fps = frame_rate;

        p.settings.aspect = aspect;
        const auto [fw, fh] = aspect.frame_size();
        // A frame of zero height counts as square here, which avoids dividing by zero.
        const double r = fh > 0 ? double(fw) / double(fh) : 1.0;
        const auto main = p.main_track_id();
        for (const auto& [id, s_old] : fill_list) {
            auto it = p.clips.find(id);
            if (it == p.clips.end()) continue;
            const core::MediaClip* m = picture_clip(p, it->second);
            if (!m) continue;
            // A locked clip keeps its framing; its id is collected for the note given after the
            // edit.
            if (p.clip_is_locked(id)) {
                locked.push_back(id);
                continue;
            }
            core::MediaClip copy = *m;
            // The fill scale for the new frame, against s_old for the old one. With s_old 1.5 and
            // fill 3.0, a clip at 1.8 filled the old frame, so it is multiplied by 2 to 3.6 and
            // keeps its extra zoom of 1.2; a clip at 1.2 did not fill it and keeps its scale. The
            // 0.999 allows for rounding. When s_old is 1.001 or less, the clip needs the
            // fillsFrame key to count as filling.
            const double fill = core::clip_fill_scale(p, copy);
            const bool blur = key_is_true(copy.extra, "blurFill");
            // A blurred main-track clip in a project with a layout text takes the layout's scale
            // and is centred. If layout_fill_scale gives no value, its scale and position stay as
            // they were.
            if (has_layout && main && copy.track_id == *main && blur) {
                if (auto s = core::layout_fill_scale(p, copy, r)) {
                    copy.transform.scale = *s;
                    copy.transform.x = copy.transform.y = 0.5;
                }
            } else if ((s_old > 1.001 || copy.extra.contains("fillsFrame")) &&
                       copy.transform.scale >= s_old * 0.999 && !blur && std::isfinite(s_old) &&
                       s_old > 0) {
                // A clip that filled the old frame fills the new one.
                scale_clip_motion(copy, fill / s_old);
                if (core::refit_face_follow(p, copy)) recentred = true;
            } else {
                // A clip that is not refitted as filling loses the mark, or a later change of
                // shape could take it for a filling one.
                copy.extra.erase("fillsFrame");
            }
            it->second = core::Clip(std::move(copy));
        }
        // Runs after the loop, so automatic framing starts from the refitted clips, and uses the
        // list taken under the old shape.
        core::auto_frame_clips(p, auto_list);
        core::reapply_bubbles(p);
    });
    note_locked_targets(locked);
    if (recentred) show_status(kRecentred);
}

// The pointer leads into project.assets, so it must not be kept across an edit that may replace or
// remove the asset.
const core::Asset* first_selected_video_asset(const std::vector<std::string>& ids,
                                              const core::Project& project) {
    for (const std::string& id : ids) {
        auto c = project.clips.find(id);
        if (c == project.clips.end()) continue;
        const auto* m = c->second.as<core::MediaClip>();
        if (!m) continue;
        auto a = project.assets.find(m->asset_id);
        if (a != project.assets.end() && a->second.kind == core::AssetKind::Video)
            return &a->second;
    }
    return nullptr;
}

void Brevel::match_project_format_to_video() {
    // A video of unknown size has no shape to take.
    auto sized = [](const core::Asset* a) { return a && a->width && a->height ? a : nullptr; };
    // Just the first video of each list is tried. If the selection's first video has no known
    // size, the search goes on to the main track, not to the next selected clip.
    const core::Asset* chosen = sized(first_selected_video_asset(selected_clip_ids(), project));
    if (!chosen)
        if (auto main = project.main_track_id())
            chosen = sized(first_selected_video_asset(project.clips_on_track(*main), project));
    if (!chosen) {
        show_status("Add a video first: the frame will take its shape and frame rate.");
        return;
    }
    // Copied because change_project_format edits the project that chosen points into, and the name
    // is still needed for the message afterwards.
    const core::Asset asset = *chosen;
    const core::Aspect shape = core::Aspect::from_picture_size(*asset.width, *asset.height);
    // The rate the import read off the window's thread, else 30: never a probe here.
    const std::uint32_t fps = core::asset_frame_rate(asset);
    change_project_format(shape, true, fps);
    show_status("Project set to " + shape.label() + " at " + std::to_string(fps) +
                " frames a second to match " + asset.name + ".");
}

}  // namespace tavelin::app
