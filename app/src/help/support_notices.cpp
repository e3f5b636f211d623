// The window's own notices: the crash and update notices and the review card, with their
// answers, all remembered in support.json.
#include <QUrl>
#include <chrono>
#include <cstdlib>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/desktop_services.h"
#include "export_dialog/state.h"
#include "help/feedback.h"
#include "help/notices.h"
#include "help/state.h"
#include "library/library_view.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/crash_log.h"
#include "shell/theme.h"
#include "support/crash_record.h"
#include "support/support_state.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// count_export_for_review tests for strictly more than this, so the card can come from 259200
// seconds after first_seen, which is three full days.
constexpr std::int64_t kReviewAfterSeconds = 259199;

// The quieter partner of primary_button, for answers that decline or put off; the banner and the
// review card share it.
Box grey_button(const char* id, std::string label) {
    Box b = button(id, std::nullopt, std::move(label));
    b.text_color(rgb(palette::text_muted));
    hover_bg_surface_text_bright(b);
    return b;
}

// Takes the update notice down; gives its page when that may be opened.
std::optional<std::string> take_update_page(Brevel& b) {
    // The exchange empties the notice before the address is judged, so the bar goes away even when
    // no page comes back.
    auto update = std::exchange(b.help->pending_update, std::nullopt);
    // The address comes from the network: only a plain https page reaches the opener.
    if (!update || !is_openable_update_page(update->link)) return std::nullopt;
    return update->link;
}

}  // namespace

// Decides both whether the banner offers Download and whether take_update_page gives the address
// out, so the two agree. Plain http, a relative path and an address without a host are all
// refused.
bool is_openable_update_page(const std::string& url) {
    // A program started with the address as its argument could read a leading '-' as an option.
    if (url.empty() || url.front() == '-') return false;
    // Unsigned, so the bytes of UTF-8 letters (0x80 and up) compare as large values; as signed
    // chars they would be negative and caught by the 0x20 test, which is meant for spaces, tabs
    // and line breaks.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    // Strict mode makes QUrl refuse a malformed address instead of repairing it. The scheme comes
    // back in lower case, so HTTPS passes as well.
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QStringLiteral("https") &&
           !parsed.host().isEmpty() && parsed.isRelative() == false;
}

Box notice_bar(const char* id) {
    Box b = div();
    b.id(id)
        .w(ui::full())
        .shrink(0)
        .row()
        .items(ui::Align::Center)
        .gap(px(8))
        .p(ui::Edges<ui::Len>{px(6), px(16), px(6), px(16)})
        .bg(rgba(palette::accent_tint))
        .border(ui::Edges<float>{0, 0, 1, 0}, rgb(palette::border))
        .text_size(13);
    qa_tag(b, id);
    return b;
}

// Taking the header out first hides the notice and turns a second answer into a no-op. Declining
// stores the header as crash_handled at once; sending stores nothing here.
void answer_crash_notice(Brevel& view, bool send, ui::Ctx<Brevel>& cx) {
    auto header = std::exchange(view.help->crash_notice, std::nullopt);
    if (!header) return;
    if (send) {
        // The crash counts as answered once its report is handed over, not before.
        open_crash_report(view, *header, cx);
        return;
    }
    // The record is read afresh and one field changed, so the counts and marks kept beside it
    // survive the write.
    const auto path = support_state_path(view.projects_dir);
    core::Memory m = read_support_state(path);
    m.crash_handled = *header;
    write_support_state(m, path);
}

// Later only drops the notice, so a following check may raise it again. Skip stores the version,
// which silences automatic checks for exactly that string; a check the user asks for still shows
// it.
void answer_update_notice(Brevel& view, bool skip) {
    auto update = std::exchange(view.help->pending_update, std::nullopt);
    if (!update || !skip) return;
    const auto path = support_state_path(view.projects_dir);
    core::Memory m = read_support_state(path);
    m.skip_version = update->version;
    write_support_state(m, path);
}

// The page is taken before the opener runs, so the notice is down whatever the opener answers.
void download_update(Brevel& view) {
    if (auto page = take_update_page(view); page && view.help->url_opener)
        (void)view.help->url_opener(*page);
}

// Adds the export to the view's count and to support.json, then decides whether to ask for a
// rating. With 2 exports stored and a first_seen four days old (345600 seconds), this call makes
// it 3 and raises both the link and the card; the marks saved with them keep the fourth export
// from raising either again.
void count_export_for_review(Brevel& view, std::int64_t now_seconds) {
    ++view.exports->exports_for_review;
    view.exports->last_export_counted_at = now_seconds;
    // A time before 1970 becomes 0, which first_seen also uses for "not recorded", so the next
    // export tries again.
    const std::uint64_t now = now_seconds > 0 ? static_cast<std::uint64_t>(now_seconds) : 0;
    const auto path = support_state_path(view.projects_dir);
    core::Memory m = read_support_state(path);
    // Stays at the top value, since wrapping to 0 would put the count back below three.
    if (m.exports < UINT32_MAX) ++m.exports;
    // Without a recorded start the age is 0 now, so the card's three days run from this export.
    if (m.first_seen == 0) m.first_seen = now;
    // With the checks off the count is still saved, but neither the link nor the card is raised.
    if (!update_check_off()) {
        if (m.exports >= 3 && !m.review_done && !m.rate_link_shown) {
            m.rate_link_shown = true;
            view.help->rate_link_visible = true;
        }
        // first_seen <= now has to come before the subtraction: both are unsigned, so a clock that
        // went back would otherwise give a huge age and raise the card at once.
        if (!hit_problem_this_run() && m.exports >= 3 && !m.review_done && !m.review_asked &&
            m.first_seen != 0 && m.first_seen <= now &&
            now - m.first_seen > static_cast<std::uint64_t>(kReviewAfterSeconds)) {
            // Marked when raised, not when answered, so a card that was ignored does not come back
            // after a restart.
            m.review_asked = true;
            view.help->review_card_visible = true;
        }
    }
    write_support_state(m, path);
}

