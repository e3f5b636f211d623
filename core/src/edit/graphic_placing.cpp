// Graphics on the text tracks: adding, copying, stacking and spacing them out in time, always
// on a track where they neither collide with another clip nor hide behind a title.
#include <algorithm>
#include <cmath>
#include <compare>
#include <tuple>

#include "tavelin/core/project/project.h"
#include "tavelin/core/records/graphic_sample.h"

namespace tavelin::core {

namespace {

bool overlaps(double s, double e, const Clip& other) {
    return other.start() < e - time_epsilon && other.end() > s + time_epsilon;
}

bool is_text_or_caption(const Clip& c) {
    return c.kind() == ClipKind::Text || c.kind() == ClipKind::Caption;
}

std::optional<std::size_t> track_index(const Project& p, std::string_view id) {
    for (std::size_t i = 0; i < p.tracks.size(); ++i)
        if (p.tracks[i].id == id) return i;
    return std::nullopt;
}

bool track_is_empty(const Project& p, std::string_view id) {
    return std::none_of(p.clips.begin(), p.clips.end(),
                        [&](const auto& c) { return c.second.track_id() == id; });
}

}  // namespace

std::optional<Graphic> graphic_of_clip(const Clip& clip) {
    const auto* t = clip.as<TextClip>();
    if (t == nullptr) return std::nullopt;
    return clip_text_style(t->style, default_text_style()).graphic;
}

bool Clip::is_graphic() const {
    return graphic_of_clip(*this).has_value();
}

GraphicCounts graphic_counts(const Project& project) {
    GraphicCounts n;
    for (const auto& [id, clip] : project.clips) {
        const auto g = graphic_of_clip(clip);
        if (!g || g->kind == GKind::Line) continue;
        ++n.shapes;
        const std::string& text = clip.as<TextClip>()->text;
        if (g->kind == GKind::Ellipse && g->fill && !text.empty() && text.size() <= 3 &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            ++n.numbers;
    }
    return n;
}

void Project::move_to_free_text_track(std::string_view clip_id) {
    auto found = clips.find(std::string(clip_id));
    if (found == clips.end()) return;
    Clip& clip = found->second;
    const double s = clip.start(), e = clip.end();
    const std::string from = clip.track_id();
    if (track_is_free(from, clip_id, s, e)) return;
    std::optional<std::string> chosen;
    for (const Track& t : tracks)
        if (t.kind == TrackKind::Text && !t.locked && t.id != from &&
            track_is_free(t.id, clip_id, s, e)) {
            chosen = t.id;
            break;
        }
    if (!chosen) chosen = add_track(TrackKind::Text, 0);
    clip.set_track_id(*chosen);
}

std::string Project::insert_graphic_clip(const GraphicSample& sample, double start,
                                         double duration) {
    const std::string id = add_text_clip(sample.text, start, duration);
    Clip& clip = clips.at(id);
    auto* t = clip.as<TextClip>();
    t->style = json::to_value(sample.style);
    t->transform = Transform{double(sample.x), double(sample.y), 1.0, 0.0, sample.opacity};
    const auto i = track_index(*this, t->track_id);
    if (!i) return id;
    const double s = t->start, e = t->end();
    for (const auto& [other_id, other] : clips) {
        if (other_id == id || !is_text_or_caption(other) || !overlaps(s, e, other)) continue;
        const auto j = track_index(*this, other.track_id());
        if (!j || *j >= *i) continue;
        const std::string left = t->track_id;
        const std::string front = add_track(TrackKind::Text, 0);
        clips.at(id).set_track_id(front);
        if (track_is_empty(*this, left)) remove_track_entry(tracks, left);
        break;
    }
    return id;
}

std::optional<std::string> Project::duplicate_graphic_clip(std::string_view clip_id) {
    auto found = clips.find(std::string(clip_id));
    if (found == clips.end()) return std::nullopt;
    const auto* source = found->second.as<TextClip>();
    if (source == nullptr) return std::nullopt;
    const TextClip from = *source;
    const auto [W, H] = settings.aspect.frame_size();
    const double m = std::min(W, H);
    const std::string id = add_text_clip(from.text, from.start, from.duration);
    auto* copy = clips.at(id).as<TextClip>();
    copy->duration = from.duration;
    copy->style = from.style;
    copy->transform = from.transform;
    copy->transform.x = from.transform.x + 0.03 * m / double(W);
    copy->transform.y = from.transform.y + 0.03 * m / double(H);
    return id;
}

bool Project::reorder_graphic(std::string_view clip_id, bool forward,
                              const std::vector<std::string>& ignore) {
    auto found = clips.find(std::string(clip_id));
    if (found == clips.end()) return false;
    const double s = found->second.start(), e = found->second.end();
    const std::string from = found->second.track_id();
    const auto i = track_index(*this, from);
    if (!i) return false;
    std::optional<std::size_t> nearest;
    for (const auto& [id, other] : clips) {
        if (id == clip_id || !is_text_or_caption(other) || !overlaps(s, e, other) ||
            std::find(ignore.begin(), ignore.end(), id) != ignore.end())
            continue;
        const auto j = track_index(*this, other.track_id());
        if (!j || (forward ? *j >= *i : *j <= *i)) continue;
        if (!nearest || (forward ? *j > *nearest : *j < *nearest)) nearest = j;
    }
    if (!nearest) return false;
    const std::size_t c = *nearest;
    std::optional<std::string> target;
    if (forward ? c > 0 : c + 1 < tracks.size()) {
        const Track& t = tracks[forward ? c - 1 : c + 1];
        if (t.kind == TrackKind::Text && !t.locked && t.id != from &&
            track_is_free(t.id, clip_id, s, e))
            target = t.id;
    }
    if (!target) target = add_track(TrackKind::Text, forward ? c : c + 1);
    clips.at(std::string(clip_id)).set_track_id(*target);
    if (const Track* t = find_track(from);
        t && t->kind == TrackKind::Text && !t->locked && track_is_empty(*this, from))
        remove_track_entry(tracks, from);
    return true;
}

std::pair<std::size_t, double> Project::stagger_graphics(const std::vector<std::string>& ids) {
    std::vector<std::tuple<double, std::size_t, std::string>> order;
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (auto it = clips.find(ids[k]); it != clips.end())
            order.emplace_back(it->second.start(), k, ids[k]);
    if (order.empty()) return {0, 0.0};
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        const auto sa = std::get<0>(a), sb = std::get<0>(b);
        if (std::strong_order(sa, sb) != 0) return std::strong_order(sa, sb) < 0;
        return std::get<1>(a) < std::get<1>(b);
    });
    const double first = std::get<0>(order.front());
    const double rate = fps();
    for (std::size_t k = 0; k < order.size(); ++k)
        clips.at(std::get<2>(order[k])).base().start =
            std::round((first + 0.4 * double(k)) * rate) / rate;
    for (const auto& entry : order) move_to_free_text_track(std::get<2>(entry));
    return {order.size(), first};
}

bool Project::has_graphic_at(const GraphicSample& sample) const {
    if (!sample.style.graphic) return false;
    const Graphic& want = *sample.style.graphic;
    for (const auto& [id, clip] : clips) {
        const auto g = graphic_of_clip(clip);
        if (!g || g->kind != want.kind || g->head_start != want.head_start ||
            g->head_end != want.head_end)
            continue;
        const Transform& tr = clip.as<TextClip>()->transform;
        if (std::abs(float(tr.x) - sample.x) < 0.004f && std::abs(float(tr.y) - sample.y) < 0.004f)
            return true;
    }
    return false;
}

}  // namespace tavelin::core
