#include <algorithm>
#include <cmath>
#include <span>

#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/edit_words.h"
#include "tavelin/captions/caption_lines.h"
#include "tavelin/core/edit/captions.h"
#include "tavelin/core/edit/collections.h"
#include "tavelin/core/transcript/chapter_helpers.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::app {

namespace {

constexpr WordsAtATime kWordsAtATime[] = {{"1 word", 1}, {"3 words", 3}, {"Full lines", 6}};

bool has_caption_clips(const core::Project& p) {
    return std::any_of(p.clips.begin(), p.clips.end(),
                       [](const auto& e) { return e.second.template as<core::CaptionClip>(); });
}

// The hand-made captions' spans by start, each with the furthest end among it and those
// before it: whether a time lies in one is a binary search, not a walk over all of them.
class CoveredSpans {
public:
    explicit CoveredSpans(const std::vector<core::Span>& spans) : spans_(spans) {
        std::erase_if(spans_, [](const core::Span& s) { return !(s.start < s.end); });
        std::sort(spans_.begin(), spans_.end(),
                  [](const core::Span& a, const core::Span& b) { return a.start < b.start; });
        reach_.reserve(spans_.size());
        for (const auto& s : spans_)
            reach_.push_back(reach_.empty() ? s.end : std::max(reach_.back(), s.end));
    }
    bool covers(double t) const {
        // The spans that start at or before t; one of them reaches past t when the furthest does.
        const auto upto =
            std::upper_bound(spans_.begin(), spans_.end(), t,
                             [](double v, const core::Span& s) { return v < s.start; });
        if (upto == spans_.begin()) return false;
        return t < reach_[static_cast<std::size_t>(upto - spans_.begin()) - 1];
    }

private:
    std::vector<core::Span> spans_;
    std::vector<double> reach_;
};

// Equal in everything the captions are made from; a NaN never equals anything. Which clip
// plays a word is not among it, so a split leaves the captions alone.
bool same_caption_words(const std::vector<core::TimelineWord>& a,
                        const std::vector<core::TimelineWord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const core::TimelineWord &x = a[i], &y = b[i];
        if (!(x.start == y.start && x.end == y.end && x.src_start == y.src_start &&
              x.src_end == y.src_end && x.text == y.text && x.asset_id == y.asset_id))
            return false;
    }
    return true;
}

}  // namespace

std::span<const WordsAtATime> words_at_a_time_choices() {
    return kWordsAtATime;
}

std::size_t rebuild_caption_clips(core::Project& project, std::size_t max_words,
                                  bool clear_hidden) {
    const auto words = core::timeline_words_preferring_audible(project);
    return rebuild_caption_clips(project, max_words, clear_hidden, words);
}

std::size_t rebuild_caption_clips(core::Project& project, std::size_t max_words, bool clear_hidden,
                                  const std::vector<core::TimelineWord>& words) {
    remake_caption_clips(project, max_words, clear_hidden, words);
    return project.manual_caption_clip_count();
}

