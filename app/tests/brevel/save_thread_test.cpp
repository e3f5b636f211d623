// Saves the user asks for, and the store's other work, run on the save thread: the window
// goes on while a save is held, and what is saved opens again.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

#include "brevel/brevel_fixture.h"
#include "brevel/home_commands.h"
#include "brevel/project_file.h"
#include "brevel/project_store.h"
#include "brevel/save_hold.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// Holds every write of the project of that id on the save thread until released, and
// records the thread it ran on.
struct HeldSave {
    std::string id;
    // Guards released, holding and writer, which the save thread and the test's thread both touch.
    std::mutex mu;
    // Wakes the held write when it is released. The test doesn't wait on it; it polls is_holding()
    // while pumping the window.
    std::condition_variable cv;
    bool released = false;
    int holding = 0;
    std::string writer;

    // Takes over the one global hook, so only one of these can be in use at a time.
    explicit HeldSave(std::string held_id) : id(std::move(held_id)) {
        project_save_hold = [this](const core::Project& p) {
            // Writes of other projects pass straight through the hook. If they are late, it is
            // because they queue behind the held one.
            if (p.id != id) return;
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            std::unique_lock lock(mu);
            writer = name;
            ++holding;
            cv.notify_all();
            // Bounded, so a write on the window's thread fails the test instead of hanging it.
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
            --holding;
        };
    }
    // Releasing comes first so that a write still waiting in the hook can go on; then the hook is
    // cleared, because it points at this object.
    ~HeldSave() {
        release();
        project_save_hold = nullptr;
    }
    bool is_holding() {
        std::lock_guard lock(mu);
        return holding > 0;
    }
    bool was_released() {
        std::lock_guard lock(mu);
        return released;
    }
    // The inner block gives up the lock before the notification, so the woken thread doesn't run
    // straight into a locked mutex.
    void release() {
        {
            std::lock_guard lock(mu);
            released = true;
        }
        cv.notify_all();
    }
};

// Saves directly through a store of its own, on the calling thread, so the project is on disk when
// this returns. EXPECT is used because ASSERT can't return from a function that has a result.
core::Project stored_project(const fs::path& dir, const std::string& id, const std::string& name) {
    core::Project p = test::project_with_clips(1);
    p.id = id;
    p.name = name;
    EXPECT_TRUE(ProjectStore{dir}.save(p));
    return p;
}

// A project that can't be loaded gives "(none)", which makes a comparison fail with a readable
// value.
std::string stored_name(const fs::path& dir, const std::string& id) {
    auto p = ProjectStore{dir}.load(id);
    return p ? p->name : std::string("(none)");
}

