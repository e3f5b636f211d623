// Every way to another project (a new one, a file, a stored one) and Home: a template preview
// shown at the time no longer keeps the next project from being saved, and what the project
// left was still working on never lands in the next one.
// First: the Qt headers below make "slots" a keyword.
#include "brevel/captions_state.h"
#include "tavelin/core/records/template.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "brevel/brevel_fixture.h"
#include "brevel/home_commands.h"
#include "brevel/open_tool.h"
#include "brevel/project_store.h"
#include "brevel/save_hold.h"
#include "brevel/startup.h"
#include "brevel/timeline_state.h"
#include "help/state.h"
#include "library/library_view.h"
#include "library/state.h"
#include "posts/commands.h"
#include "posts/post_text.h"
#include "posts/state.h"
#include "posts/talk_fixture.h"
#include "posts/writer_client.h"
#include "stand_in_models.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/transcript/transcript_store.h"
#include "text/sample_assets.h"
#include "text/state.h"
#include "text/template_commands.h"
#include "tools/state.h"

#undef slots

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using test::fake_samples;

enum class Route { NewByKey, NewFromCard, OpenFile, OpenStored };

const char* route_name(Route r) {
    // There is no default, so a compiler that warns about unhandled enumerators points here when a
    // route is added.
    switch (r) {
        case Route::NewByKey:
            return "new by key";
        case Route::NewFromCard:
            return "new from a start card";
        case Route::OpenFile:
            return "open a project file";
        case Route::OpenStored:
            return "open a stored project";
    }
    return "";
}

constexpr Route kRoutes[] = {Route::NewByKey, Route::NewFromCard, Route::OpenFile,
                             Route::OpenStored};

// Makes another project the open one the way the route does.
void switch_by(Route route, test::ViewFixture& f) {
    Brevel& b = f.b();
    switch (route) {
        case Route::NewByKey:
            b.start_new_project();
            break;
        case Route::NewFromCard:
            b.start_new_project(NewProjectRequest{});
            break;
        case Route::OpenFile: {
            core::Project other = test::project_with_clips(1);
            other.name = "From a file";
            const fs::path file = f.dir / "other.tavelin";
            // The stream is a temporary and closes at the end of the statement, so the whole file
            // is on disk before it is opened as a project.
            std::ofstream(file) << core::project_to_json(other);
            b.open_path(file);
            // Opening finishes in the background; a caller that went on at once could still find
            // the old project open.
            ASSERT_TRUE(f.settle());
            break;
        }
        case Route::OpenStored: {
            core::Project other = test::project_with_clips(1);
            other.name = "Stored";
            // Opening by id looks in the projects folder, so the project has to be there first.
            ASSERT_TRUE(ProjectStore{f.projects()}.save(other));
            open_project_by_id(b, other.id);
            ASSERT_TRUE(f.settle());
            break;
        }
    }
}

// Turns a load error into an empty result, since the tests here ask only whether a project is on
// disk and what it holds.
std::optional<core::Project> stored(const test::ViewFixture& f, const std::string& id) {
    auto p = ProjectStore{f.projects()}.load(id);
    if (!p) return std::nullopt;
    return std::move(*p);
}

// Runs what was posted to the application before this call.
void drain(test::ViewFixture& f) {
    bool reached = false;
    // The marker queues behind what is already posted, so once it has run the earlier work has
    // too. Work that those tasks post in turn is not waited for.
    f.app.post([&] { reached = true; });
    ASSERT_TRUE(f.pump_until([&] { return reached; }));
}

// A user's project with edits, then a template previewed over it.
struct PreviewOver {
    // Declared before the view, whose environment takes this path. Members go in reverse order, so
    // the folder also outlives the view.
    tavelin::test::TempDir cache;
    test::ViewFixture f{{{"BREVEL_SCREEN", "editor"}, {"BREVEL_CACHE_DIR", cache.path().string()}}};
    std::string own_id;

