/*
 * Takes the export dialog from opening to a handed-over job without encoding anything. The Dialog
 * fixture replaces the export and the size sample with functions that record their calls, so the
 * tests set options, run a command and look at the dialog's state. What a command does at once is
 * checked directly; what a worker thread answers arrives only while the main loop is pumped, so
 * those tests pump until a field changes. Data written by workers is guarded by a mutex or atomic,
 * and the workers have to end before whatever they write to.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <fstream>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "brevel/brevel_fixture.h"
#include "brevel/qa_port.h"
#include "export_dialog/commands.h"
#include "export_dialog/export_workers.h"
#include "export_dialog/state.h"
#include "shell/program_log.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/encoder.h"

namespace tavelin::app {
namespace {

// A view in the editor on a project whose one media file exists, with the export thread and
// the size samples replaced: the jobs handed over are kept, and each sample answers at once.
struct Dialog {
    // Comes first because the media path is built from its folder. It is therefore destroyed last,
    // after mu and jobs, which is why the destructor has to end the workers itself.
    test::ViewFixture f{{{"BREVEL_SCREEN", "editor"}}};
    std::filesystem::path media = f.dir.path() / "a.mp4";
    std::mutex mu;
    std::vector<ExportJob> jobs;
    std::atomic<int> measured{0};

    Dialog() {
        // The file only has to exist and open: the replaced export and sample never read it.
        std::ofstream(media) << "not really a video";
        core::Project p = test::project_with_clips(5);
        p.assets.at("asset-1").src = media.string();
        p.assets.at("asset-1").name = "a.mp4";
        f.b().project = std::move(p);
        ExportWorkers& w = export_workers(f.b());
        // Runs on the export thread, so the list is locked here and wherever a test reads it.
        w.run_export = [this](ExportJob job) {
            std::lock_guard lock(mu);
            jobs.push_back(std::move(job));
        };
        // Gives 100,000 bytes for each second of the range, so the whole 10 s timeline comes to
        // 1,000,000 bytes before any sound is added.
        w.measure = [this](const core::Project&, const ExportOptions&, double a, double b,
                           CancelFlag) -> std::optional<double> {
            ++measured;
            return (b - a) * 100'000.0;
        };
    }
    // The replaced jobs write into this fixture: their threads end before it does.
    ~Dialog() { f.b().exports->workers.reset(); }
    Brevel& b() { return f.b(); }
    // Only for use while a dialog is open, as it is dereferenced unchecked; after a close the
    // tests look at the optional itself.
    ExportDialog& d() { return *f.b().exports->export_dialog; }
    void open() {
        f.with([](Brevel& v, auto&) { open_export_dialog(v); });
    }
    void start(const std::filesystem::path& p) {
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) { start_export(v, p, cx); });
    }
    void checks() {
        f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { start_export_checks(v, cx); });
    }
    // The job the export thread was handed, once it has run.
    ExportJob take_job() {
        // The lock is taken anew for each look and let go in between, so the worker can add its
        // job while the main loop is pumped.
        EXPECT_TRUE(f.pump_until([&] {
            std::lock_guard lock(mu);
            return !jobs.empty();
        }));
        std::lock_guard lock(mu);
        ExportJob j = std::move(jobs.front());
        jobs.erase(jobs.begin());
        return j;
    }
    // The marks live in the project's extra data and are given in seconds.
    void set_marks(double in, double out) {
        b().project.extra.put("markIn", in);
        b().project.extra.put("markOut", out);
    }
};

TEST(ExportDialogOpen, OpeningFreshStopsPlaybackAndTakesTheFramesPreset) {
    Dialog t;
    t.b().project.settings.aspect = *core::Aspect::parse("9:16");
    t.b().playing = true;
    t.b().play_speed = 4.0;
    t.open();
    EXPECT_FALSE(t.b().playing);
    EXPECT_EQ(t.b().play_speed, 1.0);
    // Shorts: 1080, the project's rate, high, MP4.
    EXPECT_EQ(t.d().preset, 1u);
    EXPECT_EQ(t.d().options, (ExportOptions{1080, 0, 2, ExportFormat::Mp4}));

    // Leaves traces of an earlier use behind, so that the second opening can be seen to clear each
    // of them.
    t.d().size_estimates["k"] = 1.0;
    t.d().more_shown = true;
    t.d().phase = export_phase::Failed{"x"};
    // Copied before the dialog is opened again: the old flag is raised and a new one made, so the
    // earlier samples stop without stopping those to come.
    const CancelFlag old_samples = t.d().size_cancel;
    t.b().project.settings.aspect = *core::Aspect::parse("1:1");
    t.open();
    EXPECT_TRUE(old_samples->load());
    EXPECT_FALSE(t.d().size_cancel->load());
    EXPECT_TRUE(t.d().choosing());
    EXPECT_TRUE(t.d().size_estimates.empty());
    EXPECT_FALSE(t.d().more_shown);
    // A square frame takes the first preset, whose rate is a fixed 30 where the upright one has 0
    // for the project's own.
    EXPECT_EQ(t.d().preset, 0u);
    EXPECT_EQ(t.d().options, (ExportOptions{1080, 30, 1, ExportFormat::Mp4}));
}

TEST(ExportDialogOpen, ClosingStopsTheExportAndTheSamplesAndForgetsTheRateLink) {
    Dialog t;
    t.open();
    t.start(t.f.dir.path() / "out.mp4");
    ASSERT_TRUE(t.d().exporting());
    // Closing destroys the dialog that holds these flags, so shared copies are taken first to see
    // them raised afterwards.
    const CancelFlag cancel = t.d().exporting()->cancel;
    const CancelFlag samples = t.d().size_cancel;
    t.b().exports->export_review_ask = true;
    close_export_dialog(t.b());
    EXPECT_FALSE(t.b().exports->export_dialog);
    EXPECT_TRUE(cancel->load());
    EXPECT_TRUE(samples->load());
    EXPECT_FALSE(t.b().exports->export_review_ask);
}

// Pressing Export with HEVC chosen never waits for the HEVC check: the export starts at once
// and the check is asked on the export's own thread, whose answer picks the codec.
TEST(ExportStart, TheHevcCheckIsAskedOnTheExportThreadNotTheWindows) {
    if (media::hevc_support_state() == 0) GTEST_SKIP() << "this run already knows: no HEVC";
    for (const bool works : {false, true}) {
        SCOPED_TRACE(works ? "HEVC works" : "no HEVC");
        Dialog t;
        // Holds the check open until the test has seen that the dialog is already exporting;
        // setting the promise lets it answer.
        std::promise<void> answer;
        std::shared_future<void> gate = answer.get_future().share();
        std::mutex mu;
        std::string asked_on;
        export_workers(t.b()).hevc_check = [&, gate, works] {
            // A Linux thread name has at most 15 characters and a terminator, so 16 bytes hold
            // any.
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            {
                std::lock_guard lock(mu);
                asked_on = name;
            }
            gate.wait();
            return works;
        };
        t.b().exports->export_dialog.emplace();
        t.d().options.format = ExportFormat::Hevc;
        t.start(t.f.dir.path() / "out.mp4");
        // Back from the press with the check still unanswered: already exporting.
        EXPECT_TRUE(t.d().exporting());
        ASSERT_TRUE(t.f.pump_until([&] {
            std::lock_guard lock(mu);
            return !asked_on.empty();
        }));
        {
            std::lock_guard lock(mu);
            EXPECT_EQ(asked_on, "export");
        }
        answer.set_value();
        // The job is put together after the answer, so a no turns the chosen HEVC into H.264
        // instead of failing the export.
        const ExportJob job = t.take_job();
        EXPECT_EQ(job.settings.video.codec,
                  works ? media::VideoCodec::Hevc : media::VideoCodec::H264);
    }
}

// Each view's workers start the check once; one that couldn't start is tried again.
TEST(ExportStart, TheHevcCheckStartsOnceForEachViewsWorkers) {
    // What is known about HEVC is kept for the whole process, so an earlier test may have settled
    // it and left nothing to start.
    if (media::hevc_support_state() != 2) GTEST_SKIP() << "this run already knows";
    int spawned = 0;
    bool fail = true;
    // The work handed in is dropped: either no thread is given, as when one can't be started, or
    // one that ends at once. The real check never runs here, so it settles nothing for other
    // tests.
    auto counting = [&](std::function<void()>) -> std::optional<std::thread> {
        ++spawned;
        if (fail) return std::nullopt;
        return std::thread([] {});
    };
    ExportWorkers one, two;
    one.spawn = counting;
    two.spawn = counting;
    start_hevc_check(one);
    EXPECT_EQ(spawned, 1);
    // The failed try counted 1 and the next one makes it 2. The call after that finds the check
    // already started and adds nothing, while the second view's workers make it 3.
    fail = false;
    start_hevc_check(one);
    start_hevc_check(one);
    EXPECT_EQ(spawned, 2);
    start_hevc_check(two);
    EXPECT_EQ(spawned, 3);
}

TEST(ExportStart, WithoutADialogTheDefaultsAreUsedAndADialogFollowsIt) {
    Dialog t;
    t.b().project.settings.aspect = *core::Aspect::parse("9:16");
    std::ofstream(t.f.dir.path() / "clip.mp4") << "taken";
    t.start(t.f.dir.path() / "clip.mp4");
    ASSERT_TRUE(t.b().exports->export_dialog);
    // Starting without a dialog takes the plain defaults, not the preset that opening would have
    // picked for this 9:16 frame.
    EXPECT_EQ(t.d().options, ExportOptions{});
    EXPECT_EQ(t.d().preset, 0u);
    const auto* run = t.d().exporting();
    ASSERT_NE(run, nullptr);
    // An existing file is never the target.
    EXPECT_EQ(run->output, (t.f.dir.path() / "clip (2).mp4").string());
    EXPECT_EQ(run->progress, 0.0);
    EXPECT_TRUE(t.d().export_task.active());

    ExportJob job = t.take_job();
    EXPECT_EQ(job.settings.output, t.f.dir.path() / "clip (2).mp4");
    // The short side of 1080 is the width of an upright frame, and the height follows as 1080 x 16
    // / 9 = 1920.
    EXPECT_EQ(job.settings.width, 1080u);
    EXPECT_EQ(job.settings.height, 1920u);
    // The job and the dialog share one flag, which is how closing the dialog reaches a running
    // export.
    EXPECT_EQ(job.cancel, run->cancel);
    EXPECT_DOUBLE_EQ(job.settings.duration, t.b().project.duration());
}

TEST(ExportStart, TheMarksAreTheRangeUnlessTheWholeTimelineIsAskedFor) {
    struct Case {
        bool whole;
        double start, duration;
    };
    // Marks at 2 and 7 give a start of 2 and a length of 5; asking for the whole video passes over
    // them and takes all 10 s.
    for (const Case c : {Case{false, 2.0, 5.0}, Case{true, 0.0, 10.0}}) {
        Dialog t;
        t.set_marks(2.0, 7.0);
        t.open();
        t.d().whole_video = c.whole;
        t.start(t.f.dir.path() / "out.mp4");
        ExportJob job = t.take_job();
        EXPECT_DOUBLE_EQ(job.settings.start, c.start) << c.whole;
        EXPECT_DOUBLE_EQ(job.settings.duration, c.duration) << c.whole;
    }
}

TEST(ExportStart, StartingStopsTheSamplesSoNoneEncodesBesideTheExport) {
    Dialog t;
    t.open();
    const CancelFlag samples = t.d().size_cancel;
    t.start(t.f.dir.path() / "out.mp4");
    EXPECT_TRUE(samples->load());
    (void)t.take_job();
}

TEST(ExportStart, MissingFilesOrAnEmptyTimelineBlockTheExport) {
    struct Case {
        const char* name;
        bool empty;
        const char* status_start;
    };
    for (const Case c : {Case{"missing", false, "These files can't be found"},
                         Case{"empty", true, "There's nothing to export yet."}}) {
        Dialog t;
        if (c.empty) t.b().project.clips.clear();
        // Removed in both cases: with no clip left to use the file, the message has to be about
        // the empty timeline and not about the file.
        std::filesystem::remove(t.media);
        t.open();
        t.start(t.f.dir.path() / "out.mp4");
        EXPECT_TRUE(t.d().choosing()) << c.name;
        ASSERT_TRUE(t.b().status_message) << c.name;
        EXPECT_TRUE(t.b().status_message->starts_with(c.status_start)) << *t.b().status_message;
        std::lock_guard lock(t.mu);
        EXPECT_TRUE(t.jobs.empty()) << c.name;
    }
}

TEST(ExportStart, TheChosenEndingSetsTheFormatAndTheNotice) {
    struct Case {
        const char* chosen;
        ExportFormat before, after;
        const char* written;
        std::optional<std::string> notice;
    };
    // An ending that can't be written leaves the format alone and is itself replaced. A known one
    // switches the format, so .mov turns MP4 into ProRes and .mp4 turns sound into video. A name
    // without an ending gets that of the format in use.
    const Case cases[] = {
        {"clip.webm", ExportFormat::Mp4, ExportFormat::Mp4, "clip.mp4",
         "Tavelin saves .mp4, .mov and .m4a files, so the ending was changed."},
        {"clip.mov", ExportFormat::Mp4, ExportFormat::ProRes, "clip.mov",
         "ProRes files are much bigger than MP4."},
        {"clip.mp4", ExportFormat::Audio, ExportFormat::Mp4, "clip.mp4", std::nullopt},
        {"clip", ExportFormat::Audio, ExportFormat::Audio, "clip.m4a", std::nullopt},
    };
    for (const Case& c : cases) {
        Dialog t;
        t.open();
        t.d().options.format = c.before;
        // Set beforehand so that the cases without a notice show that the old one is cleared.
        t.d().notice = "an old notice";
        t.f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            export_to_path(v, t.f.dir.path() / c.chosen, cx);
        });
        EXPECT_EQ(t.d().options.format, c.after) << c.chosen;
        EXPECT_EQ(t.d().notice, c.notice) << c.chosen;
        ASSERT_TRUE(t.d().exporting()) << c.chosen;
        EXPECT_EQ(t.d().exporting()->output, (t.f.dir.path() / c.written).string());
        (void)t.take_job();
    }
}

TEST(ExportStart, AThreadThatCantStartEndsInFailedNotInAStop) {
    Dialog t;
    t.open();
    export_workers(t.b()).spawn = [](std::function<void()>) -> std::optional<std::thread> {
        return std::nullopt;
    };
    t.start(t.f.dir.path() / "out.mp4");
    // The failure is known by the time the start returns, so there is no need to pump.
    const auto* failed = std::get_if<export_phase::Failed>(&t.d().phase);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->text, "start export thread");

    // The size and file checks give their rough answer and a message instead.
    t.d().phase = export_phase::Choose{};
    t.checks();
    // No sample is in flight, yet one estimate is stored: without a thread the rough figure takes
    // the place of the measured one.
    EXPECT_FALSE(t.d().size_key);
    EXPECT_EQ(t.d().size_estimates.size(), 1u);
    EXPECT_FALSE(t.d().file_check_running);
    EXPECT_TRUE(t.d().checked_at);
}

TEST(ExportChecks, OneEstimatePerKeyAndNoneForSoundOrAnEmptyTimeline) {
    Dialog t;
    t.open();
    t.checks();
    // The key is set while a sample is in flight and cleared when its answer reaches the main
    // thread, so the tests use it to tell when one has ended.
    ASSERT_TRUE(t.d().size_key);
    // In flight: a second render starts nothing.
    t.checks();
    ASSERT_TRUE(t.f.pump_until([&] { return !t.d().size_key; }));
    EXPECT_EQ(t.measured.load(), 1);
    EXPECT_EQ(export_summary_text(t.b()), "00:10 long \u00b7 about 1.2 MB");
    // 10 s of 100,000 video bytes and 24,000 of sound.
    EXPECT_EQ(cached_size_estimate(t.b(), t.d().options, 0.0, 10.0), 1'240'000.0);

    // This key already has its estimate, so no sample starts.
    t.checks();
    EXPECT_FALSE(t.d().size_key);
    // An edit that changes only the name still makes a new key, so the earlier estimate no longer
    // serves.
    t.b().edit([](core::Project& p) { p.name = "changed"; });
    t.checks();
    EXPECT_TRUE(t.d().size_key);
    ASSERT_TRUE(t.f.pump_until([&] { return !t.d().size_key; }));
    EXPECT_EQ(t.measured.load(), 2);

    // Sound alone needs no sample: 10 s at 24,000 bytes make 240,000, shown as under 1 MB.
    t.d().options.format = ExportFormat::Audio;
    t.checks();
    EXPECT_FALSE(t.d().size_key);
    EXPECT_EQ(export_summary_text(t.b()), "00:10 long \u00b7 under 1 MB");
    t.d().options.format = ExportFormat::Mp4;
    t.b().project.clips.clear();
    t.checks();
    EXPECT_FALSE(t.d().size_key);
    EXPECT_EQ(t.measured.load(), 2);
}

TEST(ExportChecks, ASampleForOptionsNoLongerChosenStopsAndTheChosenOnesFollows) {
    // These come before the fixture so that they outlive it: its destructor waits for the sample
    // threads that write to them.
    std::atomic<int> stopped{0};
    std::vector<std::uint32_t> sides;
    std::atomic<bool> over{false};
    Dialog t;
    // Lets a sample that was never stopped end with the test rather than hang it.
    struct Over {
        std::atomic<bool>& flag;
        // Declared after the fixture and so destroyed before it: the flag is up by the time the
        // fixture waits for the sample's thread.
        ~Over() { flag = true; }
    } end_of_test{over};
    export_workers(t.b()).measure = [&](const core::Project&, const ExportOptions& o, double a,
                                        double b, CancelFlag cancel) -> std::optional<double> {
        {
            std::lock_guard lock(t.mu);
            sides.push_back(o.short_side);
        }
        // The first 1080-line sample runs until something stops it.
        if (o.short_side == 1080 && stopped.load() == 0) {
            while (!cancel->load() && !over.load()) std::this_thread::yield();
            ++stopped;
            // A stopped sample has no size to give, so nothing is stored under its key and it can
            // be measured later.
            return std::nullopt;
        }
        return (b - a) * 100'000.0;
    };
    t.open();
    t.checks();
    ASSERT_TRUE(t.d().size_key);
    const std::string first = *t.d().size_key;
    // The chosen options now belong to another key while the first sample is still running; the
    // next call raises its cancel flag.
    t.d().options.short_side = 480;
    t.checks();
    // It is stopped, and until it has ended nothing starts beside it.
    ASSERT_TRUE(t.f.pump_until([&] { return !t.d().size_key; }));
    EXPECT_EQ(stopped.load(), 1);
    EXPECT_FALSE(t.d().size_estimates.contains(first));
    // The end of the old sample doesn't start the new one by itself; it takes another call.
    t.checks();
    ASSERT_TRUE(t.d().size_key);
    EXPECT_NE(*t.d().size_key, first);
    ASSERT_TRUE(t.f.pump_until([&] { return !t.d().size_key; }));
    EXPECT_EQ(cached_size_estimate(t.b(), t.d().options, 0.0, 10.0), 1'240'000.0);

    // Back at 1080 lines the stopped key is measured after all.
    t.d().options.short_side = 1080;
    t.checks();
    ASSERT_TRUE(t.d().size_key);
    EXPECT_EQ(*t.d().size_key, first);
    ASSERT_TRUE(t.f.pump_until([&] { return !t.d().size_key; }));
    EXPECT_EQ(cached_size_estimate(t.b(), t.d().options, 0.0, 10.0), 1'240'000.0);
    std::lock_guard lock(t.mu);
    // The second sample at 1080 lines runs through because stopped is 1 by then, so three were
    // started in all, one after the other.
    EXPECT_EQ(sides, (std::vector<std::uint32_t>{1080, 480, 1080}));
}

TEST(ExportChecks, TheSummaryWaitsForTheEstimateOfTheMarkedRange) {
    Dialog t;
    // Marks are held within the timeline: 1 to 7.6 of its 10 s, 6.6 s, shown as 7.
    t.set_marks(1.0, 7.6);
    t.open();
    // No check has been started in this test, so there is no estimate to show and the text says
    // that it is being worked out.
    EXPECT_EQ(export_summary_text(t.b()), "00:07 long \u00b7 working out the size\u2026");
    t.d().whole_video = true;
    EXPECT_EQ(export_summary_text(t.b()), "00:10 long \u00b7 working out the size\u2026");
    close_export_dialog(t.b());
    EXPECT_FALSE(export_summary_text(t.b()));
}

TEST(ExportChecks, TheFileCheckRunsOnOpeningAndAgainAfterAnEdit) {
    Dialog t;
    t.open();
    // Taken away between the opening and the first check, so it is the check that finds it
    // missing.
    std::filesystem::remove(t.media);
    t.checks();
    EXPECT_TRUE(t.d().file_check_running);
    ASSERT_TRUE(t.f.pump_until([&] { return !t.d().file_check_running; }));
    ASSERT_EQ(t.d().missing_files.size(), 1u);
    EXPECT_EQ(t.d().missing_files[0], (MissingFile{"asset-1", "a.mp4"}));
    // Same revision, under 3 s: nothing new.
    t.checks();
    EXPECT_FALSE(t.d().file_check_running);
    // The file's return alone wouldn't be noticed within the 3 s; the edit raises the revision,
    // and that brings the next check at once.
    std::ofstream(t.media) << "back";
    t.b().edit([](core::Project& p) { p.name = "changed"; });
    t.checks();
    EXPECT_TRUE(t.d().file_check_running);
    ASSERT_TRUE(t.f.pump_until([&] { return !t.d().file_check_running; }));
    EXPECT_TRUE(t.d().missing_files.empty());
    EXPECT_EQ(t.d().checked_revision, t.b().edit_revision);
}

TEST(ExportChecks, NothingStartsOutsideTheChoosePhase) {
    Dialog t;
    t.open();
    t.d().phase = export_phase::Done{"/x.mp4"};
    t.checks();
    EXPECT_FALSE(t.d().size_key);
    EXPECT_FALSE(t.d().file_check_running);
}

TEST(ExportFiles, EachAssetOnceAndNoBuiltInSources) {
    // Three clips share one asset, which is to be listed once.
    core::Project p = test::project_with_clips(3);
    core::Asset local;
    local.id = "local-1";
    local.src = "local:sample/beach";
    p.assets.emplace(local.id, local);
    core::Asset adjust;
    adjust.id = "adjustment-layer";
    // This source looks like an ordinary path, so it is the asset's id that keeps it out, where
    // local-1 is kept out by its source.
    adjust.src = "/nowhere/adjust";
    p.assets.emplace(adjust.id, adjust);
    for (const char* asset : {"local-1", "adjustment-layer"}) {
        core::MediaClip c = test::media(p, "c100");
        // Each copied clip needs an id of its own, since emplace adds nothing under a key that is
        // already there.
        c.id = std::string("z-") + asset;
        c.asset_id = asset;
        p.clips.emplace(c.id, core::Clip(c));
    }
    const auto files = media_files_of(p);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].asset_id, "asset-1");
    EXPECT_EQ(unopenable_source_files(files).size(), 1u);
}

TEST(ExportDismiss, EscClosesOnlyWhileChoosing) {
    Dialog t;
    t.open();
    t.d().phase = export_phase::Done{"/x.mp4"};
    // Escape closes only what the last frame drew.
    t.f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { (void)b.render_layers(cx); });
    EXPECT_FALSE(t.b().dismiss_overlay(t.f.app));
    EXPECT_TRUE(t.b().exports->export_dialog);
    // No new frame is drawn in between, so the phase alone decides whether Escape closes the
    // dialog.
    t.d().phase = export_phase::Choose{};
    EXPECT_TRUE(t.b().dismiss_overlay(t.f.app));
    EXPECT_FALSE(t.b().exports->export_dialog);
}

TEST(ExportDialogState, TheAutomationPortReportsThePhaseAndTheChoices) {
    Dialog t;
    t.b().project.settings.aspect = *core::Aspect::parse("9:16");
    t.open();
    core::Json s = qa_state_object(t.b());
    EXPECT_EQ(s["export"].dump(), R"({"phase":"choose"})");
    EXPECT_EQ(s["exportSide"], 1080);
    EXPECT_EQ(s["exportFps"], 0);
    EXPECT_EQ(s["exportFormat"], "Mp4");
    EXPECT_EQ(s["exportLevel"], "High");
    EXPECT_EQ(s["exportSize"], "00:10 long \u00b7 working out the size\u2026");
    struct Case {
        ExportPhase phase;
        const char* want;
    };
    // The objects are compared as text, so the order of their keys counts as well.
    const Case cases[] = {
        {export_phase::Rendering{"/o/c.mp4", {}, new_cancel_flag(), 0.5},
         R"({"phase":"rendering","progress":0.5,"path":"/o/c.mp4"})"},
        {export_phase::Done{"/o/c (2).mp4"}, R"({"phase":"done","path":"/o/c (2).mp4"})"},
        {export_phase::Failed{"disk full"}, R"({"phase":"failed","why":"disk full"})"},
    };
    for (const Case& c : cases) {
        t.d().phase = c.phase;
        EXPECT_EQ(qa_state_object(t.b())["export"].dump(), c.want);
    }
    // Format and level go out as names and the rate as the number stored: level 0 reads Smaller
    // here, where level 2 read High above.
    t.d().options = ExportOptions{720, 29970, 0, ExportFormat::ProRes};
    s = qa_state_object(t.b());
    EXPECT_EQ(s["exportFormat"], "ProRes");
    EXPECT_EQ(s["exportLevel"], "Smaller");
    EXPECT_EQ(s["exportFps"], 29970);
    close_export_dialog(t.b());
    EXPECT_TRUE(qa_state_object(t.b())["export"].is_null());
}

TEST(ExportWorkersTest, EndingTheViewStopsAndJoinsItsThreads) {
    auto stop = new_cancel_flag();
    std::atomic<bool> saw_stop{false};
    {
        ExportWorkers w;
        // Nobody in the test raises the flag, so the work can end only when the workers object
        // raises it on its way out.
        ASSERT_TRUE(w.start("export", stop, [&] {
            while (!stop->load()) std::this_thread::yield();
            saw_stop = true;
        }));
        EXPECT_EQ(w.alive(), 1u);
    }
    // Read without waiting: it is true here only because the destructor joined the thread.
    EXPECT_TRUE(saw_stop.load());
}

// The handler is a plain function with nothing captured, so what it hears is kept out here, under
// a lock because it is called from the failing thread.
std::mutex reported_mu;
std::string reported;
void keep_report(std::string_view thread, std::string_view what) {
    std::lock_guard lock(reported_mu);
    reported += std::string(thread) + ": " + std::string(what) + "\n";
}

TEST(ExportWorkersTest, AWorkThatThrowsIsReportedByItsNameAndItsThreadEnds) {
    core::set_thread_failure_handler(&keep_report);
    {
        ExportWorkers w;
        ASSERT_TRUE(
            w.start("size", new_cancel_flag(), [] { throw std::runtime_error("no room"); }));
        // Its thread counts as finished, so it is reaped like one that returned.
        while (w.alive() != 0) std::this_thread::yield();
    }
    // The handler holds for the whole process, so it is taken off again, and only after the
    // workers are gone and no thread of theirs is left to report.
    core::set_thread_failure_handler(nullptr);
    std::lock_guard lock(reported_mu);
    EXPECT_EQ(reported, "size: no room\n");
}

}  // namespace
}  // namespace tavelin::app
