// The strip across the top of the editor: Home, the project's name and save state, the mode
// switch, undo and redo, posts and Export; on short windows also the voice-over controls and
// the format button.
#include "brevel/top_bar.h"

#include "brevel/actions.h"
#include "brevel/click_notify.h"
#include "brevel/home_commands.h"
#include "export_dialog/commands.h"
#include "export_dialog/state.h"
#include "help/commands.h"
#include "help/state.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "qa/qa_registry.h"
#include "recording/voiceover_take.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "text/state.h"
#include "text/template_commands.h"
#include "ui/measuring_canvas.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

// The test is strict: a window exactly 1520 wide still gets the long labels, one of 1519 the short
// ones.
constexpr float kCompactBelow = 1520.0f;
constexpr float kShortBelow = 1080.0f;
// Inclusive, unlike the two limits above: at exactly 1300 the shortcuts button is there.
constexpr float kShortcutsFrom = 1300.0f;

Box quiet_button(const char* id, Icon icon, std::string label) {
    Box b = button(id, icon, std::move(label));
    b.text_color(rgb(palette::text_muted));
    hover_bg_surface_text_bright(b);
    return b;
}

// The id also goes to the automatic tooltip helper, so after renaming a button check its tip as
// well.
Box bar_icon_button(const char* id, const char* icon, bool lit) {
    Box b = icon_button(id, icon, lit);
    with_auto_tooltip(b, id);
    return b;
}

}  // namespace

// Each answer has its own guard for a size of 0 or less. The shortcuts test is turned round
// because there the unknown width must give true, not false. For example, 1400 by 900 outside the
// big preview gives short labels, the tools in the bar and the shortcuts button; at 1200 by 900
// the shortcuts button goes too.
TopBarLayout top_bar_layout(float width, float usable_height, bool big_preview) {
    TopBarLayout l;
    l.compact = width > 0.0f && width < kCompactBelow;
    l.tools_in_bar = usable_height > 0.0f && usable_height < kShortBelow && !big_preview;
    l.shortcuts_button = width <= 0.0f || width >= kShortcutsFrom;
    return l;
}

// The failure is tested first because a project that has a file can fail to save as well, and then
// the path would hide the bad news.
std::string save_status_tooltip(const Brevel& v) {
    if (v.save_failed)
        return "The last save didn't work (is the disk full, or the folder missing?). Click to "
               "try again.";
    // A projectFile entry that is not a string falls through to the general text, so the get below
    // only ever runs on a string.
    if (const core::Json* file = v.project.extra.find("projectFile"); file && file->is_string())
        return "Save as a draft to finish later. (It's also saved automatically after every "
               "change, to " +
               file->get<std::string>() + " and to Home \u2192 Recent projects.)";
    return "Save as a draft to finish later. It's also saved automatically after every change: "
           "find it on Home \u2192 Recent projects, just as you left it. File \u2192 Save As\u2026 "
           "also keeps it as a .tavelin file you can double-click, move or back up.";
}

Box top_bar_pill_button(const char* id, std::string label, bool lit) {
    Box b = tagged_div(id);
    b.py(px(5)).px_(px(14)).radius(9999).text_size(12.5f).cursor(ui::Cursor::PointingHand);
    if (lit) {
        // The light pill keeps its dark words under the pointer: bright words would vanish.
        b.bg(rgb(palette::text_bright)).text_color(rgb(0x0E1012)).weight(600);
    } else {
        // Only the unlit pill gets the hover colour.
        b.text_color(rgb(palette::text_muted)).weight(500);
        hover_text_bright(b);
    }
    b.child(ui::text(std::move(label)));
    return b;
}

// With grow and shrink both 0 the strip keeps its 52 px whatever the column around it does, and
// the border is drawn on one edge only.
Box top_bar_frame() {
    Box bar = tagged_div("top-bar");
    bar.row()
        .h(px(52))
        .shrink(0)
        .grow(0)
        .items(ui::Align::Center)
        .gap(px(12))
        .px_(px(12))
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{0, 0, 1, 0}, rgb(palette::border));
    return bar;
}

