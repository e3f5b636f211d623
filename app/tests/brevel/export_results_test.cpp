/*
 * Follows an export's replies from a sending thread, through a channel and watch_export(), to the
 * dialog's run state on the main thread. Progress numbers and error texts arrive first, and the
 * outcome is settled when the channel closes: done, failed or stopped. The log, the status message
 * and the review count must agree with that outcome. Because replies are handled on the main
 * thread, the tests pump events until the state they wait for appears. The last tests call the
 * handlers for size estimates and missing files directly.
 */
#include <gtest/gtest.h>

#include <thread>

#include "brevel/export_dialog_state.h"
#include "brevel_fixture.h"
#include "shell/program_log.h"

namespace tavelin::app {
namespace {

// A view with the export dialog open and an export running into out.mp4, and app.log on.
struct Exporting {
    test::ViewFixture f;
    // Held by the test as well as by the running state, so a test can raise the cancel flag from
    // outside.
    std::shared_ptr<ExportShared> shared = std::make_shared<ExportShared>();

    Exporting() {
        // Logging into the fixture's own directory keeps each test's log apart from the others.
        set_log_folder(f.dir.path());
        turn_on_app_log();
        f.b().export_dialog.emplace();
        f.b().export_dialog->run = ExportRunning{"/out/out.mp4", shared};
    }
    // The log folder is set for the whole process. It is cleared here, before the member f is
    // destroyed, so later code does not log into this fixture's directory.
    ~Exporting() { set_log_folder(std::nullopt); }

    // Stands in for the export thread: sends the replies from its own thread, then closes.
    void run_fake_job(std::vector<ExportReply> replies) {
        auto [tx, rx] = core::make_channel<ExportReply>();
        f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { b.watch_export(cx, std::move(rx)); });
        // The sender moves into the thread and is destroyed with it, which closes the channel.
        // After the join all replies are sent and no more can come. The lambda is mutable because
        // it moves out of its captures.
        std::thread([tx = std::move(tx), replies = std::move(replies)]() mutable {
            for (auto& r : replies) tx.send(std::move(r));
        }).join();
        // On a timeout ASSERT_TRUE returns from this helper only; the calling test goes on, with
        // the failure recorded.
        ASSERT_TRUE(f.pump_until(
            [&] { return !std::holds_alternative<ExportRunning>(f.b().export_dialog->run); }));
    }
    // A log file that was never written reads as empty text, so tests can check that a line is
    // absent without checking for the file first.
    std::string log() const {
        std::error_code ec;
        if (!std::filesystem::exists(f.dir.path() / "app.log", ec)) return {};
        return tavelin::test::read_file(f.dir.path() / "app.log");
    }
};

TEST(ExportResults, AnExportThatReachesItsEndIsDoneLoggedAndCounted) {
    Exporting e;
    // Reaching 1.0 before the channel closes is what makes this a finished export; the next test
    // closes after 0.2 and gets a failure.
    e.run_fake_job({0.2, 0.7, 1.0});
    const auto* done = std::get_if<ExportDone>(&e.f.b().export_dialog->run);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->output, "/out/out.mp4");
    EXPECT_DOUBLE_EQ(e.f.b().export_dialog->progress, 1.0);
    EXPECT_NE(e.log().find("an export finished"), std::string::npos);
    EXPECT_EQ(e.f.b().exports_for_review, 1u);
    // The exact time can't be known here, so a lower bound shows that a real clock value was
    // stored.
    EXPECT_GT(e.f.b().last_export_counted_at, 1600000000);
    EXPECT_FALSE(e.f.b().export_task.active());
}

