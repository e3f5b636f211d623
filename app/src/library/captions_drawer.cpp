/*
 * Draws the captions drawer from the captions state and the project, and holds the small texts and
 * chips it is made of. The drawer is rebuilt on each render: handlers change the state or call a
 * command, then notify so that the next render shows the result. Its middle part is either the
 * progress of a wanted listen with a stop button, or the make button with a note about a model
 * still to be downloaded. Styles, the .srt button and the caption list appear once the project has
 * a caption, while the options and the chapters share one toggle.
 */
#include <cmath>
#include <string>

#include "brevel/bleep_settings.h"
#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "inspector/inspector_rows.h"
#include "library/captions_drawer.h"
#include "library/captions_panel.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "tavelin/captions/caption_choices.h"
#include "text/text_renderer.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

Box red(std::string text) {
    Box b = div();
    b.text_size(12).text_color(rgb(palette::danger)).child(ui::text(std::move(text)));
    return b;
}

bool has_captions(const core::Project& p) {
    for (const auto& [id, clip] : p.clips)
        if (clip.as<core::CaptionClip>()) return true;
    return false;
}

// 100 × the fraction with no decimals.
std::string percent(double fraction) {
    // A fraction of 0.426 gives 42.6 and so "43". The finite check below matters because casting a
    // NaN or an infinity to an integer is undefined; those read as "0".
    const double v = std::round(100.0 * fraction);
    return std::to_string(static_cast<long long>(std::isfinite(v) ? v : 0.0));
}

}  // namespace

std::vector<ui::Box> bleep_mask_chips(std::span<const BleepMaskChoice> choices,
                                      std::string_view current, ui::Ctx<Brevel>& cx) {
    std::vector<ui::Box> chips;
    // The handler keeps the key as a bare pointer, so the key strings must outlive the chips, as
    // the literals in kBleepMaskChoices do. The span itself may go once the chips are built. The
    // current mask is compared by its characters, not by address, and a mask that matches no key
    // leaves all chips unchosen.
    for (const BleepMaskChoice& choice : choices) {
        Box c = option_chip(std::string("bleep-mask-") + choice.key, choice.label,
                            current == choice.key);
        c.on_click(
            cx.listener<ui::ClickEvent>([key = choice.key](Brevel& v, const ui::ClickEvent&,
                                                           ui::Window&, ui::Ctx<Brevel>& lcx) {
                set_bleep_mask(v, key);
                lcx.notify();
            }));
        chips.push_back(std::move(c));
    }
    return chips;
}

ui::Box unsupported_letters_notice(const char* id) {
    // The caller gives the id, so the same line can stand in more than one place without two
    // elements sharing an id.
    Box notice = tagged_div(id);
    notice.text_size(12).text_color(rgb(palette::danger));
    notice.child(ui::text(std::string(kUnsupportedLettersNotice)));
    return notice;
}

std::optional<std::string> length_note_text(double seconds, bool standard_model) {
    // Written as a negated >= so that a NaN length also gives no note; exactly 300 seconds does
    // give one.
    if (!(seconds >= 300.0)) return std::nullopt;
    // Rounded to the nearest minute: 754 seconds is 12.57 minutes and reads "13 minutes". The 300
    // second floor means the number is at least 5, so the plural is right.
    const std::string minutes = std::to_string(static_cast<long long>(std::round(seconds / 60.0)));
    if (standard_model)
        return minutes +
               " minutes to listen to. On most Linux computers Standard takes about half as long "
               "as the video itself; Fast is about three times quicker and a little less exact. "
               "Captions appear as it goes, and you can stop any time.";
    return minutes +
           " minutes to listen to. Captions appear as it goes, and you can stop any time.";
}

std::string captions_progress_line(const CaptionsState& c) {
    using K = ListeningPhase::Kind;
    // Needs a listening phase to be set, since it is read without a check; the drawer calls this
    // inside its listening branch. Downloading and Preparing return their own line, and Listening
    // leaves the switch for the text below, which adds the progress status.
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

Box note(std::string text) {
    Box b = div();
    b.text_size(11.5f).text_color(rgb(palette::text_dim)).child(ui::text(std::move(text)));
    return b;
}

}  // namespace

