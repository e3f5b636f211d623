/*
 * Drives the help panel, its links and the feedback dialogs through a test window, as a user
 * would. A test changes state or sends a click or key, redraws, and then looks elements up by id,
 * so a direct state change shows only after a redraw. Time comes from a fake clock, which lets the
 * gradual reveal of cards be stepped. The later tests follow the links with and without an open
 * project, then check that the editor ignores its keys behind a dialog.
 */
#include <gtest/gtest.h>

#include "brevel/actions.h"
#include "brevel/brevel.h"
#include "brevel/fake_clock.h"
#include "brevel/open_tool.h"
#include "brevel/typing_window.h"
#include "export_dialog/state.h"
#include "help/commands.h"
#include "help/feedback.h"
#include "help/help_catalogue.h"
#include "help/help_panel.h"
#include "help/state.h"
#include "library/state.h"
#include "support/system_details.h"
#include "text/state.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;

// Starts the app in the editor with a project open. An empty map starts it without one, which the
// link test uses for its second pass.
const std::map<std::string, std::string> kEditor{{"BREVEL_SCREEN", "editor"}};

// A window with the help panel's common actions. The members depend on their order: b and clock
// are both initialised from s, so s has to be declared first.
struct Panel {
    test::Typing s;
    Brevel& b = s.f.b();
    std::shared_ptr<test::FakeClock> clock = test::fake_clock(s.f.app, s.f.view);

    explicit Panel(std::map<std::string, std::string> vars = kEditor) : s(std::move(vars)) {}
    // Sets the flag directly, so whatever the panel prepares on opening has to happen when it is
    // drawn.
    void open() {
        b.help->help_open = true;
        s.redraw();
    }
    // Puts the text straight into the field's model without key events or focus. The Escape test
    // clicks and types instead, because there the route of the keys matters.
    void search(const std::string& text) {
        b.help->help_search.update(s.f.app,
                                   [&](TextInputView& v, auto&) { v.model.set_text(text); });
        s.redraw();
    }
    // Advances the clock by about one frame at 60 Hz and then draws. The order matters: drawing
    // first would show the state from before the advance.
    void step() {
        clock->advance(16ms);
        s.redraw();
    }
    // The topic cards drawn now, in catalogue order.
    std::vector<std::string_view> cards() const {
        // Probes the window for each topic's card id, so the result follows the catalogue and says
        // nothing about the order on screen.
        std::vector<std::string_view> out;
        for (const HelpSection& sec : HELP_SECTIONS)
            for (const HelpTopic& t : sec.topics)
                if (s.has(("feature-" + help_topic_slug(t.title)).c_str())) out.push_back(t.title);
        return out;
    }
};

TEST(HelpPanel, OpensWithTwelveCardsAndRevealsTheRestInSteps) {
    Panel p;
    p.open();
    ASSERT_TRUE(p.s.has("shortcuts-window"));
    for (const char* id : {"help-features", "help-shortcuts", "help-support", "help-search",
                           "shortcuts-x", "help-tour", "help-contact", "howto-short"})
        EXPECT_TRUE(p.s.has(id)) << id;
    EXPECT_EQ(p.cards().size(), 12u);
    p.step();
    EXPECT_EQ(p.cards().size(), 30u);
    // Ten more steps have to be enough for the 79 cards left after the first 30.
    for (int i = 0; i < 10; ++i) p.step();
    EXPECT_EQ(p.cards().size(), 109u);

    // Closed while cards are still coming in, it opens again with twelve.
    close_help_panel(p.b, p.s.f.app);
    p.s.redraw();
    p.open();
    p.step();
    // Clears the flag without close_help_panel, so the reveal has to reset itself when it finds
    // the panel closed. The step after it must not add rows to a closed panel.
    p.b.help->help_open = false;
    p.s.redraw();
    p.step();
    EXPECT_EQ(p.b.help->help_rows_shown, 0u);
    p.open();
    EXPECT_EQ(p.cards().size(), 12u);
}