    PreviewOver() {
        f.with([&](Brevel& b, auto&) {
            b.open_project(test::project_with_clips(3));
            own_id = b.project.id;
            // Leaves the project with unsaved work, so a preview laid over it has something to
            // preserve.
            b.edit([](core::Project& p) { p.name = "Mine"; });
        });
    }
    Brevel& b() { return f.b(); }
    void preview() {
        f.with([&](Brevel& b, auto& cx) {
            b.text->template_picker_open = true;
            show_template_preview(b, "travel", fake_samples(3), cx);
        });
        ASSERT_TRUE(b().text->templates.preview);
        // The preview turns looping on by itself, which is why the tests check that it is off
        // again afterwards.
        ASSERT_TRUE(b().loop_playback);
    }
    // One change that gives even a new project something worth storing.
    void edit_adding(const std::string& asset_id) {
        b().edit([&](core::Project& p) {
            core::Asset a;
            a.id = asset_id;
            // The file doesn't exist and needn't: the tests look only for the asset's entry in the
            // stored project.
            a.src = "/nowhere/" + asset_id + ".mp4";
            p.assets.emplace(a.id, a);
        });
    }
    // Starts an autosave if one is due and pumps the application until no edits are unsaved. False
    // means that didn't happen within the limit.
    bool autosaved() {
        f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.maybe_start_autosave(cx); });
        return f.pump_until([&] { return !b().has_unsaved_edits(); }, 5000);
    }
};

TEST(ProjectSwitch, AfterAPreviewTheNextProjectIsSavedByTheAutosaveAndAtQuit) {
    for (const Route route : kRoutes) {
        SCOPED_TRACE(route_name(route));
        PreviewOver s;
        s.preview();
        switch_by(route, s.f);
        Brevel& b = s.b();
        // The switch has to end the preview: while one is flagged, saving is refused, and the next
        // project would never reach the disk.
        EXPECT_FALSE(b.text->templates.preview);
        EXPECT_FALSE(b.loop_playback) << "the loop choice comes back from the preview";
        ASSERT_TRUE(b.project_open);
        const std::string next = b.project.id;
        ASSERT_NE(next, s.own_id);

        s.edit_adding("switch-asset");
        ASSERT_TRUE(s.autosaved());
        auto saved = stored(s.f, next);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->assets.contains("switch-asset"));

        // A second edit after the finished autosave, so that the quit path has something of its
        // own to write.
        b.edit([](core::Project& p) { p.name = "At quit"; });
        b.save_before_quit();
        // Read without pumping first, so save_before_quit must have finished the write by the time
        // it returns.
        saved = stored(s.f, next);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->name, "At quit");
        // The user's own project was stored as it was; the preview never was.
        auto own = stored(s.f, s.own_id);
        ASSERT_TRUE(own);
        EXPECT_EQ(own->name, "Mine");
        // Ids are made at run time, so min and max put the two names in the sorted order of the
        // listing. Exactly two files also means the preview left none under its own id.
        EXPECT_EQ(test::names_in(s.f.projects()),
                  (std::vector<std::string>{std::min(next, s.own_id) + ".json",
                                            std::max(next, s.own_id) + ".json"}));
    }
}

