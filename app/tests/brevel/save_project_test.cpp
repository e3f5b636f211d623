// Ctrl+S, what opening a project tells and starts, and the draft button's answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "brevel/actions.h"
#include "brevel/home_commands.h"
#include "brevel/picker_failure.h"
#include "brevel/pickers.h"
#include "help/commands.h"
#include "help/state.h"
#include "shown_window.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using test::Shown;

// Compared whole, and it names talk.tavelin, so a test that expects this notice has to answer the
// save window with a path ending in "talk".
const char* const kSavedAs =
    "Saved as talk.tavelin. It keeps itself up to date as you edit; double-click it to carry "
    "on later.";

// The tie to a file is a string kept under "projectFile" in the project's extra values. A missing
// value and one of another type both read as no file, so a test can't mistake a number or null for
// a path.
std::optional<std::string> project_file_of(const core::Project& p) {
    const auto* v = p.extra.find("projectFile");
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

// The editor with a one-clip project named Talk whose save window is a stand-in.
struct SaveWindow : Shown {
    // One call of the save window: where it was to open, the name it offered, and the function
    // that takes the user's answer. Keeping the function lets a test answer after the action has
    // returned.
    struct Ask {
        fs::path folder;
        std::string name;
        std::function<void(ui::PickedPath)> answer;
    };
    // Grows by one for each time the window is asked for, so its size also shows that a save went
    // ahead without asking.
    std::vector<Ask> asked;
    // Set: the stand-in answers while it is asked, inside the view's update.
    std::optional<ui::PickedPath> answer_at_once;

    // The project is put into the view directly, not through edit(), so the revision is raised by
    // hand to go with it.
    SaveWindow() : Shown(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}) {
        Brevel& v = b();
        v.project = test::project_with_clips(1);
        v.project.name = "Talk";
        ++v.edit_revision;
        v.pickers->save_picker_seam = [this](const fs::path& folder, const std::string& name,
                                             std::function<void(ui::PickedPath)> answer) {
            // The answer is called before the next line moves it into the record; after the move
            // it could no longer be relied on. The ask is recorded in both cases.
            if (answer_at_once) answer(*answer_at_once);
            asked.push_back({folder, name, std::move(answer)});
        };
        redraw();
    }
    Brevel& b() { return f.b(); }
    // Only a path: each test creates the folder itself before it saves there.
    fs::path folder() const { return f.dir.path() / "t"; }
};

// Walks one project through both branches of the action: the first save has no file and must ask,
// the second finds the file the first one left in the project.
TEST(CtrlS, WithoutAFileItAsksWhereAndThenSavesIntoThatFile) {
    SaveWindow s;
    fs::create_directories(s.folder());
    s.act(brevel::SaveProject{});
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0].name, "Talk.tavelin");
    EXPECT_FALSE(s.b().status_message) << "nothing is said before the answer";
    // The answer has no extension, yet the file looked for below is talk.tavelin: the ending is
    // added while saving.
    s.asked[0].answer(s.folder() / "talk");
    ASSERT_TRUE(s.f.settle());
    const fs::path file = s.folder() / "talk.tavelin";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(s.b().status_message, kSavedAs);
    // The full path is stored, not the bare name, and this value is what makes the next Ctrl+S
    // skip the question.
    EXPECT_EQ(project_file_of(s.b().project), file.string());
    EXPECT_FALSE(s.b().has_unsaved_edits());

    // Tied to its file now: Ctrl+S writes it without asking.
    s.b().edit([](core::Project& p) { test::media(p, "c100").volume = 0.25; });
    s.act(brevel::SaveProject{});
    // The status still holds something from the first save here, so the check is that the new text
    // is absent, not that there is no text at all.
    EXPECT_NE(s.b().status_message, "Saved to talk.tavelin") << "said when the save is back";
    ASSERT_TRUE(s.f.settle());
    EXPECT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.b().status_message, "Saved to talk.tavelin");
    // Read back from disk, since the project in memory would show 0.25 even if nothing had been
    // written. 0.25 has an exact binary form, so plain equality holds after the trip through JSON.
    auto saved = core::parse_project_json(tavelin::test::read_file(file));
    ASSERT_TRUE(saved);
    EXPECT_EQ(test::media(*saved, "c100").volume, 0.25);
    EXPECT_FALSE(s.b().has_unsaved_edits());
}

