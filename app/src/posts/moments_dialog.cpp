// The best-moments dialog: the moments found with their ticks, what runs now, and the buttons
// that search, stop and make the ticked moments into Shorts.
#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "posts/commands.h"
#include "posts/moments_list.h"
#include "posts/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

// The one colour here that does not come from the palette; it marks the line about the Shorts
// already made.
constexpr std::uint32_t kGreen = 0x34C759;

Box small_line(const char* id, std::string text, std::uint32_t colour) {
    Box b = tagged_div(id);
    b.text_size(12.5f).text_color(rgb(colour)).child(ui::text(std::move(text)));
    return b;
}

// The bar is drawn only when the status carries a fraction. Getting the video ready has none, so
// that stage shows its text alone. The fraction runs from 0 to 1 and becomes a percentage of the
// track's width: 0.4 fills 40% of it.
Box status_block(const MomentsStatus& s) {
    Box block = div();
    block.col().gap(px(6));
    if (s.fraction) {
        Box track = div();
        track.h(px(8)).w(ui::pct(100)).radius(4).bg(rgb(palette::surface)).clip();
        track.child(
            div().h(ui::full()).w(ui::pct(float(*s.fraction * 100.0))).bg(rgb(palette::accent)));
        block.child(std::move(track));
    }
    block.child(small_line("moments-status", s.text, palette::text_muted));
    return block;
}

// Any quality other than Fast gets the better model. The dialog uses the result only for its
// footer note, so this choice must match the model the search will really load, or the note would
// name the wrong download size.
const WriterModel& moments_writer_model(const Brevel& b) {
    return b.posts->quality == PostsQuality::Fast ? quick_writer_model() : better_writer_model();
}

}  // namespace

