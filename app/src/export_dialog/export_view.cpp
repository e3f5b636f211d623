// The export dialog drawn over the editor: the frame every phase shares, the choices while
// choosing, the progress while exporting, and the finished or failed file.
#include <QDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/desktop_services.h"
#include "export_dialog/commands.h"
#include "export_dialog/dialog_widgets.h"
#include "export_dialog/panel_size.h"
#include "export_dialog/state.h"
#include "help/feedback.h"
#include "library/media_bin.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/media/encoder.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::Ctx;
using ui::div;
using ui::px;
using ui::rem;

// Used by the last tile, which has no preset to take a colour from.
constexpr std::uint32_t kOtherColour = 0x252932;

using Tap = std::function<void(Brevel&, ui::Window&, Ctx<Brevel>&)>;

// The buttons and rows here attach their clicks through this, so their handlers don't call notify
// themselves. The press on the scrim does not pass through it and calls notify on its own.
Box& on_tap(Box& b, Ctx<Brevel>& cx, Tap f) {
    return b.on_click(on_click_notify(cx, std::move(f)));
}

// A change of the dialog's choices; nothing once the dialog is gone.
Tap on_dialog(std::function<void(Brevel&, ExportDialog&)> f) {
    // The dialog is looked up when the press arrives, not captured when the button was drawn, so
    // the change lands on the dialog open at that moment.
    return [f = std::move(f)](Brevel& b, ui::Window&, Ctx<Brevel>&) {
        if (b.exports->export_dialog) f(b, *b.exports->export_dialog);
    };
}

Box basic_button(const char* id, Icon icon, std::string text) {
    Box b = button(id, icon, std::move(text));
    b.text_color(rgb(palette::text_muted));
    hover_bg_surface_text_bright(b);
    return b;
}

Box button_row() {
    // The chained setters hand back a reference to the temporary, so the move takes the box out
    // before the temporary ends.
    return std::move(div().row().justify(ui::Justify::End).gap(rem(0.5f)));
}

Box notice_box() {
    return std::move(div()
                         .col()
                         .items(ui::Align::Start)
                         .gap(rem(0.5f))
                         .radius(8)
                         .border(1, rgb(palette::border_strong))
                         .p(rem(0.75f))
                         .text_size(12.5f));
}

Box with_tip(Box b, const char* id, std::string_view tip) {
    // An id set earlier stays, such as the one row_shape gives; the id passed in is only for a box
    // without one.
    if (!b.element_id()) b.id(id);
    attach_tip(b, key_label(tip));
    return b;
}

// The looks every option row shares.
Box& option_look(Box& b, bool chosen) {
    // Border and background carry the choice, so a chosen row keeps the size of the others.
    b.border(1, rgb(chosen ? palette::accent : palette::border))
        .bg(chosen ? rgba(palette::accent_tint) : rgb(palette::raised))
        .cursor(ui::Cursor::PointingHand);
    return b;
}

Box row_shape(const std::string& id) {
    Box b = tagged_div(ui::ElementId(id));
    b.py(px(5)).px_(rem(0.625f)).radius(7).text_size(12);
    return b;
}

std::string clock_text(double t) {
    return export_length_text(t);
}

// ---- Exporting, Done and Failed.