TEST(ExportResults, AnExportThatStopsShortOrSaysWhyFails) {
    struct Case {
        const char* name;
        std::vector<ExportReply> replies;
        const char* text;
    };
    const Case cases[] = {
        {"cut short", {0.2}, "The export stopped before it finished. Please try again."},
        {"nothing at all", {}, "The export stopped before it finished. Please try again."},
        // An error wins even over full progress, and the later error over the earlier.
        {"error",
         {0.5, std::string("disk full"), 1.0, std::string("no space left")},
         "no space left"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, since the log and the review count would otherwise carry
        // over.
        Exporting e;
        e.run_fake_job(c.replies);
        const auto* failed = std::get_if<ExportFailed>(&e.f.b().export_dialog->run);
        ASSERT_NE(failed, nullptr) << c.name;
        EXPECT_EQ(failed->text, c.text) << c.name;
        EXPECT_NE(e.log().find("an export failed"), std::string::npos) << c.name;
        EXPECT_EQ(e.log().find("an export finished"), std::string::npos) << c.name;
        EXPECT_EQ(e.f.b().exports_for_review, 0u) << c.name;
    }
}

TEST(ExportResults, AStoppedExportSaysSoAndLogsNothing) {
    Exporting e;
    e.f.b().export_dialog->stop_question = true;
    // Raised before the replies are sent. Progress still reaches 1.0 below, and the cancel wins
    // over it.
    e.shared->cancel = true;
    e.run_fake_job({0.2, 1.0});
    EXPECT_TRUE(std::holds_alternative<ExportStopped>(e.f.b().export_dialog->run));
    EXPECT_FALSE(e.f.b().export_dialog->stop_question);
    EXPECT_EQ(e.f.b().status_message, "Export stopped. Nothing was saved.");
    // "an export" begins both the finished line and the failed line, so this one search rules out
    // both.
    EXPECT_EQ(e.log().find("an export"), std::string::npos);
    EXPECT_EQ(e.f.b().exports_for_review, 0u);
}

TEST(ExportResults, ResultsForAClosedDialogOrAnotherRunAreDropped) {
    Exporting e;
    // The dialog was closed and opened again: its run is no longer the one that reports.
    e.f.b().export_dialog.emplace();
    auto [tx, rx] = core::make_channel<ExportReply>();
    e.f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { b.watch_export(cx, std::move(rx)); });
    tx.send(0.5);
    tx.send(1.0);
    // Replacing the sender closes the channel, which lets the waiting task come to its end.
    tx = {};
    // Waits on the task, because the new dialog's run stays idle and gives nothing to wait for.
    ASSERT_TRUE(e.f.pump_until([&] { return !e.f.b().export_task.active(); }));
    EXPECT_TRUE(std::holds_alternative<ExportIdle>(e.f.b().export_dialog->run));
    EXPECT_DOUBLE_EQ(e.f.b().export_dialog->progress, 0.0);
    EXPECT_EQ(e.log().find("an export"), std::string::npos);
}

TEST(ExportResults, DroppingTheWaitingTaskLetsNothingMoreIn) {
    Exporting e;
    auto [tx, rx] = core::make_channel<ExportReply>();
    e.f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { b.watch_export(cx, std::move(rx)); });
    e.f.b().export_task = {};
    // Once the reader has let go of its end, a send fails; whatever it read before is queued
    // on the main thread by then and must be dropped there.
    ASSERT_TRUE(e.f.pump_until([&] { return !tx.send(1.0); }));
    // Gives anything already queued its chance to run; without this the checks below could pass
    // merely because it had not been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(std::holds_alternative<ExportRunning>(e.f.b().export_dialog->run));
    EXPECT_DOUBLE_EQ(e.f.b().export_dialog->progress, 0.0);
}

TEST(ExportResults, AnExportEndingAfterTheViewIsGoneIsDroppedQuietly) {
    Exporting e;
    auto [tx, rx] = core::make_channel<ExportReply>();
    e.f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { b.watch_export(cx, std::move(rx)); });
    tx.send(0.5);
    // The view is gone from here on, so b() must not be used, and only the log is left to check.
    e.f.view = {};
    ASSERT_TRUE(e.f.pump_until([&] { return !tx.send(1.0); }));
    tx = {};
    QCoreApplication::processEvents();
    EXPECT_EQ(e.log().find("an export"), std::string::npos);
}

