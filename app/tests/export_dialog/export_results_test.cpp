/*
 * Checks how an export's events become the dialog's phase, a log line and a count of finished
 * exports, and how size estimates and file checks are stored. Progress, Written and Failed go
 * through a channel that follow_export reads, and the outcome is settled when the channel closes.
 * Full progress then gives Done, a failure or a short run gives Failed, and a set cancel flag
 * leads back to choosing. Results arrive on the main thread, so the tests pump events before they
 * look. The estimate and file check tests call their handlers directly, without a channel.
 */
#include <gtest/gtest.h>

#include <thread>

#include "../shell/env_guard.h"
#include "brevel/brevel_fixture.h"
#include "export_dialog/commands.h"
#include "export_dialog/dialog_state.h"
#include "export_dialog/state.h"
#include "shell/program_log.h"

namespace tavelin::app {
namespace {

using export_event::Failed;
using export_event::Progress;
using export_event::Written;

// A view with the export dialog open and an export running into out.mp4, and app.log on.
struct Exporting {
    test::ViewFixture f;
    // The Rendering phase is given this same flag, so a test that sets it here acts as the user's
    // stop.
    CancelFlag cancel = new_cancel_flag();

    Exporting() {
        set_log_folder(f.dir.path());
        turn_on_app_log();
        f.b().exports->export_dialog.emplace();
        f.b().exports->export_dialog->phase =
            export_phase::Rendering{"/out/out.mp4", std::chrono::steady_clock::now(), cancel, 0.0};
    }
    // The log folder is not part of the fixture, so it is unset here, before f and its folder are
    // destroyed.
    ~Exporting() { set_log_folder(std::nullopt); }

    ExportDialog& d() { return *f.b().exports->export_dialog; }
    // The task handle lives in the dialog, so closing or replacing the dialog lets go of the task
    // as well. A test that needs the task to outlive its dialog has to hold the handle itself.
    void follow(core::Receiver<ExportEvent> rx) {
        f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
            b.exports->export_dialog->export_task = follow_export(b, cx, std::move(rx));
        });
    }
    // Stands in for the export thread: sends the events from its own thread, then closes.
    void run_fake_job(std::vector<ExportEvent> events) {
        auto [tx, rx] = core::make_channel<ExportEvent>();
        follow(std::move(rx));
        // The sender is moved into the thread's function and is destroyed with it. That closes the
        // channel, without which the export would never count as ended.
        std::thread([tx = std::move(tx), events = std::move(events)]() mutable {
            for (auto& e : events) tx.send(std::move(e));
        }).join();
        // A fatal failure here leaves only this helper, so callers still check the phase
        // themselves.
        ASSERT_TRUE(f.pump_until([&] { return !d().exporting(); }));
    }
    // Without a log file the text is empty, so a test that expects no line passes whether or not
    // the file was ever made.
    std::string log() const {
        std::error_code ec;
        if (!std::filesystem::exists(f.dir.path() / "app.log", ec)) return {};
        return tavelin::test::read_file(f.dir.path() / "app.log");
    }
};

TEST(ExportResults, AnExportThatReachesItsEndIsDoneUnderTheNameWrittenLoggedAndCounted) {
    Exporting e;
    // Written replaces the name the phase began with, /out/out.mp4, but does not end the export by
    // itself; the progress of 1.0 marks it as complete.
    e.run_fake_job({Progress{0.2}, Progress{0.7}, Written{"/out/out (2).mp4"}, Progress{1.0}});
    const auto* done = std::get_if<export_phase::Done>(&e.d().phase);
    ASSERT_NE(done, nullptr);
    // A clash found at the last moment moved the file: Done names what is on disk.
    EXPECT_EQ(done->output, "/out/out (2).mp4");
    EXPECT_NE(e.log().find("an export finished"), std::string::npos);
    EXPECT_EQ(e.f.b().exports->exports_for_review, 1u);
    EXPECT_GT(e.f.b().exports->last_export_counted_at, 1600000000);
    EXPECT_FALSE(e.d().export_task.active());
}

TEST(ExportResults, TheThirdFinishedExportOffersTheRatingLinkInItsDonePhase) {
    test::EnvGuard env;
    // Unset so that the result does not depend on the environment the tests are run in.
    env.set("BREVEL_NO_UPDATE_CHECK", std::nullopt);
    Exporting e;
    for (int n = 1; n <= 3; ++n) {
        // The round before left the phase at Done, and run_fake_job waits for exporting to end, so
        // without a new Rendering phase it would not wait at all. The count is kept outside the
        // phase and goes on: rounds 1 and 2 must not ask, round 3 must.
        e.d().phase = export_phase::Rendering{"/out/out.mp4", {}, new_cancel_flag(), 0.0};
        e.run_fake_job({Progress{1.0}});
        ASSERT_TRUE(std::holds_alternative<export_phase::Done>(e.d().phase)) << n;
        EXPECT_EQ(e.f.b().exports->export_review_ask, n == 3) << n;
    }
}

