// The Words drawer: the video edited by editing its words. The transcript reads as
// paragraphs; a run of words is selected with the mouse and cut out or hidden under a beep,
// and the pause and filler review is asked for, checked and applied here.
#include <algorithm>
#include <cmath>
#include <string>

#include "brevel/brevel.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/open_tool.h"
#include "library/pause_review.h"
#include "library/state.h"
#include "library/words_drawer.h"
#include "posts/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/media/audio/mix_builder.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

constexpr std::uint32_t kSelectedWord = 0x7C5CFF6E;

// The tool buttons: plain text that brightens on hover.
Box tool_button(const std::string& id, const char* icon, std::string label, bool enabled) {
    // The enabled flag changes the look alone: a click handler the caller adds is attached to a
    // dimmed button too.
    Box b = button(id, icon, std::move(label));
    b.text_color(rgb(palette::text_muted));
    if (enabled)
        hover_text_bright(b);
    else
        b.opacity(0.4f);
    return b;
}

}  // namespace

// Gives the selection as an ordered pair with both ends included, so a drag backwards from word 7
// to word 3 reads as 3 to 7. The stored numbers are positions in the word list, which an edit can
// shift, so a selection made at another edit revision counts as none.
std::optional<std::pair<std::size_t, std::size_t>> current_word_run(const Brevel& view) {
    if (!view.library->word_selection ||
        view.library->word_selection->revision != view.edit_revision)
        return std::nullopt;
    return std::pair{
        std::min(view.library->word_selection->anchor, view.library->word_selection->end),
        std::max(view.library->word_selection->anchor, view.library->word_selection->end)};
}

// Returns the seconds removed, 0 when there was no usable selection or the project did not change.
// The word list is built again from the project instead of being passed in; it comes from the same
// call the drawer draws from, so the positions agree.
double cut_selected_words(Brevel& view) {
    const auto run = current_word_run(view);
    if (!run) return 0.0;
    const auto words = core::timeline_words_preferring_audible(view.project);
    // The second position is the larger one, so this one check covers both ends of the run.
    if (run->second >= words.size()) return 0.0;
    // One span goes in and front() takes one out, so this relies on the snapping giving back at
    // least one span. The snapped span, not the words' own, is used for the cut and for the seek
    // below.
    const core::Span span =
        snap_cuts_to_quiet(view, {core::word_run_cut_span(words, run->first, run->second)}).front();
    double removed = 0.0;
    // Read before the edit, because an unchanged revision afterwards is how a cut that did nothing
    // is recognised.
    const std::uint64_t revision = view.edit_revision;
    view.edit([&](core::Project& p) { removed = p.cut_time_ranges({span}); });
    // Nothing it could cut (a locked track): no seconds to report.
    if (view.edit_revision == revision) removed = 0.0;
    // Dropped even when nothing was cut, and the playhead goes to where the cut begins in both
    // cases.
    view.library->word_selection.reset();
    view.seek_to(span.start);
    return removed;
}

// Returns how many clips the beep added, 0 when there was no usable selection or nothing was
// added. The words stay on the timeline, so unlike a cut this leaves the playhead where it is.
std::size_t bleep_selected_words(Brevel& view) {
    const auto run = current_word_run(view);
    if (!run) return 0;
    const auto words = core::timeline_words_preferring_audible(view.project);
    if (run->second >= words.size()) return 0;
    std::vector<std::string> added;
    view.edit([&](core::Project& p) {
        added = p.bleep_words(words, run->first, run->second, std::nullopt);
    });
    // The selection goes before the check for an empty result, so it is cleared whether or not a
    // beep was added.
    view.library->word_selection.reset();
    if (added.empty()) return 0;
    // Selecting the first new clip shows the user what was added; with none added, front() would
    // have nothing to read, hence the return above.
    view.select_clip(added.front());
    view.show_status_str("Bleeped. Ctrl+Z to undo.");
    return added.size();
}

// A plain press starts a run of one word, with anchor and end both at index. With shift the old
// anchor is kept: anchor 4 and a shift press on 9 select 4 to 9, and a further shift press on 2
// selects 2 to 4. If the old selection is out of date, shift acts like a plain press.
void press_word(Brevel& view, std::size_t index, double start, bool shift) {
    const auto current = current_word_run(view);
    const std::size_t anchor = shift && current ? view.library->word_selection->anchor : index;
    view.library->word_selection = WordSelection{anchor, index, view.edit_revision};
    // Lets drag_over_word move the end of the run until the button is released over the list.
    view.library->word_drag = true;
    // Playback is stopped before the seek, so the playhead rests on the pressed word instead of
    // running on.
    view.play_speed = 1.0;
    view.stop_playback();
    view.seek_to(start);
}

