// Graphics on the text tracks: adding, copying, stacking and spacing them out in time, always
// on a track where they neither collide with another clip nor hide behind a title.
#include <algorithm>
#include <cmath>
#include <compare>
#include <tuple>

#include "tavelin/core/edit/clip_lookups.h"
#include "tavelin/core/edit/graphic_placing.h"
#include "tavelin/core/project/track_list.h"

namespace tavelin::core {

namespace {

// Clips that only touch, within time_epsilon, do not overlap.
bool overlaps(double s, double e, const Clip& other) {
    return other.start() < e - time_epsilon && other.end() > s + time_epsilon;
}

bool is_text_or_caption(const Clip& c) {
    return c.kind() == ClipKind::Text || c.kind() == ClipKind::Caption;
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

bool is_graphic(const Clip& clip) {
    return graphic_of_clip(clip).has_value();
}

// Weighs the channels by perceived brightness. With channels from 0 to 255, pure red gives about
// 76 and gets white text, while yellow gives about 226 and gets dark text.
std::string_view contrast_text_color(std::string_view fill) {
    const Rgb c = parse_hex_color(fill);
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b > 150 ? "#15171b" : "#ffffff";
}

// The left_out clip is ignored, so a clip does not collide with itself when its own track is
// tested; an empty id leaves none out.
bool track_is_free(const Project& p, std::string_view track_id, std::string_view left_out, double a,
                   double b) {
    for (const Clip* c : p.clips_of_track(track_id))
        if ((left_out.empty() || c->id() != left_out) && c->start() < b - time_epsilon &&
            a + time_epsilon < c->end())
            return false;
    return true;
}

// Lines are not counted as shapes. A number is a filled ellipse holding one to three digits, so
// "12" counts, but "1000" and an empty text do not.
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

// Keeps the clip where it is if its track is free at that time. Otherwise it goes to the first
// free unlocked text track in list order, or to a new one at index 0. The clip's times do not
// change.
void move_to_free_text_track(Project& p, std::string_view clip_id) {
    auto found = p.clips.find(std::string(clip_id));
    if (found == p.clips.end()) return;
    Clip& clip = found->second;
    const double s = clip.start(), e = clip.end();
    const std::string from = clip.track_id();
    if (track_is_free(p, from, clip_id, s, e)) return;
    std::optional<std::string> chosen;
    for (const Track& t : p.tracks)
        if (t.kind == TrackKind::Text && !t.locked && t.id != from &&
            track_is_free(p, t.id, clip_id, s, e)) {
            chosen = t.id;
            break;
        }
    if (!chosen) chosen = p.add_track(TrackKind::Text, 0);
    clip.set_track_id(*chosen);
}

// Adds the graphic and then makes sure no text or caption at the same time covers it. A lower
// track index is further in front, so one overlapping clip with a lower index is enough to move
// the graphic to a new track at the front.
std::string insert_graphic_clip(Project& p, const GraphicSample& sample, double start,
                                double duration) {
    const std::string id = p.add_text_clip(sample.text, start, duration);
    Clip& clip = p.clips.at(id);
    auto* t = clip.as<TextClip>();
    t->style = json::to_value(sample.style);
    t->transform = Transform{double(sample.x), double(sample.y), 1.0, 0.0, sample.opacity};
    const auto i = clip_track_index(p.tracks, clip);
    if (!i) return id;
    const double s = t->start, e = t->end();
    for (const auto& [other_id, other] : p.clips) {
        if (other_id == id || !is_text_or_caption(other) || !overlaps(s, e, other)) continue;
        const auto j = clip_track_index(p.tracks, other);
        if (!j || *j >= *i) continue;
        const std::string left = t->track_id;
        const std::string front = p.add_track(TrackKind::Text, 0);
        p.clips.at(id).set_track_id(front);
        // The track it was first put on may have held nothing else, and would stay behind empty.
        if (track_is_empty(p, left)) remove_track_entry(p.tracks, left);
        // The new front track shifts the indexes, so i no longer holds; at the front there is also
        // nothing left to pass.
        break;
    }
    return id;
}

std::optional<std::string> duplicate_graphic_clip(Project& p, std::string_view clip_id) {
    auto found = p.clips.find(std::string(clip_id));
    if (found == p.clips.end()) return std::nullopt;
    const auto* source = found->second.as<TextClip>();
    if (source == nullptr) return std::nullopt;
    // Copied by value, so the source's values stay at hand whatever adding a clip does to the
    // project.
    const TextClip from = *source;
    const auto [W, H] = p.settings.aspect.frame_size();
    const double m = std::min(W, H);
    const std::string id = p.add_text_clip(from.text, from.start, from.duration);
    auto* copy = p.clips.at(id).as<TextClip>();
    copy->duration = from.duration;
    copy->style = from.style;
    copy->transform = from.transform;
    // The copy is offset by 3 percent of the frame's shorter side, the same distance on both axes.
    // In a 1920 by 1080 frame that is 32.4 pixels, or 0.016875 in x and 0.03 in y.
    copy->transform.x = from.transform.x + 0.03 * m / double(W);
    copy->transform.y = from.transform.y + 0.03 * m / double(H);
    return id;
}

// Moves the graphic past the nearest text or caption that overlaps it in time; forward means
// towards index 0. Clips in the ignore list are not counted as something to pass. Returns false
// and changes nothing if there is nothing to pass.
bool reorder_graphic(Project& p, std::string_view clip_id, bool forward,
                     const std::vector<std::string>& ignore) {
    auto found = p.clips.find(std::string(clip_id));
    if (found == p.clips.end()) return false;
    const double s = found->second.start(), e = found->second.end();
    const std::string from = found->second.track_id();
    const auto i = clip_track_index(p.tracks, found->second);
    if (!i) return false;
    std::optional<std::size_t> nearest;
    for (const auto& [id, other] : p.clips) {
        if (id == clip_id || !is_text_or_caption(other) || !overlaps(s, e, other) ||
            std::find(ignore.begin(), ignore.end(), id) != ignore.end())
            continue;
        const auto j = clip_track_index(p.tracks, other);
        if (!j || (forward ? *j >= *i : *j <= *i)) continue;
        if (!nearest || (forward ? *j > *nearest : *j < *nearest)) nearest = j;
    }
    if (!nearest) return false;
    const std::size_t c = *nearest;
    std::optional<std::string> target;
    // The track just beyond the passed one is used if it is a free, unlocked text track. From
    // track 3 with a neighbour on track 2, forward tries track 1 and, if that is taken, adds a
    // track at index 2.
    if (forward ? c > 0 : c + 1 < p.tracks.size()) {
        const Track& t = p.tracks[forward ? c - 1 : c + 1];
        if (t.kind == TrackKind::Text && !t.locked && t.id != from &&
            track_is_free(p, t.id, clip_id, s, e))
            target = t.id;
    }
    if (!target) target = p.add_track(TrackKind::Text, forward ? c : c + 1);
    p.clips.at(std::string(clip_id)).set_track_id(*target);
    // Looked up by id, because a track added above may have shifted the indexes.
    if (const Track* t = p.find_track(from);
        t && t->kind == TrackKind::Text && !t->locked && track_is_empty(p, from))
        remove_track_entry(p.tracks, from);
    return true;
}

// Spaces the clips 0.4 seconds apart from the earliest start, in order of start and then of their
// place in ids. With a first start of 1.0 at 30 frames per second they begin at 1.0, 1.4 and 1.8.
// Unknown ids are skipped.
std::pair<std::size_t, double> stagger_graphics(Project& p, const std::vector<std::string>& ids) {
    std::vector<std::tuple<double, std::size_t, std::string>> order;
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (auto it = p.clips.find(ids[k]); it != p.clips.end())
            order.emplace_back(it->second.start(), k, ids[k]);
    if (order.empty()) return {0, 0.0};
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        const auto sa = std::get<0>(a), sb = std::get<0>(b);
        // A total order keeps the comparison valid for sorting even if a start is NaN.
        if (std::strong_order(sa, sb) != 0) return std::strong_order(sa, sb) < 0;
        return std::get<1>(a) < std::get<1>(b);
    });
    const double first = std::get<0>(order.front());
    const double rate = p.fps();
    // All starts are set before a track is changed, since the search for a free track has to see
    // the final times of the other clips.
    for (std::size_t k = 0; k < order.size(); ++k)
        p.clips.at(std::get<2>(order[k])).base().start =
            std::round((first + 0.4 * double(k)) * rate) / rate;
    for (const auto& entry : order) move_to_free_text_track(p, std::get<2>(entry));
    return {order.size(), first};
}

// Looks for a graphic of the same kind and line ends at nearly the same position. Time, text and
// size are not compared, so a match may lie anywhere on the timeline.
bool has_graphic_at(const Project& p, const GraphicSample& sample) {
    if (!sample.style.graphic) return false;
    const Graphic& want = *sample.style.graphic;
    for (const auto& [id, clip] : p.clips) {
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
