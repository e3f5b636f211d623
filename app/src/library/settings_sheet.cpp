// File › Settings…: the sheet with its one section, the preview copies' storage, and the
// handlers of its buttons and chips.
#include "brevel/brevel.h"
#include "brevel/home_builders.h"
#include "brevel/stage_cards.h"
#include "library/library_view.h"
#include "library/state.h"
#include "library/storage.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

// In GB. is_limit_choice in storage.cpp accepts the same three numbers; a choice added here alone
// would draw a chip whose click set_preview_copy_limit ignores.
constexpr std::uint32_t kLimitChoices[] = {2, 8, 20};

// A null id gives a line with neither an element id nor a QA tag, for text that nothing needs to
// find.
Box grey_line(const char* id, std::string text) {
    Box b = div();
    if (id) {
        b.id(id);
        qa_tag(b, id);
    }
    b.text_size(12).text_color(rgb(0x9AA0AD)).child(ui::text(std::move(text)));
    return b;
}

}  // namespace

// The chip for 8 while the limit is 8 gets the id "storage-limit-8", the label "8 GB" and true for
// its last argument. The handler keeps its own copy of gb, since it runs long after this call has
// returned.
Box storage_limit_chip(std::uint32_t gb, std::uint32_t current, ui::Ctx<Brevel>& cx) {
    Box c = chip("storage-limit-" + std::to_string(gb), std::to_string(gb) + " GB", gb == current);
    c.on_click(cx.listener<ui::ClickEvent>(
        [gb](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // The limit itself changes at once, while the trimming runs in the background and
            // notifies when it ends. The notify after this call redraws the chips without waiting
            // for that.
            set_preview_copy_limit(b, gb, lcx);
            lcx.notify();
        }));
    return c;
}

// Builds the whole sheet afresh from the library state, and gives nothing while the sheet is
// closed. The handlers change that state through the Brevel they are passed and then ask for a
// redraw, so no box here has to be kept or updated.
std::optional<Box> render_settings_sheet(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.library->settings_open) return std::nullopt;
    Box card = sheet_card("settings-window", {.keep_clicks = true});
    card.gap(rem(0.75f)).p(px(20)).w(px(440));
    card.child(div().text_size(16).weight(600).child(ui::text("Settings")));
    card.child(
        div().text_size(11).weight(600).text_color(rgb(0x9AA0AD)).child(ui::text("STORAGE")));

    Box used_row = div();
    used_row.row().items(ui::Align::Center).gap(rem(0.5f));
    Box used = div();
    used.id("storage-used");
    qa_tag(used, "storage-used");
    // The last measured size, not one taken now: drawing never touches the disk. While the sheet
    // is open measure_while_open refreshes it about every two seconds.
    used.flex1().child(
        ui::text("Preview copies: " + storage_size_text(view.library->storage_used)));
    used_row.child(std::move(used));
    Box clear = button("storage-clear", std::nullopt, "Clear");
    clear.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // The command shows "Clearing…" and notifies itself.
            begin_clearing_preview_copies(b, lcx);
        }));
    used_row.child(std::move(clear));
    card.child(std::move(used_row));
    card.child(grey_line("storage-note",
                         "Smaller copies of big videos, so the preview scrubs smoothly. Clearing "
                         "them never touches your videos; Tavelin makes new ones when it needs "
                         "them."));

    Box limits = div();
    limits.row().items(ui::Align::Center).gap(rem(0.375f));
    limits.child(div().child(ui::text("Keep up to")));
    for (std::uint32_t gb : kLimitChoices)
        limits.child(storage_limit_chip(gb, view.library->preview_limit_gb, cx));
    card.child(std::move(limits));
    card.child(grey_line(nullptr,
                         "When the copies are over this, the ones used longest ago are deleted "
                         "first. No new copy is made while the disk has less than 5 GB free."));

    // The folder's line on its own, so a long path never squeezes the buttons.
    card.child(
        grey_line("storage-location", storage_folder_text(view.library->preview_folder_setting)));
    Box folder_row = div();
    folder_row.row().wrap().items(ui::Align::Center).gap(rem(0.5f));
    // The test is whether a share is present, not its value: a move that has just begun holds 0.0
    // and already shows its progress and Cancel.
    if (const auto& share = view.library->storage_move_progress) {
        // While the copies move, the sheet shows how far and offers only to stop.
        Box moving = grey_line("storage-move-progress",
                               "Moving the preview copies\u2026 " + whole_percent(*share));
        folder_row.child(std::move(moving));
        Box stop = button("storage-move-cancel", std::nullopt, "Cancel");
        stop.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // This only raises a flag. The progress line stays until the moving thread reports
                // its end and finish_moving_preview_copies resets the share.
                cancel_moving_preview_copies(b);
                lcx.notify();
            }));
        folder_row.child(std::move(stop));
    } else if (view.library->preview_folder_setting) {
        Box usual = button("storage-usual", std::nullopt, "Use usual folder");
        usual.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // No folder stands for the usual one, as in preview_folder_setting.
                move_preview_copies(b, std::nullopt, lcx);
                lcx.notify();
            }));
        folder_row.child(std::move(usual));
    }
    // Tested apart from the chain above because this button belongs to two of its cases: copies in
    // the usual folder and copies in a chosen one. Only a running move hides it.
    if (!view.library->storage_move_progress) {
        Box move = button("storage-move", std::nullopt, "Move to another folder\u2026");
        move.on_click(
            cx.listener<ui::ClickEvent>([](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                           ui::Ctx<Brevel>&) { choose_preview_copy_folder(b); }));
        folder_row.child(std::move(move));
    }
    card.child(std::move(folder_row));

    // The two lines live differently. Opening the sheet resets the message, while the notice from
    // start-up stays until a move of the copies succeeds.
    if (view.library->storage_message)
        card.child(grey_line("storage-message", *view.library->storage_message));
    if (view.library->storage_notice) card.child(grey_line(nullptr, *view.library->storage_notice));

    Box foot = div();
    foot.row().justify(ui::Justify::End);
    Box done = primary_button("settings-close", std::nullopt, "Done");
    done.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // Closing is just this flag. The next measuring tick sees it and ends its loop, and a
            // size that arrives later is dropped.
            b.library->settings_open = false;
            lcx.notify();
        }));
    foot.child(std::move(done));
    card.child(std::move(foot));

    return window_scrim(
        "settings-scrim", std::move(card),
        {.on_press = cx.listener<ui::MouseDownEvent>(
             [](Brevel& b, const ui::MouseDownEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                 // A press on the scrim closes the sheet just as Done does. There is nothing to
                 // apply or take back, because each control acts when it is clicked.
                 b.library->settings_open = false;
                 lcx.notify();
             })});
}

}  // namespace tavelin::app
