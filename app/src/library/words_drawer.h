#pragma once
// The Words drawer: the word list and its selection, the listening block, and the review of
// the pauses and fillers found in the speech.
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "library/pause_review.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

ui::Box render_words_drawer(Brevel& view, ui::Ctx<Brevel>& cx);
// Before a pass with the drawer open: asks the pool again whether there is sound once the
// project changed.
void maybe_check_words_sound(Brevel& view, ui::Ctx<Brevel>& cx);
// Tests hold the check here to see what the window does meanwhile; empty in the program.
extern std::function<void()> words_sound_hold;
ui::Box render_word_list(Brevel& view, const std::vector<core::TimelineWord>& words,
                         std::optional<std::pair<std::size_t, std::size_t>> run,
                         ui::Ctx<Brevel>& cx);
ui::Box render_listening_block(Brevel& view, ui::Ctx<Brevel>& cx);
void render_review_tools(Brevel& view, ui::Box& tools, bool has_words, bool sound,
                         ui::Ctx<Brevel>& cx);
ui::Box render_review_block(Brevel& view, ui::Ctx<Brevel>& cx);
// The selected words lo..hi while the selection is current.
std::optional<std::pair<std::size_t, std::size_t>> current_word_run(const Brevel& view);
// The Words drawer's selected words cut as one edit; the seconds removed.
double cut_selected_words(Brevel& view);
// One bleep per run of the selected words as one edit; the number added.
std::size_t bleep_selected_words(Brevel& view);
void press_word(Brevel& view, std::size_t index, double start, bool shift);
// True when the held drag moved the selection's end.
bool drag_over_word(Brevel& view, std::size_t index, bool left_held);
SpeechEnvelope speech_level_envelope(const Brevel& view);
std::vector<core::Span> snap_cuts_to_quiet(const Brevel& view, std::vector<core::Span> spans);
// The count and length the remove-pauses button shows, counted again only when stale.
const PausePreview& pause_preview(Brevel& view);
// Replaces the review with the pauses or the fillers found; the number of rows.
std::size_t find_pauses_or_fillers(Brevel& view, bool fillers);
// Cuts the ticked rows as one edit and closes the review; the seconds removed.
double apply_reviewed_cuts(Brevel& view);
// Plays the spot from a second before it.
void hear_review_row(Brevel& view, double start, ui::Ctx<Brevel>& cx);
// Pauses and sure fillers cut, music lowered under the voice, captions made.
MakeShortCleanup cut_pauses_and_fillers(Brevel& view);

}  // namespace tavelin::app