// Language, words at a time, bleep mask and accuracy; each choice is saved or applied at once.
Box render_caption_options(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box block = div();
    block.col().gap(rem(0.5f));
    const auto langs = captions::caption_languages();
    // A reference into the view's state, not a copy, so it is for this render alone; the handlers
    // reach the settings again through the view they are given.
    const auto& s = view.captions->settings;
    block.child(section_label("Language"));
    Box lang_row = chip_row();
    for (std::size_t i = 0; i < langs.size(); ++i) {
        // The index is both the chip's id and the value stored as the chosen language, so the
        // order of the language list carries meaning.
        Box c =
            option_chip("lang-" + std::to_string(i), std::string(langs[i].label), s.language == i);
        c.on_click(cx.listener<ui::ClickEvent>(
            [i](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                select_caption_language(v, i);
                lcx.notify();
            }));
        lang_row.child(std::move(c));
    }
    block.child(std::move(lang_row));

    // There may be no code for the chosen language, in which case neither a trained model nor a
    // language hint from the code applies.
    const auto code = chosen_language_code(s);
    const captions::SpeechModel* own = code ? captions::language_speech_model(*code) : nullptr;
    const CaptionsState& known = *view.captions;
    // A trained model that is neither on this computer nor downloadable is treated as absent, so
    // no chip is offered for something that couldn't be used.
    if (own && !(speech_model_known_present(known, *own) || own->can_download())) own = nullptr;
    // Says which model the current settings lead to. Its language field is set when that is a
    // language's own model, which steers the hint below and which accuracy chip is chosen.
    const auto& in_use = chosen_speech_model_known(known);
    // The index is clamped so that a stored language past the end of the list takes the last label
    // instead of reading out of bounds. The clamp relies on the list not being empty.
    const std::string label = std::string(langs[std::min(s.language, langs.size() - 1)].label);
    // The two hints exclude each other: with the trained model in use the need for the most
    // accurate setting doesn't arise, so that is tested first.
    if (in_use.language) {
        block.child(qa_tag(note(label + " has its own speech model, trained on " + label +
                                " speech. It hears the language better than the most accurate "
                                "setting, and is a smaller one-time download (" +
                                std::to_string(in_use.megabytes) + " MB)."),
                           "captions-language-hint"));
    } else if (code && captions::standard_model_for_language(*code)) {
        block.child(
            qa_tag(note(label + " needs the most accurate setting (a one-time 574 MB download), "
                                "which is slower than Standard. The smaller ones get this language "
                                "wrong."),
                   "captions-language-hint"));
    }

    block.child(section_label("Words at a time"));
    Box length_row = chip_row();
    const auto choices = words_at_a_time_choices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        Box c = option_chip("length-" + std::to_string(i), choices[i].label,
                            view.captions->words_at_a_time == i);
        c.on_click(cx.listener<ui::ClickEvent>(
            [i](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // This choice sits in the captions state beside the settings, not inside them, so
                // there is no settings save here as there is for the accuracy chips.
                v.captions->words_at_a_time = i;
                lcx.notify();
            }));
        length_row.child(std::move(c));
    }
    block.child(std::move(length_row));

    block.child(section_label("Bleeped words"));
    Box mask_row = chip_row();
    // The chips are built by value in a temporary vector that lives for the whole loop, so each
    // can be moved into the row.
    for (Box& c : bleep_mask_chips(kBleepMaskChoices, view.project.bleep_mask(), cx))
        mask_row.child(std::move(c));
    block.child(std::move(mask_row));

    block.child(section_label("Accuracy"));
    Box model_row = chip_row();
    if (own) {
        const bool present = speech_model_known_present(known, *own);
        // The size is named while the model is still to be fetched: a 190 MB model reads "(trained
        // for X, 190 MB)" and, once present, "(trained for X)".
        Box c = option_chip(
            "model-trained",
            label + " (trained for " + label +
                (present ? std::string(")") : ", " + std::to_string(own->megabytes) + " MB)"),
            in_use.language.has_value());
        c.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // The flag is set before the save so that the saved settings hold it. The standard
                // model index is left alone, so it is still there when a standard chip isn't what
                // is in use.
                v.captions->settings.use_language_model = true;
                save_caption_settings(v);
                speech_models_may_have_changed(v);
                lcx.notify();
            }));
        model_row.child(std::move(c));
    }
    const auto standard = captions::standard_speech_models();
    for (std::size_t i = 0; i < standard.size(); ++i) {
        // A trained model in use leaves all of these unchosen. Otherwise the stored index is
        // capped at 2, so a stored 5 marks the third chip.
        Box c = option_chip("model-" + std::to_string(i),
                            captions::speech_model_choice_label(
                                standard[i], speech_model_known_present(known, standard[i])),
                            !in_use.language && std::min<std::size_t>(s.model, 2) == i);
        c.on_click(cx.listener<ui::ClickEvent>(
            [i](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                v.captions->settings.model = i;
                // Picking a standard model must also turn the trained one off, or the flag would
                // remain set beside the new index.
                v.captions->settings.use_language_model = false;
                save_caption_settings(v);
                speech_models_may_have_changed(v);
                lcx.notify();
            }));
        model_row.child(std::move(c));
    }
    block.child(std::move(model_row));
    return block;
}

