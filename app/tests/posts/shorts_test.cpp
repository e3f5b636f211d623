// Making Shorts from the found moments: the timeline's changes that make their times stale,
// and the copy cut to a moment leaving the open project and its editing state as they were.
#include <gtest/gtest.h>

#include <functional>

#include "brevel/held_jobs.h"
#include "brevel/home_state.h"
#include "brevel/project_store.h"
#include "brevel/snapshot.h"
#include "brevel/timeline_state.h"
#include "posts/commands.h"
#include "posts/moments_threads.h"
#include "posts/state.h"
#include "posts/talk_fixture.h"

namespace tavelin::app {
namespace {

using test::Talk;

// Compared word for word with the note the panel shows, so a change to the message has to be made
// here too.
constexpr const char* kChanged =
    "The video was changed after these moments were found, so their times no longer fit. Find "
    "the best moments again.";

// Moments hold times on the timeline, so what counts is whether the clips and the length still
// match. An edit that leaves both alone, such as muting, must not cost the user the moments found.
TEST(ShortsMake, RefusesOnlyWhenTheTimelineNoLongerFitsTheMomentsFound) {
    struct Case {
        const char* name;
        std::function<void(core::Project&)> edit;
        bool refused;
    };
    // The last two cases sit on either side of the tolerance: 0.4 ms longer still passes as the
    // same length, 2 ms does not.
    const std::vector<Case> cases = {
        {"a split adds a clip", [](core::Project& p) { p.split_at(30.0, {"c"}); }, true},
        {"muting keeps the ids, the length and the clips",
         [](core::Project& p) { p.clips.at("c").as<core::MediaClip>()->audio_muted = true; },
         false},
        {"under a millisecond longer",
         [](core::Project& p) { p.clips.at("c").as<core::MediaClip>()->duration += 0.0004; },
         false},
        {"two milliseconds longer",
         [](core::Project& p) { p.clips.at("c").as<core::MediaClip>()->duration += 0.002; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Talk t(12);
        t.find();
        ASSERT_EQ(t.b().posts->moments.ticked(), 5u);
        // The edit comes after the search, which is what can make the found times stale.
        t.b().edit(c.edit);
        t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
        ASSERT_TRUE(t.f.pump_until([&] { return !t.b().posts->shorts_save_task.active(); }));
        if (c.refused) {
            EXPECT_EQ(t.b().posts->moments.note, kChanged);
            EXPECT_EQ(t.b().posts->moments.made_count, 0u);
            EXPECT_TRUE(t.b().posts->moments.made_ids.empty());
        } else {
            // The note is read in the failure message, which runs only if the check fails, and
            // then the note is there to read.
            EXPECT_FALSE(t.b().posts->moments.note) << *t.b().posts->moments.note;
            EXPECT_EQ(t.b().posts->moments.made_count, 5u);
        }
    }
}

// The Shorts are written off the window's thread, and Home's lists are not read on it: they
// are marked to be read again, which Home's own task does.
TEST(ShortsMake, TheShortsAreSavedOffTheWindowsThreadAndHomeRereadsByItself) {
    Talk t(12);
    t.find();
    // Placed after the search so that the search runs as usual and just the saving is held back.
    test::HeldJobs held(t.b());
    const std::size_t listed = t.b().home->recent_projects.size();
    const std::size_t stored = ProjectStore::list(t.f.projects()).size();
    // Lowered by hand, so finding it raised later can be put down to the saving.
    t.b().home->home_lists_stale = false;
    t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
    ASSERT_EQ(held.purposes(), std::vector<std::string>{"Shorts saving"});
    EXPECT_EQ(t.b().posts->moments.made_count, 0u);
    EXPECT_EQ(ProjectStore::list(t.f.projects()).size(), stored) << "nothing written yet";
    // A second press while they are being saved makes no second batch.
    t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
    // The first batch is still held, so it counts as being saved and the second press is ignored.
    EXPECT_EQ(held.jobs.size(), 1u);

    held.run();
    // Running the held job does the writing; its result still has to reach the window through the
    // event loop, so the counts are read after the task has ended.
    ASSERT_TRUE(t.f.pump_until([&] { return !t.b().posts->shorts_save_task.active(); }));
    EXPECT_EQ(t.b().posts->moments.made_count, 5u);
    EXPECT_EQ(t.b().posts->moments.made_ids.size(), 5u);
    EXPECT_EQ(ProjectStore::list(t.f.projects()).size(), stored + 5);
    EXPECT_TRUE(t.b().home->home_lists_stale);
    // The number of listed projects is unchanged although five more are stored, since marking the
    // lists stale does not read them.
    EXPECT_EQ(t.b().home->recent_projects.size(), listed) << "the lists wait for Home's read";
}

TEST(ShortsMake, AProjectFromAMomentLeavesTheOpenOneAndItsEditingStateAsTheyWere) {
    Talk t;
    t.find();
    Brevel& b = t.b();
    // Editing state of every kind the cut touches.
    b.edit([](core::Project& p) { p.name = "The talk\u2026"; });
    // This second edit is undone below, which leaves one step to redo. The cut drops these same
    // keys, so the step would show it if the cut had altered it.
    b.edit([](core::Project& p) {
        for (const char* key : {"projectFile", "view", "markIn", "markOut"}) p.extra.put(key, key);
        p.extra.put("kept", 1);
    });
    b.undo();
    b.selected_clip = "c";
    b.selected_clips = {"c"};
    b.playhead = 77.5;
    b.timeline->pixels_per_second = 33.0f;
    b.timeline->scroll_x = 120.0f;
    // A full copy, taken before the cut, to compare the open project with afterwards.
    const core::Project open = b.project;
    const auto undo = b.undo_stack.size();
    const auto redo = b.redo_stack.size();
    ASSERT_GE(undo, 1u);
    ASSERT_EQ(redo, 1u);
    // The step's content is restored now because an equal count of redo steps would not reveal
    // that the step itself had changed.
    const core::Project redone = b.redo_stack.back().restore();
    const auto edited = b.edit_revision;
    const auto saved = b.saved_revision;

    // A copy, so the new title does not reach the moment kept in the panel.
    Moment moment = b.posts->moments.moments[0];
    moment.title = "Here is what we learned\u2026";
    const core::Project made = project_from_moment(b, moment);

    EXPECT_TRUE(project_equals(b.project, open));
    EXPECT_EQ(b.undo_stack.size(), undo);
    EXPECT_EQ(b.redo_stack.size(), redo);
    EXPECT_TRUE(b.redo_stack.back().same_as(redone)) << "the undone step can still be redone";
    EXPECT_EQ(b.selected_clip, "c");
    EXPECT_EQ(b.selected_clips, std::set<std::string>{"c"});
    EXPECT_EQ(b.playhead, 77.5);
    EXPECT_EQ(b.timeline->pixels_per_second, 33.0f);
    EXPECT_EQ(b.timeline->scroll_x, 120.0f);
    EXPECT_EQ(b.edit_revision, edited);
    EXPECT_EQ(b.saved_revision, saved);

    EXPECT_NE(made.id, open.id);
    // The ellipsis that ends the title is left out of the project's name.
    EXPECT_EQ(made.name, "Here is what we learned");
    // The Short may come out shorter than its moment, never longer; the small margin absorbs
    // rounding in the sums of times.
    EXPECT_LE(made.duration(), moment.end - moment.start + 1e-6);
    EXPECT_GT(made.duration(), 0.0);
}

TEST(ShortsMake, DropsTheKeysTiedToTheOpenProjectFile) {
    Talk t;
    t.find();
    Brevel& b = t.b();
    // Written straight into the project without an edit, so the keys are in the open project
    // itself when the cut copies it.
    for (const char* key : {"projectFile", "view", "markIn", "markOut"})
        b.project.extra.put(key, key);
    // A key of no special meaning, to show that the rest of the extras are carried over.
    b.project.extra.put("kept", 1);
    const core::Project made = project_from_moment(b, b.posts->moments.moments[0]);
    for (const char* key : {"projectFile", "view", "markIn", "markOut"})
        EXPECT_FALSE(made.extra.find(key)) << key;
    EXPECT_TRUE(made.extra.find("kept"));
    EXPECT_TRUE(b.project.extra.find("projectFile")) << "the open project keeps its own";
}

// Three Shorts whose second can't be written: the first's progress and the second's, then the
// second's reason; no Done, and the third never starts.
TEST(MomentsExportThread, TheFirstFailureEndsTheRunBeforeTheNextShort) {
    std::vector<media::ExportSettings> jobs(3);
    for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i].output = "short-" + std::to_string(i);
    std::vector<std::string> started;
    std::vector<ShortsExportMessage> sent;
    const std::atomic<bool> cancel{false};
    // Called directly, so it runs on the test's own thread and has returned before the lists are
    // read; they need no lock. The last argument stands in for the exporter.
    moments_export_thread(
        jobs, [&](ShortsExportMessage m) { sent.push_back(std::move(m)); }, cancel,
        [&](const media::ExportSettings& job, const std::atomic<bool>&,
            std::function<void(double)> progress) -> core::Result<std::filesystem::path> {
            started.push_back(job.output.string());
            progress(0.5);
            // The name was added above, so a size of 2 means the second Short. It fails after
            // reporting one half, and its 1.5 is never sent.
            if (started.size() == 2) return core::fail("the disk is full");
            // Beyond the whole on purpose: it must arrive as 1.0.
            progress(1.5);
            return job.output;
        });
    EXPECT_EQ(started, (std::vector<std::string>{"short-0", "short-1"}));
    ASSERT_EQ(sent.size(), 4u);
    // Pairs of Shorts finished and the share of the current one: the first at 0.5, the first at
    // its end with 1.5 held to 1.0, then the second at 0.5 with one finished.
    const std::vector<std::pair<std::uint64_t, double>> progress = {{0, 0.5}, {0, 1.0}, {1, 0.5}};
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(sent[i].kind, ShortsExportMessage::Kind::Progress) << i;
        EXPECT_EQ(sent[i].progress.done, progress[i].first) << i;
        EXPECT_EQ(sent[i].progress.total, 3u) << i;
        EXPECT_EQ(sent[i].progress.part, progress[i].second) << i;
    }
    EXPECT_EQ(sent[3].kind, ShortsExportMessage::Kind::Failed);
    EXPECT_EQ(sent[3].text, "the disk is full");
}

// A thousand progress calls of one Short reach the window as steps of at least a hundredth,
// the end always among them.
TEST(MomentsExportThread, ProgressGoesOutInStepsOfAHundredth) {
    std::vector<media::ExportSettings> jobs(1);
    std::vector<ShortsExportMessage> sent;
    const std::atomic<bool> cancel{false};
    moments_export_thread(
        jobs, [&](ShortsExportMessage m) { sent.push_back(std::move(m)); }, cancel,
        [&](const media::ExportSettings& job, const std::atomic<bool>&,
            std::function<void(double)> progress) -> core::Result<std::filesystem::path> {
            // Each call adds 0.000995, so ten calls make 0.00995 and are too little to send, while
            // eleven make 0.010945 and go out. The loop ends at 0.995, less than a hundredth short
            // of the end.
            for (int k = 1; k <= 1000; ++k) progress(k * 0.000995);
            progress(1.0);
            return job.output;
        });
    ASSERT_GE(sent.size(), 3u);
    EXPECT_LE(sent.size(), 102u);
    ASSERT_EQ(sent.back().kind, ShortsExportMessage::Kind::Done);
    // The message just before Done. It must be there even when the step before it was less than a
    // hundredth away.
    EXPECT_EQ(sent[sent.size() - 2].progress.part, 1.0);
    // Starts at the second message, since each is compared with the one before, and stops short of
    // Done, which carries no step. The end is exempt from the minimum, and the tiny margin allows
    // for rounding.
    for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
        if (sent[i].progress.part < 1.0) {
            EXPECT_GE(sent[i].progress.part - sent[i - 1].progress.part, 0.01 - 1e-12) << i;
        }
    }
}

TEST(MomentsExportThread, AStoppedShortEndsWithTheEmptyFailure) {
    std::vector<media::ExportSettings> jobs(2);
    std::vector<ShortsExportMessage> sent;
    // Not const here, unlike in the tests above: the exporter raises it itself, as if the user had
    // stopped the run in the middle of the first Short.
    std::atomic<bool> cancel{false};
    moments_export_thread(
        jobs, [&](ShortsExportMessage m) { sent.push_back(std::move(m)); }, cancel,
        [&](const media::ExportSettings&, const std::atomic<bool>&,
            std::function<void(double)>) -> core::Result<std::filesystem::path> {
            cancel = true;
            return core::fail("Export cancelled.");
        });
    // One message for two jobs: the second Short never starts. The exporter's own reason is not
    // passed on, because a stop the user asked for is no error to show.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, ShortsExportMessage::Kind::Failed);
    EXPECT_EQ(sent[0].text, "");
}

}  // namespace
}  // namespace tavelin::app