void exporting_content(Box& body, const Brevel& v, const export_phase::Rendering& run,
                       const ExportDialog& d, Ctx<Brevel>& cx) {
    Box bar = progress_bar(run.progress);
    bar.id("export-progress");
    body.child(std::move(qa_tag(bar, "export-progress")));
    // The steady clock doesn't jump when the computer's time is changed, so the time left stays
    // sensible.
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
    Box line = div()
                   .row()
                   .justify(ui::Justify::SpaceBetween)
                   .text_size(13)
                   .text_color(rgb(palette::text_muted));
    char percent[32];
    // Rounded to the nearest whole, so 0.996 already reads 100% while the export is still running.
    std::snprintf(percent, sizeof percent, "%.0f%%", std::round(run.progress * 100.0));
    line.child(ui::text("Exporting\u2026 " + std::string(percent)));
    line.child(ui::text(export_time_left(run.progress, elapsed)));
    body.child(std::move(line));
    // Waits for the first progress as well as a label, so nothing is said about the encoder before
    // this export has reported anything.
    if (run.progress > 0.0 && media::last_encoder_label())
        body.child(text_line(
            media::hardware_encoder_in_use() ? "Using the graphics card" : "Using the processor",
            11, palette::text_dim));
    Box stop = basic_button("export-stop", std::nullopt, "Stop");
    // Only raises the flag the export watches. The phase must stay as it is, because
    // on_export_finished looks for a running export, sees the flag there and then goes back to the
    // choices with the status message.
    on_tap(stop, cx, on_dialog([](Brevel&, ExportDialog& dd) {
               if (auto* r = dd.exporting(); r && r->cancel) r->cancel->store(true);
           }));
    body.child(std::move(button_row().child(std::move(stop))));
    (void)v;
    // The question appears once the header's cross has set confirm_stop. The export is not paused
    // while it is open.
    if (!d.confirm_stop) return;
    Box confirm = tagged_div("export-confirm");
    confirm.col().gap(rem(0.5f)).radius(8).border(1, rgb(palette::border_strong)).p(rem(0.75f));
    confirm.child(ui::text("Stop the export? The video won't be saved."));
    Box keep = basic_button("export-keep", std::nullopt, "Keep exporting");
    on_tap(keep, cx, on_dialog([](Brevel&, ExportDialog& dd) { dd.confirm_stop = false; }));
    Box stop_close = primary_button("export-stop-close", std::nullopt, "Stop and close");
    // The status is shown from here because on_export_finished returns without a message when it
    // finds no dialog exporting.
    on_tap(stop_close, cx, [](Brevel& b, ui::Window&, Ctx<Brevel>&) {
        close_export_dialog(b);
        b.show_status_str("Export stopped. Nothing was saved.");
    });
    confirm.child(std::move(button_row().child(std::move(keep)).child(std::move(stop_close))));
    body.child(std::move(confirm));
}

void done_content(Box& body, const Brevel& v, const export_phase::Done& done, const ExportDialog& d,
                  Ctx<Brevel>& cx) {
    // A copy made once for the labels and for the "Show in folder" handler, which may run after
    // this phase and its text have been replaced.
    const std::filesystem::path path(done.output);
    Box top = div().row().items(ui::Align::Center).gap(rem(0.75f));
    top.child(div()
                  .size(px(36))
                  .shrink(0)
                  .radius(18)
                  .center()
                  .bg(rgba(palette::accent_tint))
                  .child(ui::icon("check", 18, 18).color(rgb(palette::accent_light))));
    Box texts = div().col().min_w(px(0));
    texts.child(div().weight(600).child(ui::text("Your video is ready")));
    texts.child(text_line(path.has_filename() ? path.filename().string() : std::string(), 12.5f,
                          palette::text_muted));
    // The folder is shortened with "~" when it lies inside home. A bare file name has no folder
    // and leaves the line empty.
    Box folder = text_line(path.has_parent_path()
                               ? display_path(path.parent_path(), QDir::homePath().toStdString())
                               : std::string(),
                           11.5f, palette::text_dim);
    texts.child(std::move(qa_tag(folder.id("export-folder"), "export-folder")));
    if (d.notice) {
        Box note = text_line(*d.notice, 12, palette::text_muted);
        texts.child(std::move(qa_tag(note.id("export-note"), "export-note")));
    }
    top.child(std::move(texts));
    body.child(std::move(top));
    // on_export_finished raises this when the export count asks for a rating. It sits beside the
    // dialog in the shared export state, not inside it.
    if (v.exports->export_review_ask) {
        Box rate = tagged_div("export-rate");
        rate.row().items(ui::Align::Center).gap(rem(0.5f));
        rate.child(text_line("Enjoying Tavelin?", 12.5f, palette::text_muted));
        Box link = basic_button("export-rate-link", std::nullopt, "Rate us");
        on_tap(link, cx, [](Brevel& b, ui::Window&, Ctx<Brevel>&) {
            // The export dialog closes first, so the rating dialog doesn't open behind it or on
            // top of it.
            close_export_dialog(b);
            open_rate_dialog(b);
        });
        rate.child(std::move(link));
        body.child(std::move(rate));
    }
    Box reveal = basic_button("export-reveal", "folder", "Show in folder");
    on_tap(reveal, cx, [path](Brevel&, ui::Window& w, Ctx<Brevel>& lcx) {
        reveal_in_file_manager(&w, lcx, path);
    });
    Box another = basic_button("export-another", std::nullopt, "Make another");
    on_tap(another, cx, [](Brevel& b, ui::Window&, Ctx<Brevel>&) { open_export_dialog(b); });
    Box finish = primary_button("export-done", std::nullopt, "Done");
    on_tap(finish, cx, [](Brevel& b, ui::Window&, Ctx<Brevel>&) { close_export_dialog(b); });
    body.child(std::move(
        button_row().child(std::move(reveal)).child(std::move(another)).child(std::move(finish))));
}

