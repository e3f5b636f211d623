// How the Rate and Report-a-problem dialogs are drawn: their frame over a backdrop, the two
// forms, and the result view that takes the form's place once a message was handed over.
#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/deferred_focus.h"
#include "help/feedback.h"
#include "help/help_widgets.h"
#include "help/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "support/system_details.h"

namespace tavelin::app {

namespace {

using Kind = FeedbackFormStatus::Kind;
using ui::Box;
using ui::div;
using ui::px;

// A closing control: it does nothing, and draws nothing, while a message is on its way.
ui::Handler<ui::ClickEvent> close_click(ui::Ctx<Brevel>& cx) {
    // The return value of close_feedback_dialogs is also true when a send kept the dialog open, so
    // the forms themselves are compared before and after. A redraw is asked for only when one has
    // really gone.
    return cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            const bool was_open = b.help->rate_form || b.help->report_form;
            close_feedback_dialogs(b);
            if (was_open && !b.help->rate_form && !b.help->report_form) lcx.notify();
        });
}

Box field_element(ui::Ctx<Brevel>& cx, const ui::Entity<TextInputView>& field) {
    return div().w(ui::full()).child(ui::view_element(ui::view_of(cx.app(), field)));
}

// The fields' text is read when the form is sent; Escape in one closes the dialog, unless a
// message is on its way. Reported after the field's own update, never inside it.
ui::Entity<TextInputView> dialog_field(ui::Ctx<Brevel>& cx, std::string text,
                                       std::string placeholder, bool multiline) {
    // The handler is set on the field's model after the field is made. It holds the view weakly,
    // because the view's form owns the field: a strong handle would make the two keep each other
    // alive.
    ui::Entity<TextInputView> field =
        make_text_input(cx.app(), std::move(text), std::move(placeholder), multiline);
    ui::App* app = &cx.app();
    ui::Weak<Brevel> view = cx.weak();
    ui::Window* window = cx.window();
    field.update(cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>&) {
        v.model.on_event = [app, view, window](TextInputEvent e) {
            if (e != TextInputEvent::Cancel) return;
            // Closing resets the form and lets go of this very field, whose update is still
            // running when the event comes. Queued as an effect, the closing happens after that
            // update has ended.
            ui::detail::queue_effect(*app, [app, view, window] {
                view.update(
                    *app,
                    [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                        close_feedback_dialogs(b);
                        // A form that is still there was kept by a send on its way, so there is
                        // nothing to redraw.
                        if (!b.help->rate_form && !b.help->report_form) bcx.notify();
                    },
                    window);
            });
        };
    });
    return field;
}

Box feedback_sent_badge() {
    Box b = div();
    b.w(px(40))
        .h(px(40))
        .radius(24)
        .bg(rgba(palette::accent_tint))
        .center()
        .child(ui::icon("check", 20, 20).color(rgb(palette::accent_light)));
    return b;
}

// Draws the state it is given and keeps none. The caller puts the click on the returned row, so
// the label toggles the box as well as the square does.
Box checkbox_row(const char* id, bool ticked, std::string label) {
    Box row = div();
    row.id(id).row().items(ui::Align::Center).gap(px(8)).cursor(ui::Cursor::PointingHand);
    Box box = div();
    box.w(px(18))
        .h(px(18))
        .shrink(0)
        .radius(4)
        .border(1, rgb(ticked ? palette::accent : palette::border_strong))
        .bg(rgb(ticked ? palette::accent : palette::raised))
        .center();
    if (ticked) box.child(ui::icon("check", 14, 14).color(rgb(palette::white)));
    row.child(std::move(box));
    row.child(div().text_size(13).child(ui::text(std::move(label))));
    qa_tag(row, id);
    return row;
}

