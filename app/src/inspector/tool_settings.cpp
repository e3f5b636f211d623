// What the tool panel reads from the selected clip's look, the motion-blur switch, and the
// background job behind the filter tiles' previews.
#include "inspector/tool_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "brevel/clip_records.h"
#include "engine/state.h"
#include "tavelin/media/look.h"
#include "tavelin/media/look_presets.h"
#include "tavelin/media/shape.h"
#include "tavelin/media/video_reader.h"

namespace tavelin::app {

namespace {

constexpr std::uint8_t kNoLogProfile = 255;

// Null when nothing is selected, when the selected id is not in the project, or when the clip is
// not a media clip. The pointer leads into the project's own map, so use it at once and don't keep
// it across an edit.
const core::Clip* selected_media_of(const Brevel& b) {
    if (!b.selected_clip) return nullptr;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end() || !it->second.as<core::MediaClip>()) return nullptr;
    return &it->second;
}

// The frame comes by value so its bytes can be moved into the picture instead of copied. Every
// call takes a new picture id, which on_look_swatches_made later uses to release the picture from
// the windows.
std::shared_ptr<const ui::Picture> picture_of(media::BgraFrame frame) {
    auto p = std::make_shared<ui::Picture>();
    p->id = ui::next_picture_id();
    p->width = static_cast<int>(frame.width);
    p->height = static_cast<int>(frame.height);
    p->format = ui::Picture::Format::Bgra;
    p->bytes = std::move(frame.data);
    return p;
}

// Six decimals with the trailing zeros and then a bare point cut off: 0.25 prints as "0.250000"
// and becomes "0.25", 1 goes through "1." to "1". A tiny negative such as -0.0000001 ends as "-0"
// and is returned as "0", so both zeros give the same text.
std::string plain_decimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

}  // namespace

std::uint8_t selected_log_profile(const Brevel& b) {
    const core::Clip* c = selected_media_of(b);
    if (!c) return kNoLogProfile;
    const auto profile = clip_look(*c).adjust.log_profile;
    return profile ? static_cast<std::uint8_t>(*profile) : kNoLogProfile;
}

float selected_film_strength(const Brevel& b) {
    const core::Clip* c = selected_media_of(b);
    return c ? clip_look(*c).adjust.film_strength : 0.8f;
}

std::uint8_t selected_bars_ratio(const Brevel& b) {
    const core::Clip* c = selected_media_of(b);
    return c ? static_cast<std::uint8_t>(clip_look(*c).adjust.bars_ratio) : 0;
}

float selected_bars_offset(const Brevel& b) {
    const core::Clip* c = selected_media_of(b);
    return c ? clip_look(*c).adjust.bars_y_offset : 0.0f;
}

void set_motion_blur(Brevel& b) {
    if (!b.selected_clip) return;
    const std::string id = *b.selected_clip;
    auto it = b.project.clips.find(id);
    if (it == b.project.clips.end()) return;
    const core::Json* now = it->second.extra().find("motionBlur");
    // Worked out before the edit, from the value stored now: true becomes false, while false, a
    // missing entry or one of another type becomes true.
    const bool on = now && now->is_boolean() ? !now->get<bool>() : true;
    b.edit([&](core::Project& p) {
        auto c = p.clips.find(id);
        if (c != p.clips.end())
            if (auto* m = c->second.as<core::MediaClip>())
                m->extra.put("motionBlur", core::Json(on));
    });
}

std::string filter_preview_key(const std::string& asset_id, double time, const core::Crop& crop) {
    char t[64];
    std::snprintf(t, sizeof t, "%.1f", time);
    return asset_id + "@" + t + "@" + plain_decimal(crop.top + crop.left);
}