TEST(HelpPanel, TheQueryFiltersTheCardsAndHidesTheHowToBlock) {
    Panel p;
    p.open();
    p.search("music");
    EXPECT_EQ(p.cards(), (std::vector<std::string_view>{
                             "Add videos, photos and music", "Free music", "Sound effects",
                             "Volume keyframes", "Remove pauses", "Beat sync"}));
    EXPECT_FALSE(p.s.has("howto-short"));
    p.search("zzzq");
    EXPECT_TRUE(p.cards().empty());
    p.search("   ");
    EXPECT_TRUE(p.s.has("howto-short")) << "blanks count as no query";
    EXPECT_FALSE(p.s.has("howto-zoom-show")) << "an entry without a target has no link";
    EXPECT_TRUE(p.s.has("howto-captions-show"));

    // The search box leaves with its tab and comes back with the same text.
    p.search("music");
    p.s.click("help-shortcuts");
    EXPECT_FALSE(p.s.has("help-search"));
    p.s.click("help-features");
    // Six cards again means the query was kept while its box was away; an empty query would start
    // from twelve.
    EXPECT_EQ(p.cards().size(), 6u);
}

TEST(HelpPanel, EscapeInTheSearchClosesThePanelAndEnterDoesNothing) {
    Panel p;
    p.open();
    // The click gives the field the keyboard, and the text check after typing proves that the keys
    // reached it. Without that, Return and Escape could be tested on the wrong element.
    p.s.click("help-search");
    p.s.type("cut");
    EXPECT_EQ(p.b.help->help_search.read().model.text(), "cut");
    p.s.key(Qt::Key_Return, "\r");
    EXPECT_TRUE(p.b.help->help_open);
    p.s.key(Qt::Key_Escape);
    EXPECT_FALSE(p.b.help->help_open);
    EXPECT_FALSE(p.s.has("shortcuts-window"));
}

TEST(HelpPanel, TheSupportTabsButtons) {
    Panel p;
    p.open();
    p.s.click("help-support");
    EXPECT_EQ(p.b.help->help_tab, HelpTab::Support);
    for (const char* id : {"support-panel", "support-rate", "support-report", "support-contact",
                           "support-copy", "support-update", "support-credits"})
        EXPECT_TRUE(p.s.has(id)) << id;
    EXPECT_FALSE(p.s.has("help-search"));

    EXPECT_FALSE(p.s.has("credits"));
    p.s.click("support-credits");
    EXPECT_TRUE(p.s.has("credits"));
    p.s.click("support-credits");
    EXPECT_FALSE(p.s.has("credits"));

    p.s.click("support-copy");
    const std::string details = p.s.f.app.clipboard_text();
    EXPECT_EQ(details, system_details_text(p.b));
    // The leading newlines tie the later labels to the start of a line, so a label in the middle
    // of another line does not count.
    for (const char* line : {"App: Tavelin 1.0.0", "\nSystem: ", "\nCaptions: "})
        EXPECT_NE(details.find(line), std::string::npos) << line << "\n" << details;
    EXPECT_EQ(p.b.status_message,
              std::string("Details copied. Paste them into an email to ") + kSupportAddress + ".");

    // The update button asks as the menu row does; nobody answers at the tests' feed.
    p.s.click("support-update");
    // The failed check reports back later, so events are pumped until the message appears.
    EXPECT_TRUE(p.s.f.pump_until([&] {
        return p.b.status_message ==
               "Couldn't check for updates just now. Check your internet connection and try "
               "again.";
    }));

    // The tab, unlike the panel, survives closing.
    p.s.click("support-rate");
    EXPECT_FALSE(p.b.help->help_open);
    EXPECT_TRUE(p.b.help->rate_form);
    EXPECT_EQ(p.b.help->help_tab, HelpTab::Support);
}