// Save, Save As and Save draft while a template preview shows store nothing of it.
TEST(ProjectSwitch, SavingDuringAPreviewStoresNoneOfIt) {
    PreviewOver s;
    Brevel& b = s.b();
    // The user's project is written before the preview starts, so any second file found later must
    // come from the preview.
    ASSERT_TRUE(s.autosaved());
    s.preview();
    // While the preview shows, the view's project is the template, so this is the template's id
    // and not the user's.
    const std::string preview_id = b.project.id;
    const fs::path own_file = s.f.dir / "mine.tavelin";
    struct Save {
        const char* what;
        std::function<void(Brevel&, ui::Ctx<Brevel>&)> run;
    };
    for (const Save& save : std::initializer_list<Save>{
             {"Ctrl+S", [](Brevel&v, ui::Ctx<Brevel>&cx) { v.save_project(nullptr, cx); }},
             {"Ctrl+S with a file",
              [&](Brevel&v, ui::Ctx<Brevel>&cx) {
                  // The path is put on the previewed project and stays there for the rows after
                  // this one, as they all run on the same view and the same preview.
                  v.project.extra.put("projectFile", own_file.string());
                  v.save_project(nullptr, cx);
              }},
             {"Save As", [](Brevel&v, ui::Ctx<Brevel>&cx) { v.save_project_as(nullptr, cx); }},
             {"Save As answered",
              [&](Brevel&v, ui::Ctx<Brevel>&) { v.save_project_to_file(own_file); }},
             {"Save draft", [](Brevel&v, ui::Ctx<Brevel>&) { v.save_draft(); }},
         }) {
        // Cleared so that each way of saving has to give the message itself.
        b.status_message.reset();
        s.f.with(save.run);
        ASSERT_TRUE(s.f.settle()) << save.what;
        EXPECT_EQ(b.status_message,
                  "This is only a preview. Choose \u201CUse this template\u201D to make it yours.")
            << save.what;
        EXPECT_TRUE(b.text->templates.preview) << save.what;
        EXPECT_EQ(test::names_in(s.f.projects()), std::vector<std::string>{s.own_id + ".json"})
            << save.what;
        EXPECT_FALSE(fs::exists(own_file)) << save.what;
        EXPECT_FALSE(ProjectStore::exists(s.f.projects(), preview_id)) << save.what;
    }
    auto own = stored(s.f, s.own_id);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->name, "Mine");
}

TEST(ProjectSwitch, HomeDuringAPreviewGivesTheWorkBackAndTheNextVisitSavesIt) {
    PreviewOver s;
    Brevel& b = s.b();
    s.preview();
    // During a preview the first request for Home only ends the preview and gives back the user's
    // project with the picker still open.
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.go_home(cx); });
    EXPECT_FALSE(b.text->templates.preview);
    EXPECT_TRUE(b.project_open) << "the preview ends into the user's project, not Home";
    EXPECT_TRUE(b.text->template_picker_open);
    EXPECT_EQ(b.project.id, s.own_id);
    EXPECT_EQ(b.project.name, "Mine");

    // With the preview over and the picker closed, the same call now leaves the editor.
    b.text->template_picker_open = false;
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.go_home(cx); });
    EXPECT_FALSE(b.project_open);
    // The project just left may have changed since Home last read its lists, so they are marked to
    // be read again.
    EXPECT_TRUE(b.home->home_lists_stale);
    // Written on the save thread before Home lists the projects.
    ASSERT_TRUE(s.f.pump_until([&] { return !b.home->lists_wait_for_save; }));
    auto own = stored(s.f, s.own_id);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->name, "Mine");

    open_project_by_id(b, s.own_id);
    ASSERT_TRUE(s.f.settle());
    EXPECT_EQ(b.project.name, "Mine");
    s.edit_adding("after-home");
    // Saving has to work again after the round trip; a leftover of the preview would leave this
    // edit unsaved.
    ASSERT_TRUE(s.autosaved());
    own = stored(s.f, s.own_id);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->assets.contains("after-home"));
}