TEST(ExportResults, ProgressIsCopiedIntoThePhaseAsItComes) {
    Exporting e;
    auto [tx, rx] = core::make_channel<ExportEvent>();
    e.follow(std::move(rx));
    tx.send(Progress{0.42});
    // The channel is still open, so the phase stays Rendering and exporting() can be dereferenced.
    // The value is passed on unchanged, which allows an exact comparison.
    ASSERT_TRUE(e.f.pump_until([&] { return e.d().exporting()->progress == 0.42; }));
    tx = {};
    ASSERT_TRUE(e.f.pump_until([&] { return !e.d().exporting(); }));
}

TEST(ExportResults, AnExportThatStopsShortOrSaysWhyFails) {
    struct Case {
        const char* name;
        std::vector<ExportEvent> events;
        const char* text;
    };
    const Case cases[] = {
        {"cut short", {Progress{0.2}}, "The export stopped before it finished. Please try again."},
        {"nothing at all", {}, "The export stopped before it finished. Please try again."},
        // An error wins even over full progress, and the later error over the earlier.
        {"error",
         {Progress{0.5}, Failed{"disk full"}, Progress{1.0}, Failed{"no space left"}},
         "no space left"},
    };
    for (const Case& c : cases) {
        Exporting e;
        e.run_fake_job(c.events);
        const auto* failed = std::get_if<export_phase::Failed>(&e.d().phase);
        ASSERT_NE(failed, nullptr) << c.name;
        EXPECT_EQ(failed->text, c.text) << c.name;
        EXPECT_NE(e.log().find("an export failed"), std::string::npos) << c.name;
        EXPECT_EQ(e.log().find("an export finished"), std::string::npos) << c.name;
        EXPECT_EQ(e.f.b().exports->exports_for_review, 0u) << c.name;
    }
}

TEST(ExportResults, AStopAfterAFailureReturnsToChoosingAndSaysNothingWasSaved) {
    Exporting e;
    e.d().confirm_stop = true;
    // Set before the job runs, so the failure that follows is taken as the result of the stop and
    // its text is not shown.
    e.cancel->store(true);
    e.run_fake_job({Progress{0.2}, Failed{"Immediate exit requested"}});
    EXPECT_TRUE(e.d().choosing());
    EXPECT_FALSE(e.d().confirm_stop);
    EXPECT_EQ(e.f.b().status_message, "Export stopped. Nothing was saved.");
    // Both the finished and the failed line contain "an export", so this one search rules out
    // either.
    EXPECT_EQ(e.log().find("an export"), std::string::npos);
    EXPECT_EQ(e.f.b().exports->exports_for_review, 0u);
}

TEST(ExportResults, ResultsForAClosedOrReopenedDialogAreDropped) {
    Exporting e;
    auto [tx, rx] = core::make_channel<ExportEvent>();
    // Held outside the dialog, because reopening would destroy a handle stored in it. The task
    // therefore runs to its end, and its results must be turned away when they arrive.
    ui::TaskHandle task;
    e.f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { task = follow_export(b, cx, std::move(rx)); });
    // Opened again: the new dialog chooses, and the old export's end must not show in it.
    e.f.b().exports->export_dialog.emplace();
    tx.send(Progress{0.5});
    tx.send(Progress{1.0});
    tx = {};
    // The new dialog was never exporting, so the end of the task is what has to be waited for.
    ASSERT_TRUE(e.f.pump_until([&] { return !task.active(); }));
    EXPECT_TRUE(e.d().choosing());
    EXPECT_EQ(e.log().find("an export"), std::string::npos);
    EXPECT_EQ(e.f.b().exports->exports_for_review, 0u);
}