// Stars up to and including shown are filled: with 3 shown, stars 1 to 3 are filled and 4 and 5
// are outlines. The caller adds the click and the hover.
Box rating_star(std::uint8_t n, std::uint8_t shown) {
    const std::string id = "rate-star-" + std::to_string(n);
    Box star = div();
    star.id(id).p(px(4)).cursor(ui::Cursor::PointingHand);
    const bool filled = n <= shown;
    star.child(ui::icon(filled ? "star-fill" : "star", 32, 32)
                   .color(rgb(filled ? palette::accent : palette::border_strong)));
    qa_tag(star, id);
    return star;
}

// Both dialogs share this frame. The ids of the body and the backdrop are made from window_id, as
// in "rate-window-body" and "rate-window-scrim". The head is a sibling of the scrolling holder, so
// the title and the closing button stay in place while a tall form scrolls.
Box feedback_dialog_frame(ui::Ctx<Brevel>& cx, const std::string& window_id, std::string title,
                          const char* close_id, Box body) {
    Box card = div();
    card.id(window_id)
        .w(px(480))
        .max_w(ui::pct(94))
        .max_h(ui::pct(92))
        .col()
        .radius(14)
        .bg(rgb(palette::panel))
        .border(1, rgb(palette::border))
        .occlude();
    with_soft_shadow(card);
    // A press inside the card is the card's: it never reaches the backdrop.
    card.on_down(ui::MouseButton::Left,
                 [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });
    qa_tag(card, window_id);
    Box head = div().row().items(ui::Align::Center);
    head.p(ui::Edges<ui::Len>{px(12), px(20), px(12), px(20)})
        .border(ui::Edges<float>{0, 0, 1, 0}, rgb(palette::border));
    head.child(div().flex1().weight(600).child(ui::text(std::move(title))));
    Box x = icon_button(close_id, "x", true);
    with_auto_tooltip(x, close_id);
    // The same handler as "Not now" and "Cancel", so during a send this button does nothing too.
    x.on_click(close_click(cx));
    head.child(std::move(x));
    card.child(std::move(head));
    Box holder = div();
    const std::string body_id = window_id + "-body";
    // Its content's height, shrinking under the card's cap where the form is taller.
    holder.id(body_id).shrink(1).min_h(px(0)).scroll_y().p(px(20)).col().child(std::move(body));
    qa_tag(holder, body_id);
    card.child(std::move(holder));
    const std::string scrim_id = window_id + "-scrim";
    // A press on the backdrop closes the dialog by the same rule as the closing buttons. The card
    // stops its own presses above; without that, a click into a text field would reach this
    // handler and close the form.
    return window_scrim(
        scrim_id.c_str(), std::move(card),
        {.keep_presses = false,
         .keep_clicks = false,
         .on_press = cx.listener<ui::MouseDownEvent>(
             [](Brevel& b, const ui::MouseDownEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                 const bool was_open = b.help->rate_form || b.help->report_form;
                 close_feedback_dialogs(b);
                 if (was_open && !b.help->rate_form && !b.help->report_form) lcx.notify();
             })});
}

