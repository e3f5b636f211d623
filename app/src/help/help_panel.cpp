/*
 * Builds the Help window out of the state kept in view.help. render_help_panel is the way in: it
 * makes the search field if there is none, reads its text, then puts together a header with the
 * tab buttons, a body for the current tab and a footer. The click handlers change view.help, edit
 * the keymap or dispatch an action, and the next render shows the result, so the builders here
 * keep no state of their own. Most element ids double as the names given to qa_tag, so renaming
 * one changes both.
 */
#include "help/help_panel.h"

#include <algorithm>
#include <unordered_set>

#include "brevel/actions.h"
#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/menu.h"
#include "brevel/shortcuts.h"
#include "brevel/typed_text.h"
#include "help/commands.h"
#include "help/help_catalogue.h"
#include "help/help_widgets.h"
#include "help/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/key_table.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "support/feedback_send.h"
#include "support/system_details.h"

namespace tavelin::app {

namespace {

using namespace ui;

// Describes the left and right clicks wired up in key_chip, so the wording has to change with
// those handlers.
constexpr const char* kHint =
    "Click a key, then press the one you want instead. + adds another key; right-click a key to "
    "take it away. A key already used elsewhere moves to the new command.";
// Only for chips that hold a key; the "+" chip gets its own tip, as it has nothing to take away.
constexpr const char* kChipTip =
    "Click, then press the new key. Right-click to take this key away.";

// Only the bytes a to z change, so the bytes of a multi-byte UTF-8 character pass through whole:
// "How do I…" becomes "HOW DO I…" with its ellipsis intact.
std::string upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Group titles are stored in normal case and raised to capitals here, so callers pass the
// catalogue's own text.
Box heading(std::string_view s) {
    return std::move(text_line(upper_ascii(s), 11, palette::text_dim).weight(600));
}

// The target is captured by value, so the handler needs nothing from the topic or entry that the
// link was built for.
Box show_me_link(Ctx<Brevel>& cx, const std::string& id, ShowMeTarget target) {
    Box link = div();
    link.id(id)
        .m(Edges<Len>{px(4), px(0), px(0), px(0)})
        .cursor(Cursor::PointingHand)
        .text_size(12)
        .text_color(Color::rgb(palette::accent_light));
    link.child(text("Show me \u2192"));
    link.on_click(on_click_notify(
        cx, [target](Brevel& b, Window&, Ctx<Brevel>& lcx) { show_me(b, target, lcx); }));
    return std::move(qa_tag(link, id));
}

// The fixed width lines cards up in columns when their row wraps. Border, background and tag are
// left to the caller, since feature cards and how-to cards differ in them.
Box card_frame(std::string_view id) {
    Box card = div().col().gap(px(4)).w(px(288)).p(px(12)).radius(10);
    card.id(std::string(id));
    return card;
}

// Both ids come from the title's slug: "Free music" gives "feature-free-music" for the card and
// "show-free-music" for its link. Two titles with the same slug would therefore share ids. `where`
// and `text` are stored with Mac key glyphs and are turned into words here; the title is shown as
// stored.
Box help_topic_card(const HelpTopic& topic, Ctx<Brevel>& cx) {
    const std::string slug = help_topic_slug(topic.title);
    Box card = card_frame("feature-" + slug);
    card.border(1, Color::rgb(palette::border)).bg(Color::rgb(palette::raised));
    card.child(
        std::move(text_line(std::string(topic.title), 13.5f, palette::text_bright).weight(600)));
    card.child(text_line(shortcut_glyphs_to_words(topic.where), 11.5f, palette::accent_light));
    card.child(text_line(shortcut_glyphs_to_words(topic.text), 12.5f, palette::text_muted));
    if (topic.show_me) card.child(show_me_link(cx, "show-" + slug, *topic.show_me));
    return std::move(qa_tag(card, "feature-" + slug));
}

// Uses the entry's own id unchanged and puts "-show" after it for the link, where a feature card
// puts "show-" in front of its slug. The answer is shown as stored, without the glyph conversion
// that topic texts get.
Box how_to_card(const HowToEntry& entry, Ctx<Brevel>& cx) {
    Box card = card_frame(entry.id);
    card.border(1, Color::rgb(palette::accent)).bg(Color::rgba(palette::accent_tint));
    card.child(
        std::move(text_line(std::string(entry.question), 13.5f, palette::text_bright).weight(600)));
    card.child(text_line(std::string(entry.answer), 12.5f, palette::text_muted));
    if (entry.show_me)
        card.child(show_me_link(cx, std::string(entry.id) + "-show", *entry.show_me));
    return std::move(qa_tag(card, std::string(entry.id)));
}

Box credits_row(const CreditRow& row) {
    Box b = div().col();
    b.child(std::move(text_line(std::string(row.work), 13, palette::text_bright).weight(600)));
    b.child(text_line(std::string(row.by) + " \u00b7 " + std::string(row.licence), 12,
                      palette::text_muted));
    return b;
}

Box support_note(std::string s) {
    return text_line(std::move(s), 12.5f, palette::text_muted);
}

// Matching is done by title: the search returns titles, and the catalogue is then walked in its
// own order to pick the topics whose title is in that set. This keeps sections and cards in
// catalogue order whatever the query.
Box features_tab(Brevel& view, Ctx<Brevel>& cx, const std::string& query) {
    const std::vector<std::string_view> matches = help_matching_titles(query);
    const std::unordered_set<std::string_view> matched(matches.begin(), matches.end());
    Box list = div().col().gap(px(20));
    // This branch leaves the reveal count alone, so cards that match again after a failed search
    // carry on from the count already reached. The query is trimmed so that stray spaces don't end
    // up inside the quotes.
    if (matches.empty()) {
        list.child(text_line(
            "Nothing about \u201c" + trim_white_space(query) +
                "\u201d yet. Try another word, like \u201cmusic\u201d or \u201ccut\u201d.",
            13, palette::text_muted));
    } else {
        // The first cards show at once and the rest in steps, so opening costs one light frame.
        const std::size_t budget = reveal_help_rows(view, matches.size());
        // Counts cards placed over all sections, because the budget covers the whole list. With a
        // budget of 12 and sections of 8 and 9 matches, the first places 8, the second is cut to
        // 12 - 8 = 4, and the loop ends at the next section with a match. Later steps raise the
        // limit to 30, then 48, up to the number of matches.
        std::size_t shown = 0;
        for (const HelpSection& s : HELP_SECTIONS) {
            std::vector<const HelpTopic*> kept;
            for (const HelpTopic& t : s.topics)
                if (matched.contains(t.title)) kept.push_back(&t);
            // A section without a match is left out whole, so no heading stands above an empty
            // grid.
            if (kept.empty()) continue;
            // Once the budget is spent, going on would cut `kept` to nothing and still add the
            // section's heading.
            if (budget <= shown) break;
            if (kept.size() > budget - shown) kept.resize(budget - shown);
            Box grid = div().row().wrap().gap(px(12));
            for (const HelpTopic* t : kept) grid.child(help_topic_card(*t, cx));
            list.child(div().col().gap(px(8)).child(heading(s.title)).child(std::move(grid)));
            shown += kept.size();
        }
    }
    Box body = div().col().gap(px(24));
    // The how-to cards and the "Every feature" heading belong to the unsearched view. A query of
    // nothing but spaces counts as unsearched here.
    if (trim_white_space(query).empty()) {
        Box how = div().col().gap(px(8));
        how.child(heading("How do I\u2026"));
        Box row = div().row().wrap().gap(px(12));
        for (const HowToEntry& e : HOW_TO_ENTRIES) row.child(how_to_card(e, cx));
        how.child(std::move(row));
        how.child(std::move(heading("Every feature").m(Edges<Len>{px(8), px(0), px(0), px(0)})));
        body.child(std::move(how));
    }
    body.child(std::move(list));
    return body;
}

// One chip serves both uses of a slot: with `replace` set it stands for the key at that position,
// and without it for adding a key. The ids follow suit, "key-<id>-0" for the first key and
// "key-<id>-add" for the "+" chip.
Box key_chip(const Brevel& view, Ctx<Brevel>& cx, const std::string& id, ShortcutSlot slot,
             std::string chip_label, const char* tip) {
    // Command and slot must both agree, so only the chip that was clicked asks for a key, not the
    // command's other chips.
    const bool recording = view.help->shortcut_recording &&
                           view.help->shortcut_recording->first == id &&
                           view.help->shortcut_recording->second == slot;
    const std::string element_id =
        "key-" + id + "-" + (slot.replace ? std::to_string(*slot.replace) : "add");
    Box chip = div()
                   .id(element_id)
                   .px_(px(6))
                   .py(px(2))
                   .radius(4)
                   .text_size(12)
                   .bg(recording ? Color::rgba(palette::accent_tint) : Color::rgb(palette::surface))
                   .border(1, Color::rgb(recording ? palette::accent : palette::border_strong))
                   .child(text(recording ? "Press a key\u2026" : std::move(chip_label)));
    // The handler outlives this call, so it takes id and slot by value. The notify redraws the
    // chip with its recording look.
    chip.on_click(cx.listener<ClickEvent>(
        [id, slot](Brevel& b, const ClickEvent&, Window& w, Ctx<Brevel>& lcx) {
            start_shortcut_recording(b, id, slot, w, w.app());
            lcx.notify();
        }));
    // Only a chip that holds a key can be right-clicked. The position captured is the one in the
    // binding list read for this render, so the chips must be redrawn after a removal, which the
    // notify asks for.
    if (slot.replace)
        chip.on_down(MouseButton::Right, cx.listener<MouseDownEvent>(
                                             [id, p = *slot.replace](Brevel&, const MouseDownEvent&,
                                                                     Window& w, Ctx<Brevel>& lcx) {
                                                 remove_shortcut_binding(id, p, w.app());
                                                 lcx.notify();
                                             }));
    // The tip is copied into a string owned by the closure, as the tooltip view is built later,
    // when it is asked for.
    chip.tooltip([tip = std::string(tip)](Window&, App& a) {
        struct TipView {
            std::string text;
            AnyElement render(Window&, Ctx<TipView>&) {
                return div().p(px(6)).bg(Color::rgb(palette::raised)).child(ui::text(text));
            }
        };
        return view_of(a, a.make<TipView>(TipView{tip}));
    });
    return std::move(qa_tag(chip, element_id));
}

// Takes the rows by value and moves each one into the column, so callers hand over their vector
// with std::move.
Box feature_group(std::string_view title, std::vector<Box> rows) {
    Box s = div().col().gap(px(4));
    s.child(heading(title));
    for (auto& r : rows) s.child(std::move(r));
    return s;
}

// Reads the keymap afresh on each render, so a recorded key, a removed key or a chosen preset
// shows up without any copy to keep in step. Presets come first, then the command groups and the
// mouse gestures in two columns.
Box shortcuts_tab(const Brevel& view, Ctx<Brevel>& cx) {
    const Keymap& km = keymap_of(cx.app());
    const auto active = active_shortcut_preset(km);

    Box sets = chip_row(true);
    sets.child(std::move(
        text_line("Keys:", 12.5f, palette::text_muted).m(Edges<Len>{px(0), px(4), px(0), px(0)})));
    // `active` is an optional index: when it is empty it equals no `i`, so no preset is
    // highlighted and the "Your own set" label below takes over.
    const auto& presets = shortcut_presets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const std::string id = "keys-preset-" + std::to_string(i);
        Box chip =
            div()
                .id(id)
                .px_(px(8))
                .py(px(3))
                .radius(5)
                .text_size(12)
                .bg(active == i ? Color::rgba(palette::accent_tint) : Color::rgb(palette::raised))
                .border(1, Color::rgb(active == i ? palette::accent : palette::border))
                .child(text(std::string(presets[i].label)));
        // A recording may point at a position in the current key list, which the preset can
        // change, so it is cancelled before the preset is applied.
        chip.on_click(on_click_notify(cx, [i](Brevel& b, Window& w, Ctx<Brevel>&) {
            cancel_shortcut_recording(b, w.app());
            apply_shortcut_preset(i, w.app());
        }));
        sets.child(std::move(qa_tag(chip, id)));
    }
    if (!active)
        sets.child(std::move(text_line("Your own set", 12, palette::text_dim)
                                 .m(Edges<Len>{px(0), px(0), px(0), px(4)})));