// Moves the end of the run and leaves the anchor alone; true tells the caller to redraw. The held
// button is checked besides word_drag because a release outside the list does not clear that flag,
// and a later move without the button must not stretch the selection.
bool drag_over_word(Brevel& view, std::size_t index, bool left_held) {
    if (!left_held || !view.library->word_drag || !view.library->word_selection) return false;
    view.library->word_selection->end = index;
    view.library->word_selection->revision = view.edit_revision;
    return true;
}

// When set, it runs inside the background task before the mix is built, so whoever sets it can
// hold the answer back. Empty by default, which skips it.
std::function<void()> words_sound_hold;

// Finds out off the interface whether the project has any sound, and leaves the answer in
// sound.has for the drawer to read. Cheap to call again and again: it returns at once when no
// project is open, another tool is showing, a check is running or this revision already has its
// answer.
void maybe_check_words_sound(Brevel& view, ui::Ctx<Brevel>& cx) {
    WordsSound& sound = view.library->word_review.sound;
    if (!view.project_open || view.open_tool != static_cast<std::uint8_t>(OpenTool::Words) ||
        sound.running || sound.revision == view.edit_revision)
        return;
    // Set before the task starts, so a second call made meanwhile does not start another.
    sound.running = true;
    // The task gets its own copy of the project, so edits made while it works cannot change what
    // it reads.
    cx.background<bool>(
          [project = view.project] {
              if (words_sound_hold) words_sound_hold();
              // Having sound means that the preview mix ends up with at least one source.
              return !media::build_preview_mix(project).sources.empty();
          },
          [revision = view.edit_revision, generation = sound.generation](Brevel& b, bool has,
                                                                         ui::Ctx<Brevel>& lcx) {
              WordsSound& s = b.library->word_review.sound;
              // An answer from an older generation is dropped whole, leaving running, has and
              // revision as they are, since they no longer belong to this task.
              if (generation != s.generation) return;
              s.running = false;
              s.has = has;
              // Stores the revision the check started from, not the present one. If it began at 12
              // and an edit made it 13, the two differ and the next call checks again.
              s.revision = revision;
              lcx.notify();
          })
        .detach();
}