// Home from a project whose folder is slow: the window goes on while the save thread writes,
// and Home lists the projects only once the one left is on disk.
TEST(ProjectSwitch, HomeSavesOnTheSaveThreadAndListsOnceWritten) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.open_project(test::project_with_clips(2));
    b.edit([](core::Project& p) { p.name = "Left for Home"; });
    const std::string id = b.project.id;

    // Guards released and writer, which the save thread and the test both use.
    std::mutex mu;
    std::condition_variable cv;
    bool released = false;
    std::string writer;
    project_save_hold = [&](const core::Project& p) {
        // Saves of other projects pass straight through; only the one being left is held.
        if (p.id != id) return;
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::unique_lock lock(mu);
        writer = name;
        // Bounded, so a write on the window's thread fails the test instead of hanging it.
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    };
    auto release = [&] {
        {
            // The flag is set under the mutex, so the waiting thread can't miss it between testing
            // the flag and going to sleep.
            std::lock_guard lock(mu);
            released = true;
        }
        cv.notify_all();
    };
    // Whatever the test ends with, the save thread is let go and idle before the hold goes.
    struct Unhold {
        std::function<void()> release;
        Brevel& b;
        ~Unhold() {
            // The order matters. Releasing first keeps save_before_quit from waiting on a held
            // save, and the hook is cleared only when no save can still be inside it. The hook
            // refers to locals declared above this object, and those outlive it because locals are
            // destroyed in reverse order.
            release();
            b.save_before_quit();
            project_save_hold = nullptr;
        }
    } unhold{release, b};
    std::vector<std::string> listed;
    // Lists the folder as usual but notes the names, so the test can see what was on disk at the
    // moment Home read it.
    b.home->project_list_seam = [&](const fs::path& folder) {
        auto found = ProjectStore::list(folder);
        for (const ProjectSummary& s : found) listed.push_back(s.name);
        return found;
    };

    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.go_home(cx); });
    // The project is closed although its save has not been let through, so the window didn't wait
    // for the write.
    EXPECT_FALSE(b.project_open);
    {
        std::lock_guard lock(mu);
        EXPECT_FALSE(released);
    }
    // The save thread may not have reached the hook yet; its name appears once it is inside.
    ASSERT_TRUE(f.pump_until([&] {
        std::lock_guard lock(mu);
        return !writer.empty();
    }));
    EXPECT_EQ(writer, "project-save");
    // Asking for the lists now must start nothing, because the save is still held.
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { maybe_read_home_lists(v, cx); });
    EXPECT_FALSE(b.home->home_lists_task.active()) << "the lists wait for the save";

    release();
    ASSERT_TRUE(f.pump_until([&] {
        // Asked again on every turn, because a request made before the save has been reported does
        // nothing.
        f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { maybe_read_home_lists(v, cx); });
        return !listed.empty();
    }));
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Left for Home"), listed.end());
    EXPECT_FALSE(b.has_unsaved_edits());
}

TEST(ProjectSwitch, HomeStopsPlayback) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.open_project(test::project_with_clips(2));
    b.playing = true;
    // Speed is reset along with playback, or the next project opened would start at four times the
    // speed.
    b.play_speed = 4.0;
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.go_home(cx); });
    EXPECT_FALSE(b.playing);
    EXPECT_EQ(b.play_speed, 1.0);
    EXPECT_FALSE(b.play_task.active());
    EXPECT_FALSE(b.project_open);
}

// Revisions start again at 0 with each project: a save of the one left must not count for the
// one now open, or that one's edit of the same number would never be written.
TEST(ProjectSwitch, ALateSaveOfTheProjectLeftCountsNothingForTheNextOne) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.open_project(test::project_with_clips(2));
    b.edit([](core::Project& p) { p.name = "Left"; });
    // Starts the save of "Left" without waiting for it, so its report can arrive after the next
    // project is open.
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.autosave_if_dirty(cx); });
    switch_by(Route::OpenStored, f);
    // Both projects count from 0, which is what makes their revision numbers easy to mix up.
    ASSERT_EQ(b.edit_revision, 0u);
    // Every queued save has reported once this returns; then what they posted runs.
    b.save_before_quit();
    drain(f);
    // If the late report were counted, this would hold a number from the old project and the edit
    // below could pass for saved.
    EXPECT_EQ(b.saved_revision, 0u);
    EXPECT_FALSE(b.has_unsaved_edits());
    EXPECT_FALSE(b.autosave_task.active()) << "the next project's autosave may start";
    b.edit([](core::Project& p) { p.name = "Next"; });
    EXPECT_TRUE(b.has_unsaved_edits());
}