    std::vector<Box> groups;
    // Collects each group name once, in order of first appearance. The second pass gathers rows by
    // name, so a group's entries need not stand next to each other in the table.
    std::vector<std::string_view> names;
    for (const auto& e : shortcut_entries())
        if (std::find(names.begin(), names.end(), e.group) == names.end()) names.push_back(e.group);
    for (auto group : names) {
        std::vector<Box> rows;
        for (const auto& e : shortcut_entries()) {
            if (e.group != group) continue;
            const std::string id(e.id);
            Box row = div().row().gap(px(4)).items(Align::Center);
            row.child(div().w(px(150)).text_size(12.5f).child(text(std::string(e.label))));
            // The index in this list becomes the slot's position, so the chips must be made in the
            // list's own order.
            const auto keys = km.bindings_for_action(e.id);
            for (std::size_t p = 0; p < keys.size(); ++p)
                row.child(key_chip(view, cx, id, ShortcutSlot{p}, keystroke_display_text(keys[p]),
                                   kChipTip));
            // Added outside the loop over keys, so a command with no key at all still has a chip
            // to click.
            row.child(key_chip(view, cx, id, ShortcutSlot{}, "+", "Add another key for this"));
            rows.push_back(std::move(row));
        }
        groups.push_back(feature_group(group, std::move(rows)));
    }
    // Gestures are fixed text without chips, since they are not in the keymap. Their group goes in
    // last, which puts it at the foot of the right column whenever there is another group.
    std::vector<Box> mouse;
    for (const MouseGesture& g : MOUSE_GESTURES) {
        Box row = div().row().gap(px(4));
        row.child(div()
                      .w(px(150))
                      .text_size(11.5f)
                      .text_color(Color::rgb(palette::text_bright))
                      .child(text(shortcut_glyphs_to_words(g.gesture))));
        row.child(text_line(std::string(g.meaning), 12.5f, palette::text_muted));
        mouse.push_back(std::move(row));
    }
    groups.push_back(feature_group("Mouse", std::move(mouse)));

