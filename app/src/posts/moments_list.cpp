/*
 * Turns the moments state into what the dialog shows: one row for a found moment, the status with
 * its fraction, the result line, the look of the Make button and the footer note. The text
 * functions only read what they are given and keep nothing, so they can be called again at each
 * drawing. Only the row's click handlers change anything: one flips a tick, the other moves the
 * playhead. Moments and ticks are matched by index, so whoever replaces one list has to replace
 * the other with it.
 */
#include "posts/moments_list.h"

#include <cmath>
#include <cstdio>

#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "posts/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;

namespace {

// Rounds to whole seconds before splitting, so 59.6 becomes "1:00" and never "0:60". Negative
// times and those that are not finite count as 0. The hours appear from 3600 on: 3725 gives
// "1:02:05".
std::string clock_text(double seconds) {
    const long long s = std::max(0LL, std::llround(std::isfinite(seconds) ? seconds : 0.0));
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    return buf;
}

std::string whole(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

}  // namespace

// The length is rounded from the exact times and not from the two rounded clocks, so they can
// differ by a second: 10.4 to 20.6 reads "0:10 – 0:21" with 10 s. A score of exactly 7.5 is
// already "Great".
std::string moment_facts(const Moment& m) {
    return clock_text(m.start) + " \u2013 " + clock_text(m.end) + " \u00B7 " +
           whole(m.end - m.start) + " s \u00B7 " + (m.score >= 7.5 ? "Great" : "Good");
}

// Counts decoded characters and not bytes, so the cut never splits one that is valid UTF-8. Text
// of exactly 150 characters is whole and gets no ellipsis.
std::string moment_quote(const std::string& text) {
    std::size_t at = 0, chars = 0;
    while (at < text.size() && chars < 150) {
        // A step of at least one byte keeps the loop moving even if the decoder reports a length
        // of 0.
        at += std::max<std::size_t>(core::utf8_step(text, at).length, 1);
        ++chars;
    }
    const bool cut = at < text.size();
    return "\u201C" + text.substr(0, at) + (cut ? "\u2026" : "") + "\u201D";
}

// A click anywhere on the row flips its tick, except on the Preview button, which stops the click
// from reaching the row. The index is the row's identity, both in its element ids and in the
// handler.
Box moment_row(const Moment& m, std::size_t i, bool ticked, ui::Ctx<Brevel>& cx) {
    Box row = tagged_div(ui::ElementId("moment-" + std::to_string(i)));
    row.row().gap(px(10)).p(px(10)).radius(8).cursor(ui::Cursor::PointingHand).shrink(0);
    row.border(1, rgb(ticked ? palette::accent : palette::border));
    row.bg(ticked ? rgba(palette::accent_tint) : rgb(palette::raised));
    // The index was captured at drawing time and the list may have become shorter since, so it is
    // checked again at the click.
    row.on_click(on_click_notify(cx, [i](Brevel& b) {
        if (i < b.posts->moments.ticks.size())
            b.posts->moments.ticks[i] = !b.posts->moments.ticks[i];
    }));
    Box check = div();
    check.w(px(18)).h(px(18)).radius(4).center().shrink(0);
    check.border(1, rgb(ticked ? palette::accent : palette::border_strong));
    check.bg(rgb(ticked ? palette::accent : palette::panel));
    if (ticked)
        check.child(div().text_size(12).text_color(rgb(palette::white)).child(ui::text("\u2713")));
    row.child(std::move(check));
    Box body = div();
    // A minimum width of 0 lets the texts narrow below their natural width, so that a long title
    // does not push the Preview button out of the row.
    body.col().gap(px(3)).flex1().min_w(px(0));
    body.child(div().weight(600).child(ui::text(m.title)));
    body.child(div()
                   .text_size(11.5f)
                   .text_color(rgb(palette::text_muted))
                   .child(ui::text(moment_facts(m))));
    body.child(div()
                   .text_size(12)
                   .text_color(rgb(palette::text_dim))
                   .child(ui::text(moment_quote(m.text))));
    row.child(std::move(body));
    Box show = button(ui::ElementId("moment-show-" + std::to_string(i)), std::nullopt, "Preview");
    qa_tag(show, "moment-show-" + std::to_string(i));
    hover_bg_surface_text_bright(show);
    attach_tip(show, key_label("Jump to this moment in the video (behind this window)."));
    // Copied because the handler outlives this call, and by then the moment behind the reference
    // may have been replaced by a new search.
    const double start = m.start;
    show.on_click(cx.listener<ui::ClickEvent>(
        [start](Brevel& b, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            // The row under the button keeps its tick.
            w.stop_propagation();
            b.seek_to(start);
            lcx.notify();
        }));
    row.child(std::move(show));
    return row;
}

// Being busy getting the video ready comes before any stored progress and has no fraction. With
// neither, there is no status and the dialog leaves the block out.
std::optional<MomentsStatus> moments_status(const MomentsState& m) {
    if (moments_busy(m))
        return MomentsStatus{"Getting the video ready and listening to it\u2026", {}};
    if (!m.progress) return std::nullopt;
    // A total of 0 counts as 1, so that the bar gets 0 instead of the result of 0 / 0.
    const auto per = [](std::uint64_t done, std::uint64_t total) {
        return double(done) / double(std::max<std::uint64_t>(total, 1));
    };
    const auto n = [](std::uint64_t v) { return std::to_string(v); };
    // The steps count what is finished, so the text names the next one: 2 done of 5 reads "3 of 5"
    // with the bar at 0.4. Exporting also adds the part of the current Short: 1 done of 4 and half
    // of the next gives 0.375. It is the final branch, so a new kind of step needs its own branch
    // before it.
    return std::visit(
        [&](const auto& s) -> MomentsStatus {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, MomentsProgress::Downloading>)
                return {"Downloading a model (once)\u2026 " + whole(s.fraction * 100) + "%",
                        s.fraction};
            else if constexpr (std::is_same_v<S, MomentsProgress::Finding>)
                return {"Finding the best moments\u2026 " + n(s.done + 1) + " of " + n(s.total) +
                            ". You can stop any time.",
                        per(s.done, s.total)};
            else if constexpr (std::is_same_v<S, MomentsProgress::Listening>)
                return {"Listening closely to the moments you ticked, for their captions\u2026 " +
                            n(s.done + 1) + " of " + n(s.total),
                        per(s.done, s.total)};
            else
                return {"Exporting Short " + n(s.done + 1) + " of " + n(s.total) + "\u2026",
                        (double(s.done) + s.part) / double(std::max<std::uint64_t>(s.total, 1))};
        },
        m.progress->step);
}