// Each action the user takes while a save of the open project is held on the save thread:
// it returns at once, its work waits behind that save, and its outcome shows once back.
TEST(SaveThread, EverySaveAndStoreActionRunsBehindARunningSaveAndTheWindowGoesOn) {
    // The same `done` is asked twice: it must be false while the save is held and true once
    // everything has settled. It therefore has to test something that only this action brings
    // about.
    struct Row {
        const char* what;
        // Picks the save that is held: leaving for Home when true, the autosave when false.
        bool from_home;
        std::function<void(test::ViewFixture&)> act;
        std::function<bool(test::ViewFixture&)> done;
    };
    const std::vector<Row> rows = {
        {"Ctrl+S", false,
         [](test::ViewFixture& f) {
             // Ties the project to a file first, so that the save has somewhere to write and needs
             // no answer from a save window.
             f.b().project.extra.put("projectFile", (f.dir.path() / "t.tavelin").string());
             f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { b.save_project(nullptr, cx); });
         },
         [](test::ViewFixture& f) {
             return f.b().status_message == "Saved to t.tavelin" &&
                    fs::exists(f.dir.path() / "t.tavelin");
         }},
        {"Save As", false,
         [](test::ViewFixture& f) { f.b().save_project_to_file(f.dir.path() / "as"); },
         [](test::ViewFixture& f) {
             // The optional is tested before it is read, since no status may have been set yet
             // when `done` is asked for the first time.
             return f.b().status_message &&
                    f.b().status_message->starts_with("Saved as as.tavelin.") &&
                    fs::exists(f.dir.path() / "as.tavelin");
         }},
        {"Save draft", false, [](test::ViewFixture& f) { f.b().save_draft(); },
         [](test::ViewFixture& f) {
             return f.b().status_message && f.b().status_message->starts_with("Draft saved.");
         }},
        {"opening a file", false,
         [](test::ViewFixture& f) {
             // A project with a fixed id, so the check can look for its copy in the store. Both
             // the name in the window and the stored copy are required.
             core::Project other = test::project_with_clips(1);
             other.id = "opened0001";
             other.name = "Opened";
             std::ofstream(f.dir.path() / "o.tavelin") << core::project_to_json(other);
             f.b().open_path(f.dir.path() / "o.tavelin");
         },
         [](test::ViewFixture& f) {
             return f.b().project.name == "Opened" &&
                    ProjectStore::exists(f.projects(), "opened0001");
         }},
        {"Rename", true,
         [](test::ViewFixture& f) { rename_project(f.b(), std::string("stored0001"), "Voice"); },
         [](test::ViewFixture& f) { return stored_name(f.projects(), "stored0001") == "Voice"; }},
        {"Duplicate", true, [](test::ViewFixture& f) { duplicate_project(f.b(), "stored0001"); },
         [](test::ViewFixture& f) {
             // Three projects: the stored one, the open one that was saved on leaving for Home,
             // and the copy. While that save is held, the last two aren't there yet.
             return f.b().status_message == "Made a copy: \u201CStored copy\u201D." &&
                    ProjectStore::list(f.projects()).size() == 3;
         }},
        {"opening a recent card", true,
         [](test::ViewFixture& f) { open_project_by_id(f.b(), "stored0001"); },
         [](test::ViewFixture& f) {
             return f.b().project_open && f.b().project.id == "stored0001";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
        Brevel& b = f.b();
        // Written before the hook is in place; it is the card that the Home rows rename, copy or
        // open.
        stored_project(f.projects(), "stored0001", "Stored");
        b.open_project(test::project_with_clips(2));
        // Makes the open project dirty, so that the autosave or leaving for Home has a save to
        // start.
        b.edit([](core::Project& p) { p.name = "Open one"; });
        const std::string open_id = b.project.id;
        // Declared after the fixture, so it is destroyed first and lets go of a held write while
        // the view still exists.
        HeldSave held(open_id);
        // A save of the open project under way: the autosave, or the one of leaving for Home.
        if (row.from_home)
            f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.go_home(cx); });
        else
            f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.autosave_if_dirty(cx); });
        // The action may only start once the writer is inside the hook; before that it could get
        // ahead of the save it should wait for.
        ASSERT_TRUE(f.pump_until([&] { return held.is_holding(); }));
        // Gives the editor's actions something newer than the copy already being written.
        if (!row.from_home) b.edit([](core::Project& p) { p.name = "Edited again"; });

        row.act(f);
        EXPECT_FALSE(held.was_released()) << "the action returned while the save was held";
        // What the window had queued by now has run.
        bool reached = false;
        // Posted after whatever the action queued on the window, so when it has run, that earlier
        // work has run too. It also shows that the window's loop still turns during the held save.
        f.app.post([&] { reached = true; });
        ASSERT_TRUE(f.pump_until([&] { return reached; }));
        EXPECT_FALSE(row.done(f)) << "its work waits behind the running save";

        held.release();
        ASSERT_TRUE(f.settle());
        EXPECT_TRUE(row.done(f));
        // The thread name recorded by the hook shows that the write ran on the save thread and not
        // on the window's.
        EXPECT_EQ(held.writer, "project-save");
        EXPECT_FALSE(b.save_failed);
        b.save_before_quit();
    }
}