Box Brevel::render_top_bar(ui::Ctx<Brevel>& cx) {
    // The preview's bar replaces this one whole, so none of the buttons below exist while a
    // template is being previewed.
    if (text->templates.preview) return render_template_preview_bar(*this, cx);
    // Worked out again at each render from the window's present size; nothing is stored, so a
    // resize needs only a redraw.
    const TopBarLayout layout = top_bar_layout(window_width, window_height, big_preview);
    Box bar = top_bar_frame();

    Box home = quiet_button("back", "back", "Home");
    // The listeners in this bar capture no `this`: the view reaches them as an argument when the
    // click arrives, which may be long after this render.
    home.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                         ui::Ctx<Brevel>& lcx) { b.go_home(lcx); }));
    bar.child(std::move(home));

    Box name = tagged_div("project-name");
    // A long name stays on one line and is cut with an ellipsis; the minimum width keeps 72 px of
    // it to click on when the bar is crowded.
    name.min_w(px(72))
        .nowrap()
        .ellipsis()
        .weight(600)
        .cursor(ui::Cursor::PointingHand)
        .child(ui::text(project.name));
    hover_text_accent(name);
    attach_tip(name, key_label("Click to rename"));
    name.on_click(
        on_click_notify(cx, [](Brevel& b, const ui::ClickEvent& e, ui::Window&, ui::Ctx<Brevel>&) {
            start_rename(b, std::nullopt, e.position.x, e.position.y);
        }));
    bar.child(std::move(name));

    Box status = tagged_div("save-status");
    // The colour and the tooltip both follow save_failed, so a red status always comes with the
    // text that offers another try.
    status.text_size(11)
        .py(px(4))
        .px_(px(8))
        .radius(6)
        .cursor(ui::Cursor::PointingHand)
        .text_color(rgb(save_failed ? palette::danger : palette::text_muted))
        .child(ui::text(save_status()));
    hover_text_bright(status);
    attach_tip(status, key_label(save_status_tooltip(*this)));
    // The same command serves both states: an ordinary save, or the retry after a failure.
    status.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                           ui::Ctx<Brevel>&) { b.save_draft(); }));
    bar.child(std::move(status));

    // This spacer and its twin after the switch share the free width, so the mode switch floats
    // between the left and right groups; it is centred in the window only when the groups are
    // equally wide.
    bar.child(div().flex1());
    Box modes =
        div().row().p(px(3)).radius(9999).bg(rgb(palette::raised)).border(1, rgb(palette::border));
    // false comes first, which puts Simple on the left; comparing with advanced_mode lights
    // exactly one of the two pills.
    for (const bool advanced : {false, true}) {
        Box pill = top_bar_pill_button(advanced ? "mode-advanced" : "mode-simple",
                                       advanced ? "Advanced" : "Simple", advanced_mode == advanced);
        // The value is captured by copy because the loop variable is gone by the time of the
        // click. Each pill sets its own mode instead of flipping the flag, so a click on the lit
        // pill changes nothing.
        pill.on_click(
            on_click_notify(cx, [advanced](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                           ui::Ctx<Brevel>&) { b.advanced_mode = advanced; }));
        modes.child(std::move(pill));
    }
    bar.child(std::move(modes));
    bar.child(div().flex1());

    // Height decides whether the tools are here, width how much they show: at 1600 by 900 the
    // voice-over controls can include the video sound toggle, at 1400 by 900 they leave it out.
    if (layout.tools_in_bar) {
        bar.child(render_voiceover_controls(*this, layout.compact, cx));
        bar.child(render_format_button(*this, true, layout.compact, cx));
    }
    if (layout.shortcuts_button) {
        // Lit is fixed at true here, whereas undo and redo below take it from whether their stacks
        // hold anything.
        Box help = bar_icon_button("shortcuts", "help", true);
        help.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                             ui::Ctx<Brevel>&) { b.help->help_open = true; }));
        bar.child(std::move(help));
    }
    // A dim button keeps its listener: with an empty stack the command does nothing.
    Box undo_button = bar_icon_button("undo", "undo", !undo_stack.empty());
    undo_button.on_click(on_click_notify(
        cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>&) { b.undo(); }));
    bar.child(std::move(undo_button));
    Box redo_button = bar_icon_button("redo", "redo", !redo_stack.empty());
    redo_button.on_click(on_click_notify(
        cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>&) { b.redo(); }));
    bar.child(std::move(redo_button));

    Box posts = quiet_button("posts-open", std::nullopt, layout.compact ? "Post" : "Write post");
    attach_tip(posts, key_label("Writes the caption for Instagram, TikTok, YouTube, X or LinkedIn "
                                "from what's said in the video, on this computer."));
    posts.on_click(
        on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>&) {
            // The copied flag is cleared at each opening, so a copy made on an earlier visit isn't
            // carried into this one; the AI settings are loaded afresh for the same visit.
            b.posts->posts_panel_open = true;
            b.posts->copied = false;
            load_ai_settings(b);
        }));
    bar.child(std::move(posts));

    Box exporting = primary_button("export", "export", "Export");
    exporting.relative();
    exporting.on_click(
        on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>&) {
            // While a dialog exists the click leaves it alone, so its state isn't replaced by a
            // new one.
            if (!b.exports->export_dialog) open_export_dialog(b);
        }));
    // The tour points at the button; nobody else needs its place.
    if (help->tour_step) {
        // The canvas calls back after this function has returned, so it holds the view weakly and
        // must not rely on `this`.
        auto weak = cx.weak();
        ui::App* app = &cx.app();
        exporting.child(ui::measuring_canvas([weak, app](ui::Rect r, ui::Window&) {
            weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& mcx) {
                // The tour may have ended between the render and the measurement, hence the second
                // check. A redraw is asked for only when store_tour_anchor returns true; asking
                // every time would make each redraw measure again and call for the next one.
                if (b.help->tour_step && store_tour_anchor(b, "export", r)) mcx.notify();
            });
        }));
    }
    bar.child(std::move(exporting));
    return bar;
}

}  // namespace tavelin::app