void failed_content(Box& body, const export_phase::Failed& failed, const ExportDialog& d,
                    Ctx<Brevel>& cx) {
    body.child(div().weight(600).child(ui::text("The export didn't finish")));
    // The raw error is sorted into plain advice here, and its own text is kept for Details. The
    // message for an export that stopped early matches none of the known causes, so it shows the
    // general advice here and its real wording only under Details.
    body.child(text_line(export_error_message(failed.text), 12.5f, palette::text_muted));
    Box details =
        basic_button("export-details", std::nullopt, d.details_shown ? "Hide details" : "Details");
    details.self_align(ui::Align::Start);
    on_tap(details, cx,
           on_dialog([](Brevel&, ExportDialog& dd) { dd.details_shown = !dd.details_shown; }));
    body.child(std::move(details));
    if (d.details_shown) {
        Box raw = text_line(failed.text, 11.5f, palette::text_dim);
        body.child(std::move(qa_tag(raw.id("export-error-details"), "export-error-details")));
    }
    Box close = basic_button("export-close", std::nullopt, "Close");
    on_tap(close, cx, [](Brevel& b, ui::Window&, Ctx<Brevel>&) { close_export_dialog(b); });
    Box retry = primary_button("export-retry", std::nullopt, "Try again");
    on_tap(retry, cx,
           on_dialog([](Brevel&, ExportDialog& dd) { dd.phase = export_phase::Choose{}; }));
    body.child(std::move(button_row().child(std::move(close)).child(std::move(retry))));
}

// ---- Choose.

Box range_choice(const char* id, std::string text, bool chosen, bool whole, Ctx<Brevel>& cx) {
    // The two range rows share one flag: In to Out stores false and Whole video stores true, so
    // one of them is always the chosen one.
    Box b = row_shape(id);
    option_look(b, chosen).child(ui::text(std::move(text)));
    on_tap(b, cx, on_dialog([whole](Brevel&, ExportDialog& d) { d.whole_video = whole; }));
    return b;
}

Box quality_card(const Brevel& v, const std::string& id, std::string title, std::uint32_t side,
                 Ctx<Brevel>& cx) {
    // The dialog must be open here and in the other builders of the choosing page;
    // render_export_dialog checks that before calling them.
    const ExportOptions& o = v.exports->export_dialog->options;
    // Choosing sound leaves short_side as it was, so without the format test a size card would
    // stay lit beside the sound card.
    const bool chosen = o.format != ExportFormat::Audio && o.short_side == side;
    Box b = tagged_div(ui::ElementId(id));
    b.col().flex1().radius(8).py(rem(0.5f)).px_(rem(0.75f));
    option_look(b, chosen);
    // The pixels follow the project's shape: for 1080 a 16:9 project shows 1920 × 1080 and a 9:16
    // one shows 1080 × 1920.
    const auto [w, h] = output_frame_size(v.project.settings.aspect, side);
    b.child(div().text_size(12.5f).child(ui::text(std::move(title))));
    b.child(text_line(std::to_string(w) + " \u00d7 " + std::to_string(h), 11, palette::text_dim));
    on_tap(b, cx, on_dialog([side](Brevel&, ExportDialog& d) {
               d.options.short_side = side;
               // A picture size makes no sense for sound alone, so the press goes back to MP4.
               // HEVC and ProRes are kept.
               if (d.options.format == ExportFormat::Audio) d.options.format = ExportFormat::Mp4;
           }));
    return b;
}

Box sound_card(const Brevel& v, Ctx<Brevel>& cx) {
    const bool chosen = v.exports->export_dialog->options.format == ExportFormat::Audio;
    Box b = tagged_div("quality-audio");
    b.col().flex1().radius(8).py(rem(0.5f)).px_(rem(0.75f));
    option_look(b, chosen);
    b.child(div().text_size(12.5f).weight(500).child(ui::text("Just the sound (.m4a)")));
    b.child(text_line("No picture", 11, palette::text_dim));
    on_tap(b, cx,
           on_dialog([](Brevel&, ExportDialog& d) { d.options.format = ExportFormat::Audio; }));
    return b;
}

