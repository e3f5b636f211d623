// Home's lists after its own commands, read in the background, and the covers they ask for.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>

#include "brevel/home_commands.h"
#include "engine/state.h"
#include "engine/view_engines.h"
#include "shown_window.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using test::Shown;

// The save is checked with EXPECT, not ASSERT, because a fatal assertion can't be used in a
// function that returns a value; a failed save is reported and the test goes on. The default date
// is one day before the one p1 gets in HomeWindow, which puts Interview after Talk in the
// newest-first list.
core::Project stored(const fs::path& dir, const std::string& id, const std::string& name,
                     const std::string& updated = "2026-01-01T00:00:00.000Z") {
    core::Project p = core::new_project(name);
    p.id = id;
    p.updated_at = updated;
    EXPECT_TRUE(ProjectStore{dir}.save(p));
    return p;
}

// Keeps the list's order, so comparing the result checks the sorting as well as which projects are
// there.
std::vector<std::string> names(const std::vector<ProjectSummary>& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p.name);
    return out;
}

// The store's listing held until release(), so a test sees what Home shows meanwhile.
struct HeldListing {
    struct State {
        std::promise<void> open;
        std::shared_future<void> gate = open.get_future().share();
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
        bool released = false;
    };
    // Shared with each function seam() returns, so a listing still running on a pool thread keeps
    // the gate and counters alive after this object is gone.
    std::shared_ptr<State> state = std::make_shared<State>();

    std::function<std::vector<ProjectSummary>(const fs::path&)> seam() const {
        return [s = state](const fs::path& folder) {
            // Counted before the wait, so started > 0 tells a test that a read has reached the
            // gate, not that it has listed anything.
            ++s->started;
            s->gate.wait();
            // The folder is read only once the gate opens, so a project saved while the read is
            // held still appears in its result.
            auto list = ProjectStore::list(folder);
            ++s->finished;
            return list;
        };
    }
    void release() {
        // A second set_value on the same promise would throw, and the destructor calls release()
        // again after a test has done so.
        if (state->released) return;
        state->released = true;
        state->open.set_value();
    }
    // A pool thread left waiting would hold up the end of the test.
    ~HeldListing() { release(); }
};

struct HomeWindow : Shown {
    HomeWindow() : Shown({}) {
        // Lets the window's opening read finish before the two projects are written, so that it
        // can't overlap the read asked for below.
        EXPECT_TRUE(f.pump_until([&] { return settled(); }));
        stored(f.projects(), "p1", "Talk", "2026-01-02T00:00:00.000Z");
        stored(f.projects(), "p2", "Interview");
        EXPECT_TRUE(read_home_lists());
    }
    Brevel& b() { return f.b(); }
    // Both parts are needed: a stale list may have no task yet, and a running task may have
    // already cleared the flag.
    bool settled() { return !b().home->home_lists_stale && !b().home->home_lists_task.active(); }
};

// Each case gets its own window with Talk, then Interview, and is checked three times: right after
// the command, while the read is held, and after the read lands.
TEST(HomeLists, TheCardActedOnMovesAtOnceAndTheReadReplacesTheListsWhenItComes) {
    struct Case {
        const char* what;
        std::function<void(HomeWindow&)> act;
        std::vector<std::string> recent, deleted;
        // What Home shows before the command, read before the listing is held.
        std::function<void(HomeWindow&)> before = [](HomeWindow&) {};
    };
    for (const Case& c : std::initializer_list<Case>{
             {"delete",
              [](HomeWindow& h) {
                  // Menu index 0 is Talk, the newer of the two; the duplicate case uses index 1
                  // for Interview.
                  h.click("recent-menu-0");
                  h.click("project-delete");
                  h.click("delete-confirm");
              },
              {"Interview"},
              {"Talk"}},
             {"bring back",
              [](HomeWindow& h) {
                  restore_project(h.b(), "p2");
                  h.redraw();
              },
              {"Talk", "Interview"},
              {},
              [](HomeWindow& h) {
                  // A failed ASSERT leaves only this lambda, so the case would still run on to its
                  // own checks.
                  ASSERT_TRUE(ProjectStore{h.f.projects()}.move_to_recently_deleted("p2"));
                  ASSERT_TRUE(h.read_home_lists());
                  ASSERT_EQ(names(h.b().home->deleted_projects),
                            std::vector<std::string>{"Interview"});
              }},
             {"duplicate",
              [](HomeWindow& h) {
                  h.click("recent-menu-1");
                  h.click("project-duplicate");
                  ASSERT_TRUE(h.f.settle());
                  h.redraw();
              },
              {"Interview copy", "Talk", "Interview"},
              {}},
             {"rename",
              [](HomeWindow& h) {
                  // The spaces around the name are expected to be trimmed, and the renamed project
                  // keeps its place after Talk.
                  rename_project(h.b(), std::string("p2"), " Voice ");
                  ASSERT_TRUE(h.f.settle());
                  h.redraw();
              },
              {"Talk", "Voice"},
              {}},
         }) {
        HomeWindow h;
        c.before(h);
        // Declared after the window and so destroyed first: if an ASSERT returns early, the gate
        // opens before the window is torn down.
        HeldListing held;
        h.b().home->project_list_seam = held.seam();
        c.act(h);
        EXPECT_EQ(names(h.b().home->recent_projects), c.recent) << c.what;
        EXPECT_EQ(names(h.b().home->deleted_projects), c.deleted) << c.what;
        // The read started with the next frame and is held: what shows is the command's own.
        ASSERT_TRUE(h.f.pump_until([&] { return held.state->started > 0; })) << c.what;
        ASSERT_TRUE(h.b().home->home_lists_task.active()) << c.what;
        EXPECT_EQ(names(h.b().home->recent_projects), c.recent) << c.what;

        // Whatever the folder holds when the read goes on is what Home shows next.
        stored(h.f.projects(), "late", "Late", "2000-01-01T00:00:00.000Z");
        held.release();
        ASSERT_TRUE(h.f.pump_until([&] { return h.settled(); })) << c.what;
        std::vector<std::string> after = c.recent;
        // Dated 2000, Late sorts behind the others, so the delete case goes from {Interview} to
        // {Interview, Late}.
        after.push_back("Late");
        EXPECT_EQ(names(h.b().home->recent_projects), after) << c.what;
        EXPECT_EQ(names(h.b().home->deleted_projects), c.deleted) << c.what;
    }
}