// Every link closes the panel first; the targets that need a project say so without one.
TEST(ShowMe, EachTargetWithAndWithoutAProject) {
    const std::string kNeedsProject =
        "Open a project first (or start a new one), then use Show me again.";
    struct Row {
        std::string title;
        // Tells from the state whether the link did its work. It also runs without a project for
        // the rows whose needs_project is false.
        std::function<bool(const Brevel&)> with_project;
        bool needs_project;
    };
    // Builds a check for one drawer. The tool is captured by value because the returned function
    // outlives this call.
    const auto drawer = [](OpenTool t) {
        return [t](const Brevel& b) { return b.open_tool == static_cast<std::uint8_t>(t); };
    };
    const std::vector<Row> rows{
        {"Word-by-word captions", drawer(OpenTool::Captions), true},
        {"Sound effects",
         [](const Brevel& b) {
             return b.open_tool == static_cast<std::uint8_t>(OpenTool::Audio) &&
                    b.library->library_preview_item.has_value();
         },
         true},
        {"Stickers",
         [](const Brevel& b) {
             // The opposite of the sound effects row: here the item being previewed has to be
             // gone.
             return b.open_tool == static_cast<std::uint8_t>(OpenTool::Stickers) &&
                    !b.library->library_preview_item && !b.playing;
         },
         true},
        {"Keyframes", [](const Brevel& b) { return b.advanced_mode; }, true},
        {"In and Out points", [](const Brevel& b) { return b.exports->export_dialog.has_value(); },
         true},
        {"Templates",
         [](const Brevel& b) { return !b.project_open && b.text->template_picker_open; }, false},
        {"Brand kit", [](const Brevel& b) { return !b.project_open && b.text->brand_kit_open; },
         false},
    };
    for (const bool with_project : {true, false}) {
        for (const Row& r : rows) {
            // Each row gets a new window, so a drawer or dialog opened by one link cannot satisfy
            // the next row's check.
            Panel p(with_project ? kEditor : std::map<std::string, std::string>{});
            ASSERT_EQ(p.b.project_open, with_project);
            // Every pass starts with a preview item, otherwise the rows that expect it kept or
            // cleared would prove nothing.
            p.b.library->library_preview_item = LibraryPreview{core::LibraryItem{}, {}};
            p.open();
            // Only twelve cards are drawn at first. Searching for the title brings the wanted
            // card, and with it the link, into the window.
            p.search(r.title);
            const std::string link = "show-" + help_topic_slug(r.title);
            ASSERT_TRUE(p.s.has(link.c_str())) << link;
            p.s.click(link.c_str());
            EXPECT_FALSE(p.b.help->help_open) << link;
            // Templates and Brand kit expect no open project in both passes, so with one open
            // their links also have to leave it.
            if (with_project || !r.needs_project) {
                EXPECT_TRUE(r.with_project(p.b)) << link << " with a project: " << with_project;
            } else {
                EXPECT_EQ(p.b.status_message, kNeedsProject) << link;
                EXPECT_FALSE(p.b.project_open) << link;
                EXPECT_FALSE(p.b.exports->export_dialog) << link;
            }
        }
    }
    Panel p;
    p.open();
    EXPECT_TRUE(p.s.has("howto-export-show"));
    EXPECT_FALSE(p.s.has("howto-zoom-show"));
}

TEST(HelpPanel, SiteDisplayAddress) {
    struct Row {
        const char* base;
        const char* shown;
    };
    for (const Row& r : std::vector<Row>{{"https://tavelin.app", "tavelin.app"},
                                         {"a://b://c.example/x", "c.example/x"},
                                         {"tavelin.app", "tavelin.app"},
                                         {"", ""}})
        EXPECT_EQ(site_display_address_of(r.base), r.shown) << r.base;
}

// The Rate and Report dialogs are modal: a key typed while one is open, with the keys back on
// the editor as after a click on a star or a button, changes nothing behind it.
TEST(FeedbackDialogKeys, TheEditorsKeysAreOffWhileOneIsOpen) {
    for (const bool report : {false, true}) {
        SCOPED_TRACE(report);
        test::Typing s(kEditor);
        Brevel& b = s.f.b();
        ASSERT_TRUE(b.project_open);
        // A time with no marker yet.
        b.playhead = 1.234;
        s.f.with([&](Brevel& v, auto& cx) {
            if (report)
                open_report_dialog(v, "", cx);
            else
                open_rate_dialog(v);
        });
        s.redraw();
        // Takes the keys away from any text field. Otherwise the M could be typed into the dialog,
        // and the unchanged marker count would not show that the editor's keys are off.
        s.leave_field();
        const std::size_t markers = b.project.markers.size();
        const std::size_t undo = b.undo_stack.size();
        s.key(Qt::Key_M, "m");
        EXPECT_EQ(b.project.markers.size(), markers);
        EXPECT_EQ(b.undo_stack.size(), undo);
        // Closed again, the same key adds its marker.
        s.f.with([](Brevel& v, auto&) { return close_feedback_dialogs(v); });
        s.redraw();
        s.leave_field();
        s.key(Qt::Key_M, "m");
        // The same key at the same time now adds exactly one marker, which proves that the dialog
        // was what held it back before.
        EXPECT_EQ(b.project.markers.size(), markers + 1);
    }
}

}  // namespace
}  // namespace tavelin::app