Box save_type_row(const Brevel& v, const char* key, const char* title, const char* caption,
                  ExportFormat format, bool available, Ctx<Brevel>& cx) {
    const bool chosen = v.exports->export_dialog->options.format == format;
    Box b = row_shape(std::string("savetype-") + key);
    b.row().items(ui::Align::Center).gap(rem(0.375f));
    b.child(div().weight(500).child(ui::text(title)));
    b.child(text_line(caption, 11, palette::text_dim));
    // Returns before a click is attached, so the row can be read but not chosen. The tip and its
    // id name HEVC because simple_choices passes true for the other formats.
    if (!available) {
        b.border(1, rgb(palette::border))
            .bg(rgb(palette::raised))
            .text_color(rgb(palette::text_dim));
        return with_tip(std::move(b), "savetype-hevc",
                        "This computer can't make HEVC files. MP4 plays everywhere.");
    }
    option_look(b, chosen);
    // Also the way out of sound alone: with sound chosen none of these rows is lit, and pressing
    // one brings the picture back at the stored size.
    on_tap(b, cx, on_dialog([format](Brevel&, ExportDialog& d) { d.options.format = format; }));
    return b;
}

Box option_row(const char* name, std::vector<Box> chips) {
    Box row = chip_row(true);
    // A fixed width that never shrinks, so the chips of every row start at the same place.
    row.child(div()
                  .w(px(84))
                  .shrink(0)
                  .text_size(12)
                  .text_color(rgb(palette::text_muted))
                  .child(ui::text(name)));
    for (Box& c : chips) row.child(std::move(c));
    return row;
}

Box options_chip(const std::string& id, std::string text, const ExportOptions& options, bool chosen,
                 Ctx<Brevel>& cx) {
    Box b = row_shape(id);
    b.row().items(ui::Align::Center).gap(rem(0.375f));
    option_look(b, chosen).child(ui::text(std::move(text)));
    hover_border_strong(b);
    // The chip holds the complete options as they were when drawn and the press replaces the whole
    // set. A caller must therefore start from the current options and change a single field, or
    // the press would undo the user's other choices.
    on_tap(b, cx, on_dialog([options](Brevel&, ExportDialog& d) { d.options = options; }));
    return b;
}

// Each chip starts from a copy of the current options with one field changed. A value missing from
// these lists is still used for the export; it just leaves its row without a lit chip.
Box advanced_choices(const Brevel& v, bool hevc_available, Ctx<Brevel>& cx) {
    const ExportOptions& o = v.exports->export_dialog->options;
    Box col = div().col().gap(rem(0.5f));
    std::vector<Box> res;
    for (std::uint32_t side : {480u, 720u, 1080u, 1440u, 2160u}) {
        ExportOptions c = o;
        c.short_side = side;
        res.push_back(options_chip("res-" + resolution_label(side), resolution_label(side), c,
                                   o.short_side == side, cx));
    }
    col.child(option_row("Resolution", std::move(res)));
    std::vector<Box> rates;
    // Stored in the same coding as the options: 0 is the project's own rate and 29970 is shown as
    // 29.97. The order here is the order on screen.
    for (std::uint32_t fps : {0u, 23976u, 24u, 25u, 29970u, 30u, 50u, 59940u, 60u}) {
        ExportOptions c = o;
        c.fps = fps;
        const std::string text =
            fps == 0 ? "Project (" + project_rate_text(v.project) + ")" : fps_label(fps);
        // The id is built from the visible text, so the first chip's id changes with the project,
        // for example "fps-Project (29.97)".
        rates.push_back(options_chip("fps-" + text, text, c, o.fps == fps, cx));
    }
    col.child(option_row("Frame rate", std::move(rates)));
    std::vector<Box> levels;
    const char* level_names[] = {"Smaller", "Standard", "High"};
    // The stored level is also the index into level_names, so the order of the names has to match
    // the meaning of 0, 1 and 2.
    for (std::uint8_t level = 0; level < 3; ++level) {
        ExportOptions c = o;
        c.level = level;
        levels.push_back(options_chip(std::string("level-") + level_names[level],
                                      level_names[level], c, o.level == level, cx));
    }
    col.child(option_row("Quality", std::move(levels)));
    std::vector<Box> files;
    struct File {
        ExportFormat format;
        const char* text;
        const char* key;
    };
    for (const File f : {File{ExportFormat::Mp4, "MP4 (H.264)", "mp4"},
                         File{ExportFormat::Hevc, "MP4 (HEVC, smaller)", "hevc"},
                         File{ExportFormat::ProRes, "ProRes 422 (.mov)", "prores"},
                         File{ExportFormat::Audio, "Sound only (M4A)", "audio"}}) {
        // Skipping options_chip leaves the chip without a click, so HEVC can't be picked here when
        // no encoder works.
        if (f.format == ExportFormat::Hevc && !hevc_available) {
            Box off = row_shape("format-hevc");
            off.border(1, rgb(palette::border))
                .text_color(rgb(palette::text_dim))
                .child(ui::text(f.text));
            files.push_back(with_tip(std::move(off), "format-hevc",
                                     "This computer can't make HEVC files. MP4 (H.264) plays "
                                     "everywhere."));
            continue;
        }
        ExportOptions c = o;
        c.format = f.format;
        files.push_back(
            options_chip(std::string("format-") + f.key, f.text, c, o.format == f.format, cx));
    }
    col.child(option_row("File", std::move(files)));
    // The line names a picture codec and its bit rate, neither of which applies to sound.
    if (o.format != ExportFormat::Audio)
        col.child(text_line(rate_line(v.project, o), 11, palette::text_dim));
    return col;
}