// Draws each status other than the open form. Editing shares the branch of Sending only so that
// both switches cover all the kinds: render_feedback_dialogs draws the form itself for Editing.
Box render_feedback_result(ui::Ctx<Brevel>& cx, const FeedbackFormStatus& status, bool is_rate) {
    const std::string kind = is_rate ? "rate" : "report";
    const char* word = "sending";
    switch (status.kind) {
        case Kind::Editing:
        case Kind::Sending:
            break;
        case Kind::Sent:
            word = "thanks";
            break;
        case Kind::Offline:
            word = "saved";
            break;
        case Kind::Wait:
            word = "waiting";
            break;
        case Kind::Refused:
            word = "failed";
            break;
    }
    // The id names the dialog and its stage, such as "rate-thanks" or "report-saved", so it
    // changes with the status.
    const std::string id = kind + "-" + word;
    Box col = div();
    col.id(id).col().gap(px(10)).items(ui::Align::Center);
    qa_tag(col, id);
    // Closing works from each stage that has this button, as none of them is Sending, the one
    // status that close_feedback_dialogs holds back.
    auto done = [&] {
        Box d = primary_button(is_rate ? "rate-done" : "report-done", std::nullopt, "Done");
        d.on_click(on_click_notify(
            cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { close_feedback_dialogs(b); }));
        return d;
    };
    // The rating uses one id wherever the button appears. The report has one for a saved message
    // and one for a failed one, which is why the caller passes it in.
    auto email = [&](const char* report_id) {
        Box e = text_button(is_rate ? "rate-email" : report_id, "Email it instead");
        e.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
            email_feedback_instead(b, lcx);
        }));
        return e;
    };
    switch (status.kind) {
        case Kind::Editing:
        case Kind::Sending:
            col.child(text_line("Sending\u2026", 13, palette::text_muted));
            break;
        case Kind::Sent:
            col.child(feedback_sent_badge());
            col.child(div().text_size(18).weight(600).child(ui::text("Thank you!")));
            col.child(text_line(is_rate ? "Your review is with us. We read every one."
                                        : "Your report is with us. We'll look into it.",
                                13, palette::text_muted));
            col.child(done());
            break;
        case Kind::Offline:
        // Offline and Wait share a layout and differ in their words. In both,
        // start_sending_feedback has handed the message to the outbox, so there is no "Back" to
        // the form here.
        case Kind::Wait: {
            const bool wait = status.kind == Kind::Wait;
            col.child(div().weight(600).child(
                ui::text(wait ? "Saved, it will be sent a little later"
                              : "Saved, it will be sent when you're online")));
            col.child(text_line(
                wait ? "Too many messages were sent from this computer just now, so we're asked "
                       "to wait. Tavelin keeps it and sends it by itself. Nothing else to do."
                     : "Tavelin keeps it on this computer and sends it by itself next time it "
                       "can reach us. Nothing else to do.",
                13, palette::text_muted));
            Box row = div().row().gap(px(8));
            row.child(email("report-email-saved"));
            row.child(done());
            col.child(std::move(row));
            break;
        }
        case Kind::Refused: {
            col.child(div().weight(600).child(ui::text("That didn't go through")));
            // The service's own words, carried over by status_of.
            col.child(text_line(status.message, 13, palette::text_muted));
            Box row = div().row().gap(px(8));
            row.child(email("report-email-failed"));
            Box back = text_button(is_rate ? "rate-back" : "report-back", "Back");
            // is_rate is captured by value because the click comes long after this function has
            // returned. An empty status means Editing with no message, so the next render draws
            // the form again with the fields, rating and ticks it still holds.
            back.on_click(on_click_notify(cx, [is_rate](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) {
                if (is_rate && b.help->rate_form) b.help->rate_form->status = {};
                if (!is_rate && b.help->report_form) b.help->report_form->status = {};
            }));
            row.child(std::move(back));
            row.child(done());
            col.child(std::move(row));
            break;
        }
    }
    return col;
}

