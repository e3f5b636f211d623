/*
 * Tests saving at three levels: the functions that write a project to disk, the queue that runs
 * saves one after another on its own thread, and the view that decides when to save and what to
 * tell the user. The first group checks the bytes and file names left in a folder. The queue tests
 * put a save function with gates in place of the disk, so a save can be kept running while others
 * are submitted behind it. The view tests go through edit(), which raises the revision, then
 * through the autosave or quitting, and compare the revisions, the status and the stored file.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "brevel/project_file.h"
#include "brevel/project_store.h"
#include "brevel/save_queue.h"
#include "brevel_fixture.h"
#include "tavelin/core/thread.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::ViewFixture;

// A path that can't become a folder, whoever runs the test: its parent is a file.
fs::path blocked_folder(const tavelin::test::TempDir& dir) {
    // Deleting this file frees the path again, which one of the tests below uses to let a later
    // save succeed.
    std::ofstream(dir / "blocker") << "x";
    return dir / "blocker" / "Projects";
}

TEST(ProjectSave, TheProjectFileIsWrittenEvenWhenTheFolderFails) {
    tavelin::test::TempDir dir;
    auto p = test::project_with_clips(1);
    p.extra.put("projectFile", (dir / "talk.tavelin").string());
    // The job has two targets, the folder's copy and the file named in the project. Failure of the
    // first is returned but mustn't keep the second from being written.
    auto r = save_project_job(blocked_folder(dir), p);
    EXPECT_FALSE(r);
    EXPECT_EQ(tavelin::test::read_file(dir / "talk.tavelin"), core::project_to_json(p));
    // Only the target is left beside it.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"blocker", "talk.tavelin"}));
}

TEST(ProjectSave, WithoutAProjectFileOnlyTheFolderIsWritten) {
    tavelin::test::TempDir dir;
    auto p = test::project_with_clips(1);
    // Neither a number nor null is a path, so both count as having no project file and the job
    // still succeeds.
    for (core::Json odd : {core::Json(3), core::Json(nullptr)}) {
        p.extra.put("projectFile", odd);
        ASSERT_TRUE(save_project_job(dir / "Projects", p));
        // The Projects folder didn't exist before the first save: the store creates it.
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"Projects"}));
        EXPECT_EQ(names_in(dir / "Projects"), (std::vector<std::string>{p.id + ".json"}));
        EXPECT_EQ(tavelin::test::read_file(dir / "Projects" / (p.id + ".json")),
                  core::project_to_json(p));
    }
}

TEST(ProjectSave, AProjectFileInAMissingFolderFailsAndCreatesNothing) {
    tavelin::test::TempDir dir;
    auto p = test::project_with_clips(1);
    p.extra.put("projectFile", (dir / "gone" / "a.tavelin").string());
    // Unlike the store with its own folder, this doesn't create the parent: a folder that is gone
    // makes the write fail.
    EXPECT_FALSE(write_project_file(p));
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST(ProjectSave, AProjectWithANonFiniteNumberIsRefusedAndTheOldFileKept) {
    tavelin::test::TempDir dir;
    auto p = test::project_with_clips(1);
    ProjectStore store{dir / "Projects"};
    ASSERT_TRUE(store.save(p));
    const auto before = tavelin::test::read_file(dir / "Projects" / (p.id + ".json"));
    // JSON has no way to write a NaN. The refusal has to come before the stored file is replaced,
    // or the last good copy would be lost.
    test::media(p, "c100").volume = std::nan("");
    EXPECT_FALSE(store.save(p));
    EXPECT_EQ(tavelin::test::read_file(dir / "Projects" / (p.id + ".json")), before);
}

TEST(ProjectSave, SavesOfOneProjectAtOnceNeverShareATemporaryFile) {
    tavelin::test::TempDir dir;
    ProjectStore store{dir / "Projects"};
    // Many clips make a longer text, which gives the writes more time to overlap. The threads only
    // read the project.
    auto p = test::project_with_clips(200);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Four threads with 20 saves each make 80 writes of one id. With a shared temporary
            // name, one thread could rename or overwrite the file another was still writing.
            for (int i = 0; i < 20; ++i)
                if (!store.save(p)) ++failures;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    // Exactly one name means that no temporary file outlived its save.
    EXPECT_EQ(names_in(dir / "Projects"), (std::vector<std::string>{p.id + ".json"}));
    EXPECT_EQ(tavelin::test::read_file(dir / "Projects" / (p.id + ".json")),
              core::project_to_json(p));
}

// A save function that waits for the test to let it finish, and records what it wrote.
struct GatedSaves {
    // Guards all the fields below, which the queue's thread and the test's thread both use.
    std::mutex mu;
    std::condition_variable cv;
    // Works as a count of permits: each save uses up one, and those left over stay for later
    // saves.
    int open_gates = 0;
    // A save counts as running from its entry, including its wait at the gate, so a most_running
    // above 1 would mean that two overlapped.
    int running = 0, most_running = 0;
    std::vector<std::string> written;

    // Announces itself, waits for a permit, then records the name. The wait has no time limit, so
    // a test must open a gate for each save it expects before it waits for the queue.
    core::Result<void> save(const core::Project& p) {
        std::unique_lock lock(mu);
        most_running = std::max(most_running, ++running);
        cv.notify_all();
        cv.wait(lock, [&] { return open_gates > 0; });
        --open_gates;
        written.push_back(p.name);
        --running;
        cv.notify_all();
        return {};
    }
    void open(int n = 1) {
        std::lock_guard lock(mu);
        open_gates += n;
        cv.notify_all();
    }
    // Called between the first submit and the next ones. Once the first save is inside the gate,
    // later requests must wait in the queue, which makes their order predictable.
    void wait_running() {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return running > 0; });
    }
};

// Each call makes a new project, so two revisions of one project have to be copies and not two
// calls with different names.
core::Project named(std::string name) {
    auto p = core::new_project(std::move(name));
    return p;
}

TEST(SaveQueue, OneAtATimeAndTheNewestWaitingRevisionWinsForAllThatWaited) {
    GatedSaves gate;
    std::vector<std::uint64_t> done;
    std::mutex done_mu;
    {
        // The block ends the queue's life before the lists are checked, so they can then be read
        // without a lock.
        SaveQueue q([&](const core::Project& p) { return gate.save(p); });
        // Locks because the queue may call this from its own thread.
        auto record = [&](std::uint64_t r, core::Result<void>) {
            std::lock_guard lock(done_mu);
            done.push_back(r);
        };
        // Four copies of one project.
        auto one = named("one"), two = one, three = one, stale = one;
        two.name = "two";
        three.name = "three";
        stale.name = "stale";
        q.submit(1, one, record);
        gate.wait_running();
        q.submit(2, two, record);
        q.submit(3, three, record);
        // Submitted last but with a lower revision than the one waiting, so it mustn't replace it.
        // What gets written is "one" and then "three", and the callbacks report 1, 2, 3, 2 in the
        // order of submission.
        q.submit(2, stale, record);
        // More permits than the four requests could need: a save too many would appear in the list
        // instead of hanging the test.
        gate.open(5);
        q.wait_idle();
    }
    EXPECT_EQ(gate.written, (std::vector<std::string>{"one", "three"}));
    // Each waiting request hears, under its own revision, of the save that covered it.
    EXPECT_EQ(done, (std::vector<std::uint64_t>{1, 2, 3, 2}));
    EXPECT_EQ(gate.most_running, 1);
}

TEST(SaveQueue, WaitingSavesOfDifferentProjectsAreAllWritten) {
    GatedSaves gate;
    auto a = named("a"), b = named("b");
    auto a_newer = a;
    a_newer.name = "a newer";
    {
        SaveQueue q([&](const core::Project& p) { return gate.save(p); });
        q.submit(1, named("running"), nullptr);
        gate.wait_running();
        q.submit(2, a, nullptr);
        q.submit(3, b, nullptr);
        // Replaces the waiting "a" and takes over its place in line, so "a newer" is written
        // before "b" although it was submitted after it.
        q.submit(4, a_newer, nullptr);
        gate.open(5);
        q.wait_idle();
    }
    EXPECT_EQ(gate.written, (std::vector<std::string>{"running", "a newer", "b"}));
}

TEST(SaveQueue, ASaveThatThrowsFailsAndTheQueueGoesOn) {
    // Replaces the handler for failures on threads with one that does nothing while the save below
    // throws on purpose.
    core::set_thread_failure_handler([](std::string_view, std::string_view) {});
    std::vector<std::string> outcomes;
    std::mutex mu;
    {
        SaveQueue q([](const core::Project& p) -> core::Result<void> {
            // The exception must end inside the queue and come back as a failed result with a
            // general message; otherwise it would end the thread and the later save would never
            // run.
            if (p.name == "bad") throw std::bad_alloc();
            return {};
        });
        auto record = [&](std::uint64_t, core::Result<void> r) {
            std::lock_guard lock(mu);
            outcomes.push_back(r ? "saved" : r.error().message);
        };
        q.submit(1, named("bad"), record);
        q.wait_idle();
        q.submit(2, named("good"), record);
        q.wait_idle();
        // The direct call follows the same rule and returns a failure instead of throwing.
        EXPECT_FALSE(q.save_now(named("bad")));
        EXPECT_TRUE(q.save_now(named("good")));
    }
    // The handler is global, so it is cleared again once the queue is gone.
    core::set_thread_failure_handler(nullptr);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"The project couldn't be saved.", "saved"}));
}

TEST(SaveQueue, SaveNowWaitsForTheRunningSaveAndDropsTheWaitingOne) {
    GatedSaves gate;
    SaveQueue q([&](const core::Project& p) { return gate.save(p); });
    q.submit(1, named("running"), nullptr);
    gate.wait_running();
    auto at_quit = named("at quit");
    // A copy, so it shares the id: the waiting save and the one at quit are of the same project,
    // and the direct save makes the waiting one needless.
    auto waiting = at_quit;
    waiting.name = "waiting";
    q.submit(2, waiting, nullptr);
    // Run on another thread because the call blocks until the running save is done, and this
    // thread has to open the gate.
    auto now = std::async(std::launch::async, [&] { return q.save_now(at_quit); });
    // Still not finished after 100 ms: with the gate shut, it is waiting for the running save.
    EXPECT_EQ(now.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // Two permits, for the running save and the one at quit.
    gate.open(2);
    EXPECT_TRUE(now.get());
    q.wait_idle();
    EXPECT_EQ(gate.written, (std::vector<std::string>{"running", "at quit"}));
    EXPECT_EQ(gate.most_running, 1);
}

// Work on the store queues between the saves: it runs after the ones asked for before it.
TEST(SaveQueue, AJobRunsOnTheSaveThreadAfterTheSavesQueuedBeforeIt) {
    GatedSaves gate;
    std::vector<std::string> order;
    std::string job_thread;
    {
        SaveQueue q([&](const core::Project& p) {
            auto r = gate.save(p);
            // The gate's save has returned and unlocked by now. This mutex can't be locked twice
            // by one thread, so the order matters.
            std::lock_guard lock(gate.mu);
            order.push_back(p.name);
            return r;
        });
        q.submit(1, named("running"), nullptr);
        gate.wait_running();
        q.submit(2, named("waiting"), nullptr);
        // The job is submitted between two saves and must keep that place: after "waiting" and
        // before "after".
        q.submit_job([&] {
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            std::lock_guard lock(gate.mu);
            job_thread = name;
            order.push_back("job");
        });
        q.submit(3, named("after"), nullptr);
        // One permit for each of the three saves; the job doesn't pass through the gate.
        gate.open(3);
        q.wait_idle();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"running", "waiting", "job", "after"}));
    EXPECT_EQ(job_thread, "project-save");
}

TEST(BrevelSave, AFailedSaveLeavesTheEditsUnsavedAndSaysSoOnce) {
    tavelin::test::TempDir data;
    const fs::path projects = blocked_folder(data);
    ViewFixture f({{"BREVEL_SCREEN", "editor"}, {"BREVEL_DATA_DIR", projects.string()}});
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    b.edit([](core::Project& p) { test::media(p, "c100").start = 1; });

    // Starts the autosave and pumps the window until its task is over, so the outcome has reached
    // the view when this returns.
    auto save_once = [&] {
        f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.autosave_if_dirty(cx); });
        return f.pump_until([&] { return !b.autosave_task.active(); });
    };
    ASSERT_TRUE(save_once());
    EXPECT_TRUE(b.save_failed);
    // The saved revision only moves on after a successful write, which is what keeps the edit
    // marked as unsaved.
    EXPECT_EQ(b.saved_revision, 0u);
    EXPECT_TRUE(b.has_unsaved_edits());
    ASSERT_TRUE(b.status_message);
    EXPECT_NE(b.status_message->find("\"Couldn't save\""), std::string::npos);
    EXPECT_EQ(b.save_status(), "\u26a0 Couldn't save \u00b7 Retry");

    // Cleared so that a second failure with the same cause can be seen to stay silent, while the
    // edit remains unsaved.
    b.status_message.reset();
    ASSERT_TRUE(save_once());
    EXPECT_FALSE(b.status_message);
    EXPECT_EQ(b.saved_revision, 0u);
    // The next render arms a later try by itself.
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.maybe_start_autosave(cx); });
    EXPECT_TRUE(b.autosave_task.active());

    // Once the folder can be made, quitting writes the edit.
    fs::remove(data / "blocker");
    // Checked straight afterwards without pumping the window, so this save has to be finished when
    // it returns.
    b.save_before_quit();
    EXPECT_FALSE(b.save_failed);
    EXPECT_EQ(b.saved_revision, b.edit_revision);
    EXPECT_EQ(b.save_status().rfind("Saved", 0), 0u) << b.save_status();
    auto saved =
        core::parse_project_json(tavelin::test::read_file(projects / (b.project.id + ".json")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(test::media(*saved, "c100").start, 1.0);
}

TEST(BrevelSave, QuitWritesTheEditAtOnceWithTheViewState) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    b.edit([](core::Project& p) { p.clips.erase("c101"); });
    // These three values reappear in the stored view below: 1.5 as the playhead, advanced mode as
    // "advanced" and tool 4 as "audio". The zoom and scroll position there are whatever the view
    // started with.
    b.playhead = 1.5;
    b.advanced_mode = true;
    b.open_tool = 4;
    // The quit hook registered by the view runs the save.
    f.app.quit();
    auto saved =
        core::parse_project_json(tavelin::test::read_file(f.projects() / (b.project.id + ".json")));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->clips.contains("c101"));
    const auto* view = saved->extra.find("view");
    ASSERT_TRUE(view);
    // Compared as text, so the order of the keys and the form of the numbers, such as 28.0, are
    // fixed too.
    EXPECT_EQ(view->dump(),
              R"({"playhead":1.5,"zoom":28.0,"scrollX":0.0,"mode":"advanced","panel":"audio"})");
    EXPECT_FALSE(b.has_unsaved_edits());
    // The stamp and the view went into the copy written, not into the project being edited.
    EXPECT_FALSE(b.project.extra.find("view"));
}

TEST(BrevelSave, OpeningAnotherProjectStoresTheEditsOfTheOneItReplaces) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    b.edit([](core::Project& p) { p.clips.erase("c101"); });
    // Taken before opening, since b.project holds the other project afterwards.
    const std::string left = b.project.id;
    auto other = test::project_with_clips(1);
    // With equal ids both projects would go to the same file, and the check on the first one's
    // edits would mean nothing.
    ASSERT_NE(other.id, left);
    std::ofstream(f.dir / "other.json") << core::project_to_json(other);
    b.open_path(f.dir / "other.json");
    ASSERT_TRUE(f.settle());
    ASSERT_EQ(b.project.id, other.id);
    const fs::path file = f.projects() / (left + ".json");
    ASSERT_TRUE(f.pump_until([&] { return fs::exists(file); }, 3000));
    auto saved = core::parse_project_json(tavelin::test::read_file(file));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->clips.contains("c101"));
    // The project opened from a file is stored at once beside it.
    EXPECT_FALSE(b.has_unsaved_edits());
    EXPECT_TRUE(fs::exists(f.projects() / (other.id + ".json")));
}

TEST(BrevelSave, AnAutosaveWritesTheEditSoonAfterIt) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    b.edit([](core::Project& p) { test::media(p, "c100").volume = 0.5; });
    // Stands for the render after an edit, which is the moment the view arms the autosave.
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.maybe_start_autosave(cx); });
    const fs::path file = f.projects() / (b.project.id + ".json");
    ASSERT_TRUE(f.pump_until([&] { return !b.has_unsaved_edits(); }, 3000));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(b.last_saved_at);
}

TEST(BrevelSave, TenQuickEditsMakeOneSaveHoldingThemAll) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    // Each edit is drawn, as the window would, before the autosave's wait is over.
    for (int i = 1; i <= 10; ++i) {
        // The volume goes from 0.1 to 1.0, so the value in the file tells which of the ten edits
        // was the last one saved.
        b.edit([i](core::Project& p) { test::media(p, "c100").volume = i / 10.0; });
        f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.maybe_start_autosave(cx); });
        // The task stays armed through each further edit: drawing again neither ends it nor leaves
        // the edit without a save to come.
        EXPECT_TRUE(b.autosave_task.active()) << i;
    }
    const fs::path file = f.projects() / (b.project.id + ".json");
    ASSERT_TRUE(f.pump_until([&] { return !b.has_unsaved_edits(); }, 60000));
    // Equal revisions mean that the save covered the tenth edit and not just the one that armed
    // it.
    EXPECT_EQ(b.saved_revision, b.edit_revision);
    auto saved = core::parse_project_json(tavelin::test::read_file(file));
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(test::media(*saved, "c100").volume, 1.0) << "the last edit is in it";
    // Nothing is left for a second save to write.
    ASSERT_TRUE(f.pump_until([&] { return !b.autosave_task.active(); }, 60000));
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.maybe_start_autosave(cx); });
    // With nothing unsaved, another render must not arm the autosave again.
    EXPECT_FALSE(b.autosave_task.active());
}

}  // namespace
}  // namespace tavelin::app