TEST(CtrlS, AFileThatCantBeWrittenIsNamedWholeAndKeepsWhatItHeld) {
    SaveWindow s;
    fs::create_directories(s.folder());
    const fs::path file = s.folder() / "talk.tavelin";
    // A first save that works ties the project to the file and gives it contents to lose.
    s.b().save_project_to_file(file);
    ASSERT_TRUE(s.f.settle());
    ASSERT_TRUE(fs::exists(file));
    const std::string before = tavelin::test::read_file(file);

    s.b().edit([](core::Project& p) { test::media(p, "c100").volume = 0.25; });
    // Without write permission on the folder nothing can be created, renamed or removed in it. The
    // file's own permission bits stay as they were, so the failure comes from the folder.
    fs::permissions(s.folder(), fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() == 0) {
        // Permission bits don't stop root: a folder in the file's place does.
        fs::permissions(s.folder(), fs::perms::owner_all);
        // The folder had to become writable again first, or these steps would depend on root's
        // privileges. A directory named talk.tavelin then stands where the file should go.
        fs::remove(file);
        fs::create_directory(file);
    }
    s.act(brevel::SaveProject{});
    ASSERT_TRUE(s.f.settle());
    EXPECT_EQ(s.b().status_message, "Couldn't save to " + file.string() + ".");
    EXPECT_TRUE(s.b().save_failed);
    // A failed write is reported and doesn't turn into a question about another place.
    EXPECT_TRUE(s.asked.empty());
    EXPECT_EQ(project_file_of(s.b().project), file.string()) << "still tied to its file";
    // As root the file was replaced by a directory, so there are no old contents to compare.
    if (::geteuid() != 0) {
        EXPECT_EQ(tavelin::test::read_file(file), before);
    }
    // The folder gets its write permission back so that the temporary directory around it can be
    // removed.
    fs::permissions(s.folder(), fs::perms::owner_all);
}

// Runs two timings by three answers, six cases, each with a fresh window and folder so that no
// notice or file carries over. The outcome must depend on the answer alone, not on whether it came
// inside the view's update.
TEST(CtrlS, TheSaveWindowAnsweredAtOnceOrLater) {
    enum class Answer { Path, Cancel, Error };
    for (bool at_once : {false, true}) {
        for (Answer a : {Answer::Path, Answer::Cancel, Answer::Error}) {
            SaveWindow s;
            fs::create_directories(s.folder());
            // Three outcomes share one type: a result holding a path, a result holding an empty
            // optional for a cancelled window, and a failed result carrying an error text.
            const ui::PickedPath answer =
                a == Answer::Path     ? ui::PickedPath(std::optional<fs::path>(s.folder() / "talk"))
                : a == Answer::Cancel ? ui::PickedPath(std::optional<fs::path>())
                                      : ui::PickedPath(core::fail("E"));
            if (at_once) s.answer_at_once = answer;
            s.act(brevel::SaveProject{});
            ASSERT_EQ(s.asked.size(), 1u);
            // Only for the later case: at once, the function has already been called, and this
            // would be a second answer.
            if (!at_once) s.asked[0].answer(answer);
            s.redraw();
            ASSERT_TRUE(s.f.settle());
            // Labels a failing case, for example "later, 2" for an error that came after the
            // action returned.
            const std::string what =
                std::string(at_once ? "at once, " : "later, ") + std::to_string(int(a));
            // A cancelled window expects no notice at all, while an error expects the picker's own
            // wording.
            const std::optional<std::string> notice =
                a == Answer::Path    ? std::optional<std::string>(kSavedAs)
                : a == Answer::Error ? std::optional<std::string>(picker_failure_text("E"))
                                     : std::nullopt;
            EXPECT_EQ(s.b().status_message, notice) << what;
            EXPECT_EQ(fs::exists(s.folder() / "talk.tavelin"), a == Answer::Path) << what;
            EXPECT_EQ(project_file_of(s.b().project).has_value(), a == Answer::Path) << what;
        }
    }
}

// ---- Opening: the missing-files notice and the tour.

core::Asset asset(const std::string& id, const std::string& src) {
    core::Asset a;
    a.id = id;
    a.src = src;
    a.duration = 5;
    return a;
}

// The caller passes number and noun together, so "1 file" and "2 files" are both checked against
// the exact text.
std::string missing_notice(const char* count_and_word) {
    return std::string(count_and_word) +
           " this project uses can't be found (moved, renamed or deleted). In the Media list, "
           "right-click the ones marked Missing and choose \"Find this missing file\".";
}