// Draws from the top: the transcript button, the tools, an open review, listening progress, the
// bar for selected words and the word list. The handlers take the view afresh when clicked and
// keep no reference to anything local here.
Box render_words_drawer(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box d = div();
    d.id("transcript-drawer");
    qa_tag(d, "transcript-drawer");
    d.col().flex1().min_h(px(0)).gap(rem(0.75f)).p(px(16)).bg(rgb(palette::panel));
    d.child(div().weight(600).child(ui::text("Words")));
    d.child(text_line(
        "Edit the video by editing its words: select words and press Delete to cut them out.", 12,
        palette::text_muted));

    // Built once per drawing and shared by the selection bar and the word list, so both number the
    // words alike.
    const auto words = core::timeline_words_preferring_audible(view.project);
    const bool no_words = words.empty();
    // The answer of the last finished check, which can lag behind an edit until
    // maybe_check_words_sound has run again.
    const bool sound = view.library->word_review.sound.has;
    const bool listening = view.captions->listening.has_value();

    // Hidden while listening is under way, so a second transcription cannot be started from here;
    // missing sound merely dims the button.
    if (no_words && !listening) {
        Box get = primary_button("get-transcript", "sparkle", "Get transcript");
        get.w(ui::full());
        if (!sound) get.opacity(0.5f);
        get.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                start_transcription(v, lcx);
                lcx.notify();
            }));
        d.child(std::move(get));
    }

    Box tools = div();
    tools.col().gap(px(2));
    Box moments = tool_button("moments-open", "sparkle", "Best moments", !no_words);
    attach_tip(moments, key_label(no_words ? "Needs the transcript"
                                           : "Finds the parts of a long video that would make good "
                                             "Shorts, and makes each one a captioned Short."));
    moments.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // The click sets a flag on the posts state and draws nothing itself.
            v.posts->moments.open = true;
            lcx.notify();
        }));
    tools.child(std::move(moments));
    render_review_tools(view, tools, !no_words, sound, cx);
    d.child(std::move(tools));
    // During listening the progress block takes the place of this note.
    if (no_words && !listening) {
        Box needs = text_line("Needs the transcript", 11.5f, palette::text_dim);
        needs.id("words-needs-transcript");
        qa_tag(needs, "words-needs-transcript");
        d.child(std::move(needs));
    }

    // Tests that a review exists, not that it has rows: a search that found nothing still shows
    // its heading and Cancel.
    if (view.library->word_review.items) d.child(render_review_block(view, cx));

    // The block reads the listening phase without checking it, so it must be called under this
    // condition.
    if (listening) d.child(render_listening_block(view, cx));
    // Shown whether or not listening is still going on, so a notice can outlast the run it came
    // from.
    if (view.captions->listening_notice)
        d.child(text_line(*view.captions->listening_notice, 12, palette::danger));

    const auto run = current_word_run(view);
    // The bar appears when the run fits the list just built. Both ends count, so 3 to 7 is
    // announced as 7 - 3 + 1 = 5 words.
    if (run && run->second < words.size()) {
        Box bar = div();
        bar.row()
            .wrap()
            .items(ui::Align::Center)
            .gap(px(6))
            .p(px(8))
            .radius(6)
            .bg(rgba(palette::accent_tint));
        bar.child(div().flex1().text_size(12).child(
            ui::text(words_selected_text(run->second - run->first + 1))));
        Box bleep = secondary_button("bleep-words", "volume", "Bleep");
        attach_tip(bleep, key_label("Hides the selected words with a beep. The words stay in the "
                                    "video; only the sound is covered."));
        bleep.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                (void)bleep_selected_words(v);
                lcx.notify();
            }));
        bar.child(std::move(bleep));
        Box cut = primary_button("cut-words", "scissors", "Cut");
        cut.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // Zero seconds means nothing was cut, so no message is shown; the redraw is still
                // needed because the selection may have been cleared.
                const double removed = cut_selected_words(v);
                if (removed > 0.0) v.show_status_str(cut_message(removed));
                lcx.notify();
            }));
        bar.child(std::move(cut));
        d.child(std::move(bar));
    }

    if (!no_words) d.child(render_word_list(view, words, run, cx));
    return d;
}

// Lays the words out by paragraph, each under the time of its first word. Positions in the full
// list, not within the paragraph, go into the ids and handlers, as the selection is kept in those
// terms and may run across paragraphs.
Box render_word_list(Brevel& view, const std::vector<core::TimelineWord>& words,
                     std::optional<std::pair<std::size_t, std::size_t>> run, ui::Ctx<Brevel>& cx) {
    Box list = div();
    list.id("word-list");
    list.col().flex1().min_h(px(0)).gap(px(10)).scroll_y();
    // The word under the playhead when nothing is selected.
    std::optional<std::size_t> playing_word;
    // A word holds its start but not its end: with words at 1.0 to 1.5 and 1.5 to 2.0, a playhead
    // at 1.5 picks the second. In a gap no word is picked, and where words overlap the first in
    // the list wins.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i].start <= view.playhead && view.playhead < words[i].end) {
            playing_word = i;
            break;
        }
    // A release over the list ends a drag; the window needs no new frame for it.
    list.on_up(ui::MouseButton::Left, cx.listener<ui::MouseUpEvent>(
                                          [](Brevel& v, const ui::MouseUpEvent&, ui::Window&,
                                             ui::Ctx<Brevel>&) { v.library->word_drag = false; }));
    for (const auto& paragraph : core::words_into_paragraphs(words)) {
        // The time label below reads the first word, which an empty paragraph does not have.
        if (paragraph.empty()) continue;
        Box row = div();
        row.col().gap(px(2));
        row.child(
            text_line(minutes_seconds(words[paragraph.front()].start), 10.5f, palette::text_dim));
        Box flow = div();
        flow.row().wrap().gap(px(2));
        for (std::size_t i : paragraph) {
            const auto& w = words[i];
            Box word = div();
            const std::string id = "word-" + std::to_string(i);
            word.id(id);
            qa_tag(word, id);
            word.px_(px(2)).radius(3).text_size(13.5f).cursor(ui::Cursor::PointingHand);
            // A selection outranks the playing word, which is coloured just when no run is
            // selected, so the two marks do not compete.
            if (run && run->first <= i && i <= run->second)
                word.bg(rgba(kSelectedWord));
            else if (!run && playing_word == i)
                word.text_color(rgb(palette::accent_light));
            word.child(ui::text(w.text));
            // Copied out because the handler outlives this drawing and its word list.
            const double start = w.start;
            word.on_down(
                ui::MouseButton::Left,
                cx.listener<ui::MouseDownEvent>([i, start](Brevel& v, const ui::MouseDownEvent& e,
                                                           ui::Window& win, ui::Ctx<Brevel>& lcx) {
                    // Keeps the press from reaching the elements around the word, which could act
                    // on it as well.
                    win.stop_propagation();
                    press_word(v, i, start, e.mods.shift);
                    lcx.notify();
                }));
            word.on_move(cx.listener<ui::MouseMoveEvent>(
                [i](Brevel& v, const ui::MouseMoveEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
                    // Each word reports its own position as the pointer crosses it; moves that do
                    // not belong to a drag ask for no redraw.
                    if (drag_over_word(v, i, e.pressed == ui::MouseButton::Left)) lcx.notify();
                }));
            flow.child(std::move(word));
        }
        row.child(std::move(flow));
        list.child(std::move(row));
    }
    return list;
}

