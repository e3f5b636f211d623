/*
 * Drives the welcome screen in a shown window by clicks, mouse events and the Dismiss action, and
 * checks the page number, the drawn elements and the marker file on disk. The page number lives in
 * the library state and is empty while the screen is closed. Closing an open welcome writes "seen"
 * to the marker, and a later show() then opens nothing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/actions.h"
#include "brevel/shown_window.h"
#include "help/state.h"
#include "library/library_view.h"
#include "text/state.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

struct Welcome : ::testing::Test {
    test::Shown s{{}};
    // Bound to the view inside s, so s has to be declared before it.
    Brevel& b = s.f.b();
    std::optional<std::uint32_t>& welcome() { return library_state(b).welcome_step; }
    fs::path marker() { return s.f.dir.path() / "welcome-seen"; }
    void show() {
        // The fixture starts with the welcome switched off, so the switch must be cleared before
        // each try.
        b.startup.no_welcome = false;
        s.f.with([](Brevel& v, ui::Ctx<Brevel>&) { maybe_show_welcome(v); });
        s.redraw();
    }
};

TEST_F(Welcome, NextWalksThePagesToTheThreeWaysToBegin) {
    show();
    ASSERT_EQ(welcome(), 0u);
    for (const char* id : {"welcome-scrim", "welcome", "welcome-skip", "welcome-next"})
        EXPECT_TRUE(s.has(id)) << id;
    EXPECT_FALSE(s.has("welcome-short"));
    s.click("welcome-next");
    EXPECT_EQ(welcome(), 1u);
    s.click("welcome-next");
    EXPECT_EQ(welcome(), 2u);
    EXPECT_FALSE(s.has("welcome-next"));
    for (const char* id : {"welcome-templates", "welcome-moments", "welcome-short"})
        EXPECT_TRUE(s.has(id)) << id;
    EXPECT_FALSE(fs::exists(marker())) << "walking the pages is not closing them";
}

TEST_F(Welcome, AStepPastTheLastShowsTheLastPage) {
    show();
    // Pages run from 0 to 2; 7 is written straight into the state because clicking Next can't get
    // there.
    welcome() = 7;
    s.redraw();
    EXPECT_TRUE(s.has("welcome-short"));
    EXPECT_FALSE(s.has("welcome-next"));
}

TEST_F(Welcome, EveryWayOutClosesItForGood) {
    struct Row {
        const char* how;
        std::uint32_t page;
        bool project_after;
    };
    for (const Row& r : std::initializer_list<Row>{{"welcome-skip", 0, false},
                                                   {"welcome-scrim", 1, false},
                                                   {"escape", 0, false},
                                                   {"welcome-templates", 2, false},
                                                   {"welcome-moments", 2, true},
                                                   {"welcome-short", 2, true}}) {
        // All rows share one window and folder. A marker left by the row before would keep show()
        // from opening the welcome.
        fs::remove(marker());
        b.project_open = false;
        b.text->template_picker_open = false;
        show();
        // Jumps to the page that has this row's button without clicking through the others.
        welcome() = r.page;
        s.redraw();
        if (std::string(r.how) == "escape") {
            ASSERT_TRUE(s.act(brevel::Dismiss{})) << r.how;
        } else if (std::string(r.how) == "welcome-scrim") {
            // Half the card's x and y is a point on the scrim, up and left of the card: a card at
            // (400, 200) gives (200, 100).
            const ui::Rect card = s.at("welcome");
            const QPointF corner(card.x / 2, card.y / 2);
            s.mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
            s.mouse(QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
            s.redraw();
        } else {
            s.click(r.how);
        }
        EXPECT_FALSE(welcome()) << r.how;
        EXPECT_FALSE(s.has("welcome")) << r.how;
        std::ifstream in(marker());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "seen") << r.how;
        EXPECT_EQ(b.project_open, r.project_after) << r.how;
        EXPECT_EQ(b.text->template_picker_open, std::string(r.how) == "welcome-templates") << r.how;
        // The next start shows none.
        show();
        EXPECT_FALSE(welcome()) << r.how;
    }
}

TEST_F(Welcome, AClickOnTheCardOrNextWhileClosedChangesNothing) {
    show();
    s.click("welcome");
    EXPECT_EQ(welcome(), 0u);
    // Clears the page directly, not through dismiss_welcome, so no marker is written before the
    // call under test.
    welcome().reset();
    s.f.with([](Brevel& v, ui::Ctx<Brevel>&) { dismiss_welcome(v); });
    EXPECT_FALSE(fs::exists(marker())) << "closing what was not open writes nothing";
}

TEST_F(Welcome, NoSwitchNoWelcomeAndNoNoticeOverIt) {
    // Called without show(), which would clear the switch.
    s.f.with([](Brevel& v, ui::Ctx<Brevel>&) { maybe_show_welcome(v); });
    EXPECT_FALSE(welcome()) << "BREVEL_NO_WELCOME is set";
    // The notice is held back while the welcome is open, not dropped: it appears after Skip.
    b.help->crash_notice = "Tavelin 1.0 crashed";
    show();
    EXPECT_FALSE(s.has("crash-notice"));
    s.click("welcome-skip");
    EXPECT_TRUE(s.has("crash-notice"));
}

}  // namespace
}  // namespace tavelin::app