// Tests reach the file limit with a small one in its place.
struct SmallLimit {
    // The destructor sets 0, not the value found here, so two of these mustn't be nested.
    explicit SmallLimit(std::uintmax_t limit) { project_file_limit_seam = limit; }
    ~SmallLimit() { project_file_limit_seam = 0; }
};

// A project whose transcripts come to about `megabytes` of text: the words of hours of talk.
core::Project long_project(std::size_t megabytes) {
    core::Project p = test::project_with_clips(3);
    p.name = "Three hours";
    const std::string word(1000, 'w');
    core::Json words = core::Json::array();
    // Each word carries 1000 letters plus its keys and numbers, more than 1024 bytes as JSON. For
    // 70 that makes 71,680 words and a text above 70 MiB, which the size checks rely on.
    for (std::size_t i = 0; i < megabytes * 1024; ++i) {
        core::Json w = core::Json::object();
        w["text"] = word;
        // Every word gets its own times, so a lost or reordered word shows when transcripts are
        // compared, although the texts are all the same.
        w["start"] = static_cast<double>(i);
        w["end"] = static_cast<double>(i) + 0.5;
        words.push_back(std::move(w));
    }
    core::Json transcript = core::Json::object();
    transcript["words"] = std::move(words);
    p.transcripts["asset-1"] = std::move(transcript);
    return p;
}

TEST(ProjectFileLimit, ASeventyMegabyteProjectSavesIntoBothPlacesAndOpensAgain) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.open_project(long_project(70));
    const std::string id = b.project.id;
    const fs::path file = f.dir.path() / "long.tavelin";
    b.save_project_to_file(file);
    ASSERT_TRUE(f.settle(3, 300000));
    EXPECT_FALSE(b.save_failed);
    ASSERT_TRUE(b.status_message);
    EXPECT_TRUE(b.status_message->starts_with("Saved as long.tavelin.")) << *b.status_message;
    const fs::path stored = f.projects() / (id + ".json");
    // 70 << 20 is 73,400,320 bytes; both copies must hold the whole text, not a shortened one.
    EXPECT_GT(fs::file_size(stored), std::uintmax_t(70) << 20);
    EXPECT_GT(fs::file_size(file), std::uintmax_t(70) << 20);
    // A copy, because the project in the view is replaced twice below.
    const core::Json words = b.project.transcripts.at("asset-1");

    // Home lists it, and its card opens it whole.
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.go_home(cx); });
    ASSERT_TRUE(f.settle(3, 300000));
    ASSERT_EQ(ProjectStore::list(f.projects()).size(), 1u);
    // Puts another project in memory, so the checks after opening can't pass on what was left
    // there.
    b.project = core::new_project("Something else");
    open_project_by_id(b, id);
    ASSERT_TRUE(f.settle(3, 300000));
    ASSERT_TRUE(b.project_open);
    EXPECT_EQ(b.project.id, id);
    EXPECT_EQ(b.project.transcripts.at("asset-1"), words);

    // And so does its project file.
    b.open_project(core::new_project("Between"));
    b.open_path(file);
    ASSERT_TRUE(f.settle(3, 300000));
    EXPECT_EQ(b.project.id, id);
    EXPECT_EQ(b.project.transcripts.at("asset-1"), words);
}

