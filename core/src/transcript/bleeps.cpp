/*
 * Creates bleep clips and answers questions about them and their project-wide settings.
 * bleep_range() and bleep_words() work out time spans and pass them to add_bleep(), which snaps
 * them to frames, absorbs the bleeps they overlap and stores one clip on the "Bleeps" track.
 * bleep_mix_plan() later flattens the clips into separate spans. The default sound and mask mode
 * live as strings in extra and are checked on both writing and reading.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "tavelin/core/edit/marker_helpers.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/bleep_mask.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

namespace {

constexpr double eps = 1e-6;
constexpr double playhead_bleep = 0.5;
constexpr double run_pause = 1.0;

// The view points into the project's own JSON, so it must be copied before that entry changes.
std::optional<std::string_view> text_key(const Project& p, std::string_view key) {
    const Json* v = p.extra.find(key);
    if (v && v->is_string()) return v->get_ref<const std::string&>();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Project::add_bleep(std::optional<std::string_view> sound,
                                              std::optional<BleepAnchor> anchor, double start,
                                              double end) {
    const double rate = fps();
    const double frame = 1.0 / rate;
    // Both ends go to the nearest frame. At 30 fps, 1.01 to 1.02 s becomes frames 30 to 31; if
    // both fell on one frame, the next line would stretch the bleep to a full frame.
    double s = std::round(std::max(start, 0.0) * rate) / rate;
    double e = std::round(std::max(end, 0.0) * rate) / rate;
    if (e - s < frame - eps) e = s + frame;
    // Put as a negation so that NaN times are refused too. This comes before bleeps_track(), so a
    // refused bleep adds no track.
    if (!(e - s > eps)) return std::nullopt;
    const std::string chosen =
        sound && is_bleep_sound(*sound) ? std::string(*sound) : bleep_sound();
    const std::string track = bleeps_track();
    std::string mute = "main";
    bool merged = false;
    for (const auto& id : bleeps_overlapping(s, e)) {
        // b points into the clip that is erased at the end of this pass, so its values are taken
        // first. An old bleep at 1.0 to 2.0 and a new one at 1.5 to 2.5 give 1.0 to 2.5, with the
        // new sound; a mute of "all" carries over.
        const auto* b = clips.at(id).as<BleepClip>();
        s = std::min(s, b->start);
        e = std::max(e, b->end());
        if (b->mute == "all") mute = "all";
        merged = true;
        clips.erase(id);
    }
    BleepClip b;
    b.id = new_id();
    b.track_id = track;
    b.start = s;
    b.duration = e - s;
    b.origin = "user";
    b.sound = chosen;
    b.mute = mute;
    // After a merge the anchor would describe only part of the clip, so it is dropped.
    if (anchor && !merged) {
        b.asset = anchor->asset;
        b.src_start = anchor->src_start;
        b.src_end = anchor->src_end;
    }
    // Copied before the move below, which may empty b.id.
    const std::string id = b.id;
    clips[id] = Clip(std::move(b));
    return id;
}

std::optional<std::string> Project::bleep_range(std::optional<Span> range,
                                                std::optional<std::string_view> sound,
                                                double playhead) {
    if (range && range->end - range->start > eps)
        return add_bleep(sound, std::nullopt, range->start, range->end);
    const double d = duration();
    // Pulls the bleep back so that it ends within the project: with a duration of 10 and the
    // playhead at 9.8, it runs from 9.5 to 10. A project of half a second or less keeps the
    // playhead as given.
    const double t = d > playhead_bleep ? std::min(playhead, d - playhead_bleep) : playhead;
    const double s = std::max(t, 0.0);
    return add_bleep(sound, std::nullopt, s, s + playhead_bleep);
}

std::vector<std::string> Project::bleep_words(const std::vector<TimelineWord>& words,
                                              std::size_t from, std::size_t to,
                                              std::optional<std::string_view> sound) {
    std::vector<std::string> ids;
    // Both ends are inclusive, and a range that does not fit the list yields no bleeps.
    if (to < from || to >= words.size()) return ids;
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = from; i <= to; ++i) {
        // A pause of more than one second starts a new run, so that a long silence between words
        // is not bleeped; exactly one second still joins them.
        if (!runs.empty() && !(words[i].start - words[runs.back().second].end > run_pause))
            runs.back().second = i;
        else
            runs.push_back({i, i});
    }
    for (const auto& [a, b] : runs) {
        double s = words[a].start, e = words[a].end;
        double s0 = words[a].src_start, s1 = words[a].src_end;
        bool one_asset = true;
        for (std::size_t i = a; i <= b; ++i) {
            s = std::min(s, words[i].start);
            e = std::max(e, words[i].end);
            s0 = std::min(s0, words[i].src_start);
            s1 = std::max(s1, words[i].src_end);
            if (words[i].asset_id != words[a].asset_id) one_asset = false;
        }
        std::optional<BleepAnchor> anchor;
        // An anchor names a single asset, so a run that mixes assets gets none.
        if (one_asset) anchor = BleepAnchor{words[a].asset_id, s0, s1};
        if (auto id = add_bleep(sound, anchor, s, e)) ids.push_back(*id);
    }
    return ids;
}

std::string Project::bleeps_track() {
    // The track is known by its kind and name alone; once it is renamed, the next bleep creates
    // another.
    for (const auto& t : tracks)
        if (t.kind == TrackKind::Text && t.name == "Bleeps") return t.id;
    const std::string id = add_track(TrackKind::Text, 0);
    find_track(id)->name = "Bleeps";
    return id;
}

std::vector<const BleepClip*> Project::bleep_spans() const {
    auto out = bleep_clips();
    std::stable_sort(out.begin(), out.end(), [](const BleepClip* a, const BleepClip* b) {
        return total_less(a->start, b->start);
    });
    return out;
}

std::vector<Span> Project::bleep_mix_plan(bool only_all) const {
    auto ranges = bleep_spans_of(bleep_spans(), only_all);
    // The merge below compares each range with the last one kept, so they must come in order of
    // start.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Span& a, const Span& b) { return total_less(a.start, b.start); });
    std::vector<Span> merged;
    for (const auto& r : ranges) {
        // Ranges that touch are joined as well: 1 to 2, 2 to 3 and 5 to 6 give 1 to 3 and 5 to 6.
        // The max keeps the longer end when one range lies inside another.
        if (!merged.empty() && r.start <= merged.back().end + 1e-9)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back(r);
    }
    return merged;
}

std::string Project::bleep_sound() const {
    // A stored id that is not in the sounds table falls back to "tone".
    if (auto s = text_key(*this, "bleepSound"); s && is_bleep_sound(*s)) return std::string(*s);
    return "tone";
}

void Project::set_default_bleep_sound(std::string_view id) {
    // An unknown id is ignored without notice, and the earlier setting stays.
    if (is_bleep_sound(id)) extra.put("bleepSound", Json(std::string(id)));
}

std::string Project::bleep_mask() const {
    // "first" needs no test, because it is also the answer for a missing or unknown value.
    if (auto s = text_key(*this, "bleepMask"); s && (*s == "none" || *s == "tag"))
        return std::string(*s);
    return "first";
}

void Project::set_bleep_mask(std::string_view mode) {
    if (mode == "first" || mode == "tag" || mode == "none")
        extra.put("bleepMask", Json(std::string(mode)));
}

namespace {

struct SoundRow {
    std::string_view id;
    std::string_view label;
};
// The ids are what projects store, so changing one would send saved settings back to the default;
// the labels can change freely.
constexpr std::array<SoundRow, 5> sounds{{{"tone", "TV beep"},
                                          {"silence", "Silence"},
                                          {"boing", "Boing"},
                                          {"quack", "Quack"},
                                          {"scratch", "Record scratch"}}};

}  // namespace

bool is_bleep_sound(std::string_view id) {
    return std::any_of(sounds.begin(), sounds.end(), [&](const SoundRow& r) { return r.id == id; });
}

std::string_view bleep_sound_label(std::string_view id) {
    for (const auto& r : sounds)
        if (r.id == id) return r.label;
    // The same label as "tone", to match the fallback in bleep_sound().
    return "TV beep";
}

}  // namespace tavelin::core