TEST(HomeLists, AReadUnderWayWhenHomeActsIsDropped) {
    HomeWindow h;
    HeldListing older;
    h.b().home->project_list_seam = older.seam();
    h.b().home->home_lists_stale = true;
    h.redraw();
    ASSERT_TRUE(h.f.pump_until([&] { return older.state->started > 0; }));

    // That read may have listed p1 already; its answer must not bring the card back.
    h.b().home->project_list_seam = nullptr;
    // The seam has been cleared by now, so the read that follows the delete neither waits at the
    // gate nor adds to the older read's counters.
    delete_project(h.b(), "p1");
    EXPECT_FALSE(h.b().home->home_lists_task.active());
    EXPECT_TRUE(h.b().home->home_lists_stale);
    h.redraw();
    older.release();
    // The older read lists through the seam twice, so finished == 2 shows that it got past the
    // gate and had its chance to overwrite the lists before they are checked.
    ASSERT_TRUE(h.f.pump_until([&] { return older.state->finished == 2 && h.settled(); }));
    EXPECT_EQ(names(h.b().home->recent_projects), std::vector<std::string>{"Interview"});
    EXPECT_EQ(names(h.b().home->deleted_projects), std::vector<std::string>{"Talk"});
}

// A project whose main track starts with a 6-second clip 10 s into the file at src.
core::Project with_cover(const std::string& id, const std::string& src) {
    core::Project p = core::new_project(id);
    p.id = id;
    core::Asset a;
    a.id = "a";
    a.src = src;
    a.duration = 60;
    p.assets.emplace(a.id, a);
    core::MediaClip m;
    m.id = "m";
    m.track_id = p.main_track_id().value();
    m.asset_id = "a";
    m.duration = 6;
    m.source_in = 10;
    p.clips.emplace(m.id, core::Clip(m));
    return p;
}

TEST(HomeLists, EachCoverNotYetPicturedIsAskedForOnceAtItsTime) {
    test::ViewFixture f;
    Brevel& b = f.b();
    ASSERT_TRUE(b.engines);
    auto [tx, rx] = core::make_channel<TileRequest>();
    // Requests now land in rx, where the test can count them.
    b.engines->thumbnails = tx;

    const fs::path video = f.dir.path() / "talk.mp4";
    std::ofstream(video) << "a file is all the list looks for";
    const ProjectStore store{f.projects()};
    ASSERT_TRUE(store.save(with_cover("fresh", video.string())));
    ASSERT_TRUE(store.save(with_cover("cached", video.string())));
    ASSERT_TRUE(store.save(with_cover("gone", (f.dir.path() / "deleted.mp4").string())));
    ASSERT_TRUE(store.save(core::new_project("no cover")));
    ASSERT_TRUE(ProjectStore{store.recently_deleted()}.save(with_cover("binned", video.string())));
    // The entry is null, yet having the key is enough for the cover not to be asked for again.
    b.previews->thumbnail_cache["project:cached"] = nullptr;

    reread_project_lists(b);
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { maybe_read_home_lists(v, cx); });
    ASSERT_TRUE(f.pump_until([&] { return !b.home->home_lists_task.active(); }));
    // Fresh, cached, gone and no cover; binned was saved in the recently deleted folder.
    ASSERT_EQ(b.home->recent_projects.size(), 4u);

    std::vector<TileRequest> asked;
    while (auto r = rx.try_recv()) asked.push_back(std::move(*r));
    // Only fresh is left: cached has its entry, gone's video doesn't exist, no cover has no clip,
    // and binned isn't among the recent projects.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].key, "project:fresh");
    EXPECT_EQ(asked[0].path, video.string());
    // Time is measured in the source file: the clip begins at 10 s there, and the cover is taken
    // one second further on, 10 + 1 = 11.
    EXPECT_DOUBLE_EQ(asked[0].time, 11.0);
}

}  // namespace
}  // namespace tavelin::app