// Works on the same options as advanced_choices. A size set there that has no card here, such as
// 1440, stays in force with no card lit.
Box simple_choices(const Brevel& v, bool hevc_available, Ctx<Brevel>& cx) {
    Box col = div().col().gap(rem(1));
    Box first = div().row().gap(rem(0.5f));
    first.child(quality_card(v, "quality-high", "Best (1080p)", 1080, cx));
    first.child(quality_card(v, "quality-standard", "Smaller file (720p)", 720, cx));
    first.child(quality_card(v, "quality-480", "Tiny (480p)", 480, cx));
    col.child(std::move(first));
    Box second = div().row().gap(rem(0.5f));
    second.child(quality_card(v, "quality-4k", "Extra sharp (4K)", 2160, cx));
    second.child(sound_card(v, cx));
    col.child(std::move(second));
    Box save = tagged_div("export-save-as");
    save.row().wrap().items(ui::Align::Center).gap(rem(0.375f));
    save.child(text_line("Save as", 12, palette::text_muted));
    save.child(save_type_row(v, "mp4", "MP4", "plays everywhere", ExportFormat::Mp4, true, cx));
    save.child(
        save_type_row(v, "hevc", "HEVC", "smaller file", ExportFormat::Hevc, hevc_available, cx));
    save.child(
        save_type_row(v, "prores", "ProRes", "for other editors", ExportFormat::ProRes, true, cx));
    col.child(std::move(save));
    return col;
}