// Needs a listening phase to be present, as it is read without a check. The bar and the text both
// come from that phase, except that the last wording is made from the separate progress state.
Box render_listening_block(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box block = div();
    block.id("transcript-progress");
    qa_tag(block, "transcript-progress");
    block.col().gap(px(6));
    using K = ListeningPhase::Kind;
    const auto& phase = *view.captions->listening;
    std::string text = phase.kind == K::Downloading ? "Getting the speech model (once)…"
                       : phase.kind == K::Preparing
                           ? "Getting the sound ready…"
                           : captions::listening_status_text(view.captions->progress);
    block.child(text_line(std::move(text), 12.5f, palette::text_muted));
    // Preparing shows an empty bar whatever its fraction says. Elsewhere 0.42 fills 42 percent and
    // 1.3 is held at 100; a fraction that is not a number becomes 0 where the width is set.
    const double f = phase.kind == K::Preparing ? 0.0 : std::clamp(phase.fraction, 0.0, 1.0);
    Box bar = div();
    bar.h(px(6)).w(ui::full()).radius(3).bg(rgb(palette::surface));
    bar.child(div()
                  .h(ui::full())
                  .w(ui::pct(static_cast<float>(100.0 * (std::isfinite(f) ? f : 0.0))))
                  .radius(3)
                  .bg(rgb(palette::accent)));
    block.child(std::move(bar));
    Box stop = secondary_button("listening-stop", std::nullopt, "Stop (keep what's heard)");
    stop.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            stop_listening(v);
            lcx.notify();
        }));
    block.child(std::move(stop));
    return block;
}

// Adds its buttons to the caller's box. The two searches have different needs: pauses take both
// words and sound, fillers words alone.
void render_review_tools(Brevel& view, Box& tools, bool has_words, bool sound,
                         ui::Ctx<Brevel>& cx) {
    const bool can_search = has_words && sound;
    std::string label = "Remove pauses";
    // The preview is asked for when a search is possible; otherwise the plain label stays, with no
    // count or seconds that could mislead.
    if (can_search) {
        const PausePreview& p = pause_preview(view);
        label = remove_pauses_label(p.count, p.seconds);
    }
    Box pauses = tool_button("remove-pauses", "scissors", std::move(label), can_search);
    attach_tip(pauses, key_label(has_words ? "Finds the silent gaps; you check the list before "
                                             "anything is cut."
                                           : "Needs the transcript"));
    pauses.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            (void)find_pauses_or_fillers(v, false);
            lcx.notify();
        }));
    tools.child(std::move(pauses));
    // Without words the filler button is left out altogether, while the pause button stays dimmed
    // with a tip saying what it needs.
    if (!has_words) return;
    Box fillers = tool_button("remove-fillers", "wand", "Remove filler words", true);
    attach_tip(fillers, key_label("Finds um, uh and the like in English, Hindi, Spanish, French "
                                  "and Portuguese; you check the list before anything is cut"));
    fillers.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            (void)find_pauses_or_fillers(v, true);
            lcx.notify();
        }));
    tools.child(std::move(fillers));
}

