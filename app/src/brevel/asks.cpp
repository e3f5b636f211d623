// The two questions a listening run may stop on: whether a large model may be downloaded,
// and which language a guessed Indian language really is. Both sit over a scrim that takes
// every click, and close only through their buttons.
#include <cstdio>
#include <string>

#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "posts/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "tavelin/captions/caption_choices.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

Box ask_card(const char* id) {
    Box card = sheet_card(id);
    card.gap(rem(0.75f)).p(px(20)).w(px(380));
    return card;
}

}  // namespace

std::string download_size_text(std::uint64_t megabytes) {
    if (megabytes <= 999) return std::to_string(megabytes) + " MB";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f GB", static_cast<double>(megabytes) / 1024.0);
    return buf;
}

std::string download_ask_text(const std::string& name, std::uint64_t megabytes) {
    return "This needs the " + name + ", a one-time download of " + download_size_text(megabytes) +
           ". It runs on your computer after that, without the internet. You can stop the "
           "download at any time and carry on later.";
}

std::string language_ask_title(const std::string& code) {
    // Both "hi" and "ur" put the two names in the title, since a guess of either one leaves the
    // other just as open. For other codes the title carries the one guessed name.
    const std::string name =
        code == "ur" || code == "hi" ? "Hindi or Urdu" : captions::caption_language_name(code);
    return "Sounds like " + name + ". Which language is it?";
}

void decline_download(Brevel& view) {
    // Taking the pending download out of the view closes the ask, as render_download_ask draws it
    // only while one is set. It also makes a second call harmless: that call finds nothing pending
    // and returns before it touches the flags or the status.
    auto pending = std::exchange(view.captions->pending_download, std::nullopt);
    if (!pending) return;
    view.captions->wanted = false;
    view.posts->waiting_for_transcript = false;
    view.posts->moments.listening = false;
    // The name and size come from the local copy, because the view's own value is already empty
    // here.
    end_busy_with_status(view, "Not started: it needs the " + pending->name + " (" +
                                   download_size_text(pending->megabytes) + ") first.");
    view.show_status_str("No problem. Nothing was downloaded.");
}

std::optional<Box> render_download_ask(const Brevel& view, ui::Ctx<Brevel>& cx) {
    // Whether the card shows depends on this optional alone, so there is no separate open flag to
    // keep in step with it.
    if (!view.captions->pending_download) return std::nullopt;
    // This reference is good only while the card is being built. The click handlers run later, so
    // they don't capture it and work from the view they are given.
    const PendingDownload& pending = *view.captions->pending_download;
    Box card = ask_card("download-ask");
    card.child(div().weight(600).child(ui::text("Download now?")));
    card.child(muted_text(download_ask_text(pending.name, pending.megabytes)));
    Box row = div();
    row.row().gap(rem(0.5f)).justify(ui::Justify::End);
    Box no = button("download-no", std::nullopt, "Not now");
    no.text_color(rgb(palette::text_muted));
    hover_text_bright(no);
    no.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            decline_download(v);
            lcx.notify();
        }));
    Box yes = primary_button("download-yes", std::nullopt, "Download now");
    // Unlike the "Not now" handler, this one asks for no redraw itself; it hands its context on to
    // resume_pending_download.
    yes.on_click(
        cx.listener<ui::ClickEvent>([](Brevel& v, const ui::ClickEvent&, ui::Window&,
                                       ui::Ctx<Brevel>& lcx) { resume_pending_download(v, lcx); }));
    row.child(std::move(no));
    row.child(std::move(yes));
    card.child(std::move(row));
    return window_scrim("download-ask-scrim", std::move(card));
}

std::optional<Box> render_language_ask(const Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.captions->language_to_ask) return std::nullopt;
    Box card = ask_card("language-ask");
    card.child(
        div().weight(600).child(ui::text(language_ask_title(*view.captions->language_to_ask))));
    card.child(
        muted_text("Indian languages sound alike, so a wrong guess gives captions in the wrong "
                   "letters. Pick one and it's remembered for next time."));
    Box chips = chip_row();
    // The guessed code decides which languages are offered, and the chip whose code equals the
    // guess is drawn as chosen. Clicking that chip still counts as an answer, so a right guess is
    // confirmed in the same way as a wrong one is corrected.
    for (const auto& code : captions::language_choices_for(*view.captions->language_to_ask)) {
        Box c = option_chip("heard-" + code, captions::caption_language_name(code),
                            code == *view.captions->language_to_ask);
        // The code is captured by value. A click comes long after this loop has ended, when a
        // reference to its variable would no longer be valid.
        c.on_click(cx.listener<ui::ClickEvent>(
            [code](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                answer_language_ask(v, code, lcx);
            }));
        chips.child(std::move(c));
    }
    card.child(std::move(chips));
    Box no = button("language-ask-no", std::nullopt, "Not now");
    no.text_color(rgb(palette::text_muted));
    hover_text_bright(no);
    no.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            decline_language_ask(v);
            lcx.notify();
        }));
    card.child(std::move(no));
    return window_scrim("language-ask-scrim", std::move(card));
}

}  // namespace tavelin::app