// Rebuilds the page from the dialog and the project on each draw: destination, range, warnings,
// quality, then whatever stands in the way. The boxes hold no choices of their own, so a handler
// has to write to the dialog for a change to show.
void choose_content(Box& body, const Brevel& v, Ctx<Brevel>& cx) {
    const ExportDialog& d = *v.exports->export_dialog;
    const core::Aspect& aspect = v.project.settings.aspect;
    const auto presets = presets_for_aspect(aspect);
    // Null when the last tile is chosen, which also switches off the shape and length notes below.
    const DestinationPreset* chosen = preset_at(aspect, d.preset);
    const ExportRange range = export_dialog_range(v);
    const double length = range.end - range.start;

    body.child(text_line("Where will you post it?", 13, palette::text_muted));
    Box tiles = div().row().gap(rem(0.5f));
    // Runs one past the list on purpose: the extra round has no preset and becomes the "Other /
    // custom…" tile. With four presets its index is 4, which apply_preset answers with the plain
    // settings.
    for (std::uint32_t i = 0; i <= presets.size(); ++i) {
        const DestinationPreset* p = i < presets.size() ? presets[i] : nullptr;
        // The chosen tile shows the options as the user has since changed them; the others show
        // what choosing them would give. Picking 720p under YouTube changes the YouTube tile
        // alone.
        ExportOptions o = d.preset == i ? d.options : apply_preset(aspect, i, d.options);
        ChoiceCard card;
        card.index = i;
        card.colour = p ? p->colour : kOtherColour;
        card.name = p ? std::string(p->name) : "Other / custom\u2026";
        card.badge = p ? std::string(p->badge) : "\u2026";
        card.summary = settings_summary(v.project, o);
        card.caption = preset_caption(aspect, o.short_side, p);
        card.selected = d.preset == i;
        card.compact = d.more_shown;
        Box tile = choice_card(card);
        // Captures the index rather than the preset and reads the shape again at the press, so the
        // index is looked up in the list for the current shape. The file format survives, since
        // apply_preset keeps it.
        on_tap(tile, cx, [i](Brevel& b, ui::Window&, Ctx<Brevel>&) {
            if (!b.exports->export_dialog) return;
            b.exports->export_dialog->preset = i;
            b.exports->export_dialog->options =
                apply_preset(b.project.settings.aspect, i, b.exports->export_dialog->options);
        });
        tiles.child(std::move(tile));
    }
    body.child(std::move(tiles));

    // Without In and Out marks there is nothing to choose between, so the row is left out.
    if (auto marks = core::marked_range(v.project)) {
        Box row = div().row().items(ui::Align::Center).gap(rem(0.5f));
        row.child(text_line("Export", 12, palette::text_muted));
        row.child(range_choice(
            "range-in-out",
            "In to Out (" + clock_text(marks->start) + " \u2013 " + clock_text(marks->end) + ")",
            !d.whole_video, false, cx));
        row.child(range_choice("range-whole", "Whole video", d.whole_video, true, cx));
        body.child(std::move(row));
    }

    if (chosen && chosen->tall) {
        const auto [w, h] = output_frame_size(aspect, 1080);
        // Reached for Landscape, whose list includes the tall destinations. Portrait frames fail
        // this test, and the lists for the remaining wide or square shapes hold no tall preset.
        if (h < w) {
            Box note = notice_box();
            note.id("export-shape-note");
            qa_tag(note, "export-shape-note");
            note.child(ui::text("This video is wide, so it exports wide (" + std::to_string(w) +
                                " \u00d7 " + std::to_string(h) + ") and plays small on " +
                                std::string(chosen->name) +
                                ", with black bars above and below. To fill a phone screen, make "
                                "it tall (9:16) first."));
            Box tall = basic_button("export-make-tall", std::nullopt, "Make it 9:16");
            tall.border(1, rgb(palette::border));
            attach_tip(tall, key_label("Changes the project to tall (9:16) and fits the pictures "
                                       "to it, like the Format button. Undo puts it back."));
            on_tap(tall, cx, [](Brevel& b, ui::Window&, Ctx<Brevel>&) {
                // The format has to change first, because apply_preset below reads the shape from
                // the project. The stored index keeps its meaning: Landscape and Portrait share
                // one list, so 1 is Shorts before and after.
                b.change_project_format(core::Aspect::preset(core::Aspect::Kind::Portrait));
                // Looked up again after the change instead of relying on a dialog found before it.
                if (b.exports->export_dialog)
                    b.exports->export_dialog->options =
                        apply_preset(b.project.settings.aspect, b.exports->export_dialog->preset,
                                     b.exports->export_dialog->options);
            });
            note.child(std::move(tall));
            body.child(std::move(note));
        }
    }

    // Measures the range to be exported, not the whole project, so marking a shorter In to Out
    // clears it. On Shorts 250 seconds warns and 180 does not.
    if (auto warning = destination_length_warning(chosen, length)) {
        Box note = notice_box();
        note.id("export-too-long");
        qa_tag(note, "export-too-long");
        note.child(ui::text(*warning));
        body.child(std::move(note));
    }

    Box section = div().col().radius(10).border(1, rgb(palette::border));
    Box more = tagged_div("export-more");
    more.row()
        .justify(ui::Justify::SpaceBetween)
        .items(ui::Align::Center)
        .py(rem(0.75f))
        .px_(rem(1))
        .text_size(13)
        .cursor(ui::Cursor::PointingHand);
    more.child(ui::text("Quality and file size"));
    more.child(text_line(d.more_shown ? "Hide" : "Show", 13, palette::text_dim));
    on_tap(more, cx, on_dialog([](Brevel&, ExportDialog& dd) { dd.more_shown = !dd.more_shown; }));
    section.child(std::move(more));
    if (d.more_shown) {
        // Zero means no HEVC encoder works. A state not yet known still offers it, and
        // format_for_path treats the states the same way.
        const bool hevc_available = media::hevc_support_state() != 0;
        Box choices = tagged_div("export-choices");
        choices.p(ui::Edges<ui::Len>{px(0), rem(1), rem(1), rem(1)});
        // Both sets edit the same options, so switching modes loses no choice.
        choices.child(v.advanced_mode ? advanced_choices(v, hevc_available, cx)
                                      : simple_choices(v, hevc_available, cx));
        section.child(std::move(choices));
    }
    body.child(std::move(section));

    std::optional<std::string> problem;
    // An empty timeline comes before any file trouble, and the negated test also catches a
    // duration that is not a number.
    if (!(v.project.duration() > 0.0))
        problem =
            "There's nothing to export yet. Add a video, photo or sound to the timeline first.";
    else
        problem = missing_files_text(d.missing_files);
    // Files that can't be read are named once none are missing.
    const std::vector<MissingFile>& named =
        d.missing_files.empty() ? d.unreadable_files : d.missing_files;
    // Fills in only when nothing is missing, the same order that picked the list of names above,
    // so the sentence and the buttons below speak of the same files.
    if (!problem) problem = unreadable_files_text(d.unreadable_files);
    if (problem) {
        Box note = notice_box();
        note.id("export-problem");
        qa_tag(note, "export-problem");
        note.child(ui::text(*problem));
        // With an empty timeline the note is about adding media, so no file rows follow it.
        if (v.project.duration() > 0.0) {
            // The sentence names up to three files and the rows go up to five: with seven missing
            // it reads three names "and 4 more" above five buttons. Once some are found, the rest
            // move up.
            for (std::size_t n = 0; n < named.size() && n < 5; ++n) {
                const MissingFile& m = named[n];
                Box line = div()
                               .row()
                               .w(ui::full())
                               .items(ui::Align::Center)
                               .justify(ui::Justify::SpaceBetween)
                               .gap(rem(0.5f));
                line.child(ui::text(m.name));
                // The number keeps the ids of the rows apart, and the string must outlive the call
                // below, which takes a bare pointer.
                const std::string id = "export-find-" + std::to_string(n);
                Box find = basic_button(id.c_str(), std::nullopt, "Find it");
                // The asset id is copied because the list it comes from can be replaced by a later
                // file check before the press.
                on_tap(find, cx, [asset = m.asset_id](Brevel& b, ui::Window& w, Ctx<Brevel>&) {
                    choose_file_for_missing_media(b, asset, &w);
                });
                line.child(std::move(find));
                note.child(std::move(line));
            }
        }
        body.child(std::move(note));
    }
}

