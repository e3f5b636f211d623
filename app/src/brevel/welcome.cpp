// The welcome screen: three short pages over the window at the first starts, ending with three
// ways to begin. Once closed it never comes back.
#include <algorithm>
#include <system_error>

#include "brevel/home_builders.h"
#include "brevel/home_state.h"
#include "brevel/seen_marker.h"
#include "help/notices.h"
#include "library/library_view.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "support/crash_record.h"
#include "text/state.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

struct WelcomePage {
    const char* title;
    const char* text;
};

// render_welcome has the number of pages written out: the clamp to 2, the three dots and the test
// for the last page. A page added here needs all of them changed.
constexpr WelcomePage kPages[] = {
    {"Welcome to Tavelin",
     "Turn long videos into captioned Shorts, Reels and TikToks. Cut the pauses, add captions "
     "and pick the best moments, all in one place."},
    {"Your work stays on this computer",
     "Your videos, projects and captions never leave this computer. Nothing is uploaded, and the "
     "speech tools work without the internet."},
    {"Where to start",
     "Pick a video and we make a Short for you, start from a template, or use Best moments to cut "
     "a long video into several Shorts."},
};

using WelcomeClick = void (*)(Brevel&);

// `act` is a plain function pointer, so the callbacks passed in can't capture anything and have to
// find what they need through the view.
Box welcome_button(Box b, WelcomeClick act, ui::Ctx<Brevel>& cx) {
    // A label never breaks; on the last page the buttons go onto their own line instead.
    b.shrink(0).nowrap();
    b.on_click(cx.listener<ui::ClickEvent>(
        [act](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            act(v);
            lcx.notify();
        }));
    return b;
}

}  // namespace

// Only sets the step; render_welcome draws the screen for as long as the step has a value.
void maybe_show_welcome(Brevel& b) {
    if (b.startup.no_welcome) return;
    std::error_code ec;
    // With the error code this doesn't throw: if the marker can't be looked up the answer is
    // false, and the welcome is shown once more.
    if (std::filesystem::exists(welcome_seen_path(b.projects_dir), ec)) return;
    library_state(b).welcome_step = 0;
}

// Every way out of the welcome comes through here: Skip, a press on the scrim and the three
// buttons of the last page.
void dismiss_welcome(Brevel& b) {
    auto& step = library_state(b).welcome_step;
    // A second call finds no step and returns, so one showing writes the marker and asks for the
    // crash check no more than once.
    if (!step) return;
    // Cleared through the reference into the library state before the rest runs, so the crash
    // check finds the welcome already closed.
    step.reset();
    write_seen_marker(welcome_seen_path(b.projects_dir));
    // The crash check waited for the welcome to close.
    if (!update_check_off()) check_last_crash(b);
}

std::optional<Box> render_welcome(Brevel& view, ui::Ctx<Brevel>& cx) {
    const auto& step = library_state(view).welcome_step;
    if (!step) return std::nullopt;
    // Keeps the index inside kPages. Two clicks on Next before a redraw can take the step from 1
    // to 3, which still shows the last page, index 2.
    const std::size_t page = std::min<std::uint32_t>(*step, 2);

    // keep_clicks matters here because the scrim around the card closes the welcome on a press
    // that reaches it.
    Box card =
        sheet_card("welcome", {.look = SheetLook::Framed, .radius = 12, .keep_clicks = true});
    card.gap(rem(0.75f)).p(px(20)).w(px(440)).max_w(ui::pct(94));

    Box title = div();
    title.id("welcome-title").text_size(18).weight(600).child(ui::text(kPages[page].title));
    qa_tag(title, "welcome-title");
    card.child(std::move(title));
    card.child(div().text_size(13).text_color(rgb(0x9AA0AD)).child(ui::text(kPages[page].text)));

    Box row = div();
    row.row().wrap().justify(ui::Justify::End).items(ui::Align::Center).gap(rem(0.5f));
    Box dots = div();
    dots.row().gap(rem(0.25f));
    for (std::size_t i = 0; i < 3; ++i) dots.child(step_dot(i, page));
    row.child(std::move(dots));
    // Takes up the free width, so the dots stay at the left and the buttons at the right.
    row.child(div().flex1());
    row.child(welcome_button(
        button("welcome-skip", std::nullopt, "Skip"), [](Brevel& b) { dismiss_welcome(b); }, cx));
    // Next exists only before the last page; there the three ways to begin take its place, while
    // Skip stays on every page.
    if (page < 2) {
        row.child(welcome_button(
            primary_button("welcome-next", std::nullopt, "Next"),
            [](Brevel& b) {
                // The step is looked up again at the click, because the welcome may have been
                // closed since this button was drawn; then there is nothing to advance.
                if (auto& s = library_state(b).welcome_step) ++*s;
            },
            cx));
    } else {
        row.child(welcome_button(
            button("welcome-templates", std::nullopt, "Templates"),
            [](Brevel& b) {
                // Closing comes first here and in the two buttons below, so the marker is written
                // before the picker or the new project starts and the welcome doesn't lie over
                // what opens.
                dismiss_welcome(b);
                b.text->template_picker_open = true;
            },
            cx));
        row.child(welcome_button(
            button("welcome-moments", std::nullopt, "Best moments"),
            [](Brevel& b) {
                dismiss_welcome(b);
                b.start_new_project({NewProjectRequest::Kind::BestMoments, {}});
            },
            cx));
        row.child(welcome_button(
            primary_button("welcome-short", std::nullopt, "Make a Short"),
            [](Brevel& b) {
                dismiss_welcome(b);
                b.start_new_project({NewProjectRequest::Kind::Short, {}});
            },
            cx));
    }
    card.child(std::move(row));

    // A press beside the card counts as closing for good, just like Skip: the marker is written
    // and the next start goes without the welcome.
    return window_scrim(
        "welcome-scrim", std::move(card),
        {.on_press = cx.listener<ui::MouseDownEvent>(
             [](Brevel& b, const ui::MouseDownEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                 dismiss_welcome(b);
                 lcx.notify();
             })});
}

}  // namespace tavelin::app