TEST(ProjectSwitch, TheEditorStartsAfreshAroundTheNextProject) {
    for (const Route route : kRoutes) {
        SCOPED_TRACE(route_name(route));
        test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
        Brevel& b = f.b();
        b.open_project(test::project_with_clips(3));
        b.edit([](core::Project& p) { p.name = "Old"; });
        // From here to the switch, each statement disturbs one piece of state that belongs to a
        // project, and the checks after the switch expect it back at its start value. A new field
        // of that kind needs a line in both halves.
        b.select_clip("c101");
        b.playhead = 3.0;
        b.play_speed = 2.0;
        b.timeline->scroll_y = 40.0f;
        b.timeline->fit_timeline_pending = false;
        b.save_failed = true;
        b.last_saved_at = std::pair<std::uint32_t, std::uint32_t>{10, 5};
        b.posts->short_stage = 3;
        b.posts->podcast_import_waiting = true;
        b.library->pending_imports = 2;
        b.library->chapters_text = "0:00 Old";
        b.library->chapter_titles_running = true;
        b.context_tool = ContextTool::Volume;
        b.posts->moments.quick_look = true;
        b.posts->moments.open = true;
        // The test keeps its own share of each cancel flag, so it can still read them after the
        // switch has emptied the slots that held them.
        auto face_cancel = std::make_shared<std::atomic<bool>>(false);
        b.tools->background_slots.face = FaceFollowSlot{SlotState::Running, face_cancel, false, {}};
        b.tools->face_follow_progress = 0.5;
        auto colour_cancel = std::make_shared<std::atomic<bool>>(false);
        b.tools->background_slots.colour = TaskSlot{SlotState::Running, {}, colour_cancel};
        // The link and the stop flag are shared in the same way: the switch has to mark both,
        // since a listening thread would hold its own references to them.
        auto listening = std::make_shared<TranscriptLink>();
        auto listening_stop = std::make_shared<std::atomic<bool>>(false);
        b.captions->link = listening;
        b.captions->stop = listening_stop;
        b.captions->listening = ListeningPhase{};
        b.captions->pending_download = PendingDownload{"writer", 300};

        switch_by(route, f);

        EXPECT_TRUE(b.project_open);
        EXPECT_NE(b.project.name, "Old");
        EXPECT_EQ(b.edit_revision, 0u);
        EXPECT_EQ(b.saved_revision, 0u);
        EXPECT_TRUE(b.undo_stack.empty());
        EXPECT_TRUE(b.redo_stack.empty());
        EXPECT_FALSE(b.selected_clip);
        EXPECT_TRUE(b.selected_clips.empty());
        EXPECT_EQ(b.playhead, 0.0);
        EXPECT_EQ(b.play_speed, 1.0);
        EXPECT_EQ(b.timeline->scroll_y, 0.0f);
        EXPECT_TRUE(b.timeline->fit_timeline_pending);
        EXPECT_FALSE(b.save_failed);
        // None, or the time the route itself stored the project opened (a file is stored at
        // once): never the old project's.
        EXPECT_NE(b.last_saved_at, (std::pair<std::uint32_t, std::uint32_t>{10, 5}));
        EXPECT_EQ(b.posts->short_stage, 255);
        EXPECT_FALSE(b.posts->podcast_import_waiting);
        EXPECT_EQ(b.library->pending_imports, 0u);
        EXPECT_TRUE(b.library->chapters_text.empty());
        EXPECT_FALSE(b.library->chapter_titles_running);
        EXPECT_EQ(b.context_tool, ContextTool::None);
        EXPECT_TRUE(b.posts->moments.quick_look) << "the one moments choice that stays";
        EXPECT_FALSE(b.posts->moments.open);
        // Emptying the slot alone would not stop anything. The flag is what running work can see,
        // so it has to be set as well.
        EXPECT_TRUE(face_cancel->load());
        EXPECT_EQ(b.tools->background_slots.face.state, SlotState::Empty);
        EXPECT_FALSE(b.tools->face_follow_progress);
        EXPECT_TRUE(colour_cancel->load());
        EXPECT_EQ(b.tools->background_slots.colour.state, SlotState::Empty);
        EXPECT_TRUE(listening->cut) << "what the listening thread still sends is dropped";
        EXPECT_TRUE(listening_stop->load());
        EXPECT_FALSE(b.captions->listening);
        EXPECT_FALSE(b.captions->pending_download);
    }
}