TEST(ProjectFileLimit, OneOverTheLimitIsRefusedOnSavingWithWhyAndStaysOpen) {
    // 1 << 20 is 1,048,576 bytes. Declared before the fixture so that the small limit still holds
    // while the view is torn down.
    const SmallLimit limit(std::uintmax_t(1) << 20);
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    const fs::path file = f.dir.path() / "talk.tavelin";
    // Stored and saved to its file while it was small.
    b.open_project(test::project_with_clips(1));
    b.save_project_to_file(file);
    ASSERT_TRUE(f.settle());
    const std::string id = b.project.id;
    // The bytes of both copies are kept to show that a refused save touches neither of them.
    const std::string stored_before =
        tavelin::test::read_file(f.projects() / (b.project.id + ".json"));
    const std::string file_before = tavelin::test::read_file(file);

    // Above 2 MiB of text, about twice the limit set for this test.
    const core::Project grown = long_project(2);
    struct Save {
        const char* what;
        std::function<void(Brevel&, ui::Ctx<Brevel>&)> run;
    };
    for (const Save& save : std::initializer_list<Save>{
             {"Ctrl+S", [](Brevel&v, ui::Ctx<Brevel>&cx) { v.save_project(nullptr, cx); }},
             {"Save draft", [](Brevel&v, ui::Ctx<Brevel>&) { v.save_draft(); }},
             {"the autosave", [](Brevel&v, ui::Ctx<Brevel>&cx) { v.autosave_if_dirty(cx); }},
         }) {
        SCOPED_TRACE(save.what);
        // Failure and status are cleared each round, so every way of saving has to report the
        // refusal itself and not lean on the round before.
        b.save_failed = false;
        b.status_message.reset();
        b.edit([&](core::Project& p) { p.transcripts = grown.transcripts; });
        f.with(save.run);
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(b.status_message, project_too_big_text());
        // The wording names the real limit even though the test runs with a smaller one.
        EXPECT_TRUE(b.status_message->find("over 512 MB") != std::string::npos);
        EXPECT_TRUE(b.save_failed);
        EXPECT_TRUE(b.has_unsaved_edits());
        EXPECT_EQ(b.project.transcripts, grown.transcripts) << "the work is kept in memory";
        EXPECT_EQ(b.project.id, id);
        EXPECT_EQ(tavelin::test::read_file(f.projects() / (id + ".json")), stored_before);
        EXPECT_EQ(tavelin::test::read_file(file), file_before);
        // The whole listing is compared, so a temporary file left by a refused save would show
        // too.
        EXPECT_EQ(test::names_in(f.projects()), std::vector<std::string>{id + ".json"});
    }
    // Back under the limit, it saves again.
    b.edit([](core::Project& p) { p.transcripts.clear(); });
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.save_project(nullptr, cx); });
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(b.save_failed);
    EXPECT_EQ(b.status_message, "Saved to talk.tavelin");
}

TEST(ProjectFileLimit, SavingAndReadingKeepToTheSameLimit) {
    const SmallLimit limit(std::uintmax_t(64) << 10);
    tavelin::test::TempDir dir;
    ProjectStore store{dir.path() / "Projects"};
    core::Project p = test::project_with_clips(1);
    // The size is measured first and the name padded with the difference. Each added letter needs
    // no escaping and costs one byte, so the text ends at exactly 65,536 bytes. The project has to
    // start below that, or the unsigned subtraction would wrap around.
    const std::string text = core::project_to_json(p);
    // Grown to the limit exactly it is written and read; one byte more and it is neither.
    p.name.append((std::size_t(64) << 10) - text.size(), 'n');
    // Confirms the padding before the limit is tested; a text one byte off would check the wrong
    // side of it.
    ASSERT_EQ(core::project_to_json(p).size(), std::uintmax_t(64) << 10);
    ASSERT_TRUE(store.save(p));
    EXPECT_TRUE(store.load(p.id));
    p.name += "n";
    auto refused = store.save(p);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, project_too_big_text());
    // The stored name is one letter shorter than the one in memory, so it is still the earlier
    // version.
    EXPECT_EQ(store.load(p.id)->name.size(), p.name.size() - 1) << "the old file kept";
    // A file over the limit is not read, whoever wrote it.
    tavelin::test::write_file(dir.path() / "big.tavelin", core::project_to_json(p));
    EXPECT_FALSE(read_project_text(dir.path() / "big.tavelin"));
    EXPECT_TRUE(project_file_too_big(dir.path() / "big.tavelin"));
}

