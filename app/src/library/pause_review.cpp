/*
 * Finds pauses and filler words on the timeline and cuts them out, either after a review or in one
 * go. The peaks of the speech clips are folded into a level envelope of 20 frames a second; pauses
 * are its quiet stretches, while fillers come from the transcript words and have their edges moved
 * onto its quiet frames. For a review, find_pauses_or_fillers leaves its rows in the view's
 * word_review and apply_reviewed_cuts later takes them from there, so the search has to come
 * first. cut_pauses_and_fillers goes straight from search to cut, then lowers music and rebuilds
 * captions. Spans are timeline seconds and hold only until the next cut moves what follows.
 */
#include "library/pause_review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "brevel/brevel.h"
#include "brevel/captions_commands.h"
#include "brevel/timeline.h"
#include "engine/state.h"
#include "library/state.h"
#include "library/words_drawer.h"
#include "shell/number_text.h"
#include "tavelin/core/edit/marker_helpers.h"
#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/core/transcript/transcript_store.h"
#include "tavelin/core/transcript/word_cuts.h"

namespace tavelin::app {

namespace {

// What Make a Short cuts of the filler runs: the span of each plain hesitation sound, in
// order; words and phrases that can carry meaning stay in the video.
std::vector<core::Span> filler_cut_spans(const std::vector<core::FillerRun>& runs,
                                         const std::vector<core::TimelineWord>& words) {
    std::vector<core::Span> spans;
    // The runs hold positions in words, so both arguments have to come from the same word list.
    for (const core::FillerRun& f : runs)
        if (!f.ambiguous) spans.push_back(core::word_run_cut_span(words, f.first, f.last));
    return spans;
}

// The clip's asset, when its sound counts as speech for the envelope; peaks aside.
bool speech_clip(const core::Project& project, const core::MediaClip& m) {
    // A clip whose asset is not in the project stops here, which is what lets
    // speech_level_envelope call assets.at without a check of its own.
    if (!project.assets.contains(m.asset_id)) return false;
    // A stored transcript without words says the asset holds no speech.
    if (project.transcripts.contains(m.asset_id) &&
        core::transcript_words_of(project, m.asset_id).empty())
        return false;
    if (!project.is_speech_source(m.asset_id) || m.audio_muted) return false;
    // A clip on a muted or unknown track is left out as well. Where no other speech plays, its
    // frames then read 1.0, so muted stretches are not taken for pauses.
    const core::Track* track = project.find_track(m.track_id);
    return track && !track->muted;
}

// The index of the smallest frame of lo..hi-1, the earliest among equals; none when empty.
std::optional<std::size_t> quietest(const SpeechEnvelope& env, std::size_t lo, std::size_t hi) {
    if (lo >= hi) return std::nullopt;
    std::size_t best = lo;
    float level = env[lo];
    for (std::size_t i = lo + 1; i < hi; ++i) {
        const float v = env[i];
        if (v < level) {
            best = i;
            level = v;
        }
    }
    return best;
}

// Offsets into the clip (0 … duration) during which its source is within the first
// `source_length` seconds of its file: the frames where the clip plays from the file at all.
std::optional<std::pair<double, double>> heard_offsets(const core::MediaClip& m,
                                                       double source_length) {
    // Seconds of the file left after the clip's in point. The negated comparisons below also turn
    // away NaN.
    const double reach = source_length - m.source_in;
    if (!(reach > 0.0) || !(m.duration > 0.0)) return std::nullopt;
    // The mixer plays nothing slower than 0.05 either.
    const double speed = std::max(std::isfinite(m.speed) ? m.speed : 1.0, 0.05);
    // Source seconds become timeline seconds: a 10 s file entered at 4 s leaves 6 s, which lasts 3
    // s at speed 2.
    double length = reach / speed;
    // With a speed ramp the file may run out sooner than the plain speed says, and the shorter
    // time counts. A ramp time that is negative or not finite is ignored.
    if (auto ramp = m.speed_ramp_points()) {
        const double along =
            core::ramp_timeline_time(*ramp, m.duration * m.speed, m.duration, reach);
        if (std::isfinite(along) && along >= 0.0) length = std::min(length, along);
    }
    length = std::min(length, m.duration);
    // A reversed clip starts from the far end of its source, so the part beyond the file falls at
    // its beginning: 3 s heard of a 5 s clip are offsets 2 to 5.
    if (m.reversed.value_or(false)) return std::pair{m.duration - length, m.duration};
    return std::pair{0.0, length};
}

// A speech clip with the timeline frames it fills, last not included. Both pointers borrow from
// the project and the peaks map, so it must not outlive the call that builds the envelope.
struct ClipFrames {
    const core::MediaClip* clip;
    const std::vector<float>* peaks;
    std::size_t first, last;
};

// An edge is moved only onto a frame below this level. Frames outside the runs read 1.0 and so
// cannot attract one.
constexpr float kQuietFrame = 0.05f;

}  // namespace

// The size is read in the initializer, before the body moves the list away. An empty list leaves
// no run at all.
SpeechEnvelope::SpeechEnvelope(std::vector<float> frames) : frames_(frames.size()) {
    if (!frames.empty()) runs_.push_back({0, std::move(frames)});
}

// The runs are taken as given: they must be sorted by first frame and lie apart, since the lookup
// is a binary search that checks one run only.
SpeechEnvelope::SpeechEnvelope(std::size_t frames, std::vector<Run> runs)
    : frames_(frames), runs_(std::move(runs)) {}

float SpeechEnvelope::operator[](std::size_t frame) const {
    // Finds the first run that starts after the frame; the one before it is the only one that can
    // hold the frame. With runs of 10 values at 0 and at 40, frame 15 lands in the first run, lies
    // past its values and reads 1.0.
    auto after = std::upper_bound(runs_.begin(), runs_.end(), frame,
                                  [](std::size_t f, const Run& r) { return f < r.first; });
    if (after == runs_.begin()) return 1.0f;
    const Run& run = *std::prev(after);
    const std::size_t at = frame - run.first;
    return at < run.values.size() ? run.values[at] : 1.0f;
}

// Works in three steps: collect the frame range of each speech clip, join the ranges into runs,
// then write the levels. Memory follows the frames that clips fill, not the length of the
// timeline.
SpeechEnvelope speech_level_envelope(const core::Project& project, const PeaksByAsset& peaks) {
    const double duration = project.duration();
    // A part frame at the end counts as a whole one: 2.01 s is 40.2 frames and gives 41. The limit
    // of 1.8e19 below lies just under what 64 bits hold, as converting a larger double to an
    // integer is undefined.
    const double whole = duration > 0.0 ? std::ceil(duration * kEnvelopeRate) : 0.0;
    const std::size_t n =
        whole >= 1.8e19 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(whole);
    // Starts round down and ends round up, so a frame only partly covered still belongs to the
    // clip: 1.02 s to 1.98 s gives frames 20 up to, but not including, 40.
    auto frame_at = [](double t, bool up) {
        const double f = std::max(0.0, up ? std::ceil(t * 20.0) : std::trunc(t * 20.0));
        return f >= 1.8e19 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(f);
    };
    std::vector<ClipFrames> clips;
    for (const auto& [id, clip] : project.clips) {
        const auto* m = clip.as<core::MediaClip>();
        if (!m || !speech_clip(project, *m)) continue;
        auto it = peaks.find(m->asset_id);
        // A clip still without peaks adds nothing, so its frames stay loud and no pause is found
        // there until the peaks arrive.
        if (it == peaks.end() || !it->second) continue;
        const std::vector<float>& p = *it->second;
        // The file holds no more than its duration, nor more than its measured peaks show.
        double source_length = static_cast<double>(p.size()) / kEnvelopeRate + 1.0;
        // An unknown length (zero or not finite) leaves the limit taken from the peaks: 200 of
        // them allow 200 / 20 + 1 = 11 s.
        const double asset_length = project.assets.at(m->asset_id).duration;
        if (std::isfinite(asset_length) && asset_length > 0.0)
            source_length = std::min(source_length, asset_length);
        const auto heard = heard_offsets(*m, source_length);
        if (!heard) continue;
        const std::size_t first =
            std::max(frame_at(m->start, false), frame_at(m->start + heard->first, false));
        const std::size_t last = std::min(
            {n, frame_at(m->start + m->duration, true), frame_at(m->start + heard->second, true)});
        if (first < last) clips.push_back({m, &p, first, last});
    }
    // Runs of frames: the clips' frames joined where they overlap or touch.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const ClipFrames& c : clips) spans.emplace_back(c.first, c.last);
    std::sort(spans.begin(), spans.end());
    std::vector<SpeechEnvelope::Run> runs;
    std::size_t run_end = 0;
    for (const auto& [a, b] : spans) {
        // Ranges that only touch are joined too, so 0 to 10 and 10 to 20 become one run. This
        // keeps the runs apart, and a pause across the seam of two clips stays whole.
        if (!runs.empty() && a <= run_end) {
            run_end = std::max(run_end, b);
        } else {
            runs.push_back({a, {}});
            run_end = b;
        }
        // -1 marks a frame that no clip has written yet, so that it differs from true silence at
        // 0. The end of a run only grows, so resizing drops nothing.
        runs.back().values.resize(run_end - runs.back().first, -1.0f);
    }
    for (const ClipFrames& c : clips) {
        // Each clip's range went into the joining above, so a run that starts at or before c.first
        // exists and holds the whole range.
        auto after = std::upper_bound(
            runs.begin(), runs.end(), c.first,
            [](std::size_t f, const SpeechEnvelope::Run& r) { return f < r.first; });
        SpeechEnvelope::Run& run = *std::prev(after);
        const core::MediaClip& m = *c.clip;
        const std::vector<float>& p = *c.peaks;
        for (std::size_t k = c.first; k < c.last; ++k) {
            // The level comes from the source moment at the frame's start, so speed and direction
            // are taken from source_time_at. A moment before the file reads the first peak, and
            // one past the measured peaks counts as silence.
            const double s = m.source_time_at(static_cast<double>(k) / kEnvelopeRate);
            const double jd = std::trunc(s * kEnvelopeRate);
            const std::size_t j = jd > 0.0 ? static_cast<std::size_t>(jd) : 0;
            const float v = static_cast<float>(m.volume) * (j < p.size() ? p[j] : 0.0f);
            float& e = run.values[k - run.first];
            // Where clips overlap the loudest one decides, so a quiet clip cannot hide speech in
            // another.
            e = e < 0.0f ? v : std::max(e, v);
        }
    }
    // A value still below zero becomes 1.0, the level that operator[] gives outside the runs, so
    // it cannot pass for a pause.
    for (auto& run : runs)
        for (float& v : run.values)
            if (v < 0.0f) v = 1.0f;
    return SpeechEnvelope(n, std::move(runs));
}

// Uses the same clip test as the envelope, so a clip the envelope ignores cannot hold the answer
// at false. A project without speech clips is complete.
bool speech_peaks_complete(const core::Project& project, const PeaksByAsset& peaks) {
    for (const auto& [id, clip] : project.clips) {
        const auto* m = clip.as<core::MediaClip>();
        if (!m || !speech_clip(project, *m)) continue;
        auto it = peaks.find(m->asset_id);
        if (it == peaks.end() || !it->second) return false;
    }
    return true;
}

std::vector<core::Span> snap_spans_to_quiet(const SpeechEnvelope& env,
                                            std::vector<core::Span> spans) {
    const std::size_t n = env.size();
    // Searches the frames touched by a stretch of seconds, clamped to the envelope. An empty
    // window gives none, and the edge then stays where it was.
    auto window = [&](double from, double to) {
        const auto lo = static_cast<std::size_t>(std::trunc(std::max(from, 0.0) * kEnvelopeRate));
        const auto hi =
            std::min(n, static_cast<std::size_t>(std::max(0.0, std::ceil(to * kEnvelopeRate))));
        return quietest(env, lo, hi);
    };
    for (core::Span& s : spans) {
        double a = s.start, b = s.end;
        // The search reaches further into the span than out of it, so little outside sound is cut.
        // A start at 2.02 s looks at frames 38 to 43; if 41 is the quietest, and quiet enough, the
        // start becomes 2.05 s.
        if (auto i = window(s.start - 0.08, s.start + 0.15); i && env[*i] < kQuietFrame)
            a = static_cast<double>(*i) / kEnvelopeRate;
        // The end goes behind the quiet frame, hence the + 1: an end at 3.01 s looks at frames 56
        // to 61, and a quiet frame 58 gives 2.95 s.
        if (auto i = window(s.end - 0.2, s.end + 0.08); i && env[*i] < kQuietFrame)
            b = static_cast<double>(*i + 1) / kEnvelopeRate;
        // On a short word the two windows overlap, so the moved edges can meet or cross. Unless
        // more than 0.05 s remains between them, the span keeps both of its old edges.
        if (b > a + 0.05) s = {a, b};
    }
    return spans;
}

// Each run of the envelope searched where it stands among all its frames: beside a run every
// frame is loud, so a pause at a run's edge keeps its margin.
std::vector<core::Span> find_pauses(const SpeechEnvelope& envelope, double min_pause) {
    core::QuietSettings settings;
    settings.min_length = min_pause;
    settings.margin = 0.12;
    settings.threshold_db = -38.0f;
    std::vector<core::Span> out;
    // Runs do not touch and the frames between them are loud, so no pause can span two runs and
    // each can be searched alone.
    for (const SpeechEnvelope::Run& run : envelope.runs()) {
        const auto found =
            core::find_quiet_spans(run.values, settings, kEnvelopeRate, run.first, envelope.size());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

std::vector<ReviewItem> pause_review_entries(const std::vector<core::Span>& pauses) {
    std::vector<ReviewItem> rows;
    rows.reserve(pauses.size());
    for (const core::Span& s : pauses)
        rows.push_back({fixed_text(s.end - s.start, 1) + " s pause", s, true});
    return rows;
}

std::vector<ReviewItem> filler_review_items(const std::vector<core::TimelineWord>& words,
                                            const SpeechEnvelope& envelope) {
    const auto fillers = core::find_filler_words(words);
    std::vector<core::Span> spans;
    spans.reserve(fillers.size());
    for (const auto& f : fillers) spans.push_back(core::word_run_cut_span(words, f.first, f.last));
    // Snapping returns as many spans as it gets, in the same order. The loop below relies on that
    // when it pairs fillers[i] with spans[i].
    spans = snap_spans_to_quiet(envelope, std::move(spans));
    std::vector<ReviewItem> rows;
    rows.reserve(fillers.size());
    for (std::size_t i = 0; i < fillers.size(); ++i)
        rows.push_back(media::filler_review_row(fillers[i], spans[i]));
    return rows;
}

std::string review_heading(ReviewKind kind, std::size_t rows) {
    const std::string what = kind ? "filler words" : "pauses";
    if (rows == 0) return "No " + what + " found.";
    // One row needs the singular, made by dropping the closing s: "pauses" becomes "pause" and
    // "filler words" becomes "filler word".
    std::string k = what;
    if (rows == 1)
        while (!k.empty() && k.back() == 's') k.pop_back();
    return "Found " + std::to_string(rows) + " " + k +
           ". Untick any to keep; click one to hear it.";
}

std::string review_apply_count(const std::vector<ReviewItem>& items) {
    std::size_t n = 0;
    double total = 0.0;
    for (const auto& r : items)
        if (r.ticked) {
            ++n;
            total += r.span.end - r.span.start;
        }
    if (n == 0) return {};
    return std::to_string(n) + " \u00B7 " + fixed_text(total, 1) + "s";
}

std::string remove_pauses_label(std::size_t count, double seconds) {
    if (count == 0) return "No pauses to remove";
    if (count == 1) return "Remove 1 pause (" + fixed_text(seconds, 1) + " s)";
    return "Remove " + std::to_string(count) + " pauses (" + fixed_text(seconds, 1) + " s)";
}

std::string cut_message(double seconds) {
    return "Cut " + fixed_text(seconds, 1) + "s. Ctrl+Z to undo.";
}

std::string minutes_seconds(double t) {
    // Rounds to whole seconds before splitting, so 59.6 gives "01:00". NaN and negative times give
    // "00:00", and minutes run on past an hour: 3725 s gives "62:05".
    const double r = std::round(std::max(std::isnan(t) ? 0.0 : t, 0.0));
    const auto s = static_cast<long long>(r);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}

std::string words_selected_text(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " word selected" : " words selected");
}

// Built anew on each call from the peaks cached so far; nothing here keeps the result.
SpeechEnvelope speech_level_envelope(const Brevel& view) {
    return app::speech_level_envelope(view.project, view.previews->waveform_cache);
}

// Each call builds a whole envelope, so pass all spans in one list rather than one at a time.
std::vector<core::Span> snap_cuts_to_quiet(const Brevel& view, std::vector<core::Span> spans) {
    return snap_spans_to_quiet(speech_level_envelope(view), std::move(spans));
}

// Counts again only when the project, the chosen pause length or the completeness of the peaks has
// changed. The reference points into the view's cache, and its values change with the next
// recount.
const PausePreview& pause_preview(Brevel& view) {
    const bool complete = speech_peaks_complete(view.project, view.previews->waveform_cache);
    auto& cached = view.library->word_review.preview;
    if (!cached || cached->revision != view.edit_revision ||
        cached->pause_length != view.library->word_review.pause_length ||
        cached->peaks_complete != complete) {
        // This lookup has no range check, unlike the .at in find_pauses_or_fillers, so
        // pause_length must be a valid index into kPauseLengths.
        const auto spans =
            find_pauses(speech_level_envelope(view),
                        kPauseLengths[view.library->word_review.pause_length].min_pause);
        double total = 0.0;
        for (const auto& s : spans) total += s.end - s.start;
        cached = PausePreview{view.edit_revision, view.library->word_review.pause_length, complete,
                              spans.size(), total};
    }
    return *cached;
}

std::size_t find_pauses_or_fillers(Brevel& view, bool fillers) {
    const auto envelope = speech_level_envelope(view);
    std::vector<ReviewItem> rows;
    if (fillers)
        rows = filler_review_items(core::timeline_words_preferring_audible(view.project), envelope);
    else
        rows = pause_review_entries(find_pauses(
            envelope, kPauseLengths.at(view.library->word_review.pause_length).min_pause));
    const std::size_t n = rows.size();
    // An empty list is stored too: it means a search that found nothing, while no list means that
    // no review is open.
    view.library->word_review.items = std::move(rows);
    view.library->word_review.kind = fillers;
    return n;
}

double apply_reviewed_cuts(Brevel& view) {
    // The rows are taken out before anything is cut, because their times no longer fit the
    // timeline afterwards. A second call finds none and returns 0.
    auto items = std::exchange(view.library->word_review.items, std::nullopt);
    if (!items) return 0.0;
    std::vector<core::Span> ranges;
    for (const auto& r : *items)
        if (r.ticked) ranges.push_back(r.span);
    if (ranges.empty()) return 0.0;
    double removed = 0.0;
    const std::uint64_t revision = view.edit_revision;
    view.edit([&](core::Project& p) { removed = p.cut_time_ranges(ranges); });
    // An unchanged revision means that the edit did not take hold, so 0 is reported whatever the
    // callback counted.
    return view.edit_revision == revision ? 0.0 : removed;
}

void hear_review_row(Brevel& view, double start, ui::Ctx<Brevel>& cx) {
    // A second click stops what the first one played; the seek itself stops playback.
    const bool was_playing = view.playing;
    // Starts a second ahead so the cut is heard in context; a row at 0.4 s plays from 0.
    view.seek_to(std::max(start - 1.0, 0.0));
    if (!was_playing) view.start_playback(cx, 1.0);
}

MakeShortCleanup cut_pauses_and_fillers(Brevel& view) {
    MakeShortCleanup out;
    // Envelope, pauses and words are all read before the first edit, so their times belong to the
    // same uncut timeline.
    const auto envelope = speech_level_envelope(view);
    const auto pauses = find_pauses(envelope, 0.6);
    const auto words = core::timeline_words_preferring_audible(view.project);
    auto filler_spans =
        snap_spans_to_quiet(envelope, filler_cut_spans(core::find_filler_words(words), words));
    out.pauses = pauses.size();
    out.fillers = filler_spans.size();
    // Both lists go into a single cut. Cutting the pauses first would shift the timeline and leave
    // the filler spans pointing at the wrong places.
    std::vector<core::Span> ranges = pauses;
    ranges.insert(ranges.end(), filler_spans.begin(), filler_spans.end());
    if (!ranges.empty())
        view.edit([&](core::Project& p) { out.seconds_removed = p.cut_time_ranges(ranges); });
    // The words are read again after the cut. Without any left, music and captions stay as they
    // are.
    if (!core::timeline_words_preferring_audible(view.project).empty()) {
        // The ids are collected first so that no edit is made when no music is above 0.25. Music
        // is only ever lowered: 0.8 becomes 0.25, while 0.1 stays.
        std::vector<std::string> music;
        for (const auto& [id, clip] : view.project.clips)
            if (const auto* m = clip.as<core::MediaClip>())
                if (core::is_music_clip(view.project, *m) && m->volume > 0.25) music.push_back(id);
        if (!music.empty()) {
            view.edit([&](core::Project& p) {
                for (const auto& id : music) p.clips.at(id).as<core::MediaClip>()->volume = 0.25;
            });
            out.music_lowered = true;
        }
        rebuild_captions(view, false);
        // Counts all caption clips in the project after the rebuild.
        for (const auto& [id, clip] : view.project.clips)
            if (clip.as<core::CaptionClip>()) ++out.caption_clips;
    }
    // Runs even when nothing was cut, so the view ends at the start with the timeline fitted
    // either way.
    view.seek_to(0.0);
    zoom_to_fit(view);
    return out;
}

}  // namespace tavelin::app