// A view over a video with words and penwright's stand-in; the posts thread is held by the
// test until it lets it run.
struct HeldPosts {
    test::ViewFixture f{{{"BREVEL_SCREEN", "editor"}}};
    // The folder comes before the variable that points to it, so the variable is restored before
    // the folder is removed.
    tavelin::test::TempDir models;
    tavelin::test::ScopedEnv model_dir{"BREVEL_MODEL_DIR", models.path().c_str()};
    tavelin::test::StandInModels stand_ins;
    tavelin::test::ScopedEnv keys{"BREVEL_AI_KEYS", "memory"};
    // Set later than the other variables, because the script it points to is written in the
    // constructor body.
    std::optional<tavelin::test::ScopedEnv> writer;
    std::function<void()> held;

    HeldPosts() {
        // One byte under each expected name is enough, as the script below never opens these
        // files.
        for (const auto& m : writer_models())
            std::ofstream(models.path() / std::string(m.file_name)) << "x";
        const fs::path script = f.dir / "penwright.sh";
        // The script reads all of its input before it answers, so whoever sends the prompt doesn't
        // run into a closed pipe.
        tavelin::test::write_file(script, "#!/bin/sh\ncat >/dev/null; printf 'Late<<<END>>>'\n");
        ::chmod(script.c_str(), 0755);
        writer.emplace("BREVEL_WRITER", script.c_str());
        core::Project p = test::project_with_clips(1);
        p.assets["asset-1"].src = (f.dir / "talk.mp4").string();
        std::ofstream(p.assets["asset-1"].src) << "x";
        // Gives the video spoken words, so there is something to write a post from.
        core::store_transcript(p, "asset-1", {{"hello", 1.0, 1.4}, {"there", 1.5, 1.9}}, "en");
        f.b().open_project(std::move(p));
        load_ai_settings(f.b());
        // Instead of starting a thread, keeps the work and reports success. The view then believes
        // a job is running until the test calls held, which does the work on the test's own
        // thread.
        f.b().posts->start_thread = [this](std::string, std::function<void()> run) {
            held = std::move(run);
            return true;
        };
    }
};

TEST(ProjectSwitch, APostWrittenForTheProjectLeftNeverShowsInTheNextOne) {
    // One route begins an empty project and the other loads one from disk.
    for (const Route route : {Route::NewByKey, Route::OpenFile}) {
        SCOPED_TRACE(route_name(route));
        HeldPosts s;
        Brevel& b = s.f.b();
        // Text already on show for the old project has to go too, not just the answer still on its
        // way.
        b.posts->post_texts[0] = "Written for the old project";
        s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { write_posts(v, {false, 1}, cx); });
        ASSERT_TRUE(s.held);
        ASSERT_TRUE(b.posts->job);

        switch_by(route, s.f);
        // The job is forgotten during the switch itself, before its work has even begun.
        EXPECT_FALSE(b.posts->job);
        // The thread answers only now, after the switch.
        s.held();
        // A result would come back as a posted task, so the queue is emptied first; otherwise the
        // checks could pass simply because it had not arrived yet.
        drain(s.f);
        // The list keeps one entry for each platform, all blank, instead of shrinking to nothing.
        EXPECT_EQ(b.posts->post_texts, std::vector<std::string>(kPostPlatformCount));
        EXPECT_FALSE(b.posts->job);
        EXPECT_FALSE(b.posts->error);
    }
}