Box rate_form_body(Brevel& v, ui::Ctx<Brevel>& cx) {
    RateForm& f = *v.help->rate_form;
    // Hovering previews a rating without choosing it. With 2 chosen and the pointer on star 4,
    // four stars and "Good" show; once the pointer leaves, it is back to two stars and "Fair".
    const std::uint8_t shown = f.hovering ? f.hovered_star : f.rating;
    Box col = div().col().gap(px(12));
    col.child(text_line("How is Tavelin working for you?", 13, palette::text_muted));
    Box stars = div().row().items(ui::Align::Center).gap(px(4));
    for (std::uint8_t n = 1; n <= 5; ++n) {
        Box star = rating_star(n, shown);
        // n is copied into each handler, since the loop variable is gone by the time of a click.
        // Choosing a star also clears the error, which may have been the request to choose one.
        star.on_click(on_click_notify(cx, [n](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) {
            if (!b.help->rate_form) return;
            b.help->rate_form->rating = n;
            b.help->rate_form->error.reset();
        }));
        // This handler gets no view, so it goes through a weak handle and asks for the redraw
        // itself. The form is checked again because it may have closed since it was drawn.
        star.on_hover([weak = cx.weak(), app = &cx.app(), n](bool over, ui::Window&) {
            weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& hcx) {
                if (!b.help->rate_form) return;
                b.help->rate_form->hovering = over;
                b.help->rate_form->hovered_star = n;
                hcx.notify();
            });
        });
        stars.child(std::move(star));
    }
    static constexpr const char* kWords[] = {
        "Choose a rating", "Poor", "Fair", "Okay", "Good", "Great"};
    // Index 0 is the text for no choice yet, and 1 to 5 match the stars. The cap keeps the index
    // inside the table of six.
    Box word = text_line(kWords[shown <= 5 ? shown : 5], 13, palette::text_muted);
    word.id("rate-word").m(ui::Edges<ui::Len>{px(0), px(0), px(0), px(8)});
    qa_tag(word, "rate-word");
    stars.child(std::move(word));
    col.child(std::move(stars));
    col.child(field_element(cx, f.title_input));
    col.child(field_element(cx, f.message_input));
    // Goes by the chosen rating and not the hovered one, so moving over the stars doesn't make
    // this block come and go. A rating of 0, none chosen yet, doesn't count as a low one.
    if (f.rating >= 1 && f.rating <= 3) {
        Box sorry = div();
        sorry.id("rate-sorry")
            .row()
            .wrap()
            .items(ui::Align::Center)
            .gap(px(8))
            .p(px(12))
            .radius(10)
            .bg(rgba(palette::accent_tint));
        qa_tag(sorry, "rate-sorry");
        sorry.child(div().flex1().min_w(px(180)).text_size(13).child(ui::text(
            "Sorry it hasn't been better. If something went wrong, a problem report reaches us "
            "faster.")));
        Box instead = text_button("rate-report-instead", "Report a problem instead?", true);
        instead.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // The message goes over as it was typed, blanks and all.
            std::string text = b.help->rate_form
                                   ? b.help->rate_form->message_input
                                         ? b.help->rate_form->message_input.read().model.text()
                                         : std::string()
                                   : std::string();
            // The text has to be copied out before this call: open_report_dialog resets the rate
            // form and its fields with it. It arrives as the prefill of the report's first field.
            open_report_dialog(b, std::move(text), lcx);
        }));
        sorry.child(std::move(instead));
        col.child(std::move(sorry));
    }
    Box share =
        checkbox_row("rate-share", f.share_publicly, "Show my review on the Tavelin website");
    // Only flips the flag. The name field below is drawn while it is set but stays in the form
    // either way, so a name typed once is back when the box is ticked again.
    share.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) {
        if (b.help->rate_form)
            b.help->rate_form->share_publicly = !b.help->rate_form->share_publicly;
    }));
    col.child(std::move(share));
    if (f.share_publicly) {
        col.child(field_element(cx, f.name_input));
        col.child(
            text_line("Only your first name and the first letter of your last name are "
                      "shown. Leave it empty to show \u201cTavelin user\u201d. We read "
                      "every review before it goes up.",
                      11.5f, palette::text_dim));
    }
    col.child(field_element(cx, f.email_input));
    // Set by submit_rating when a check fails. It stays until a star is clicked or a later send
    // passes the checks.
    if (f.error) {
        Box e = text_line(*f.error, 12.5f, palette::danger);
        e.id("rate-error");
        qa_tag(e, "rate-error");
        col.child(std::move(e));
    }
    Box foot = div().row().items(ui::Align::Center).gap(px(8));
    foot.child(
        text_line("Goes to Korvenna. Never your videos or projects.", 11.5f, palette::text_dim)
            .flex1());
    Box later = text_button("rate-notnow", "Not now");
    later.on_click(close_click(cx));
    foot.child(std::move(later));
    Box send = primary_button("rate-send", std::nullopt, "Send");
    // The button can be pressed at any time. The checks are in submit_rating, which either sets
    // the error drawn above or moves the form on to Sending.
    send.on_click(on_click_notify(
        cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) { submit_rating(b, lcx); }));
    foot.child(std::move(send));
    col.child(std::move(foot));
    return col;
}

