#include "tavelin/core/project/model_helpers.h"

#include <cmath>
#include <limits>

#include "tavelin/core/motion/keyframe_curve.h"

namespace tavelin::core {

double earliest_overlapping_start(const ClipMap& clips, std::vector<std::string> remaining_ids,
                                  const std::vector<Span>& removed, double half,
                                  bool track_counts) {
    double result = std::numeric_limits<double>::infinity();
    if (!track_counts) return result;
    for (const auto& id : remaining_ids) {
        auto it = clips.find(id);
        if (it == clips.end()) continue;
        const Clip& clip = it->second;
        for (const auto& span : removed) {
            // A start that is not a number fails both comparisons.
            if (clip.start() < span.end - half && clip.end() > span.start + half) {
                if (clip.start() < result) result = clip.start();
                break;
            }
        }
    }
    return result;
}

namespace {

std::vector<std::string> keep_from(const ClipMap& clips, std::vector<std::string> ids,
                                   double threshold) {
    std::vector<std::string> out;
    for (auto& id : ids) {
        auto it = clips.find(id);
        if (it != clips.end() && it->second.start() >= threshold) out.push_back(std::move(id));
    }
    return out;
}

}  // namespace

std::vector<std::string> ids_starting_from_half_frame(const ClipMap& clips,
                                                      std::vector<std::string> ids, double t,
                                                      double half) {
    return keep_from(clips, std::move(ids), -half + t);
}

std::vector<std::string> ids_starting_from_gap(const ClipMap& clips, std::vector<std::string> ids,
                                               double t) {
    return keep_from(clips, std::move(ids), t + (-1e-6));
}

std::vector<std::string> clip_ids_of(const std::vector<const Clip*>& clips) {
    std::vector<std::string> ids;
    ids.reserve(clips.size());
    for (const Clip* c : clips) ids.push_back(c->id());
    return ids;
}

Json hidden_caption_word_value(const std::string& asset_id, double src_start, double src_end) {
    auto number = [](double v) { return std::isfinite(v) ? Json(v) : Json(); };
    return Json::array({Json(asset_id), number(src_start), number(src_end)});
}

std::vector<KeyPoint> combine_motion_keyframes(const std::vector<double>& times,
                                               const std::vector<KeyPoint>& first,
                                               const std::vector<KeyPoint>& second, double base) {
    std::vector<KeyPoint> out;
    out.reserve(times.size());
    for (double t : times) {
        const double a = first.empty() ? base : *keyframe_value_at(first, t);
        const double b = second.empty() ? base : *keyframe_value_at(second, t);
        out.push_back({t, (a + b) - base, true});
    }
    return out;
}

}  // namespace tavelin::core
