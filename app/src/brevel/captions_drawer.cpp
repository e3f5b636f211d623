/*
 * Draws the captions drawer and the two question sheets from the state held on the view, building
 * the boxes anew on each call. Optional fields decide what appears: a run under way, a download
 * waiting for a yes, a language to ask about, a notice. A sheet whose question isn't open gives no
 * box. Clicks go back to the view through listeners, which change that state or call its commands,
 * and a notify then has the window drawn from the new state.
 */
#include <cmath>
#include <string>

#include "brevel/brevel.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "tavelin/captions/caption_choices.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

Box grey(std::string text) {
    Box b = div();
    b.text_size(12).text_color(rgb(palette::text_muted)).child(ui::text(std::move(text)));
    return b;
}

Box red(std::string text) {
    Box b = div();
    b.text_size(12).text_color(rgb(palette::danger)).child(ui::text(std::move(text)));
    return b;
}

// Counts caption clips of either kind, automatic or kept, so a project whose captions were all
// edited by hand still gets the "again" wording on the button.
bool has_captions(const core::Project& p) {
    for (const auto& [id, clip] : p.clips)
        if (clip.as<core::CaptionClip>()) return true;
    return false;
}

// 100 × the fraction with no decimals.
std::string percent(double fraction) {
    // 0.256 becomes 25.6 and then "26". A fraction that is infinite or not a number shows as 0,
    // because casting such a value to an integer is undefined.
    const double v = std::round(100.0 * fraction);
    return std::to_string(static_cast<long long>(std::isfinite(v) ? v : 0.0));
}

}  // namespace

std::string captions_progress_line(const CaptionsState& c) {
    using K = ListeningPhase::Kind;
    // Needs a run under way, since the phase is read without a test; the drawer calls this only
    // inside its check of listening. The Listening case leaves the switch for the return below it,
    // which joins the status text with the share heard, so 0.5 reads "(50%)".
    switch (c.listening->kind) {
        case K::Downloading:
            return "Downloading the speech model… " + percent(c.listening->fraction) + "%";
        case K::Preparing:
            return "Getting the sound ready…";
        case K::Listening:
            break;
    }
    return captions::listening_status_text(c.progress) + " (" + percent(c.listening->fraction) +
           "%). Captions appear as each part is heard.";
}

namespace {

Box sheet_card(const char* id) {
    Box card = div();
    card.id(id);
    qa_tag(card, id);
    card.col().gap(rem(0.75f)).p(px(20)).w(px(380)).radius(10).bg(rgb(palette::raised));
    return card;
}

// The sheet in the middle of the window over a dimmed editor.
Box over_window(Box card) {
    Box back = div();
    back.absolute().top(px(0)).left(px(0)).size(ui::full()).center().bg(rgba(0x00000099));
    back.child(std::move(card));
    return back;
}

}  // namespace