Box report_form_body(Brevel& v, ui::Ctx<Brevel>& cx) {
    // Called only while report_form is set, as it is dereferenced without a check. The click
    // handlers look the form up again through the view instead of keeping this reference, which
    // would dangle once the form is reset.
    ReportForm& f = *v.help->report_form;
    Box col = div().col().gap(px(12));
    col.child(text_line("Sorry something went wrong. Tell us what happened and we'll look into it.",
                        13, palette::text_muted));
    col.child(field_element(cx, f.what_input));
    col.child(field_element(cx, f.doing_input));
    col.child(field_element(cx, f.email_input));
    Box include = checkbox_row("report-include", f.include_details, "Include technical details");
    // Changes what submit_report and the mail take along. The gathered details stay in the form,
    // so ticking the box again needs no new reading.
    include.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) {
        if (b.help->report_form)
            b.help->report_form->include_details = !b.help->report_form->include_details;
    }));
    col.child(std::move(include));
    Box see_col = div().col().gap(px(8)).items(ui::Align::Start);
    Box see = text_button("report-see",
                          f.show_details ? "Hide what's included" : "See what's included", true);
    // Only a matter of display: showing or hiding the block has no effect on what is sent.
    see.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) {
        if (b.help->report_form)
            b.help->report_form->show_details = !b.help->report_form->show_details;
    }));
    see_col.child(std::move(see));
    if (f.show_details) {
        Box block = div();
        block.id("report-details").col().gap(px(4)).w(ui::full());
        qa_tag(block, "report-details");
        // The block can be opened with the box unticked too. The sentence then says that the
        // details stay behind, and the text below is drawn in the dimmer colour.
        block.child(text_line(
            f.include_details
                ? "This is exactly what is sent with your message, nothing else. No videos, "
                  "projects or file names; your home folder shows as ~."
                : "Turned off: none of this is sent. Only your message, your email, the app "
                  "version and your system's name and version are.",
            11.5f, palette::text_muted));
        Box text = div();
        // Capped in height with a scroll of its own, so long logs don't push the rest of the form
        // away.
        text.id("report-details-text")
            .max_h(px(200))
            .scroll_y()
            .p(px(8))
            .radius(8)
            .border(1, rgb(palette::border))
            .bg(rgb(palette::raised))
            .text_size(11)
            .text_color(rgb(f.include_details ? palette::text_muted : palette::text_dim))
            .col();
        // One text a line: a text element runs its line breaks together.
        for (std::size_t at = 0; at <= f.details.size();) {
            // When no line break is left, find returns npos and the minimum turns it into the end
            // of the text.
            const std::size_t lf = std::min(f.details.find('\n', at), f.details.size());
            const std::string line = f.details.substr(at, lf - at);
            // An empty line is drawn as one space so that it still takes up a line's height.
            // Without shrink(0) the lines could be squeezed to fit the capped box instead of
            // scrolling.
            text.child(div().shrink(0).child(ui::text(line.empty() ? " " : line)));
            at = lf + 1;
        }
        qa_tag(text, "report-details-text");
        block.child(std::move(text));
        see_col.child(std::move(block));
    }
    col.child(std::move(see_col));
    if (f.error) {
        Box e = text_line(*f.error, 12.5f, palette::danger);
        e.id("report-error");
        qa_tag(e, "report-error");
        col.child(std::move(e));
    }
    Box foot = div().row().wrap().items(ui::Align::Center).gap(px(8));
    Box email = text_button("report-email", "Email it instead");
    // Works from the form as it stands and skips the checks of submit_report. The form stays open,
    // so the message can still be sent from here.
    email.on_click(on_click_notify(
        cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) { email_feedback_instead(b, lcx); }));
    foot.child(std::move(email));
    // An empty stretch that takes up the spare width and sets the mail button apart from Cancel
    // and Send.
    foot.child(div().flex1());
    Box cancel = text_button("report-cancel", "Cancel");
    cancel.on_click(close_click(cx));
    foot.child(std::move(cancel));
    Box send = primary_button("report-send", std::nullopt, "Send");
    send.on_click(on_click_notify(
        cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) { submit_report(b, lcx); }));
    foot.child(std::move(send));
    col.child(std::move(foot));
    return col;
}

}  // namespace

