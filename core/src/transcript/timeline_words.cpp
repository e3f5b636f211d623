#include "tavelin/core/transcript/timeline_words.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/edit/queries.h"
#include "tavelin/core/motion/ramp.h"

namespace tavelin::core {

namespace {

constexpr double echo_window = 0.05;
constexpr double paragraph_pause = 1.2;
constexpr double anchor_slack = 0.001;
constexpr double sits_within = 0.07;

bool audible(const Project& p, const MediaClip& m) {
    if (m.audio_muted || !(m.volume > 0)) return false;
    const Track* t = p.find_track(m.track_id);
    return t != nullptr && !t->muted;
}

}  // namespace

void dedupe_timeline_words(std::vector<TimelineWord>& words) {
    std::vector<TimelineWord> kept;
    kept.reserve(words.size());
    for (auto& w : words) {
        if (!kept.empty() && kept.back().text == w.text &&
            std::abs(kept.back().start - w.start) < echo_window)
            continue;
        kept.push_back(std::move(w));
    }
    words = std::move(kept);
}

std::vector<TimelineWord> timeline_words(const Project& project, bool all) {
    std::vector<TimelineWord> out;
    for (const auto& [id, clip] : project.clips) {
        const auto* m = clip.as<MediaClip>();
        if (m == nullptr || m->reversed.value_or(false) || is_freeze_frame(clip)) continue;
        if (!all && !audible(project, *m)) continue;
        auto t = project.transcripts.find(m->asset_id);
        if (t == project.transcripts.end()) continue;
        const double in = m->source_in;
        const double src_end = in + m->duration * m->speed;
        const auto ramp = m->speed_ramp_points();
        auto offset = [&](double x) {
            if (ramp) return ramp_timeline_time(*ramp, m->speed * m->duration, m->duration, x - in);
            return (x - in) / m->speed;
        };
        for (const auto& w : collect_transcript_words(t->second)) {
            if (in >= w.end || w.start >= src_end) continue;
            const double vs = std::max(w.start, in), ve = std::min(w.end, src_end);
            if (ve - vs < std::min(0.5 * (w.end - w.start), 0.08)) continue;
            out.push_back({w.text, m->start + offset(vs), m->start + offset(ve), id, m->asset_id,
                           w.start, w.end});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const TimelineWord& a, const TimelineWord& b) {
        return total_less(a.start, b.start);
    });
    dedupe_timeline_words(out);
    return out;
}

std::vector<TimelineWord> timeline_words_preferring_audible(const Project& project) {
    auto words = timeline_words(project, false);
    if (words.empty()) words = timeline_words(project, true);
    return words;
}

std::vector<std::vector<std::size_t>> words_into_paragraphs(
    const std::vector<TimelineWord>& words) {
    std::vector<std::vector<std::size_t>> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == 0 || words[i].start - words[i - 1].end > paragraph_pause) out.emplace_back();
        out.back().push_back(i);
    }
    return out;
}

std::optional<std::pair<double, double>> anchor_word_span(const std::vector<TimelineWord>& words,
                                                          std::string_view asset, double s0,
                                                          double s1) {
    std::optional<std::pair<double, double>> span;
    for (const auto& w : words) {
        if (w.asset_id != asset || !(w.src_start >= s0 - anchor_slack) ||
            !(w.src_end <= s1 + anchor_slack))
            continue;
        if (!span)
            span = std::pair{w.start, w.end};
        else
            span = std::pair{std::min(span->first, w.start), std::max(span->second, w.end)};
    }
    return span;
}

void resync_bleeps_to_words(const Project& before, Project& after) {
    const auto candidates = after.word_bound_bleep_ids();
    if (candidates.empty()) return;
    const auto w0 = timeline_words(before, true);
    const auto w1 = timeline_words(after, true);
    if (w0 == w1) return;
    const double rate = after.fps();
    for (const auto& id : candidates) {
        auto* b = after.clips.at(id).as<BleepClip>();
        if (b == nullptr) continue;
        auto old = before.clips.find(id);
        if (old == before.clips.end()) continue;
        const auto* was = old->second.as<BleepClip>();
        if (was == nullptr) continue;
        const std::string asset = *b->asset;
        const double s0 = *b->src_start, s1 = *b->src_end;
        const auto span0 = anchor_word_span(w0, asset, s0, s1);
        const bool sat = span0 && std::abs(was->start - span0->first) <= sits_within &&
                         std::abs(was->end() - span0->second) <= sits_within;
        if (!sat) {
            b->asset.reset();
            b->src_start.reset();
            b->src_end.reset();
            continue;
        }
        const auto span1 = anchor_word_span(w1, asset, s0, s1);
        if (!span1) {
            after.clips.erase(id);
            continue;
        }
        const double start = std::round(span1->first * rate) / rate;
        const double end = std::round(span1->second * rate) / rate;
        b->start = start;
        b->duration = std::max(end - start, 1.0 / rate);
    }
}

}  // namespace tavelin::core

namespace tavelin::core {

std::optional<Span> marked_range(const Project& project) {
    const Json* in = project.extra.find("markIn");
    const Json* out = project.extra.find("markOut");
    if (!in || !out || !in->is_number() || !out->is_number()) return std::nullopt;
    const double d = project.duration();
    const double a = hold_within(in->get<double>(), 0.0, d);
    const double b = hold_within(out->get<double>(), 0.0, d);
    if (!(b - a > 0.001)) return std::nullopt;
    return Span{a, b};
}

}  // namespace tavelin::core