Box Brevel::render_captions_drawer(ui::Ctx<Brevel>& cx) {
    Box d = div();
    d.id("captions-drawer");
    qa_tag(d, "captions-drawer");
    d.col().gap(rem(0.75f)).p(px(16)).w(px(300)).shrink(0).bg(rgb(palette::panel));
    d.border(1, rgb(palette::border));
    d.child(div().weight(600).child(ui::text("Automatic captions")));
    d.child(grey("Made on your computer from the video's sound. Nothing is uploaded."));
    const bool exists = has_captions(project);
    // Both are needed: listening says that a run is going, wanted that captions were asked from
    // it. A run started only to get words for something else leaves the button in place instead of
    // the bar.
    if (captions.listening && captions.wanted) {
        // The bar stays empty while the sound is made ready, whatever fraction came with that
        // stage. In the other phases the clamp keeps the width between 0% and 100% of the track,
        // so a fraction of 1.02 fills it exactly.
        const double f = captions.listening->kind == ListeningPhase::Kind::Preparing
                             ? 0.0
                             : std::clamp(captions.listening->fraction, 0.0, 1.0);
        Box bar = div();
        bar.h(px(8)).w(ui::full()).radius(4).bg(rgb(palette::surface));
        bar.child(div()
                      .h(ui::full())
                      .w(ui::pct(static_cast<float>(100.0 * f)))
                      .radius(4)
                      .bg(rgb(palette::accent)));
        d.child(std::move(bar));
        d.child(grey(captions_progress_line(captions)));
        Box stop = secondary_button("captions-stop", std::nullopt, "Stop");
        stop.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                v.stop_listening();
                lcx.notify();
            }));
        d.child(std::move(stop));
    } else {
        // The note about the download follows the model these settings would use now, so it
        // changes with the chosen language. A language's own row is given only for an index
        // already checked against the list, which is what lets the label be looked up below
        // without another test.
        const auto& row = chosen_speech_model(captions.settings);
        if (!captions::is_speech_model_present(row))
            d.child(
                grey("The first time, this downloads a " + std::to_string(row.megabytes) +
                     " MB speech model" +
                     (row.language
                          ? " for " +
                                std::string(
                                    captions::caption_languages()[captions.settings.language].label)
                          : std::string()) +
                     "."));
        Box make =
            primary_button("make-captions", "cc", exists ? "Make captions again" : "Make captions");
        make.w(ui::full());
        make.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                v.make_captions(lcx);
                lcx.notify();
            }));
        d.child(std::move(make));
    }
    // Without any caption clip the count is left unsaid, even when an earlier rebuild set it.
    if (exists && captions.kept_count != 0)
        d.child(grey(captions.kept_count == 1
                         ? std::string("1 caption you had edited was kept as they were.")
                         : std::to_string(captions.kept_count) +
                               " captions you had edited were kept as they were."));
    if (captions.notice) d.child(red(*captions.notice));
    return d;
}

std::optional<Box> Brevel::render_download_ask(ui::Ctx<Brevel>& cx) {
    if (!captions.pending_download) return std::nullopt;
    Box card = sheet_card("download-ask");
    card.child(div().weight(600).child(
        ui::text("Download the " + captions.pending_download->name + " (" +
                 std::to_string(captions.pending_download->megabytes) + " MB)?")));
    card.child(grey("It is fetched once and kept on this computer."));
    Box row = div();
    row.row().gap(rem(0.5f));
    Box yes = primary_button("download-yes", std::nullopt, "Download");
    // No notify is needed in this listener: resuming the download ends with one of its own. The No
    // button changes the fields directly and so has to ask for the redraw itself.
    yes.on_click(
        cx.listener<ui::ClickEvent>([](Brevel& v, const ui::ClickEvent&, ui::Window&,
                                       ui::Ctx<Brevel>& lcx) { v.resume_pending_download(lcx); }));
    Box no = secondary_button("download-no", std::nullopt, "Not now");
    no.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            v.captions.pending_download.reset();
            v.captions.wanted = false;
            lcx.notify();
        }));
    row.child(std::move(yes));
    row.child(std::move(no));
    card.child(std::move(row));
    return over_window(std::move(card));
}

std::optional<Box> Brevel::render_language_ask(ui::Ctx<Brevel>& cx) {
    if (!captions.language_to_ask) return std::nullopt;
    Box card = sheet_card("language-ask");
    card.child(div().weight(600).child(ui::text("Which language is spoken?")));
    Box chips = div();
    chips.row().wrap().gap(rem(0.375f));
    for (const auto& code : captions::language_choices_for(*captions.language_to_ask)) {
        // The code is part of the id, which keeps the chips of one sheet apart. The last argument
        // is true for the chip whose code is the one the run asked about.
        Box c = option_chip("heard-" + code, captions::caption_language_name(code),
                            code == *captions.language_to_ask);
        // The code is captured by copy because the click comes long after this loop, and its
        // variable, are gone.
        c.on_click(cx.listener<ui::ClickEvent>(
            [code](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                v.answer_language_ask(code, lcx);
            }));
        chips.child(std::move(c));
    }
    card.child(std::move(chips));
    Box no = secondary_button("language-ask-no", std::nullopt, "Not now");
    no.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            v.decline_language_ask();
            lcx.notify();
        }));
    card.child(std::move(no));
    return over_window(std::move(card));
}

}  // namespace tavelin::app