TEST(ExportResults, DroppingTheWaitingTaskLetsNothingMoreIn) {
    Exporting e;
    auto [tx, rx] = core::make_channel<ExportEvent>();
    e.follow(std::move(rx));
    e.d().export_task = {};
    // Once the reader has let go of its end, a send fails; whatever it read before is queued
    // on the main thread by then and must be dropped there.
    ASSERT_TRUE(e.f.pump_until([&] { return !tx.send(Progress{1.0}); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(e.d().exporting());
    // Still the 0.0 the fixture began with: neither a queued event nor the closed channel has
    // touched the phase.
    EXPECT_DOUBLE_EQ(e.d().exporting()->progress, 0.0);
}

TEST(ExportResults, AnExportEndingAfterTheViewIsGoneIsDroppedQuietly) {
    Exporting e;
    auto [tx, rx] = core::make_channel<ExportEvent>();
    e.follow(std::move(rx));
    tx.send(Progress{0.5});
    e.f.view = {};
    // No dialog is left to ask, so a refused send is the sign that the reader has let go.
    ASSERT_TRUE(e.f.pump_until([&] { return !tx.send(Progress{1.0}); }));
    tx = {};
    QCoreApplication::processEvents();
    EXPECT_EQ(e.log().find("an export"), std::string::npos);
}

TEST(ExportEstimates, AnEstimateIsStoredUnderItsKeyAndAMeasuredSizeWins) {
    test::ViewFixture f;
    f.b().exports->export_dialog.emplace();
    // The key of the estimate being waited for; it is cleared once the result for "mp4" has come
    // in.
    f.b().exports->export_dialog->size_key = "mp4";
    ExportOptions sound;
    sound.format = ExportFormat::Audio;
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        on_export_size_estimated(b, "audio", sound, 2.0, 12.0, std::nullopt, cx);
        on_export_size_estimated(b, "mp4", ExportOptions{}, 0.0, 10.0, 1234.0, cx);
        // A second result under the same key replaces the first, so 4321 is kept and not 1234.
        on_export_size_estimated(b, "mp4", ExportOptions{}, 0.0, 10.0, 4321.0, cx);
    });
    // 1080 lines at 20 frames a second is 8,000,000 b/s of video: ten seconds take
    // (8,000,000 + 192,000) / 8 a second, less the 24,000 of sound.
    f.b().project.settings.aspect = *core::Aspect::parse("1920x1080");
    const ExportOptions rate_of_8m{1080, 20, 1, ExportFormat::Mp4};
    // Pins the rate the expected size rests on: 1,024,000 bytes a second less 24,000 is 1,000,000,
    // and 5 to 15 s makes ten of them.
    ASSERT_EQ(video_bit_rate(1920, 1080, 20, 1, ExportFormat::Mp4, 1), 8'000'000u);
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        on_export_size_estimated(b, "8m", rate_of_8m, 5.0, 15.0, std::nullopt, cx);
    });
    const auto& d = *f.b().exports->export_dialog;
    EXPECT_DOUBLE_EQ(d.size_estimates.at("8m"), 10'000'000.0);
    // Estimates leave out the sound, so an export of sound alone comes to 0.
    EXPECT_EQ(d.size_estimates.at("audio"), 0.0);
    EXPECT_EQ(d.size_estimates.at("mp4"), 4321.0);
    EXPECT_FALSE(d.size_key);

    // A result that arrives after the dialog is closed must be dropped and must not open it again.
    f.b().exports->export_dialog.reset();
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        on_export_size_estimated(b, "mp4", ExportOptions{}, 0.0, 10.0, 1.0, cx);
    });
    EXPECT_FALSE(f.b().exports->export_dialog);
}

TEST(ExportFileCheck, TheSameMissingFilesChangeNothingButTheCheckTime) {
    test::ViewFixture f;
    f.b().exports->export_dialog.emplace();
    const MediaFileCheck missing{{{"a1", "a.mp4"}}, {}};
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { on_export_files_checked(b, missing, 4, cx); });
    auto& d = *f.b().exports->export_dialog;
    EXPECT_EQ(d.missing_files, missing.missing);
    EXPECT_EQ(d.checked_revision, 4u);
    ASSERT_TRUE(d.checked_at);
    const auto first = *d.checked_at;

    // Set by hand to show that the flag is cleared even when the list of files is the same as
    // before.
    d.file_check_running = true;
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { on_export_files_checked(b, missing, 5, cx); });
    EXPECT_FALSE(d.file_check_running);
    EXPECT_EQ(d.checked_revision, 5u);
    // Not strictly greater, since both checks can fall on the same clock reading.
    EXPECT_GE(*d.checked_at, first);

    // The name a.mp4 stays while its id goes from a1 to a2, so a comparison by name alone would
    // wrongly keep the old list.
    const MediaFileCheck other{{{"a2", "a.mp4"}}, {{"a3", "b.mp4"}}};
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { on_export_files_checked(b, other, 6, cx); });
    EXPECT_EQ(d.missing_files, other.missing);
    EXPECT_EQ(d.unreadable_files, other.unreadable);
}

}  // namespace
}  // namespace tavelin::app