// Returns nothing while the dialog is closed. Otherwise the whole window is built anew from the
// moments state on each call. The click handlers capture no state and get the Brevel when they
// run, so they act on the state at the click and not on the one that was drawn.
std::optional<Box> render_moments_dialog(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.posts->moments.open) return std::nullopt;
    const MomentsState& m = view.posts->moments;
    // Read once and used for the intro text, the result line and the choice of buttons, so that
    // these parts agree with each other within one drawing.
    const bool working = moments_working(m);

    Box window = sheet_card("moments-window", {.look = SheetLook::Deep, .radius = 14});
    window.w(px(760)).max_w(ui::pct(94)).max_h(ui::pct(90)).clip();

    Box header = div().row().shrink(0).items(ui::Align::Center).justify(ui::Justify::SpaceBetween);
    header.border(ui::Edges<float>{0, 0, 1, 0}, rgb(palette::border)).py(rem(1)).px_(rem(1.25f));
    Box titles = div().col().gap(px(2));
    titles.child(div().weight(600).child(ui::text("Best moments")));
    titles.child(div()
                     .text_size(12)
                     .text_color(rgb(palette::text_muted))
                     .child(ui::text("The parts of this video that would make good Shorts.")));
    header.child(std::move(titles));
    Box x = icon_button("moments-x", "x", true);
    qa_tag(x, "moments-x");
    with_auto_tooltip(x, "moments-x");
    // Closing only clears the flag. A search or an export that runs is not stopped by it, and the
    // moments and ticks are still there when the dialog opens again.
    x.on_click(on_click_notify(cx, [](Brevel& b) { b.posts->moments.open = false; }));
    header.child(std::move(x));
    window.child(std::move(header));

    Box body = tagged_div("moments-body");
    // The body may shrink below the height of its content, while the header and footer may not.
    // With the list scrolling inside it, a long result stays within the window's 90% height and
    // leaves the buttons in view.
    body.col().gap(rem(0.75f)).p(rem(1.25f)).shrink(1).min_h(px(0));
    if (!working && m.moments.empty())
        body.child(div().text_size(13).child(ui::text(
            "Works best on a long video with talking: a podcast, an interview, a stream, a talk. "
            "Each moment you tick becomes its own Short, with the pauses cut and captions "
            "added.")));
    Box list = tagged_div("moments-list");
    list.col().gap(px(8)).scroll_y().shrink(1).min_h(px(0));
    // The ticks are a separate list that is matched to the moments by index. A moment without an
    // entry there is drawn as unticked instead of being read past the end.
    for (std::size_t i = 0; i < m.moments.size(); ++i)
        list.child(moment_row(m.moments[i], i, i < m.ticks.size() && m.ticks[i], cx));
    body.child(std::move(list));
    // The status, the note and the result line are decided separately, so more than one can show.
    // The result line waits until nothing runs, because the count may belong to the batch before.
    if (auto status = moments_status(m)) body.child(status_block(*status));
    if (m.note) body.child(small_line("moments-error", *m.note, palette::danger));
    if (m.made_count > 0 && !working)
        body.child(small_line("moments-made", moments_result_line(m), kGreen));
    window.child(std::move(body));

    Box footer = div().col().shrink(0).gap(px(8)).py(rem(0.875f)).px_(rem(1.25f));
    footer.border(ui::Edges<float>{1, 0, 0, 0}, rgb(palette::border));
    Box buttons = div().row().items(ui::Align::Center).gap(px(8));
    // While anything runs, Stop takes the place of the search and quick look buttons, so neither a
    // second search nor a change of its kind can be started from here.
    if (working) {
        Box stop = button("moments-stop", std::nullopt, "Stop");
        qa_tag(stop, "moments-stop");
        hover_bg_surface_text_bright(stop);
        stop.on_click(on_click_notify(cx, [](Brevel& b) { stop_moments_writer(b); }));
        buttons.child(std::move(stop));
    } else {
        // With no moments yet, searching is the main action and gets the primary look. Once there
        // are some, it steps back to a plain button and leaves that look to Make. The hover
        // colours go with the plain form only.
        Box find = m.moments.empty()
                       ? primary_button("moments-find", std::nullopt, "Find the best moments")
                       : button("moments-find", std::nullopt, "Look again");
        qa_tag(find, "moments-find");
        if (!m.moments.empty()) hover_bg_surface_text_bright(find);
        find.on_click(on_click_notify(cx, [](Brevel& b) { find_best_moments(b); }));
        buttons.child(std::move(find));
        Box quick = button("moments-quick", std::nullopt,
                           m.quick_look ? "Quick look \u2713" : "Quick look");
        qa_tag(quick, "moments-quick");
        quick.text_color(rgb(palette::text_muted))
            .bg(rgb(m.quick_look ? palette::accent : palette::border));
        hover_bg_surface_text_bright(quick);
        attach_tip(quick, key_label("Pick moments by a simple score, without the extra download: "
                                    "instant, but rougher, and the titles are just the first "
                                    "words."));
        // Flips the choice without starting a search; the moments already listed stay as they are.
        quick.on_click(on_click_notify(
            cx, [](Brevel& b) { b.posts->moments.quick_look = !b.posts->moments.quick_look; }));
        buttons.child(std::move(quick));
    }
    buttons.child(div().flex1());
    const MomentsMakeButton make_look = moments_make_button(m);
    Box make = primary_button("moments-make", std::nullopt, make_look.label);
    qa_tag(make, "moments-make");
    make.opacity(make_look.opacity);
    attach_tip(make, key_label(make_look.tooltip));
    // A disabled button gets no handler at all, so a click on it does nothing, while its tooltip
    // still tells the reason. Both come from the same look, which keeps them in step.
    if (make_look.enabled)
        make.on_click(on_click_notify(cx, [](Brevel& b) { make_chosen_moments(b); }));
    buttons.child(std::move(make));
    // Stricter than Make: that one can be pressed during the search and waits for the titles, but
    // exporting is offered only when nothing runs and at least one moment is ticked.
    if (m.ticked() > 0 && !working) {
        Box out = button("moments-export", "export", "Make and export them all\u2026");
        qa_tag(out, "moments-export");
        hover_bg_surface_text_bright(out);
        out.on_click(on_click_notify(cx, [](Brevel& b) { choose_shorts_folder(b); }));
        buttons.child(std::move(out));
    }
    footer.child(std::move(buttons));
    // The size is handed on only when the model is not on this computer yet; without one the note
    // leaves out the download.
    const WriterModel& model = moments_writer_model(view);
    footer.child(div()
                     .text_size(11.5f)
                     .text_color(rgb(palette::text_dim))
                     .child(ui::text(moments_footer_note(
                         m.quick_look, writer_model_present(model)
                                           ? std::nullopt
                                           : std::optional<std::uint32_t>(model.megabytes)))));
    window.child(std::move(footer));
    // A press on the scrim closes the dialog just as the x does. This listener is made directly
    // from the context, so it has to ask for the redraw itself.
    return window_scrim(
        "moments-scrim", std::move(window),
        {.keep_presses = false,
         .keep_clicks = false,
         .on_press = cx.listener<ui::MouseDownEvent>(
             [](Brevel& b, const ui::MouseDownEvent&, ui::Window&, ui::Ctx<Brevel>& c) {
                 b.posts->moments.open = false;
                 c.notify();
             })});
}

}  // namespace tavelin::app