TEST(ProjectSwitch, MomentsFoundForTheProjectLeftNeverShowInTheNextOne) {
    for (const Route route : {Route::NewByKey, Route::OpenFile}) {
        SCOPED_TRACE(route_name(route));
        test::Talk t(30);
        const fs::path gate = t.f.dir / "gate";
        // Opening a FIFO for reading blocks until someone opens it for writing, so the script
        // stops at its read and the search stays unfinished while the project changes.
        ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
        // The writer answers only once the test opens the gate.
        t.use_writer("cat >/dev/null; read go < '" + gate.string() +
                     "'; printf 'Score: 10\\nTitle: Late\\n<<<END>>>\\n'");
        t.find();
        // This copy of the shared pointer outlives the switch. It shows when the child process
        // exists and, by its use count, when the thread has let go.
        const auto slot = t.b().posts->moments.writer.slot;
        // Switching before the child runs would test a search that never got as far as the writer.
        ASSERT_TRUE(t.f.pump_until([&] {
            std::lock_guard lock(slot->mu);
            return slot->child.has_value();
        }));

        switch_by(route, t.f);
        // A writer still running would answer now; one that was stopped is not there to read.
        const int fd = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK, opening a FIFO for writing fails at once if nobody has it open for
        // reading, so a negative descriptor means the script is gone. Otherwise the newline
        // completes its read and the late answer is sent.
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "go\n", 3), 3);
            ::close(fd);
        }
        // The thread holds the slot until it has ended.
        ASSERT_TRUE(t.f.pump_until([&] { return slot.use_count() == 1; }, 60000));
        // The thread may have posted a result just before it ended, so that is delivered before
        // the checks.
        drain(t.f);
        EXPECT_TRUE(t.b().posts->moments.moments.empty());
        EXPECT_FALSE(t.b().posts->moments.progress);
        EXPECT_FALSE(t.b().posts->moments.note);
    }
}

TEST(ProjectSwitch, TheTourStartsOnANewProjectOnlyWhenNothingElseGreetsTheUser) {
    struct Case {
        const char* what;
        bool no_welcome;
        bool welcome_showing;
        bool seen;
        bool tour;
    };
    // The tour needs all three conditions to be absent. Each of the other rows sets exactly one,
    // so a failure names the condition that was ignored.
    const Case cases[] = {
        {"first time", false, false, false, true},
        {"BREVEL_NO_WELCOME set", true, false, false, false},
        {"welcome screen showing", false, true, false, false},
        {"tour seen before", false, false, true, false},
    };
    for (const Case& c : cases)
        for (const Route route : kRoutes) {
            SCOPED_TRACE(std::string(c.what) + ", " + route_name(route));
            test::ViewFixture f;
            Brevel& b = f.b();
            b.startup.no_welcome = c.no_welcome;
            // A step being set at all is what counts as the welcome screen showing; 0 is its first
            // step, not "none".
            if (c.welcome_showing) library_state(b).welcome_step = 0;
            if (c.seen) {
                // Opening a stream for writing creates the file but not its folder, so the folder
                // is made first.
                fs::create_directories(tour_seen_path(b.projects_dir).parent_path());
                // Writing nothing still creates the file, and its presence is what marks the tour
                // as seen.
                std::ofstream(tour_seen_path(b.projects_dir)) << "";
            }
            // Starts on a different tool, so that finding Media open afterwards shows the tour put
            // it there.
            b.open_tool = static_cast<std::uint8_t>(OpenTool::Audio);
            switch_by(route, f);
            EXPECT_EQ(b.help->tour_step.has_value(), c.tour);
            if (c.tour) {
                EXPECT_EQ(*b.help->tour_step, 0u);
                EXPECT_EQ(b.open_tool, static_cast<std::uint8_t>(OpenTool::Media));
            }
        }
}

}  // namespace
}  // namespace tavelin::app
