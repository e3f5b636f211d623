#pragma once
// Edits of the main view that follow the words and the playhead: the transaction's caption and
// bleep steps with word lists built once, and the In and Out marks (kept
// in the project as "markIn" and "markOut", so the bleep key, cuts and undo all see them).
#include "brevel/brevel.h"
#include "brevel/snapshot_words.h"
#include "tavelin/core/edit/captions.h"
#include "tavelin/core/transcript/timeline_words.h"

namespace tavelin::app {

// What the last edit's word steps placed, kept for the next edit, which would otherwise place
// the same words again as its words before: the lists of the words after that edit and before
// it (what an undo goes back to), each with the tracks and media clips they were placed from;
// the transcripts both were placed over (as that edit's snapshot holds them), and those
// transcripts' words as read.
struct WordsMemo {
    struct Lists {
        core::TimelineWordLists words;
        core::Project inputs;
    };
    Lists after, before;
    HeldTranscripts transcripts;
    std::shared_ptr<core::StoredWordsCache> stored;
};

// What the word steps read of the project as it was (its tracks, media clips and bleeps),
// taken just before an edit's change.
core::Project words_before(const core::Project& project);

// rebuild_caption_clips with the project's timeline_words_preferring_audible at hand.
std::size_t rebuild_caption_clips(core::Project& project, std::size_t max_words, bool clear_hidden,
                                  const std::vector<core::TimelineWord>& words);
// The same without counting the kept clips afterwards.
// The project's clips, when listed since its last change, spare a walk of them.
void remake_caption_clips(core::Project& project, std::size_t max_words, bool clear_hidden,
                          const std::vector<core::TimelineWord>& words,
                          const core::ClipNodes* nodes = nullptr);
// The caption step with the words of the project before and now at hand.
void rechunk_captions_with(Brevel& view, const core::EditWordLists& words,
                           const core::ClipNodes* nodes = nullptr);
// The caption step, then (for edits, not drags) the bleep step, against the project as it was;
// neither step changes the words, so both read the same lists.
void word_steps_after_edit(Brevel& view, const core::Project& before, bool bleeps);
// The same with both projects' words at hand; of before only its bleep clips are read. The ids
// of the project's word-bound bleeps and its clips, when known, spare looking for them.
void word_steps_with(Brevel& view, const core::EditWordLists& words, const core::Project& before,
                     bool bleeps, const std::vector<std::string>* word_bound_bleeps = nullptr,
                     const core::ClipNodes* nodes = nullptr);

// Each one edit; setting one drops the other when it would no longer lie on its side.
void set_mark_in(Brevel& view);
void set_mark_out(Brevel& view);
void clear_marks(Brevel& view);

}  // namespace tavelin::app