std::string moments_result_line(const MomentsState& m) {
    const std::string n = std::to_string(m.made_count);
    if (m.export_folder)
        return n + " Shorts exported to " + *m.export_folder +
               ". Each is also a project on the Home screen, to fine-tune.";
    return n + " Shorts made. They're on the Home screen, ready to open, fine-tune and export.";
}

// A queued request goes before everything else, in the label as in the tooltip. With 3 moments
// ticked during the search the button reads "Make 3 Shorts" and can be pressed; once the request
// is queued it reads "Making 3 when titles are done…". That number comes from the queued times, so
// later changes to the ticks don't alter it.
MomentsMakeButton moments_make_button(const MomentsState& m) {
    MomentsMakeButton b;
    const std::size_t ticked = m.ticked();
    const bool working = moments_working(m);
    const bool finding = moments_finding(m);
    if (m.pending_make)
        b.label =
            "Making " + std::to_string(m.pending_make->size()) + " when titles are done\u2026";
    else if (ticked == 0)
        b.label = "Make Shorts";
    else if (ticked == 1)
        b.label = "Make 1 Short";
    else
        b.label = "Make " + std::to_string(ticked) + " Shorts";
    // Work blocks the button unless it is the search, which can take one queued request. The
    // middle opacity sets a request that waits apart from a button that can't be used.
    b.enabled = ticked > 0 && (!working || finding) && !m.pending_make;
    b.opacity = m.pending_make ? 0.75f : b.enabled ? 1.0f : 0.45f;
    if (m.pending_make)
        b.tooltip = "Your Shorts are made as soon as the titles are written. Stop cancels.";
    else if (ticked == 0)
        b.tooltip = "Tick the moments you want first.";
    else if (working && !finding)
        b.tooltip = "Wait for these to be made.";
    else if (finding)
        b.tooltip = "Click now and they're made as soon as the titles are written.";
    else
        b.tooltip = "Each becomes a project on the Home screen, to open and fine-tune.";
    return b;
}

// Quick look is tested first because it needs no writer model, so a size given with it is ignored.
// Otherwise the megabytes are divided by 1024 and shown with one decimal: 2500 becomes "2.4 GB".
std::string moments_footer_note(bool quick_look, std::optional<std::uint32_t> megabytes) {
    if (quick_look)
        return "Quick look: picked by a simple score, so it is instant but rougher. Done on your "
               "computer. Nothing is uploaded.";
    if (!megabytes) return "Done on your computer. Nothing is uploaded.";
    char gb[32];
    std::snprintf(gb, sizeof gb, "%.1f", double(*megabytes) / 1024.0);
    return std::string(
               "Done on your computer. Nothing is uploaded. The first time, it downloads a "
               "helper (") +
           gb + " GB); after that it works offline.";
}

}  // namespace tavelin::app