// Kept apart from choose_content because the panel adds it after the scrolling area, so the file
// name, size and buttons stay in view however long the choices grow.
Box choose_footer(const Brevel& v, Ctx<Brevel>& cx) {
    const ExportDialog& d = *v.exports->export_dialog;
    Box footer = div().col().shrink(0).border(ui::Edges<float>{1, 0, 0, 0}, rgb(palette::border));
    footer.p(ui::Edges<ui::Len>{rem(0.75f), rem(1.25f), rem(1.25f), rem(1.25f)}).gap(rem(0.75f));
    Box line = div()
                   .row()
                   .justify(ui::Justify::SpaceBetween)
                   .gap(rem(0.5f))
                   .text_size(13)
                   .text_color(rgb(palette::text_muted));
    // The ending follows the chosen format, so switching to sound changes this name to .m4a at
    // once.
    line.child(ui::text(suggested_export_name(v.project.name, d.options.format)));
    Box size = tagged_div("export-size");
    // Stays in place with empty text while there is no summary, so the line keeps its layout.
    size.child(ui::text(export_summary_text(v).value_or("")));
    line.child(std::move(size));
    footer.child(std::move(line));
    const ExportRange r = export_dialog_range(v);
    const double length = r.end - r.start;
    const auto bytes = cached_size_estimate(v, d.options, r.start, r.end);
    // An estimate for sound is not passed on, so long_export_note works from its fixed sound rate:
    // 1800 seconds gives "about 43 MB". Before a video estimate exists, the note falls back to the
    // bit rate.
    const bool measured = bytes && d.options.format != ExportFormat::Audio;
    if (auto note = long_export_note(v.project, d.options,
                                     measured ? bytes : std::optional<double>(), length)) {
        Box n = text_line(*note, 12, palette::text_muted);
        footer.child(std::move(qa_tag(n.id("export-long-note"), "export-long-note")));
    }
    Box cancel = basic_button("export-cancel", std::nullopt, "Cancel");
    on_tap(cancel, cx, [](Brevel& b, ui::Window&, Ctx<Brevel>&) { close_export_dialog(b); });
    Box go = primary_button("export-go", "export", "Export");
    // Leads to the question of where to save; the export itself is not started in this handler.
    on_tap(go, cx, [](Brevel& b, ui::Window& w, Ctx<Brevel>& c) { ask_export_path(b, w, c); });
    footer.child(std::move(button_row().child(std::move(cancel)).child(std::move(go))));
    return footer;
}

}  // namespace

