/*
 * Exercises the home screen with its project cards, the format chooser, and the notices shown over
 * Home and the editor. Most cases use HomeWindow: they store projects on disk or set state on
 * Brevel, refresh or redraw, click by id, then check both the state and what is drawn. Setting
 * state directly needs a redraw before has(), at() or click() can see it. Opening and duplicating
 * a project finish later, so those cases call settle() before looking at the result. Answers to
 * the support notices are also read back from support.json in the fixture's folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "brevel/actions.h"
#include "brevel/home_builders.h"
#include "brevel/home_commands.h"
#include "brevel/timeline_state.h"
#include "brevel_fixture.h"
#include "export_dialog/state.h"
#include "help/feedback.h"
#include "help/state.h"
#include "shown_window.h"
#include "support/support_state.h"

namespace tavelin::app {
namespace {

using test::Shown;

// Rounding happens before the split into minutes and seconds: 59.5 becomes 60 and carries to
// 01:00, while 187 is 3 × 60 + 7. Minutes run past 59 with no hours field, so 4500 gives 75:00. A
// negative length and NaN both read as 00:00.
TEST(HomeCards, LengthBadgeRoundsToTheSecond) {
    struct Case {
        double seconds;
        const char* label;
    };
    for (const Case& c : std::initializer_list<Case>{{0.4, "00:00"},
                                                     {59.5, "01:00"},
                                                     {187, "03:07"},
                                                     {4500, "75:00"},
                                                     {-3, "00:00"},
                                                     {std::nan(""), "00:00"}})
        EXPECT_EQ(minutes_seconds_label(c.seconds), c.label) << c.seconds;
}

// Writes a project with a chosen id and time stamp, so that the order of the cards does not depend
// on when the test runs.
core::Project stored(const std::filesystem::path& dir, const std::string& id,
                     const std::string& name, const std::string& updated) {
    core::Project p = core::new_project(name);
    p.id = id;
    p.updated_at = updated;
    EXPECT_TRUE(ProjectStore{dir}.save(p));
    return p;
}

// A window without arguments on its own fixture; files stored after it is made appear once
// refresh() has read the lists again.
struct HomeWindow : Shown {
    HomeWindow() : Shown({}) {}
    Brevel& b() { return f.b(); }
    void refresh() { EXPECT_TRUE(read_home_lists()); }
};

TEST(Home, TheNewerCardComesFirstAndItsMenuDoesNotOpenIt) {
    HomeWindow h;
    stored(h.f.projects(), "old", "Older", "2026-01-01T00:00:00.000Z");
    stored(h.f.projects(), "new", "Newer", "2026-02-01T00:00:00.000Z");
    h.refresh();
    ASSERT_TRUE(h.has("recent-0"));
    ASSERT_TRUE(h.has("recent-1"));
    EXPECT_LT(h.at("recent-0").x, h.at("recent-1").x);

    // The menu button belongs to the first card, so its click must not also count as a click on
    // the card. Index 0 is "new", the project with the later updated_at.
    h.click("recent-menu-0");
    EXPECT_FALSE(h.b().project_open);
    ASSERT_TRUE(h.b().home->project_menu);
    EXPECT_EQ(h.b().home->project_menu->id, "new");
    EXPECT_TRUE(h.has("project-menu-scrim"));
    EXPECT_TRUE(h.has("project-delete"));
    // The scrim takes this click: the menu closes and the card behind stays unopened.
    h.click("project-menu-scrim");
    EXPECT_FALSE(h.b().home->project_menu);
    EXPECT_FALSE(h.b().project_open);

    h.click("recent-0");
    EXPECT_FALSE(h.b().project_open) << "read on the save thread first";
    ASSERT_TRUE(h.f.settle());
    EXPECT_TRUE(h.b().project_open);
    EXPECT_EQ(h.b().project.id, "new");
    EXPECT_EQ(h.b().project.name, "Newer");
}

TEST(Home, ADamagedProjectStaysOnHomeWithANotice) {
    HomeWindow h;
    // The folder exists but holds no project of that id, so what fails is reading the project and
    // not finding the folder.
    std::filesystem::create_directories(h.f.projects());
    open_project_by_id(h.b(), "missing");
    // The failure comes back the same way as a loaded project does, so the notice can be checked
    // once the work has settled.
    ASSERT_TRUE(h.f.settle());
    EXPECT_FALSE(h.b().project_open);
    EXPECT_EQ(h.b().status_message, "That project couldn't be opened. The file may be damaged.");
}

TEST(Home, DeleteMovesToRecentlyDeletedAndBringBackReturnsIt) {
    HomeWindow h;
    stored(h.f.projects(), "p1", "Talk", "2026-01-01T00:00:00.000Z");
    h.refresh();
    h.click("recent-menu-0");
    h.click("project-delete");
    ASSERT_TRUE(h.has("delete-confirm"));
    h.click("delete-confirm");
    // The list is already up to date here, with no refresh() and no settle() after the confirming
    // click.
    EXPECT_TRUE(h.b().home->recent_projects.empty());
    EXPECT_EQ(h.b().status_message,
              "Deleted \u201CTalk\u201D. You can bring it back from Recently deleted.");
    ASSERT_TRUE(h.has("recently-deleted"));
    EXPECT_FALSE(h.has("restore-0")) << "the section starts folded";
    h.click("recently-deleted");
    ASSERT_TRUE(h.has("restore-0"));
    h.click("restore-0");
    EXPECT_EQ(h.b().status_message, "Brought back.");
    ASSERT_EQ(h.b().home->recent_projects.size(), 1u);
    EXPECT_TRUE(h.b().home->deleted_projects.empty());
    // A second restore of the same id finds nothing left to bring back, and must say so instead of
    // reporting success again.
    restore_project(h.b(), "p1");
    EXPECT_EQ(h.b().status_message, "Couldn't bring that project back.");
}

TEST(Home, DuplicateStoresACopy) {
    HomeWindow h;
    stored(h.f.projects(), "p1", "Talk", "2026-01-01T00:00:00.000Z");
    h.refresh();
    h.click("recent-menu-0");
    h.click("project-duplicate");
    EXPECT_FALSE(h.b().home->project_menu);
    // The copy is not finished when the click returns. Once settled, the recent list already holds
    // both projects without a refresh().
    ASSERT_TRUE(h.f.settle());
    EXPECT_EQ(h.b().home->recent_projects.size(), 2u);
    EXPECT_EQ(h.b().status_message, "Made a copy: \u201CTalk copy\u201D.");
}

TEST(Home, QuickChipsStartTheirShape) {
    struct Case {
        const char* chip;
        core::Aspect::Kind kind;
    };
    for (const Case& c : {Case{"quick-0", core::Aspect::Kind::Portrait},
                          Case{"quick-1", core::Aspect::Kind::Landscape}}) {
        HomeWindow h;
        h.click(c.chip);
        EXPECT_TRUE(h.b().project_open) << c.chip;
        EXPECT_EQ(h.b().project.settings.aspect.kind(), c.kind) << c.chip;
        // The chip itself chose the shape, so the project must not carry the mark that "fmt-later"
        // leaves.
        EXPECT_FALSE(h.b().project.extra.contains("formatUndecided")) << c.chip;
    }
}

TEST(FormatChooser, FivePresetsInOrderThenLaterLeavesTheShapeOpen) {
    HomeWindow h;
    h.click("start-blank");
    ASSERT_TRUE(h.b().home->format_chooser_open);
    const char* order[] = {"fmt-youtube", "fmt-shorts", "fmt-square", "fmt-portrait", "fmt-same"};
    // Starts at 1 to compare each card with the one before it: x strictly rising and y equal means
    // one row in this order.
    for (std::size_t i = 1; i < 5; ++i) {
        ASSERT_TRUE(h.has(order[i])) << order[i];
        EXPECT_LT(h.at(order[i - 1]).x, h.at(order[i]).x) << order[i];
        EXPECT_EQ(h.at(order[i - 1]).y, h.at(order[i]).y) << order[i];
    }
    h.click("fmt-later");
    EXPECT_TRUE(h.b().project_open);
    EXPECT_FALSE(h.b().home->format_chooser_open);
    // The project opens all the same; the mark records that its shape is still to be chosen.
    EXPECT_TRUE(h.b().project.extra.contains("formatUndecided"));
    EXPECT_FALSE(h.has("format-chooser-card"));
}

// Depth-first search for an element id. The dynamic_cast gives null both for a null element and
// for one that is not a Box, so such branches end there. The result points into the tree and is
// valid only as long as the tree lives.
const ui::Box* box_with_id(const ui::Element* e, std::string_view id) {
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return nullptr;
    if (box->element_id() && box->element_id()->text() == id) return box;
    for (const auto& kid : box->kids())
        if (const ui::Box* found = box_with_id(kid.get(), id)) return found;
    return nullptr;
}

// Each card's picture, in the 84 px area at its top: the shape icon of the export dialog's.
TEST(FormatChooser, ItsCardsShowTheShapeIconsAndTheDashedFrame) {
    // Checks the element tree as built, with no window: the sizes read below are the style's, not
    // those of a layout.
    test::ViewFixture f;
    f.b().home->format_chooser_open = true;
    f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
        // Kept in a local for the whole lambda, because the card pointers found below point into
        // it.
        const std::optional<ui::Box> chooser = render_format_chooser(v, cx);
        ASSERT_TRUE(chooser);
        struct Case {
            const char* card;
            float w, h;
            ui::Stroke stroke;
        };
        // The solid icons have the shape of their format with the longer side at 80: 80 × 45 is
        // 16:9, 45 × 80 is 9:16 and 64 × 80 is 4:5. The card for the video's own shape has a
        // dashed frame instead.
        for (const Case& c : {Case{"fmt-youtube", 80, 45, ui::Stroke::Solid},
                              Case{"fmt-shorts", 45, 80, ui::Stroke::Solid},
                              Case{"fmt-square", 80, 80, ui::Stroke::Solid},
                              Case{"fmt-portrait", 64, 80, ui::Stroke::Solid},
                              Case{"fmt-same", 68, 51.2f, ui::Stroke::Dashed}}) {
            const ui::Box* card = box_with_id(&*chooser, c.card);
            ASSERT_TRUE(card) << c.card;
            // The path is card, picture area, icon: the first child at each step. Moving another
            // child in front of the picture breaks this lookup.
            const auto* area = dynamic_cast<const ui::Box*>(card->kids().at(0).get());
            ASSERT_TRUE(area && !area->kids().empty()) << c.card;
            const ui::Element& icon = *area->kids()[0].get();
            EXPECT_NEAR(icon.style.w.v, c.w, 1e-4) << c.card;
            EXPECT_NEAR(icon.style.h.v, c.h, 1e-4) << c.card;
            EXPECT_EQ(icon.style.border_style, c.stroke) << c.card;
        }
    });
}

TEST(FormatChooser, CancelScrimAndEscCloseItOnHome) {
    HomeWindow h;
    h.b().home->format_chooser_open = true;
    h.redraw();
    h.click("fmt-cancel");
    EXPECT_FALSE(h.b().home->format_chooser_open);
    h.b().home->format_chooser_open = true;
    h.redraw();
    // The card swallows its own clicks; the scrim around it closes.
    const ui::Rect card = h.at("format-chooser-card");
    // A point 4 px inside the card's corner. Press and release are sent by hand because the test
    // needs this very spot.
    const QPointF corner(card.x + 4, card.y + 4);
    h.mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    h.mouse(QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
    h.redraw();
    EXPECT_TRUE(h.b().home->format_chooser_open);
    EXPECT_FALSE(h.b().project_open);
    // Dismiss is sent as an action, and closes the chooser without starting a project.
    h.act(brevel::Dismiss{});
    EXPECT_FALSE(h.b().home->format_chooser_open);
    EXPECT_FALSE(h.b().project_open);
    h.b().home->format_chooser_open = true;
    h.redraw();
    h.click("fmt-square");
    EXPECT_EQ(h.b().project.settings.aspect.kind(), core::Aspect::Kind::Square);
}

TEST(FormatChooser, SameAsMyVideoMarksTheProject) {
    HomeWindow h;
    h.b().home->format_chooser_open = true;
    h.redraw();
    h.click("fmt-same");
    EXPECT_TRUE(h.b().project_open);
    // Both marks are set: the shape is still open, and it is to follow the video.
    EXPECT_TRUE(h.b().project.extra.contains("formatUndecided"));
    EXPECT_TRUE(h.b().project.extra.contains("formatSameAsVideo"));
}

TEST(StatusNotice, SitsAboveTheBarInTheEditorAnd24PxUpOnHome) {
    HomeWindow h;
    h.b().status_message = "Hello";
    h.redraw();
    // The window is 800 px high, so the notice ends at 776.
    EXPECT_FLOAT_EQ(h.at("notice").bottom(), 800 - 24);
    h.b().start_new_project();
    // Set again so that a message is up whatever starting a project did with the earlier one.
    h.b().status_message = "Hello";
    h.redraw();
    h.redraw();
    const float bar = h.b().bottom_bar_height;
    EXPECT_GT(bar, 30);
    // In the editor the timeline and the bar are stacked below the notice, with 12 px between it
    // and them. Half a pixel of slack allows for rounding.
    EXPECT_NEAR(h.at("notice").bottom(), 800 - (h.b().timeline->timeline_drawn_height + bar + 12),
                0.5);
    EXPECT_LE(h.at("notice").bottom(), h.at("context-bar").y);
    // Back on Home the editor's timeline height no longer counts.
    h.b().project_open = false;
    h.redraw();
    EXPECT_FLOAT_EQ(h.at("notice").bottom(), 800 - 24);
}

TEST(StatusNotice, CloseAndTheFormatOfferEndWithANewerMessage) {
    HomeWindow h;
    h.b().start_new_project();
    h.b().status_message = "Project set to 16:9 to match your video.";
    h.b().status_offers_format_change = true;
    h.redraw();
    ASSERT_TRUE(h.has("notice-change-format"));
    h.click("notice-change-format");
    // Taking the offer uses up the message and opens the format menu in its place.
    EXPECT_FALSE(h.b().status_message);
    EXPECT_TRUE(h.b().home->format_menu_open);
    // Puts the offer back by hand and queues a newer message. The redraw must drop the offer,
    // since it belonged to the message that was replaced.
    h.b().status_offers_format_change = true;
    h.b().pending_status = "Saved";
    h.redraw();
    EXPECT_FALSE(h.b().status_offers_format_change);
    EXPECT_FALSE(h.has("notice-change-format"));
    h.click("notice-close");
    EXPECT_FALSE(h.b().status_message);
    EXPECT_FALSE(h.has("notice"));
}

TEST(SupportNotices, CrashFirstThenTheUpdateWithItsButtons) {
    HomeWindow h;
    // The bytes \xc2\xb7 are a middle dot in UTF-8. The space after them also ends the hex escape,
    // which would otherwise take in any hex digit that followed.
    h.b().help->crash_notice = "Tavelin 1.0.0 on linux \xc2\xb7 x";
    h.b().help->pending_update = UpdateNotice{"1.2.0", "", "https://tavelin.app"};
    h.redraw();
    ASSERT_TRUE(h.has("crash-notice"));
    EXPECT_FALSE(h.has("update-notice"));
    EXPECT_TRUE(h.has("crash-send"));
    EXPECT_LE(h.at("crash-notice").bottom(), h.at("home-drop-area").y);
    h.click("crash-no");
    EXPECT_FALSE(h.has("crash-notice"));
    // The stored value is the notice's whole text, so the answer stands for this one crash.
    EXPECT_EQ(read_support_state(h.f.dir.path() / "support.json").crash_handled,
              "Tavelin 1.0.0 on linux \xc2\xb7 x");
    ASSERT_TRUE(h.has("update-notice"));
    EXPECT_TRUE(h.has("update-download")) << "the link falls back to the site, so always shown";
    h.click("update-later");
    EXPECT_FALSE(h.b().help->pending_update);
    h.b().help->pending_update = UpdateNotice{"1.2.0", "Faster", "https://tavelin.app/get"};
    // The dialog has to be in its Rendering phase to hide the notice; resetting the dialog brings
    // it back.
    h.b().exports->export_dialog.emplace();
    h.b().exports->export_dialog->phase = export_phase::Rendering{};
    h.redraw();
    EXPECT_FALSE(h.has("update-notice")) << "hidden while an export renders";
    h.b().exports->export_dialog.reset();
    h.redraw();
    EXPECT_TRUE(h.has("update-download"));
    // An update with no page it may open offers only Later and Skip.
    for (const char* link : {"", "file:///tmp/x", "https://tavelin.app/a b"}) {
        // An empty link, a file: link and a link with a space each lose the download button, while
        // the notice itself stays.
        h.b().help->pending_update = UpdateNotice{"1.2.0", "", link};
        h.redraw();
        EXPECT_TRUE(h.has("update-notice")) << link;
        EXPECT_FALSE(h.has("update-download")) << link;
        EXPECT_TRUE(h.has("update-later")) << link;
    }
}

// Every row passes through Rendering first, so that the notice is known to be hidden before the
// phase changes. Choose, Done and Failed all let it return with the dialog still there, and
// pending_update keeps its value throughout.
TEST(SupportNotices, TheUpdateNoticeComesBackOnceTheExportEndsEitherWay) {
    struct Row {
        const char* what;
        ExportPhase phase;
        bool shown;
    };
    const Row rows[] = {
        {"choosing", export_phase::Choose{}, true},
        {"rendering", export_phase::Rendering{}, false},
        {"done", export_phase::Done{"/tmp/out.mp4"}, true},
        {"failed", export_phase::Failed{"The disk is full."}, true},
    };
    for (const Row& r : rows) {
        HomeWindow h;
        h.b().help->pending_update = UpdateNotice{"1.2.0", "Faster", "https://tavelin.app/get"};
        h.b().exports->export_dialog.emplace();
        h.b().exports->export_dialog->phase = export_phase::Rendering{};
        h.redraw();
        ASSERT_FALSE(h.has("update-notice")) << r.what;
        h.b().exports->export_dialog->phase = r.phase;
        h.redraw();
        EXPECT_EQ(h.has("update-notice"), r.shown) << r.what;
        EXPECT_TRUE(h.b().help->pending_update) << r.what << ": held, not dropped";
    }
}

TEST(SupportNotices, ReviewCardWaitsForTheExportDialog) {
    HomeWindow h;
    h.b().help->review_card_visible = true;
    // Unlike the update notice, the review card gives way to the dialog as soon as it exists, with
    // no phase set here.
    h.b().exports->export_dialog.emplace();
    h.redraw();
    EXPECT_FALSE(h.has("review-card"));
    h.b().exports->export_dialog.reset();
    h.redraw();
    ASSERT_TRUE(h.has("review-card"));
    h.click("review-never");
    EXPECT_FALSE(h.b().help->review_card_visible);
    // Declining is written to disk, not just cleared on screen.
    EXPECT_TRUE(read_support_state(h.f.dir.path() / "support.json").review_done);
}

TEST(SupportNotices, RateTavelinOnTheCardOpensAFreshRateDialogForGood) {
    HomeWindow h;
    h.b().help->review_card_visible = true;
    h.redraw();
    h.click("review-yes");
    EXPECT_FALSE(h.b().help->review_card_visible);
    ASSERT_TRUE(h.b().help->rate_form);
    // A rating of 0 means no star is chosen yet, so nothing is filled in from the card.
    EXPECT_EQ(h.b().help->rate_form->rating, 0) << "a cleared form";
    EXPECT_FALSE(h.has("review-card"));
    // Returns true because a dialog was open to be closed.
    EXPECT_TRUE(close_feedback_dialogs(h.b()));
    h.redraw();
    EXPECT_FALSE(h.has("review-card")) << "closing the dialog does not bring the card back";
}

}  // namespace
}  // namespace tavelin::app