    // The larger half of the groups goes in the left column.
    const std::size_t left_count = (groups.size() + 1) / 2;
    Box left = div().col().gap(px(20)).flex1(), right = div().col().gap(px(20)).flex1();
    // The split goes by number of groups, not by their height: 7 groups give (7 + 1) / 2 = 4 on
    // the left and 3 on the right, and 6 give 3 and 3. The order runs down the left column, then
    // down the right.
    for (std::size_t i = 0; i < groups.size(); ++i)
        (i < left_count ? left : right).child(std::move(groups[i]));

    Box tab = div().col().gap(px(16));
    tab.id("shortcut-sheet");
    tab.child(std::move(sets));
    tab.child(text_line(kHint, 12, palette::text_dim));
    // shrink(0) keeps the columns at their full height, leaving the body to scroll instead of
    // squeezing them.
    tab.child(div().row().shrink(0).gap(px(24)).child(std::move(left)).child(std::move(right)));
    return std::move(qa_tag(tab, "shortcut-sheet"));
}

// The button runs the action's own handler, so it does what the menu's row does.
template <class A>
Box dispatching(Box b) {
    // The action is made anew on each click, so A must be constructible without arguments.
    b.on_click([](const ClickEvent&, Window& w) { w.dispatch(A{}); });
    return b;
}

// Buttons with an action go through dispatching; copying the details and folding the credits work
// on the view directly, as they concern this panel alone.
Box support_tab(Brevel& view, Ctx<Brevel>& cx) {
    Box tab = div().col().gap(px(16)).max_w(px(640));
    tab.id("support-panel");
    tab.child(support_note(std::string("Tavelin ") + kAppVersion +
                           ". Questions, problems or ideas? Write to " + kSupportAddress +
                           ". We read every email. Your account, downloads and help are at " +
                           site_display_address() + "."));
    Box buttons = div().row().wrap().gap(px(8));
    buttons.child(dispatching<brevel::RateTavelin>(
        primary_button("support-rate", std::nullopt, "Rate Tavelin")));
    buttons.child(dispatching<brevel::ReportProblem>(
        primary_button("support-report", std::nullopt, "Report a problem")));
    buttons.child(dispatching<brevel::ContactSupport>(
        text_button("support-contact", "Contact support", true)));
    Box copy = text_button("support-copy", "Copy details", true);
    // Fills the clipboard and then shows a status message with the support address, so the user
    // knows where to paste.
    copy.on_click(on_click_notify(
        cx, [](Brevel& b, Window& w, Ctx<Brevel>&) { copy_support_details(b, w.app()); }));
    buttons.child(std::move(copy));
    buttons.child(dispatching<brevel::CheckForUpdates>(
        text_button("support-update", "Check for updates", true)));
    tab.child(std::move(buttons));
    // Tells the user what each button sends and by which route, so it has to change along with the
    // actions behind those buttons.
    tab.child(support_note(
        "Rate Tavelin and Report a problem send your message straight to us from here (no email "
        "app needed, and a report shows you exactly what it includes first). Contact support "
        "opens your email app instead, with a few details about this computer already filled in "
        "(no file names, no account details). You see it all before anything is sent. No email "
        "app? Use Copy details."));
    // The label names what the next click does. close_help_panel doesn't touch the flag, so
    // credits left open are still open when Help is next shown.
    Box credits = text_button(
        "support-credits",
        view.help->credits_open ? "Hide licences and credits" : "Licences and credits", true);
    credits.self_align(Align::Start);
    credits.on_click(on_click_notify(cx, [](Brevel& b, Window&, Ctx<Brevel>&) {
        b.help->credits_open = !b.help->credits_open;
    }));
    tab.child(std::move(credits));
    if (view.help->credits_open) {
        Box box = div().col().gap(px(8)).p(px(12)).radius(10);
        box.id("credits").border(1, Color::rgb(palette::border)).bg(Color::rgb(palette::raised));
        box.child(
            support_note("Tavelin is built on this open work. Thank you to everyone behind it."));
        for (const CreditRow& r : OPEN_SOURCE_CREDITS) box.child(credits_row(r));
        tab.child(std::move(qa_tag(box, "credits")));
    }
    return std::move(qa_tag(tab, "support-panel"));
}

// The current tab swaps its colours, dark text on a bright pill. Only the other tabs get the hover
// style, which would otherwise brighten the text to the same colour as the pill behind it.
Box help_tab_button(const char* id, std::string tab_label, HelpTab tab, HelpTab current,
                    Ctx<Brevel>& cx) {
    const bool on = tab == current;
    Box b = div();
    b.id(id)
        .px_(px(12))
        .py(px(5))
        .radius(9999)
        .text_size(12.5f)
        .cursor(Cursor::PointingHand)
        .text_color(Color::rgb(on ? palette::base : palette::text_muted));
    if (on)
        b.bg(Color::rgb(palette::text_bright));
    else
        hover_text_bright(b);
    b.child(text(std::move(tab_label)));
    // Changes the tab and nothing else, so the search text is still there on return to the
    // features.
    b.on_click(
        on_click_notify(cx, [tab](Brevel& v, Window&, Ctx<Brevel>&) { v.help->help_tab = tab; }));
    return std::move(qa_tag(b, id));
}

// The view owns the field and the field owns this callback, so the callback holds the view weakly;
// a strong handle would close a cycle and keep them all alive. The app is held as a plain pointer
// and must outlive the field.
void make_search_field(Brevel& view, Ctx<Brevel>& cx) {
    view.help->help_search = make_text_input(cx.app(), "", "Search: captions, music, speed");
    App* app = &cx.app();
    Weak<Brevel> weak = cx.weak();
    view.help->help_search.update(cx.app(), [&](TextInputView& v, auto&) {
        v.model.on_event = [app, weak](TextInputEvent e) {
            // Only edits and Cancel matter to the panel; other input events end here.
            if (e != TextInputEvent::Changed && e != TextInputEvent::Cancel) return;
            // The work is queued instead of being done inside the field's own event, so the view
            // is updated separately from the input that raised it.
            detail::queue_effect(*app, [app, weak, e] {
                weak.update(*app, [e](Brevel& b, Ctx<Brevel>& bcx) {
                    // Cancel closes Help. A change needs no more than the notify, since the next
                    // render reads the text from the field.
                    if (e == TextInputEvent::Cancel) close_help_panel(b, bcx.app());
                    bcx.notify();
                });
            });
        };
    });
}

}  // namespace