TEST(ExportEstimates, AnEstimateIsStoredUnderItsKeyAndAMeasuredSizeWins) {
    test::ViewFixture f;
    f.b().export_dialog.emplace();
    f.b().export_dialog->pending_estimate_key = "mp4";
    ExportOptions sound;
    sound.format = ExportFormat::Audio;
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        // No measured size, so the estimate comes from the bit rate. A sound-only export has no
        // video to count and is stored as 0, not left out.
        b.on_export_size_estimated("audio", sound, 2.0, 12.0, std::nullopt, cx);
        b.on_export_size_estimated("mp4", ExportOptions{}, 0.0, 10.0, 1234.0, cx);
        // A later result under the same key replaces the earlier one.
        b.on_export_size_estimated("mp4", ExportOptions{}, 0.0, 10.0, 4321.0, cx);
    });
    // 1080 lines at 20 frames a second is 8,000,000 b/s of video: ten seconds take
    // (8,000,000 + 192,000) / 8 a second, less the 24,000 of sound.
    f.b().project.settings.aspect = *core::Aspect::parse("1920x1080");
    const ExportOptions rate_of_8m{1080, 20, 1, ExportFormat::Mp4};
    ASSERT_EQ(video_bit_rate(1920, 1080, 20, 1, ExportFormat::Mp4, 1), 8'000'000u);
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        // Seconds 5 to 15 make ten: 8,192,000 / 8 is 1,024,000 bytes a second, less 24,000 is
        // 1,000,000, and times ten gives the 10,000,000 expected below.
        b.on_export_size_estimated("8m", rate_of_8m, 5.0, 15.0, std::nullopt, cx);
    });
    // Refers into the open dialog, so it is used only before the reset below.
    const auto& d = *f.b().export_dialog;
    EXPECT_DOUBLE_EQ(d.estimates.at("8m"), 10'000'000.0);
    EXPECT_EQ(d.estimates.at("audio"), 0.0);
    EXPECT_EQ(d.estimates.at("mp4"), 4321.0);
    EXPECT_FALSE(d.pending_estimate_key);

    f.b().export_dialog.reset();
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        // A result that comes in after the dialog was closed must not open one again.
        b.on_export_size_estimated("mp4", ExportOptions{}, 0.0, 10.0, 1.0, cx);
    });
    EXPECT_FALSE(f.b().export_dialog);
}

TEST(ExportFileCheck, TheSameMissingFilesChangeNothingButTheCheckTime) {
    test::ViewFixture f;
    f.b().export_dialog.emplace();
    const std::vector<MissingFile> missing{{"a1", "a.mp4"}};
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { b.on_export_files_checked(missing, 4, cx); });
    auto& d = *f.b().export_dialog;
    EXPECT_EQ(d.missing_files, missing);
    EXPECT_EQ(d.checked_revision, 4u);
    ASSERT_TRUE(d.checked_at);
    // Copied out, because the next check overwrites checked_at.
    const auto first = *d.checked_at;

    // As if a second check were under way. Its result has to end that state even though the list
    // of files is the same.
    d.checking = true;
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { b.on_export_files_checked(missing, 5, cx); });
    EXPECT_FALSE(d.checking);
    EXPECT_EQ(d.checked_revision, 5u);
    // Not strictly greater, since both checks may fall within one tick of the clock.
    EXPECT_GE(*d.checked_at, first);

    // The same file name under another first field: comparing names alone would take this for the
    // old list.
    const std::vector<MissingFile> other{{"a2", "a.mp4"}};
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) { b.on_export_files_checked(other, 6, cx); });
    EXPECT_EQ(d.missing_files, other);
}

}  // namespace
}  // namespace tavelin::app