// Draws whichever phase the dialog is in. The phases exclude each other, so one content builder
// runs per draw, and with no dialog open there is nothing to draw or check.
std::optional<Box> render_export_dialog(Brevel& view, Ctx<Brevel>& cx) {
    if (!view.exports->export_dialog) return std::nullopt;
    // Called on each draw and before anything is read from the dialog, so what it changes there
    // already shows in this draw.
    start_export_checks(view, cx);
    const ExportDialog& d = *view.exports->export_dialog;
    const bool exporting = d.exporting() != nullptr;

    // A press inside the panel is the panel's: it never closes the dialog.
    Box panel = sheet_card("export-window", {.look = SheetLook::Deep, .radius = 14});
    // The quality section may still be marked open after the choosing phase ends, so the phase is
    // tested too; otherwise the progress and result pages would keep its width.
    panel.w(px(export_panel_width(d.choosing() && d.more_shown, view.window_width)))
        .max_h(px(export_panel_max_height(view.window_height)))
        .clip();

    Box header = div().row().shrink(0).items(ui::Align::Center).justify(ui::Justify::SpaceBetween);
    header.border(ui::Edges<float>{0, 0, 1, 0}, rgb(palette::border)).py(rem(1)).px_(rem(1.25f));
    header.child(div().weight(600).child(ui::text(
        std::holds_alternative<export_phase::Done>(d.phase) ? "Exported" : "Export your video")));
    Box x = icon_button("export-x", "x", true);
    with_auto_tooltip(x, "export-x");
    on_tap(x, cx, [](Brevel& b, ui::Window&, Ctx<Brevel>&) {
        if (!b.exports->export_dialog) return;
        // While exporting, the cross only asks; exporting_content then draws the question and its
        // two answers. In the other phases it closes at once.
        if (b.exports->export_dialog->exporting())
            b.exports->export_dialog->confirm_stop = true;
        else
            close_export_dialog(b);
    });
    header.child(std::move(x));
    panel.child(std::move(header));

    Box scroll = tagged_div("export-scroll");
    // This part gives way when the panel reaches its greatest height, and scrolls, while the
    // header and footer refuse to shrink and stay whole.
    scroll.col().shrink(1).min_h(px(0)).scroll_y();
    Box body = div().col().p(rem(1.25f)).gap(rem(1));
    if (d.choosing()) {
        choose_content(body, view, cx);
    } else if (const auto* run = d.exporting()) {
        exporting_content(body, view, *run, d, cx);
    } else if (const auto* done = std::get_if<export_phase::Done>(&d.phase)) {
        done_content(body, view, *done, d, cx);
    } else if (const auto* failed = std::get_if<export_phase::Failed>(&d.phase)) {
        failed_content(body, *failed, d, cx);
    }
    scroll.child(std::move(body));
    panel.child(std::move(scroll));
    // Only the choosing phase has a footer; the other pages carry their buttons inside the
    // scrolling body.
    if (d.choosing()) panel.child(choose_footer(view, cx));
    (void)exporting;
    return window_scrim(
        "export-scrim", std::move(panel),
        {.keep_presses = false,
         .keep_clicks = false,
         .tagged = false,
         .on_press = cx.listener<ui::MouseDownEvent>(
             [](Brevel& b, const ui::MouseDownEvent&, ui::Window&, Ctx<Brevel>& c) {
                 // A press outside does nothing during an export, not even the question the cross
                 // raises, so a stray click can't interrupt it.
                 if (!b.exports->export_dialog || b.exports->export_dialog->exporting()) return;
                 close_export_dialog(b);
                 c.notify();
             })});
}

}  // namespace tavelin::app