// Each case is opened twice, by its id from the store and from a project file, because both ways
// must count the missing files alike.
TEST(OpeningAProject, SaysHowManyOfItsFilesCantBeFound) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> assets;  // id, src ("HERE": a file)
        std::optional<std::string> notice;
    };
    // Counting by example: in "two gone" a and b point nowhere and c exists, which gives "2
    // files". A web address counts as missing too, but assets without a file of their own, such as
    // "local:compound", don't.
    for (const Case& c : std::initializer_list<Case>{
             {"two gone",
              {{"a", "/nowhere/a.mp4"}, {"b", "/nowhere/b.wav"}, {"c", "HERE"}},
              missing_notice("2 files")},
             {"one gone", {{"a", "/nowhere/a.mp4"}, {"c", "HERE"}}, missing_notice("1 file")},
             {"a web address", {{"a", "http://127.0.0.1:9/a.mp4"}}, missing_notice("1 file")},
             {"no files of their own",
              {{"adjustment-layer", ""}, {"x", "local:compound"}, {"c", "HERE"}},
              std::nullopt},
         }) {
        for (bool by_id : {false, true}) {
            test::ViewFixture f;
            const fs::path here = f.dir.path() / "here.mp4";
            std::ofstream(here) << "x";
            core::Project p = core::new_project("Opened");
            for (const auto& [id, src] : c.assets)
                p.assets.emplace(id, asset(id, std::string(src) == "HERE" ? here.string() : src));
            if (by_id) {
                ASSERT_TRUE(ProjectStore{f.projects()}.save(p));
                open_project_by_id(f.b(), p.id);
            } else {
                const fs::path file = f.dir.path() / "opened.tavelin";
                std::ofstream(file) << core::project_to_json(p);
                f.b().open_path(file);
            }
            ASSERT_TRUE(f.settle());
            // Makes sure the project did open; otherwise an absent notice would pass for the case
            // that expects none.
            ASSERT_EQ(f.b().project.id, p.id) << c.what;
            EXPECT_EQ(f.b().pending_status, c.notice) << c.what << (by_id ? ", from Home" : "");
        }
    }
}

// The table covers the three starting conditions, and the part after it checks that closing the
// tour is what creates the marker used in the second row.
TEST(OpeningAProject, StartsTheTourUntilItWasClosedOnceUnlessTheWelcomeIsOff) {
    struct Case {
        const char* what;
        bool no_welcome;
        bool seen;
        bool tour;
    };
    for (const Case& c :
         {Case{"first time", false, false, true}, Case{"tour-seen there", false, true, false},
          Case{"BREVEL_NO_WELCOME set", true, false, false}}) {
        test::ViewFixture f;
        Brevel& b = f.b();
        b.startup.no_welcome = c.no_welcome;
        if (c.seen) {
            // The folder is made first because an ofstream doesn't create missing folders, and the
            // marker would silently not be written.
            fs::create_directories(data_root_of(b.projects_dir));
            std::ofstream(data_root_of(b.projects_dir) / "tour-seen") << "";
        }
        // A tool other than 0, so that the check below can tell a tour that closed the open tool
        // from an opening that left it alone.
        b.open_tool = 4;
        core::Project p = core::new_project("Opened");
        ASSERT_TRUE(ProjectStore{f.projects()}.save(p));
        open_project_by_id(b, p.id);
        ASSERT_TRUE(f.settle());
        ASSERT_TRUE(b.project_open) << c.what;
        // Step 0 is a running tour and an empty optional is none, so the optionals are compared,
        // not the numbers in them.
        EXPECT_EQ(b.help->tour_step, c.tour ? std::optional<std::uint32_t>(0) : std::nullopt)
            << c.what;
        EXPECT_EQ(b.open_tool, c.tour ? 0 : 4) << c.what;
    }
    // Closing it leaves the marker, so the next project opens without it.
    test::ViewFixture f;
    Brevel& b = f.b();
    b.startup.no_welcome = false;
    const fs::path file = f.dir.path() / "a.tavelin";
    std::ofstream(file) << core::project_to_json(core::new_project("A"));
    b.open_path(file);
    ASSERT_TRUE(f.settle());
    // Without a running tour, the marker and the second opening would prove nothing about closing
    // it.
    ASSERT_EQ(b.help->tour_step, 0u);
    dismiss_tour(b);
    EXPECT_TRUE(fs::exists(data_root_of(b.projects_dir) / "tour-seen"));
    b.open_path(file);
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(b.help->tour_step);
}