std::optional<Box> render_feedback_dialogs(Brevel& view, ui::Ctx<Brevel>& cx) {
    const bool open = view.help->rate_form || view.help->report_form;
    // Acts on the one render after a dialog went away, whichever way it was closed, and gives the
    // keyboard back to the main view. It must run before the next line overwrites the remembered
    // state. Going from the rating to the report keeps open true, so the focus isn't taken back in
    // between.
    if (!open && view.help->feedback_dialog_was_open && cx.window())
        cx.window()->focus(view.focus_handle);
    view.help->feedback_dialog_was_open = open;
    if (view.help->rate_form) {
        RateForm& f = *view.help->rate_form;
        // All the fields are made together, so an empty first one stands for a form not drawn
        // before. Making them again on a later render would throw away the typed text.
        if (!f.title_input) {
            f.title_input = dialog_field(cx, "", "Title (optional)", false);
            f.message_input = dialog_field(cx, "", "What do you like, what could be better?", true);
            f.name_input = dialog_field(cx, "", "Your name", false);
            f.email_input = dialog_field(cx, "", "Email, if you'd like a reply (optional)", false);
            // The focus is set later, when the form may have closed or been replaced, so the field
            // is looked up again through the view. The function returns a reference, so the empty
            // answer must be an object that outlives the call, hence the static.
            defer_focus(
                cx,
                [](Brevel& b) -> const ui::Entity<TextInputView>& {
                    static const ui::Entity<TextInputView> none;
                    return b.help->rate_form ? b.help->rate_form->message_input : none;
                },
                f.message_input.id());
        }
        // Any status but Editing puts the result view in place of the form inside the same frame,
        // so the title and the closing button stay.
        Box body = f.status.editing() ? rate_form_body(view, cx)
                                      : render_feedback_result(cx, f.status, true);
        return feedback_dialog_frame(cx, "rate-window", "Rate Tavelin", "rate-x", std::move(body));
    }
    if (view.help->report_form) {
        ReportForm& f = *view.help->report_form;
        if (!f.what_input) {
            // The prefill is used on this first render only. After that the field's own text
            // counts, and the user is free to change it.
            f.what_input = dialog_field(cx, f.prefill, "What went wrong?", true);
            f.doing_input = dialog_field(cx, "", "What were you doing? (optional)", true);
            f.email_input = dialog_field(cx, "", "Email, so we can reply (optional)", false);
            // The same lookup as for the rating, here for the first field, so that typing can
            // start or go on from the prefilled text.
            defer_focus(
                cx,
                [](Brevel& b) -> const ui::Entity<TextInputView>& {
                    static const ui::Entity<TextInputView> none;
                    return b.help->report_form ? b.help->report_form->what_input : none;
                },
                f.what_input.id());
        }
        Box body = f.status.editing() ? report_form_body(view, cx)
                                      : render_feedback_result(cx, f.status, false);
        return feedback_dialog_frame(cx, "report-window", "Report a problem", "report-x",
                                     std::move(body));
    }
    return std::nullopt;
}

}  // namespace tavelin::app