// 0 opens the rating, 1 is "Not now" and 2 is "Don't ask again". 1 needs no write because
// review_asked is already saved; 2 sets review_done, which the link and the card both test.
void answer_review_card(Brevel& view, std::uint8_t answer) {
    view.help->review_card_visible = false;
    if (answer == 0) {
        open_rate_dialog(view);
        return;
    }
    if (answer != 2) return;
    const auto path = support_state_path(view.projects_dir);
    core::Memory m = read_support_state(path);
    m.review_done = true;
    write_support_state(m, path);
}

// Gives one bar at most. A crash goes before an update, which waits in pending_update until the
// crash is answered.
std::optional<Box> render_notice_banner(Brevel& view, ui::Ctx<Brevel>& cx) {
    // The first start's welcome is the one thing shown until it is closed.
    if (library_state(view).welcome_step) return std::nullopt;
    if (view.help->crash_notice) {
        Box bar = notice_bar("crash-notice");
        bar.child(div().flex1().min_w(px(200)).child(ui::text(
            "Tavelin ran into a problem last time. Send a report so we can fix it? You'll see "
            "what is sent first.")));
        Box send = primary_button("crash-send", std::nullopt, "Review and send");
        send.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
            answer_crash_notice(b, true, lcx);
        }));
        bar.child(std::move(send));
        Box no = grey_button("crash-no", "No thanks");
        no.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
            answer_crash_notice(b, false, lcx);
        }));
        bar.child(std::move(no));
        return bar;
    }
    // The update stays pending during an export and its bar returns once exporting() is false.
    const bool rendering = view.exports->export_dialog && view.exports->export_dialog->exporting();
    if (!view.help->pending_update || rendering) return std::nullopt;
    // Good for this drawing only: the click handlers go through b instead, because emptying
    // pending_update would leave this reference dangling.
    const UpdateNotice& u = *view.help->pending_update;
    Box bar = notice_bar("update-notice");
    std::string text = u.notes.empty() ? "Tavelin " + u.version + " is ready."
                                       : "Tavelin " + u.version + " is ready \u2014 " + u.notes;
    bar.child(div().flex1().min_w(px(200)).child(ui::text(std::move(text))));
    // Without a page to open, Download would only close the notice.
    if (is_openable_update_page(u.link)) {
        Box get = primary_button("update-download", std::nullopt, "Download");
        // A test's opener answers at once; the desktop answers later, and only a failure shows.
        get.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
                if (b.help->url_opener)
                    download_update(b);
                else if (auto page = take_update_page(b))
                    open_web_page(&w, lcx, *page);
                lcx.notify();
            }));
        bar.child(std::move(get));
    }
    Box later = grey_button("update-later", "Later");
    later.on_click(
        on_click_notify(cx, [](Brevel& b, ui::Window&) { answer_update_notice(b, false); }));
    bar.child(std::move(later));
    Box skip = grey_button("update-skip", "Skip this version");
    skip.on_click(
        on_click_notify(cx, [](Brevel& b, ui::Window&) { answer_update_notice(b, true); }));
    bar.child(std::move(skip));
    return bar;
}

std::optional<Box> render_review_card(Brevel& view, ui::Ctx<Brevel>& cx) {
    // These conditions hide the card without lowering its flag, so it can return once the dialog,
    // the form or the welcome is closed.
    if (!view.help->review_card_visible || view.exports->export_dialog || view.help->report_form ||
        hit_problem_this_run() || library_state(view).welcome_step)
        return std::nullopt;
    Box holder = div();
    holder.absolute().right(px(24)).bottom(px(24));
    Box card = div();
    card.id("review-card")
        .w(px(300))
        .col()
        .gap(px(8))
        .p(px(14))
        .radius(12)
        .bg(rgb(palette::panel))
        .border(1, rgb(palette::border_strong))
        .occlude();
    with_soft_shadow(card);
    qa_tag(card, "review-card");
    Box head = div().row().items(ui::Align::Center);
    head.child(div().flex1().text_size(14).weight(600).child(ui::text("Enjoying Tavelin?")));
    Box x = icon_button("review-x", "x", true);
    // Saves nothing, so it comes to the same as "Not now".
    x.on_click(
        on_click_notify(cx, [](Brevel& b, ui::Window&) { b.help->review_card_visible = false; }));
    head.child(std::move(x));
    card.child(std::move(head));
    card.child(
        div()
            .text_size(12)
            .text_color(rgb(palette::text_muted))
            .child(ui::text(
                "A quick rating tells us what to keep and what to fix. This is the only time we'll "
                "ask.")));
    Box buttons = div().row().wrap().gap(px(8));
    Box yes = primary_button("review-yes", std::nullopt, "Rate Tavelin");
    yes.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) { answer_review_card(b, 0); }));
    buttons.child(std::move(yes));
    Box no = grey_button("review-no", "Not now");
    no.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) { answer_review_card(b, 1); }));
    buttons.child(std::move(no));
    Box never = grey_button("review-never", "Don't ask again");
    never.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) { answer_review_card(b, 2); }));
    buttons.child(std::move(never));
    card.child(std::move(buttons));
    holder.child(std::move(card));
    return holder;
}

}  // namespace tavelin::app