void remake_caption_clips(core::Project& project, std::size_t max_words, bool clear_hidden,
                          const std::vector<core::TimelineWord>& words,
                          const core::ClipNodes* nodes) {
    if (clear_hidden) project.clear_hidden_caption_words();
    const core::HiddenWordIndex hidden(project.hidden_caption_words());
    // The hand-made captions are retimed in the walk that also finds the ones to replace.
    core::CaptionRebuild rebuild(project, words, nodes);
    const CoveredSpans kept(rebuild.hand_made());

    // The lists come sorted in the float total order; only a NaN start makes them differ.
    auto earlier = [](const core::TimelineWord& a, const core::TimelineWord& b) {
        return a.start < b.start;
    };
    const bool sorted = std::is_sorted(words.begin(), words.end(), earlier);
    std::vector<const core::TimelineWord*> order;
    if (!sorted) {
        order.reserve(words.size());
        for (const auto& w : words) order.push_back(&w);
        std::stable_sort(order.begin(), order.end(),
                         [&](const auto* a, const auto* b) { return earlier(*a, *b); });
    }

    // A hidden or covered word splits the words around it, so no caption joins across it.
    // The groups are ranges of one list of the words kept, with their times beside them.
    std::vector<const core::TimelineWord*> shown;
    std::vector<captions::WordTimes> times;
    shown.reserve(words.size());
    times.reserve(words.size());
    std::vector<std::size_t> group_ends;
    core::HiddenWordIndex::Hint hint;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const core::TimelineWord* w = sorted ? &words[k] : order[k];
        const double mid = (w->start + w->end) / 2;
        if (kept.covers(mid) || hidden.contains(w->asset_id, w->src_start, w->src_end, hint)) {
            if (group_ends.empty() ? !shown.empty() : group_ends.back() != shown.size())
                group_ends.push_back(shown.size());
            continue;
        }
        shown.push_back(w);
        times.push_back({w->text, w->start, w->end});
    }
    group_ends.push_back(shown.size());

    const double max_seconds = max_words == 1 ? 0.8 : 2.2;
    // The lines' word lists are kept from the last rebuild and filled again: an edit of a long
    // project re-chunks thousands of lines, and making every list anew was a good part of it.
    thread_local std::vector<core::CaptionLine> lines;
    std::size_t made = 0;
    std::vector<captions::LineRun> runs;
    std::size_t group_start = 0;
    for (const std::size_t group_end : group_ends) {
        captions::group_words_into_runs(
            std::span(times).subspan(group_start, group_end - group_start), max_words, max_seconds,
            runs);
        for (const auto& run : runs) {
            if (made == lines.size()) lines.emplace_back();
            core::CaptionLine& out = lines[made++];
            out.start = run.start;
            out.end = run.end;
            out.words.resize(run.count);
            out.sources.resize(run.count);
            for (std::size_t i = 0; i < run.count; ++i) {
                const core::TimelineWord& source = *shown[group_start + run.first + i];
                out.words[i].text = source.text;
                out.words[i].start = source.start;
                out.words[i].end = source.end;
                out.sources[i].asset_id = source.asset_id;
                out.sources[i].src_start = source.src_start;
                out.sources[i].src_end = source.src_end;
            }
        }
        group_start = group_end;
    }
    lines.resize(made);

    core::Json style = core::Json::object();
    for (const auto& [id, clip] : project.clips)
        if (const auto* c = clip.as<core::CaptionClip>()) {
            style = c->style;
            break;
        }
    rebuild.replace(lines, style);
}

void Brevel::rechunk_captions_after_edit(const core::Project& before) {
    if (!has_caption_clips(project)) return;
    rechunk_captions_with(*this, core::edit_word_lists(before, project));
}

void rechunk_captions_with(Brevel& view, const core::EditWordLists& words,
                           const core::ClipNodes* nodes) {
    if (!has_caption_clips(view.project)) return;
    // New transcripts are handled where they arrive, not by following the old words.
    if (!words.same_transcripts) return;
    if (same_caption_words(words.before.preferring_audible(), words.after.preferring_audible()))
        return;
    remake_caption_clips(view.project,
                         words_at_a_time_choices()[view.captions->words_at_a_time].words, false,
                         words.after.preferring_audible(), nodes);
}

void rebuild_captions(Brevel& view, bool inside_edit) {
    const auto words = core::timeline_words_preferring_audible(view.project);
    if (words.empty()) {
        view.captions->notice = "No speech was heard.";
        return;
    }
    const std::size_t max_words = words_at_a_time_choices()[view.captions->words_at_a_time].words;
    std::size_t count = 0;
    if (inside_edit)
        count = rebuild_caption_clips(view.project, max_words, true, words);
    else
        view.edit(
            [&](core::Project& p) { count = rebuild_caption_clips(p, max_words, true, words); });
    view.captions->kept_count = count;
}

std::vector<SpokenWord> spoken_words_on_timeline(const core::Project& project) {
    std::vector<SpokenWord> out;
    for (const auto& [id, clip] : project.clips)
        if (const auto* c = clip.as<core::CaptionClip>())
            for (const auto& w : c->words)
                out.push_back({w.text, w.start + c->start, w.end + c->start});
    if (out.empty()) {
        auto words = core::timeline_words(project, false);
        if (words.empty()) words = core::timeline_words(project, true);
        out = core::word_triples_of(words);
    }
    core::drop_blank_words(out);
    std::stable_sort(out.begin(), out.end(), [](const SpokenWord& a, const SpokenWord& b) {
        return std::strong_order(a.start, b.start) < 0;
    });
    return out;
}

}  // namespace tavelin::app
