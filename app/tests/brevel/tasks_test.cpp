#include <gtest/gtest.h>

#include <filesystem>

#include "brevel/actions.h"
#include "brevel/home_commands.h"
#include "brevel/project_store.h"
#include "shown_window.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using test::Shown;

// Both conditions are needed: the stale flag can be down while the task is still reading, and then
// the new lists are not in yet.
bool lists_settled(Brevel& b) {
    return !b.home->home_lists_stale && !b.home->home_lists_task.active();
}

TEST(BrevelTasks, HomesListsAreReadAgainWhenHomeComesBack) {
    Shown s({});
    Brevel& b = s.f.b();
    ASSERT_TRUE(s.f.pump_until([&] { return lists_settled(b); }));
    EXPECT_TRUE(b.home->recent_projects.empty());

    s.act(brevel::NewProject{});
    ASSERT_TRUE(b.project_open);
    core::Project other = core::new_project("Stored elsewhere");
    // Saved through a separate store, so the view is not told. The project can reach the list only
    // if the folder is read again.
    ASSERT_TRUE(ProjectStore{b.projects_dir}.save(other));
    core::Project gone = core::new_project("Thrown away");
    ASSERT_TRUE(ProjectStore{b.projects_dir / "Recently deleted"}.save(gone));
    // The editor's frames leave the lists alone, stale or not.
    b.home->home_lists_stale = true;
    s.redraw();
    EXPECT_FALSE(b.home->home_lists_task.active());
    EXPECT_TRUE(b.home->home_lists_stale);

    s.act(brevel::GoHome{});
    // The lists were empty before, so the first entry to appear shows that the new reading has
    // arrived.
    ASSERT_TRUE(s.f.pump_until([&] { return !b.home->recent_projects.empty(); }));
    ASSERT_EQ(b.home->recent_projects.size(), 1u);
    EXPECT_EQ(b.home->recent_projects[0].name, "Stored elsewhere");
    ASSERT_EQ(b.home->deleted_projects.size(), 1u);
    EXPECT_EQ(b.home->deleted_projects[0].name, "Thrown away");
}

// The reader is passed in, so no real folder is needed. Each answer carries its folder's name as
// the id, which shows that the first result belongs to the folder itself and the second to the
// deleted ones.
TEST(BrevelTasks, LoadProjectListsReadsTheFolderThenRecentlyDeleted) {
    std::vector<std::filesystem::path> asked;
    auto lists = load_project_lists("/p", [&](const std::filesystem::path& folder) {
        asked.push_back(folder);
        ProjectSummary p;
        p.id = folder.filename().string();
        return std::vector<ProjectSummary>{p};
    });
    EXPECT_EQ(asked, (std::vector<std::filesystem::path>{"/p", "/p/Recently deleted"}));
    EXPECT_EQ(lists.first[0].id, "p");
    EXPECT_EQ(lists.second[0].id, "Recently deleted");
}

TEST(BrevelTasks, LoadProjectListsKeepsOnlyStoredProjectsInTimeThenNameOrder) {
    tavelin::test::TempDir dir;
    const ProjectStore store{dir.path()};
    // Returns the id because a project's file is named after it, and two of the files are renamed
    // below.
    auto stored = [&](const ProjectStore& s, const std::string& name, const std::string& when) {
        core::Project p = core::new_project(name);
        p.updated_at = when;
        EXPECT_TRUE(s.save(p));
        return p.id;
    };
    stored(store, "b", "2024-03-01T10:00:00.000Z");
    const std::string upper = stored(store, "upper", "2024-03-02T10:00:00.000Z");
    const std::string hidden = stored(store, "hidden", "2024-03-02T10:00:00.000Z");
    stored(store, "Z", "2024-03-01T10:00:00.000Z");
    stored(store, "a", "2024-03-01T10:00:00.000Z");
    stored(store, "newest", "2024-03-03T10:00:00.000Z");
    stored(ProjectStore{store.recently_deleted()}, "binned", "2024-03-04T10:00:00.000Z");
    // A file with an upper-case extension and a save still being written are not projects.
    fs::rename(dir.path() / (upper + ".json"), dir.path() / (upper + ".JSON"));
    fs::rename(dir.path() / (hidden + ".json"), dir.path() / ("." + hidden + ".json.tmp"));

    // "newest" leads by date and the three of 1 March follow by name: "Z" is byte 90 and "a" is
    // 97, so "Z" comes first. "binned" has the latest date of all but appears only among the
    // deleted.
    const auto [recent, deleted] = load_project_lists(
        dir.path(), [](const fs::path& folder) { return ProjectStore::list(folder); });
    std::vector<std::string> names;
    for (const ProjectSummary& p : recent) names.push_back(p.name);
    // Equal times go by name in byte order: upper case first.
    EXPECT_EQ(names, (std::vector<std::string>{"newest", "Z", "a", "b"}));
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].name, "binned");
}

}  // namespace
}  // namespace tavelin::app