Box render_captions_drawer(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box d = div();
    d.id("captions-drawer");
    qa_tag(d, "captions-drawer");
    // The drawer's frame gives the width, the border and the scrolling.
    d.col().gap(rem(0.75f)).p(px(16)).shrink(0);
    d.child(div().weight(600).child(ui::text("Automatic captions")));
    d.child(muted_text("Made on your computer from the video's sound. Nothing is uploaded."));
    // Worked out once and used for the wording of the make button and for the parts that make
    // sense only with captions present.
    const bool exists = has_captions(view.project);
    // The estimate is for speech still to be heard, so it is skipped during a listen, wanted or
    // not.
    if (!view.captions->listening) {
        check_speech_sources(view);
        // Adds up the jobs: one with a range counts just that stretch, so 12.0 to 47.5 adds 35.5
        // seconds, and one without counts its full duration.
        double seconds = 0.0;
        for (const auto& job : collect_untranscribed_speech_known(view))
            seconds += job.range ? job.range->second - job.range->first : job.duration;
        // The sentence about the Standard speed holds for standard model 0 alone, so a trained
        // language model in use rules it out even if the stored index is 0.
        const bool standard = view.captions->settings.model == 0 &&
                              !chosen_speech_model_known(*view.captions).language.has_value();
        if (auto text = length_note_text(seconds, standard))
            d.child(qa_tag(note(std::move(*text)), "captions-long-hint"));
    }
    // Both must hold: a listen that runs without being wanted shows the make button, not progress
    // the user didn't ask for.
    if (view.captions->listening && view.captions->wanted) {
        // Preparing shows an empty bar whatever the fraction says. Otherwise the fraction is held
        // to 0..1 so that the bar can't outgrow its track; 0.4 fills 40% of the width.
        const double f = view.captions->listening->kind == ListeningPhase::Kind::Preparing
                             ? 0.0
                             : std::clamp(view.captions->listening->fraction, 0.0, 1.0);
        Box bar = div();
        bar.h(px(8)).w(ui::full()).radius(4).bg(rgb(palette::surface));
        bar.child(div()
                      .h(ui::full())
                      .w(ui::pct(static_cast<float>(100.0 * f)))
                      .radius(4)
                      .bg(rgb(palette::accent)));
        d.child(std::move(bar));
        d.child(qa_tag(muted_text(captions_progress_line(*view.captions)), "captions-progress"));
        Box stop = secondary_button("captions-stop", std::nullopt, "Stop (keep what's heard)");
        stop.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                stop_listening(v);
                lcx.notify();
            }));
        d.child(std::move(stop));
    } else {
        const auto& row = chosen_speech_model_known(*view.captions);
        // The note goes by the model the settings lead to, so it changes along with the language
        // and accuracy choices and disappears once that model is known to be present.
        if (!speech_model_known_present(*view.captions, row)) {
            std::string text = "The first time, this downloads a " + std::to_string(row.megabytes) +
                               " MB speech model";
            if (row.language)
                text += " for " +
                        std::string(
                            captions::caption_languages()[view.captions->settings.language].label);
            Box first = muted_text(text + ".");
            first.id("captions-download-note");
            d.child(std::move(first));
        }
        Box make =
            primary_button("make-captions", "cc", exists ? "Make captions again" : "Make captions");
        make.w(ui::full());
        make.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                make_captions(v, lcx);
                lcx.notify();
            }));
        d.child(std::move(make));
    }
    // The count outlives the render in the captions state, so it is tied to there being captions:
    // with none left in the project the line is not shown.
    if (exists && view.captions->kept_count != 0)
        d.child(
            qa_tag(muted_text(view.captions->kept_count == 1
                                  ? std::string("1 caption you had edited was kept as they were.")
                                  : std::to_string(view.captions->kept_count) +
                                        " captions you had edited were kept as they were."),
                   "captions-kept"));
    // The scan covers text clips as well as captions, so a title with such letters also brings up
    // this line, provided the project has a caption.
    if (exists && project_has_unsupported_text(view))
        d.child(unsupported_letters_notice("captions-letters"));
    if (view.captions->notice) d.child(red(*view.captions->notice));
    if (exists) {
        d.child(render_caption_styles(view, cx));
        d.child(note("Click a caption on the timeline to fix a word."));
        Box srt = secondary_button("save-srt", "export", "Save captions as .srt");
        srt.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
                save_captions_file(v, &w, lcx);
                lcx.notify();
            }));
        d.child(std::move(srt));
    }
    Box options =
        secondary_button("captions-options", std::nullopt,
                         view.captions->options_open ? "Options \u25B4" : "Options \u25BE");
    options.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            v.captions->options_open = !v.captions->options_open;
            lcx.notify();
        }));
    d.child(std::move(options));
    // The chapters section is inside this block too, so it is not drawn at all while the options
    // are closed.
    if (view.captions->options_open) {
        d.child(render_caption_options(view, cx));
        d.child(render_chapters_section(view, cx));
    }
    if (exists) d.child(render_caption_list(view, cx));
    return d;
}

}  // namespace tavelin::app
