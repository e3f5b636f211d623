/*
 * Computes the scale at which a clip's cropped picture fills or fits the project frame, and
 * carries that relation over to a changed frame or clip. A scale of 1 is the size at which the
 * unrotated crop just fits inside the frame. For a refit the caller passes the scale, fill and fit
 * measured before the change, while project and clip already hold the new state.
 */
#include "tavelin/core/project/clip_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavelin::core {

namespace {

struct Measures {
    double frame_w, frame_h, cw, ch, s0;
    bool quarter_turned;
};

std::optional<Measures> measure(const Project& project, const MediaClip& clip) {
    auto it = project.assets.find(clip.asset_id);
    if (it == project.assets.end() || !it->second.width || !it->second.height) return std::nullopt;
    const double w = *it->second.width, h = *it->second.height;
    const auto [fw, fh] = project.settings.aspect.frame_size();
    // A zero side would make every ratio below infinite or NaN.
    if (w <= 0 || h <= 0 || fw == 0 || fh == 0) return std::nullopt;
    const Crop& c = clip.crop;
    // Overlapping crops still leave 2% of the side: left 0.6 and right 0.5 give -0.1, which
    // becomes 0.02. This keeps cw and ch above zero for the divisions below.
    const double fx = std::clamp(1 - c.left - c.right, 0.02, 1.0);
    const double fy = std::clamp(1 - c.top - c.bottom, 0.02, 1.0);
    if (!std::isfinite(fx) || !std::isfinite(fy)) return std::nullopt;
    const double cw = fx * w, ch = fy * h;
    const double s0 = std::min(fw / cw, fh / ch);
    // Folds the angle into 0 .. 180, so that 90, 270 and -90 all come out as 90 and count as a
    // quarter turn, with half a degree of tolerance.
    double x = std::fmod(clip.transform.rotation, 180.0);
    if (x < 0) x += 180;
    return Measures{double(fw), double(fh), cw, ch, s0, std::abs(x - 90) < 0.5};
}

}  // namespace

double clip_fill_scale(const Project& project, const MediaClip& clip) {
    auto m = measure(project, clip);
    if (!m) return 1.0;
    // After a quarter turn the crop's width lies along the frame's height, so the two sides swap.
    if (m->quarter_turned)
        return std::max(m->frame_h / (m->s0 * m->cw), m->frame_w / (m->s0 * m->ch));
    // A 1920x1080 picture in a 1080x1920 frame has s0 = 0.5625 and covers 1080x607.5, so filling
    // takes 1920 / 607.5, about 3.16.
    return std::max(m->frame_w / (m->s0 * m->cw), m->frame_h / (m->s0 * m->ch));
}

double clip_fit_scale(const Project& project, const MediaClip& clip) {
    auto m = measure(project, clip);
    if (!m || !m->quarter_turned) return 1.0;
    return std::min(m->frame_h / (m->s0 * m->cw), m->frame_w / (m->s0 * m->ch));
}

void refit_clip_scale(const Project& project, MediaClip& clip, double scale, double fill,
                      double fit) {
    const Json* blur_key = clip.extra.find("blurFill");
    const bool blur = blur_key && blur_key->is_boolean() && blur_key->get<bool>();
    // When fill is about 1, filling and fitting look the same, so only the "fillsFrame" key can
    // mark the clip as filled.
    const bool filled =
        !blur && scale >= 0.999 * fill && (fill > 1.001 || clip.extra.contains("fillsFrame"));
    double next;
    if (filled)
        next = clip_fill_scale(project, clip);
    else if (std::abs(scale - fit) < 0.001)
        next = clip_fit_scale(project, clip);
    else
        return;
    clip.transform.scale = next;
    // Scale keyframes and the resting scale take the same ratio, so an animation keeps its
    // proportions: going from 2 to 3 turns a keyframe of 2.4 into 3.6.
    const double ratio = next / std::max(scale, 1e-6);
    if (clip.keyframes) {
        if (auto it = clip.keyframes->find("scale"); it != clip.keyframes->end())
            for (auto& k : it->second) k.v *= ratio;
    }
    if (const Json* rest = clip.extra.find("motionRest");
        rest && rest->is_object() && rest->contains("scale") && (*rest)["scale"].is_number()) {
        Json changed = *rest;
        changed["scale"] = changed["scale"].get<double>() * ratio;
        clip.extra.put("motionRest", std::move(changed));
    }
}

}  // namespace tavelin::core