std::optional<std::vector<std::pair<std::string, std::shared_ptr<const ui::Picture>>>>
look_preview_job(const std::filesystem::path& file, double time, const core::Crop& crop) {
    auto reader = media::VideoReader::open(file, 128, 128);
    if (!reader) return std::nullopt;
    auto frame = reader->frame_at(time);
    if (!frame || frame->width == 0 || frame->height == 0) return std::nullopt;
    const media::BgraFrame cropped = media::crop_frame(*frame, crop);
    std::vector<std::pair<std::string, std::shared_ptr<const ui::Picture>>> out;
    // The cropped frame is copied here, not moved, because the loop below still needs it.
    out.emplace_back("none", picture_of(cropped));
    for (const media::LookPreset& preset : media::look_presets()) {
        // apply_look changes the frame it is given, so each preset starts from a fresh copy; on a
        // shared one the looks would pile up from tile to tile.
        media::BgraFrame copy = cropped;
        // The preset is laid over an empty look, so the clip's own look does not show in the
        // tiles.
        media::apply_look(copy, media::find_look_preset(core::Look{}, preset.id, 1.0f));
        out.emplace_back(preset.id, picture_of(std::move(copy)));
    }
    return out;
}

void on_look_swatches_made(Brevel& b, FilterPreviews made, ui::Window* window) {
    LooksState& st = looks_state(b);
    // If the playhead moved on while a job ran, request_filter_previews has put a newer key here,
    // and the late result for the old key is dropped.
    if (!st.filter_previews_pending || *st.filter_previews_pending != made.key) return;
    st.filter_previews_pending.reset();
    st.look_preview_task = {};
    // Must come before the assignment below, which drops the old pictures and with them the ids
    // needed to release them.
    if (st.filter_previews && window)
        for (ui::Window* w : window->app().windows())
            for (const auto& [key, picture] : st.filter_previews->pictures)
                if (picture) w->release_image(picture->id);
    // A failed job arrives with its key and no pictures and is stored too, so the same frame is
    // not tried again until the key changes.
    st.filter_previews = std::move(made);
}

void request_filter_previews(Brevel& b, const ToolClip& tool, ui::Ctx<Brevel>& cx) {
    const core::MediaClip& clip = tool.clip;
    auto asset = b.project.assets.find(clip.asset_id);
    if (asset == b.project.assets.end()) return;
    const core::Json* freeze = clip.extra.find("freeze");
    // An image or a frozen clip shows the same frame throughout, so its time stays at source_in
    // and moving the playhead does not start a new job.
    const bool still = asset->second.kind == core::AssetKind::Image ||
                       (freeze && freeze->is_boolean() && freeze->get<bool>());
    double time = clip.source_in;
    if (!still) {
        // The playhead is held inside the clip: with start 10 and duration 4, a playhead at 20
        // reads at 14. The check on the end also protects std::clamp, which needs its lower bound
        // not to exceed the upper.
        const double end = clip.start + clip.duration;
        // A clip of no sensible length is read at its first frame.
        const double at = std::isfinite(end) && end >= clip.start
                              ? std::clamp(b.playhead, clip.start, end)
                              : clip.start;
        time = clip.source_time_at(at);
    }
    const std::string key = filter_preview_key(clip.asset_id, time, clip.crop);
    LooksState& st = looks_state(b);
    if ((st.filter_previews && st.filter_previews->key == key) ||
        (st.filter_previews_pending && *st.filter_previews_pending == key))
        return;
    // Set before the job starts, since on_look_swatches_made accepts a result only when its key
    // matches this one.
    st.filter_previews_pending = key;
    // The job runs in the background while the project may be edited, so it gets its own copies of
    // the path and the crop and never reads the project.
    const std::filesystem::path file = asset->second.src;
    const core::Crop crop = clip.crop;
    ui::App* app = &cx.app();
    auto self = cx.weak();
    st.look_preview_task = ui::detail::executor(*app).background<FilterPreviews>(
        [file, time, crop, key] {
            FilterPreviews made{key, {}};
            if (auto pictures = look_preview_job(file, time, crop))
                made.pictures = std::move(*pictures);
            return made;
        },
        [app, self](FilterPreviews made) {
            self.update(*app, [&](Brevel& v, ui::Ctx<Brevel>& lcx) {
                const auto windows = app->windows();
                // The window serves only to reach the app's list of windows, so any one will do;
                // the context's own is used when that list is empty.
                on_look_swatches_made(v, std::move(made),
                                      windows.empty() ? lcx.window() : windows.front());
                lcx.notify();
            });
        });
}

}  // namespace tavelin::app