std::string site_display_address_of(std::string_view base) {
    const std::size_t at = base.rfind("://");
    return std::string(at == std::string_view::npos ? base : base.substr(at + 3));
}

std::string site_display_address() {
    return site_display_address_of(site_base_url());
}

// The field must exist before its text is read, so it is made first. It is then kept in view.help,
// and later renders reuse it with its text and cursor.
AnyElement render_help_panel(Brevel& view, Ctx<Brevel>& cx) {
    if (!view.help->help_search) make_search_field(view, cx);
    const std::string query = view.help->help_search.read().model.text();

    Box head = div().row().items(Align::Center).gap(px(12)).py(px(12)).px_(px(20));
    head.border(Edges<float>{0, 0, 1, 0}, Color::rgb(palette::border));
    head.child(div().weight(600).child(text("Help")));
    head.child(help_tab_button("help-features", "All features", HelpTab::Features,
                               view.help->help_tab, cx));
    head.child(help_tab_button("help-shortcuts", "Keyboard shortcuts", HelpTab::Shortcuts,
                               view.help->help_tab, cx));
    head.child(
        help_tab_button("help-support", "Support", HelpTab::Support, view.help->help_tab, cx));
    // An empty stretching box that pushes the search field and the close button to the right-hand
    // end.
    head.child(div().flex1());
    // Only the features can be searched, so the other tabs hide the field; its text stays in
    // view.help.
    if (view.help->help_tab == HelpTab::Features) {
        Box search = div();
        search.id("help-search").w(px(280));
        search.child(view_element(view_of(cx.app(), view.help->help_search)));
        head.child(std::move(qa_tag(search, "help-search")));
    }
    Box x = icon_button("shortcuts-x", "x", true);
    with_auto_tooltip(x, "shortcuts-x");
    x.on_click(on_click_notify(
        cx, [](Brevel& b, Window& w, Ctx<Brevel>&) { close_help_panel(b, w.app()); }));
    head.child(std::move(x));

    // min_h(0) lets the body become shorter than its content, so it scrolls between header and
    // footer instead of pushing the footer out.
    Box body = div();
    body.id("help-body").flex1().min_h(px(0)).col().scroll_y().p(px(20));
    switch (view.help->help_tab) {
        case HelpTab::Features:
            body.child(features_tab(view, cx, query));
            break;
        case HelpTab::Shortcuts:
            body.child(shortcuts_tab(view, cx));
            break;
        case HelpTab::Support:
            body.child(support_tab(view, cx));
            break;
    }
    // A total of 0 schedules no further reveal step on the other tabs. While Help is open the
    // count reached so far is kept; if it is closed, the call clears the count and drops the
    // timer.
    if (view.help->help_tab != HelpTab::Features) reveal_help_rows(view, 0);

    Box foot = div().row().items(Align::Center).gap(px(8)).py(px(8)).px_(px(20));
    foot.border(Edges<float>{1, 0, 0, 0}, Color::rgb(palette::border));
    Box tour = text_button("help-tour", "Show the tour again", false);
    tour.on_click([](const ClickEvent&, Window& w) { w.dispatch(brevel::ShowTour{}); });
    foot.child(std::move(tour));
    foot.child(
        dispatching<brevel::ContactSupport>(text_button("help-contact", "Contact support", false)));

    Box panel = div();
    // 980 pixels is the width wanted, capped at 94% of the space available, so a narrow window
    // still shows a margin.
    panel.id("shortcuts-window")
        .col()
        .w(px(980))
        .max_w(pct(94))
        .h(pct(86))
        .radius(14)
        .border(1, Color::rgb(palette::border))
        .bg(Color::rgb(palette::panel))
        .shadows({Shadow{0, 10, 15, -3, Color::rgba(0x0000001A)},
                  Shadow{0, 4, 6, -4, Color::rgba(0x0000001A)}})
        .occlude();
    panel.child(std::move(head)).child(std::move(qa_tag(body, "help-body"))).child(std::move(foot));
    // Without this, a left press inside the panel would travel on to the scrim, whose on_press
    // closes Help.
    panel.on_down(MouseButton::Left,
                  [](const MouseDownEvent&, Window& w) { w.stop_propagation(); });

    qa_tag(panel, "shortcuts-window");
    // A press on the backdrop goes through close_help_panel like the close button, so a key
    // recording under way is cancelled too. This listener has to notify for itself.
    return window_scrim("shortcuts-scrim", std::move(panel),
                        {.keep_presses = false,
                         .keep_clicks = false,
                         .on_press = cx.listener<MouseDownEvent>(
                             [](Brevel& b, const MouseDownEvent&, Window& w, Ctx<Brevel>& lcx) {
                                 close_help_panel(b, w.app());
                                 lcx.notify();
                             })});
}

}  // namespace tavelin::app