TEST(DraftButton, SaysWhereTheDraftIsKeptOrThatItCouldntBeSaved) {
    for (bool blocked : {false, true}) {
        tavelin::test::TempDir data;
        // A regular file can't have folders below it, so a data folder placed under it fails for
        // root as well.
        std::ofstream(data.path() / "blocker") << "a file where a folder should be";
        std::map<std::string, std::string> vars{{"BREVEL_SCREEN", "editor"}};
        if (blocked)
            vars.emplace("BREVEL_DATA_DIR", (data.path() / "blocker" / "Projects").string());
        test::ViewFixture f{vars};
        f.b().project = test::project_with_clips(1);
        ++f.b().edit_revision;
        f.b().save_draft();
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(f.b().status_message,
                  blocked ? "Couldn't save the draft. Check there is space on the disk."
                          : "Draft saved. Find it on Home \u2192 Recent projects and carry on any "
                            "time; nothing is exported until you choose Export.");
        EXPECT_EQ(fs::exists(f.b().projects_dir / (f.b().project.id + ".json")), !blocked);
    }
}

TEST(DraftButton, StampsTheProjectAsChangedEvenWithoutAnEdit) {
    test::ViewFixture f{{{"BREVEL_SCREEN", "editor"}}};
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    b.project.updated_at = "2020-01-01T00:00:00.000Z";
    // Marks the project as having nothing to save, so a new stamp can only come from the draft
    // button itself.
    b.saved_revision = b.edit_revision;
    b.save_draft();
    ASSERT_TRUE(f.settle());
    EXPECT_NE(b.project.updated_at, "2020-01-01T00:00:00.000Z");
    auto stored = ProjectStore{f.projects()}.load(b.project.id);
    ASSERT_TRUE(stored);
    // The stamp on disk and the one in memory have to be the same value, not two readings of the
    // clock.
    EXPECT_EQ(stored->updated_at, b.project.updated_at);
}

TEST(OpenPath, AProjectFileIsStoredInTheProjectsFolderAtOnce) {
    test::ViewFixture f;
    Brevel& b = f.b();
    core::Project opened = test::project_with_clips(1);
    const fs::path file = f.dir.path() / "talk.tavelin";
    std::ofstream(file) << core::project_to_json(opened);
    b.open_path(file);
    ASSERT_TRUE(f.settle());
    ASSERT_TRUE(b.project_open);
    // No save was asked for: opening the file alone must leave a copy in the projects folder under
    // the project's id.
    EXPECT_TRUE(fs::exists(f.projects() / (b.project.id + ".json")));
    EXPECT_FALSE(b.has_unsaved_edits());
}

// Separates two kinds of writing: the view state is stored without touching updated_at, while a
// save after an edit moves it on.
TEST(OpenPath, OpeningAndLeavingWithoutAnEditKeepsTheTimeItWasLastChanged) {
    test::ViewFixture f;
    Brevel& b = f.b();
    core::Project opened = test::project_with_clips(1);
    opened.updated_at = "2021-03-04T05:06:07.000Z";
    const fs::path file = f.dir.path() / "talk.tavelin";
    std::ofstream(file) << core::project_to_json(opened);
    b.open_path(file);
    ASSERT_TRUE(f.settle());
    const std::string id = b.project.id;
    const ProjectStore store{f.projects()};
    ASSERT_TRUE(store.load(id));
    EXPECT_EQ(store.load(id)->updated_at, "2021-03-04T05:06:07.000Z");
    b.playhead = 0.5;  // the view state is written, and is no edit
    b.leave_project(true);
    // Written on the save thread.
    ASSERT_TRUE(f.pump_until([&] {
        // Until the write lands, the stored copy has no view or one with another playhead, so each
        // step is checked before the next one is taken.
        const auto stored = store.load(id);
        const core::Json* v = stored ? stored->extra.find("view") : nullptr;
        return v && v->is_object() && v->contains("playhead") &&
               v->at("playhead") == core::Json(0.5);
    }));
    const auto left = store.load(id);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->updated_at, "2021-03-04T05:06:07.000Z");
    const core::Json* view = left->extra.find("view");
    ASSERT_TRUE(view && view->is_object());
    EXPECT_EQ(view->at("playhead"), core::Json(0.5));
    EXPECT_EQ(b.project.updated_at, "2021-03-04T05:06:07.000Z");
    // An edit is a change: the next save stamps it.
    ++b.edit_revision;
    // Only the revision was raised and no field of the project differs: the revision counter
    // decides what counts as an edit.
    b.save_project_now();
    ASSERT_TRUE(f.settle());
    EXPECT_FALSE(b.save_failed);
    EXPECT_NE(store.load(id)->updated_at, "2021-03-04T05:06:07.000Z");
    EXPECT_EQ(store.load(id)->updated_at, b.project.updated_at);
}

}  // namespace
}  // namespace tavelin::app
