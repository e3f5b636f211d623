/*
 * Drives the export dialog in a shown editor window: a test sets state or clicks an element by its
 * id, then checks both the dialog's state and which elements the next frame holds. DialogShown
 * puts in workers that do no real work and opens the dialog, so phases such as rendering, done and
 * failed are set by hand. After state is changed directly a redraw is needed before elements are
 * looked up, because lookups see the last frame drawn.
 */
#include <gtest/gtest.h>

#include <functional>

#include "brevel/shown_window.h"
#include "export_dialog/commands.h"
#include "export_dialog/export_workers.h"
#include "export_dialog/state.h"
#include "help/state.h"

namespace tavelin::app {
namespace {

using test::Shown;

// The editor in a window with the export dialog open; size samples answer at once and the
// export thread does nothing.
struct DialogShown {
    Shown s;
    explicit DialogShown(ui::Size size = {1280, 800})
        : s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, size) {
        // The workers are replaced before the dialog opens, so whatever opening it starts already
        // runs these. w must stay a reference, or the changes would land on a copy.
        ExportWorkers& w = export_workers(b());
        w.measure = [](const core::Project&, const ExportOptions&, double, double, CancelFlag) {
            return std::optional<double>(5'000'000.0);
        };
        w.run_export = [](ExportJob) {};
        open_export_dialog(b());
        s.redraw();
    }
    // A destructor's body runs before the members go, so the workers are released while s and the
    // Brevel inside it still exist.
    ~DialogShown() { b().exports->workers.reset(); }
    Brevel& b() { return s.f.b(); }
    // Valid only while the dialog is open. After a step that may close it, test
    // exports->export_dialog first.
    ExportDialog& d() { return *b().exports->export_dialog; }
    // Presses at a point in the window instead of on an element, which the scrim tests need. The
    // release passes NoButton because Qt reports the buttons still held after the event.
    void press(float x, float y) {
        s.mouse(QEvent::MouseButtonPress, {x, y}, Qt::LeftButton, Qt::LeftButton);
        s.mouse(QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton, Qt::NoButton);
        s.redraw();
    }
    // Sets the phase directly with a fresh cancel flag. As no thread is running, the phase and
    // progress stay as they are until the test changes them.
    void exporting(double progress) {
        d().phase = export_phase::Rendering{"/out/clip.mp4", std::chrono::steady_clock::now(),
                                            new_cancel_flag(), progress};
        s.redraw();
    }
};

TEST(ExportView, ChoosingShowsATileForEachPresetAndTheOtherOne) {
    DialogShown t;
    t.b().project.settings.aspect = *core::Aspect::parse("9:16");
    // Opened again because the tiles and the opening choice depend on the frame's shape, which has
    // just changed.
    open_export_dialog(t.b());
    t.s.redraw();
    for (const char* id :
         {"export-window", "export-x", "export-scroll", "platform-0", "platform-1", "platform-2",
          "platform-3", "platform-4", "export-more", "export-size", "export-cancel", "export-go"})
        EXPECT_TRUE(t.s.has(id)) << id;
    // Four presets take indexes 0 to 3 and the custom tile takes 4, so there must be no fifth
    // index.
    EXPECT_FALSE(t.s.has("platform-5"));
    EXPECT_FALSE(t.s.has("export-choices"));
    // Tiles share the row alike.
    EXPECT_NEAR(t.s.at("platform-0").w, t.s.at("platform-4").w, 1.0);

    t.s.click("platform-0");
    EXPECT_EQ(t.d().preset, 0u);
    EXPECT_EQ(t.d().options, (ExportOptions{1080, 0, 2, ExportFormat::Mp4}));
    // Changed behind the dialog's back so that the next tiles have a chosen format to preserve.
    t.d().options.format = ExportFormat::ProRes;
    t.s.click("platform-2");
    // TikTok's size, rate and level; the file kind the user chose stays.
    EXPECT_EQ(t.d().options, (ExportOptions{1080, 30, 1, ExportFormat::ProRes}));
    t.s.click("platform-4");
    EXPECT_EQ(t.d().preset, 4u);
    EXPECT_EQ(t.d().options, (ExportOptions{1080, 0, 1, ExportFormat::ProRes}));
}

// The border lies between 760 and 761, and both conditions are needed: a 1280 window without the
// extra choices stays at 560.
TEST(ExportView, ThePanelWidensWithTheChoicesOnlyInAWideEnoughWindow) {
    struct Case {
        float window;
        bool more;
        float width;
    };
    for (const Case c : {Case{1280, false, 560}, Case{1280, true, 680}, Case{760, true, 560},
                         Case{761, true, 680}}) {
        DialogShown t({c.window, 800});
        t.d().more_shown = c.more;
        t.s.redraw();
        EXPECT_FLOAT_EQ(t.s.at("export-window").w, c.width) << c.window << " " << c.more;
    }
}

TEST(ExportView, SimpleChoicesPickSizeAndSoundAndTheTilesTurnCompact) {
    DialogShown t;
    // Measured before the choices unfold, as the comparison further down needs the full tile
    // height.
    const float tall = t.s.at("platform-0").h;
    t.s.click("export-more");
    ASSERT_TRUE(t.d().more_shown);
    for (const char* id :
         {"export-choices", "quality-high", "quality-standard", "quality-480", "quality-4k",
          "quality-audio", "export-save-as", "savetype-mp4", "savetype-hevc", "savetype-prores"})
        EXPECT_TRUE(t.s.has(id)) << id;
    EXPECT_LT(t.s.at("platform-0").h, tall);
    t.s.click("quality-audio");
    EXPECT_EQ(t.d().options.format, ExportFormat::Audio);
    // Choosing a picture size after sound only must also bring the format back to Mp4, or the
    // export would stay without a picture.
    t.s.click("quality-standard");
    EXPECT_EQ(t.d().options.short_side, 720u);
    EXPECT_EQ(t.d().options.format, ExportFormat::Mp4);
    t.s.click("savetype-prores");
    EXPECT_EQ(t.d().options.format, ExportFormat::ProRes);
    t.s.click("export-more");
    EXPECT_FALSE(t.s.has("export-choices"));
}

TEST(ExportView, AdvancedChipsReplaceOneValueEach) {
    DialogShown t;
    t.b().advanced_mode = true;
    t.b().project.settings.fps = 25;
    t.d().more_shown = true;
    t.s.redraw();
    // The chip's id holds the project's rate, so this also shows that the label follows the change
    // to 25.
    ASSERT_TRUE(t.s.has("fps-Project (25)"));
    t.s.click("res-4K");
    EXPECT_EQ(t.d().options.short_side, 2160u);
    t.s.click("fps-29.97");
    EXPECT_EQ(t.d().options.fps, 29970u);
    t.s.click("level-Smaller");
    EXPECT_EQ(t.d().options.level, 0u);
    // In the advanced chips a format leaves the other values alone: the 2160 chosen above is still
    // there afterwards.
    t.s.click("format-audio");
    EXPECT_EQ(t.d().options.format, ExportFormat::Audio);
    EXPECT_EQ(t.d().options.short_side, 2160u);
}

TEST(ExportView, AWideProjectOnATallPresetOffersToTurnTall) {
    DialogShown t;
    t.b().project.settings.aspect = *core::Aspect::parse("16:9");
    open_export_dialog(t.b());
    t.s.redraw();
    EXPECT_FALSE(t.s.has("export-shape-note"));
    // Index 1 is Shorts for landscape and for portrait alike, so the preset can stay at 1 when the
    // project turns tall. With frame and platform agreeing, the note has no more reason to show.
    t.s.click("platform-1");
    ASSERT_TRUE(t.s.has("export-shape-note"));
    t.s.click("export-make-tall");
    EXPECT_EQ(t.b().project.settings.aspect, *core::Aspect::parse("9:16"));
    EXPECT_EQ(t.d().preset, 1u);
    EXPECT_FALSE(t.s.has("export-shape-note"));
}

// A press inside the panel must not fall through to the scrim, and during an export the scrim does
// nothing, so a stray press can't end a running job. Back in the choosing phase the same point
// closes the dialog.
TEST(ExportView, APressOnTheScrimClosesOnlyOutsideTheExportAndNeverInsideThePanel) {
    DialogShown t;
    const ui::Rect panel = t.s.at("export-window");
    t.press(panel.x + 20, panel.y + 20);
    EXPECT_TRUE(t.b().exports->export_dialog);
    t.exporting(0.3);
    t.press(5, 5);
    EXPECT_TRUE(t.b().exports->export_dialog);
    t.d().phase = export_phase::Choose{};
    t.s.redraw();
    t.press(5, 5);
    EXPECT_FALSE(t.b().exports->export_dialog);
}

TEST(ExportView, DuringAnExportCloseAsksFirstAndStopAndCloseSaysSo) {
    DialogShown t;
    t.exporting(0.3);
    EXPECT_TRUE(t.s.has("export-stop"));
    EXPECT_FALSE(t.s.has("export-go"));
    ASSERT_TRUE(t.s.has("export-progress"));
    EXPECT_GT(t.s.at("export-progress").w, 0);
    t.s.click("export-x");
    EXPECT_TRUE(t.d().confirm_stop);
    ASSERT_TRUE(t.s.has("export-confirm"));
    t.s.click("export-keep");
    EXPECT_FALSE(t.d().confirm_stop);
    // Stop only raises the cancel flag; leaving the rendering phase is up to the worker. Here the
    // worker does nothing, so the dialog is still exporting afterwards.
    t.s.click("export-stop");
    const CancelFlag cancel = t.d().exporting()->cancel;
    EXPECT_TRUE(cancel->load());
    EXPECT_TRUE(t.d().exporting());

    // Closing asks again even though stop was already pressed. Confirming closes at once and
    // leaves the outcome in the status message, since no dialog is left to show it.
    t.s.click("export-x");
    t.s.click("export-stop-close");
    EXPECT_FALSE(t.b().exports->export_dialog);
    EXPECT_EQ(t.b().status_message, "Export stopped. Nothing was saved.");
}

TEST(ExportView, DoneOffersTheFolderAnotherAndTheRateLinkWhilePending) {
    DialogShown t;
    t.d().phase = export_phase::Done{"/out/videos/clip.mp4"};
    t.d().notice = "ProRes files are much bigger than MP4.";
    t.s.redraw();
    for (const char* id :
         {"export-folder", "export-note", "export-reveal", "export-another", "export-done"})
        EXPECT_TRUE(t.s.has(id)) << id;
    EXPECT_FALSE(t.s.has("export-rate"));
    t.b().exports->export_review_ask = true;
    t.s.redraw();
    EXPECT_TRUE(t.s.has("export-rate-link"));
    // The finished screen is not closed by the general way of dismissing overlays, and the clicks
    // below still need it open.
    EXPECT_FALSE(t.b().dismiss_overlay(t.s.f.app));

    // Set so that it can be seen to fall back: another export starts in the choosing phase with
    // the extra choices folded away.
    t.d().more_shown = true;
    t.s.click("export-another");
    ASSERT_TRUE(t.b().exports->export_dialog);
    EXPECT_TRUE(t.d().choosing());
    EXPECT_FALSE(t.d().more_shown);
    t.d().phase = export_phase::Done{"/out/videos/clip.mp4"};
    t.s.redraw();
    t.s.click("export-done");
    EXPECT_FALSE(t.b().exports->export_dialog);
    // Finishing also drops the pending request for a rating, so it does not outlast the dialog.
    EXPECT_FALSE(t.b().exports->export_review_ask);
}

TEST(ExportView, RateUsClosesTheDialogAndOpensTheRating) {
    DialogShown t;
    t.d().phase = export_phase::Done{"/out/videos/clip.mp4"};
    t.b().exports->export_review_ask = true;
    t.s.redraw();
    t.s.click("export-rate-link");
    EXPECT_FALSE(t.b().exports->export_dialog);
    EXPECT_TRUE(t.b().help->rate_form);
    EXPECT_TRUE(t.s.has("rate-window"));
}

TEST(ExportView, FailedShowsDetailsOnAskAndTryAgainKeepsTheOptions) {
    DialogShown t;
    // All but the format differ from the defaults, so a retry that reset the options would be
    // noticed.
    t.d().options = ExportOptions{720, 25, 0, ExportFormat::Mp4};
    t.d().phase = export_phase::Failed{"No space left on device"};
    t.s.redraw();
    EXPECT_FALSE(t.s.has("export-error-details"));
    t.s.click("export-details");
    EXPECT_TRUE(t.s.has("export-error-details"));
    t.s.click("export-retry");
    EXPECT_TRUE(t.d().choosing());
    EXPECT_EQ(t.d().options, (ExportOptions{720, 25, 0, ExportFormat::Mp4}));
    // Trying again leaves the details unfolded, so a second failure would show them at once.
    EXPECT_TRUE(t.d().details_shown);
}

TEST(ExportView, MissingFilesListFiveWithAFindButtonEach) {
    DialogShown t;
    // Six entries are one more than the list shows, so the buttons end at index 4.
    for (int i = 0; i < 6; ++i)
        t.d().missing_files.push_back({"a" + std::to_string(i), "f" + std::to_string(i)});
    // The check under way is dropped and one finished just now, so none replaces the list.
    t.d().file_check_task = {};
    t.d().file_check_running = false;
    t.d().checked_at = std::chrono::steady_clock::now();
    t.d().checked_revision = t.b().edit_revision;
    t.s.redraw();
    EXPECT_TRUE(t.s.has("export-problem"));
    EXPECT_TRUE(t.s.has("export-find-4"));
    EXPECT_FALSE(t.s.has("export-find-5"));
    // Each button reads "Find it": the file picker it opens says the rest.
    std::string label;
    // A std::function, because a lambda held by auto can't call itself by name. The inside flag is
    // passed by value, so it holds only below the first find button and does not leak to its
    // siblings.
    std::function<void(const ui::Element*, bool)> walk = [&](const ui::Element* e, bool inside) {
        if (const auto* text = dynamic_cast<const ui::TextElement*>(e); text && inside)
            label += text->content();
        const auto* box = dynamic_cast<const ui::Box*>(e);
        if (!box) return;
        inside = inside || (box->element_id() && box->element_id()->text() == "export-find-0");
        for (const auto& kid : box->kids()) walk(kid.get(), inside);
    };
    // Builds the dialog's elements anew and walks them within the callback, as the tree is gone
    // when the if statement ends.
    t.s.f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        if (auto dialog = render_export_dialog(b, cx)) walk(&*dialog, false);
    });
    EXPECT_EQ(label, "Find it");
}

}  // namespace
}  // namespace tavelin::app
