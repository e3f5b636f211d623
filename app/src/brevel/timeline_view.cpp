#include "brevel/timeline_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "brevel/clip_records.h"
#include "graphic/graphic_gallery.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/transcript/bleep_mask.h"

namespace tavelin::app {

double ruler_step(float pixels_per_second) {
    static constexpr double steps[] = {1.0 / 30.0, 0.1, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300};
    for (double s : steps)
        if (s * pixels_per_second >= 64.0) return s;
    return 600.0;
}

RulerTicks ruler_ticks(float pixels_per_second, float scroll_x, float timeline_width) {
    RulerTicks r;
    r.step = ruler_step(pixels_per_second);
    const double spacing = r.step * pixels_per_second;
    const double first = std::floor(scroll_x / pixels_per_second / r.step);
    r.first = std::isfinite(first) ? std::max(0LL, static_cast<long long>(first)) : 0;
    const double count = std::ceil(std::max(timeline_width, 800.0f) / spacing);
    // A zoom that is no number gives no ticks rather than billions.
    r.count = std::isfinite(count) ? std::clamp(static_cast<long long>(count), 0LL, 4096LL) : 0;
    return r;
}

std::string ruler_tick_label(double t, double step) {
    const double m = std::floor(t / 60.0);
    const double s = t - 60.0 * m;
    char buf[64];
    if (step < 1.0)
        std::snprintf(buf, sizeof buf, "%.0f:%04.1f", m, s);
    else
        std::snprintf(buf, sizeof buf, "%.0f:%02.0f", m, std::round(s));
    return buf;
}

std::string marker_time_text(double t) {
    const double whole = std::round(std::max(t, 0.0));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02.0f:%02.0f", std::floor(whole / 60.0),
                  std::fmod(whole, 60.0));
    return buf;
}

StripFrames strip_frames(double asset_duration) {
    StripFrames f;
    const double d = std::isfinite(asset_duration) ? std::max(asset_duration, 0.0) : 0.0;
    f.step = std::max(d / 48.0, 1.0);
    f.count = std::max(static_cast<long long>(std::ceil(d / f.step)), 1LL);
    return f;
}

float volume_strip_top(double volume, float row_height) {
    const float v = static_cast<float>(std::clamp(volume / 2.0, 0.0, 1.0));
    return std::clamp((1.0f - v) * (row_height - 2.0f) - 4.0f, 0.0f, row_height - 9.0f);
}

namespace {

// An effect's name as the effect menus show it, in the order of the kinds.
constexpr std::array<const char*, 30> kEffectNames = {
    "Glitch",          "VHS",      "RGB split",   "Shake",         "Light leak",
    "Film burn",       "Old film", "Zoom blur",   "Mirror",        "Four mirrors",
    "B&W flash",       "Strobe",   "Sparkle",     "Colour fringe", "Pixelate",
    "Posterize",       "Duotone",  "Neon edges",  "Rain",          "Snow",
    "Heartbeat",       "Ghost",    "Old TV",      "Blur pulse",    "Lightning",
    "Electric sparks", "Embers",   "Smoke & fog", "Energy ring",   "Magic particles"};

}  // namespace

bool shows_missing_media(const core::Project& project, const core::Clip& clip,
                         const std::set<std::string>& refused) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return false;
    if (const auto key = core::compound_key_of(clip); key && refused.contains(*key)) return true;
    return !project.assets.contains(m->asset_id);
}

std::string clip_label(const core::Project& project, const core::Clip& clip,
                       const std::set<std::string>& refused) {
    if (const auto* m = clip.as<core::MediaClip>()) {
        if (const auto effect = read_clip_range_effect(clip)) {
            const auto kind = std::size_t(effect->kind);
            if (kind < kEffectNames.size()) return std::string(kEffectNames[kind]) + " (part)";
        }
        if (shows_missing_media(project, clip, refused)) return "Missing media";
        return project.assets.at(m->asset_id).name;
    }
    if (const auto* t = clip.as<core::TextClip>()) {
        if (auto label = graphic_label(clip)) return *label;
        return t->text.empty() ? "Text" : t->text;
    }
    if (const auto* c = clip.as<core::CaptionClip>()) {
        std::string line;
        for (const auto& w : c->words) {
            if (!line.empty()) line += ' ';
            line += w.text;
        }
        return line.empty() ? "Caption" : line;
    }
    if (clip.as<core::ShapeClip>()) return "Shape";
    if (const auto* b = clip.as<core::BleepClip>())
        return std::string(core::bleep_sound_label(b->sound));
    return {};
}

}  // namespace tavelin::app