// Home says why a card doesn't open: too big to read, or damaged.
TEST(ProjectFileLimit, ACardThatCantBeOpenedSaysWhyOnHome) {
    test::ViewFixture f;
    Brevel& b = f.b();
    fs::create_directories(f.projects());
    tavelin::test::write_file(f.projects() / "big0000001.json", "{}");
    // Stretches the file to one byte over the limit without building that much text in memory. The
    // added bytes are zeros and wouldn't parse, so the message about size shows that the size is
    // judged apart from the contents.
    fs::resize_file(f.projects() / "big0000001.json", kProjectFileLimit + 1);
    tavelin::test::write_file(f.projects() / "bad0000001.json", "{ not json");
    struct Case {
        const char* id;
        const char* says;
    };
    for (const Case& c :
         {Case{"big0000001",
               "That project couldn't be opened: its file is over 512 MB, more than "
               "Tavelin can read."},
          Case{"bad0000001", "That project couldn't be opened. The file may be damaged."}}) {
        open_project_by_id(b, c.id);
        ASSERT_TRUE(f.settle());
        EXPECT_FALSE(b.project_open) << c.id;
        EXPECT_EQ(b.status_message, c.says) << c.id;
    }
}

// A save cut short leaves its temporary file; the project's next save or the next start
// clears it.
TEST(SaveLeftovers, TheNextSaveOfTheProjectClearsWhatAnEarlierOneLeft) {
    tavelin::test::TempDir dir;
    const fs::path folder = dir.path() / "Projects";
    fs::create_directories(folder);
    core::Project p = test::project_with_clips(1);
    // A fixed id, so the names of its temporary files can be written out below.
    p.id = "talk000001";
    // Two leftovers of this project, one plain and one with an extra part before .tmp, and one of
    // another project.
    for (const char* left :
         {".talk000001.json.tmp", ".talk000001.json.Ab3dE6gH9j.tmp", ".other00001.json.tmp"})
        tavelin::test::write_file(folder / left, "half a proj");
    ASSERT_TRUE(ProjectStore{folder}.save(p));
    // Both forms are gone, while the other project's file stays: it might belong to a save still
    // running.
    EXPECT_EQ(test::names_in(folder),
              (std::vector<std::string>{".other00001.json.tmp", "talk000001.json"}));
    EXPECT_EQ(tavelin::test::read_file(folder / "talk000001.json"), core::project_to_json(p));
    // Saved again, nothing is left beside it.
    ASSERT_TRUE(ProjectStore{folder}.save(p));
    EXPECT_EQ(test::names_in(folder),
              (std::vector<std::string>{".other00001.json.tmp", "talk000001.json"}));
}

TEST(SaveLeftovers, TheNextStartClearsOldOnesAndLeavesAnotherEditorsSaveUnderWay) {
    tavelin::test::TempDir data;
    const fs::path folder = data.path() / "Projects";
    fs::create_directories(folder);
    // Age is what separates an abandoned file from one being written: the two crashed ones get
    // this time, the .writing01 one keeps the present.
    const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* old : {".crashed001.json.tmp", ".crashed002.json.Xy7zW2vU4t.tmp"}) {
        tavelin::test::write_file(folder / old, "half");
        // Set after the file is written, because writing would bring the time back to now.
        fs::last_write_time(folder / old, hour_ago);
    }
    tavelin::test::write_file(folder / ".writing01.json.tmp", "being written");
    // Not a save's temporary file, however old.
    for (const char* kept : {"notes.tmp", ".hidden.tmp", "kept000001.json"}) {
        // Each name misses part of the pattern: notes.tmp has no leading dot, .hidden.tmp has no
        // .json in it, and kept000001.json is a project itself. Their age rules out that they stay
        // just for being new.
        tavelin::test::write_file(folder / kept, "x");
        fs::last_write_time(folder / kept, hour_ago);
    }
    // Building the fixture is the start being tested, so the files have to be in the folder before
    // this line.
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_DATA_DIR", folder.string()}});
    ASSERT_TRUE(f.settle(1));
    EXPECT_EQ(test::names_in(folder),
              (std::vector<std::string>{".hidden.tmp", ".writing01.json.tmp", "kept000001.json",
                                        "notes.tmp"}));
}

}  // namespace
}  // namespace tavelin::app
