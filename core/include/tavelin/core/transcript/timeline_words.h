#pragma once
// The stored words where they are heard now, worked out afresh from the project on each
// call (each stored transcript read once per call); and the re-sync that keeps word-anchored bleeps
// on their words after an edit.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

// Drops a word equal in text to the last kept one and starting within 0.05 s of it.
void dedupe_timeline_words(std::vector<TimelineWord>& words);

// Words of media clips (not reversed, not freeze frames) by start; with all false only
// audible clips count.
std::vector<TimelineWord> timeline_words(const Project& project, bool all);
// The audible words, or every word when none is audible.
std::vector<TimelineWord> timeline_words_preferring_audible(const Project& project);
// The two lists nearly every reader wants, from one reading of the stored words. When every
// word is heard the two are the same list, kept once.
struct TimelineWordLists {
    std::vector<TimelineWord> all;
    // The heard words when some are not heard; else empty.
    std::vector<TimelineWord> heard;
    bool all_heard = true;

    // What timeline_words_preferring_audible gives.
    const std::vector<TimelineWord>& preferring_audible() const {
        return all_heard || heard.empty() ? all : heard;
    }
};
TimelineWordLists timeline_word_lists(const Project& project);
// The lists of the projects before and after one edit; a transcript both hold unchanged is
// read once.
struct EditWordLists {
    TimelineWordLists before;
    TimelineWordLists after;
    bool same_transcripts = false;
};
EditWordLists edit_word_lists(const Project& before, const Project& after);
// The transcripts' stored words as the lists read them, kept from one call to the next while
// the transcripts stay as they were (the keeper answers for that).
class StoredWordsCache;
std::shared_ptr<StoredWordsCache> make_stored_words_cache();
// The same for an edit that left the transcripts as they were: both projects' clips are placed
// over the given transcripts (neither project's own are read), reading the stored words through
// cache; the lists of before are taken as they are when given (moved from), else placed. Lists
// given as spare are no longer wanted: the new ones are placed in their storage.
EditWordLists edit_word_lists_keeping_transcripts(
    const Project& before, const Project& after,
    const std::map<std::string, SharedJson>& transcripts, StoredWordsCache& cache,
    TimelineWordLists* known_before, TimelineWordLists* spare = nullptr);

// Project::retime_caption_clips with timeline_words_preferring_audible of the project at hand.
// Gives the spans of the hand-made caption clips as they now lie, in id order.
std::vector<Span> retime_caption_clips(Project& project, const std::vector<TimelineWord>& words);

// Indexes of words grouped where a pause is longer than 1.2 s.
std::vector<std::vector<std::size_t>> words_into_paragraphs(const std::vector<TimelineWord>& words);

// Where the words of asset inside [s0, s1] (1 ms slack) play: first start, last end.
std::optional<std::pair<double, double>> anchor_word_span(const std::vector<TimelineWord>& words,
                                                          std::string_view asset, double s0,
                                                          double s1);
// Anchored bleeps that sat on their words before the edit follow them in `after` (or go with
// them); those found off their words lose the anchor.
void resync_bleeps_to_words(const Project& before, Project& after);
// The same with the projects' timeline_words(…, true) already at hand, and, when given, the ids
// of after's word-bound bleeps in id order (else they are looked for).
void resync_bleeps_to_words(const Project& before, Project& after,
                            const std::vector<TimelineWord>& words_before,
                            const std::vector<TimelineWord>& words_after,
                            const std::vector<std::string>* word_bound_ids = nullptr);

}  // namespace tavelin::core

namespace tavelin::core {

// The project's "markIn" .. "markOut", held within the timeline: a lone In runs to the end,
// a lone Out from 0; none without marks or unless it is longer than a millisecond.
std::optional<Span> marked_range(const Project& project);
// The In or Out point when "markIn" / "markOut" holds a number; any other value is no mark.
std::optional<double> has_mark_in(const Project& project);
std::optional<double> has_mark_out(const Project& project);

}  // namespace tavelin::core

namespace tavelin::core {

// (asset, srcStart) of a caption word made from a timeline word, from its open keys.
std::optional<std::pair<std::string, double>> caption_word_source(const CaptionWord& word);

}  // namespace tavelin::core