// Requires an existing review list, read here without a check. Handlers keep positions or times
// instead of references into the list, because a new search or Cancel may replace or remove it
// before the click.
Box render_review_block(Brevel& view, ui::Ctx<Brevel>& cx) {
    const auto& items = *view.library->word_review.items;
    Box block = div();
    block.id("review");
    qa_tag(block, "review");
    block.col()
        .gap(px(8))
        .p(px(10))
        .radius(8)
        .bg(rgb(palette::raised))
        .border(1, rgb(palette::border));
    block.child(text_line(review_heading(view.library->word_review.kind, items.size()), 12,
                          palette::text_muted));
    // Pause lengths make sense for a pause review alone, so a review with a kind set goes without
    // these chips.
    if (!view.library->word_review.kind) {
        Box chips = div();
        chips.row().gap(px(6));
        for (std::size_t i = 0; i < kPauseLengths.size(); ++i) {
            const std::string id = "pause-length-" + std::to_string(i);
            const bool chosen = view.library->word_review.pause_length == i;
            Box c = div();
            c.id(id);
            qa_tag(c, id);
            c.px_(px(8)).py(px(3)).radius(10).text_size(11.5f).cursor(ui::Cursor::PointingHand);
            c.border(1, rgb(chosen ? palette::accent : palette::border))
                .bg(chosen ? rgba(palette::accent_tint) : rgb(palette::panel));
            c.child(ui::text(kPauseLengths[i].label));
            c.on_click(cx.listener<ui::ClickEvent>(
                [i](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                    // The new length is stored before the search is asked for again, so that the
                    // search can read it. The rows then follow the chip without a separate
                    // confirm.
                    v.library->word_review.pause_length = i;
                    (void)find_pauses_or_fillers(v, false);
                    lcx.notify();
                }));
            chips.child(std::move(c));
        }
        block.child(std::move(chips));
    }
    Box buttons = div();
    buttons.row().gap(px(6));
    // An empty text stands for nothing to remove and dims the button; otherwise it is shown inside
    // the button.
    const std::string count = review_apply_count(items);
    Box apply = primary_button("review-apply", "scissors", "Remove");
    if (count.empty())
        apply.opacity(0.5f);
    else
        apply.child(div().text_size(11.5f).child(ui::text(count)));
    apply.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            const double removed = apply_reviewed_cuts(v);
            if (removed > 0.0) v.show_status_str(cut_message(removed));
            lcx.notify();
        }));
    buttons.child(std::move(apply));
    Box cancel = secondary_button("review-cancel", std::nullopt, "Cancel");
    cancel.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // Removing the list is what closes the block, since the drawer draws it while the list
            // exists. The project is untouched and the chosen pause length is kept.
            v.library->word_review.items.reset();
            lcx.notify();
        }));
    buttons.child(std::move(cancel));
    block.child(std::move(buttons));

    Box rows = div();
    rows.col().gap(px(2)).scroll_y();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const std::string id = "review-" + std::to_string(i);
        Box row = div();
        row.id(id);
        qa_tag(row, id);
        row.row()
            .items(ui::Align::Center)
            .gap(px(8))
            .p(px(4))
            .radius(4)
            .cursor(ui::Cursor::PointingHand);
        hover_bg_surface(row);
        const std::string tick_id = "review-tick-" + std::to_string(i);
        Box tick = div();
        tick.id(tick_id);
        qa_tag(tick, tick_id);
        tick.w(px(16)).h(px(16)).shrink(0).radius(3).center().bg(
            rgb(item.ticked ? palette::accent : palette::border_strong));
        if (item.ticked) tick.child(ui::icon("check", 12, 12).color(rgb(palette::white)));
        tick.on_click(cx.listener<ui::ClickEvent>(
            [i](Brevel& v, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
                // The tick sits inside a row that has its own click; without this, ticking would
                // also play the row.
                w.stop_propagation();
                // Checked again at click time, since the list may have gone or grown shorter after
                // this row was drawn.
                if (v.library->word_review.items && i < v.library->word_review.items->size()) {
                    auto& t = (*v.library->word_review.items)[i].ticked;
                    t = !t;
                }
                lcx.notify();
            }));
        row.child(std::move(tick));
        row.child(div().flex1().text_size(12.5f).child(ui::text(item.label)));
        row.child(text_line(minutes_seconds(item.span.start), 10.5f, palette::text_dim));
        const double start = item.span.start;
        // A click elsewhere on the row lets the user hear that spot before deciding, and leaves
        // the tick as it was.
        row.on_click(cx.listener<ui::ClickEvent>(
            [start](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                hear_review_row(v, start, lcx);
                lcx.notify();
            }));
        rows.child(std::move(row));
    }
    block.child(std::move(rows));
    return block;
}

}  // namespace tavelin::app
