/*
 * Saves a project to a chosen path and checks the file on disk, the path remembered in the
 * project, the message and the unsaved state. Saving finishes in the background, so each save is
 * followed by settle before anything is checked.
 */
#include <gtest/gtest.h>

#include "brevel/project_file.h"
#include "brevel/project_store.h"
#include "brevel_fixture.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// A missing entry and one that is not a string both count as no file.
std::optional<std::string> project_file_of(const core::Project& p) {
    const auto* v = p.extra.find("projectFile");
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

TEST(SaveAs, TheChosenPathBecomesATavelinFileKeptUpToDate) {
    struct Case {
        const char* chosen;
        const char* written;
    };
    // The extension is added, replaced or put into lower case: "talk.mp4" becomes "talk.tavelin",
    // not "talk.mp4.tavelin".
    for (const Case& c :
         {Case{"my talk", "my talk.tavelin"}, Case{"talk.mp4", "talk.tavelin"},
          Case{"talk.tavelin", "talk.tavelin"}, Case{"talk.TAVELIN", "talk.tavelin"}}) {
        test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
        f.b().project = test::project_with_clips(2);
        f.b().project.name = "Talk";
        // The project was replaced directly, so the revision is raised by hand to make it count as
        // edited. Without this the unsaved check below would prove nothing.
        ++f.b().edit_revision;
        const fs::path dir = f.dir.path() / "out";
        fs::create_directories(dir);
        f.b().save_project_to_file(dir / c.chosen);
        ASSERT_TRUE(f.settle());
        const fs::path written = dir / c.written;
        EXPECT_TRUE(fs::exists(written)) << c.chosen;
        EXPECT_EQ(project_file_of(f.b().project), written.string()) << c.chosen;
        EXPECT_EQ(f.b().status_message,
                  "Saved as " + std::string(c.written) +
                      ". It keeps itself up to date as you edit; double-click it to carry on "
                      "later.")
            << c.chosen;
        EXPECT_FALSE(f.b().has_unsaved_edits()) << c.chosen;
        // The copy in the projects folder is written as well, not just the chosen file.
        EXPECT_TRUE(ProjectStore::exists(f.projects(), f.b().project.id)) << c.chosen;
        EXPECT_EQ(test::names_in(dir).size(), 1u) << "no temporary file is left";
    }
}

TEST(SaveAs, AFailedSaveKeepsTheFileTheProjectHadAndSaysWhere) {
    for (bool had_file : {false, true}) {
        test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
        f.b().project = test::project_with_clips(1);
        const fs::path old = f.dir.path() / "old.tavelin";
        if (had_file) f.b().project.extra.put("projectFile", core::Json(old.string()));
        ++f.b().edit_revision;
        // The folder "missing" is not created, so the write has to fail.
        const fs::path nowhere = f.dir.path() / "missing" / "x.tavelin";
        f.b().save_project_to_file(nowhere);
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(f.b().status_message, "Couldn't save to " + nowhere.string() + ".");
        // The path is taken over only on success: an earlier file stays remembered, and a project
        // without one still has none.
        EXPECT_EQ(project_file_of(f.b().project),
                  had_file ? std::optional<std::string>(old.string()) : std::nullopt);
        EXPECT_TRUE(f.b().save_failed);
        EXPECT_TRUE(f.b().has_unsaved_edits()) << "a failed save never counts as saved";
    }
}

TEST(SaveAs, TheSuggestedNameIsTheCleanedProjectName) {
    EXPECT_EQ(safe_file_name("a/b:c?"), "a-b-c-");
    // Nothing is left once spaces and dots are trimmed, so the fallback name is used.
    EXPECT_EQ(safe_file_name(" .. . "), "Untitled");
}

}  // namespace
}  // namespace tavelin::app
