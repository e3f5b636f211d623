#include <gtest/gtest.h>

#include "brevel/actions.h"
#include "shown_window.h"

namespace tavelin::app {
namespace {

using test::Shown;

bool lists_settled(Brevel& b) {
    return !b.home_lists_stale && !b.home_lists_task.active();
}

TEST(BrevelTasks, HomesListsAreReadAgainWhenHomeComesBack) {
    Shown s({});
    Brevel& b = s.f.b();
    ASSERT_TRUE(s.f.pump_until([&] { return lists_settled(b); }));
    EXPECT_TRUE(b.recent_projects.empty());

    s.act(brevel::NewProject{});
    ASSERT_TRUE(b.project_open);
    core::Project other = core::new_project("Stored elsewhere");
    ASSERT_TRUE(ProjectStore{b.projects_dir}.save(other));
    core::Project gone = core::new_project("Thrown away");
    ASSERT_TRUE(ProjectStore{b.projects_dir / "Recently deleted"}.save(gone));
    // The editor's frames leave the lists alone, stale or not.
    b.home_lists_stale = true;
    s.redraw();
    EXPECT_FALSE(b.home_lists_task.active());
    EXPECT_TRUE(b.home_lists_stale);

    s.act(brevel::GoHome{});
    ASSERT_TRUE(s.f.pump_until([&] { return !b.recent_projects.empty(); }));
    ASSERT_EQ(b.recent_projects.size(), 1u);
    EXPECT_EQ(b.recent_projects[0].name, "Stored elsewhere");
    ASSERT_EQ(b.deleted_projects.size(), 1u);
    EXPECT_EQ(b.deleted_projects[0].name, "Thrown away");
}

TEST(BrevelTasks, LoadProjectListsReadsTheFolderThenRecentlyDeleted) {
    std::vector<std::filesystem::path> asked;
    auto lists = Brevel::load_project_lists("/p", [&](const std::filesystem::path& folder) {
        asked.push_back(folder);
        ProjectSummary p;
        p.id = folder.filename().string();
        return std::vector<ProjectSummary>{p};
    });
    EXPECT_EQ(asked, (std::vector<std::filesystem::path>{"/p", "/p/Recently deleted"}));
    EXPECT_EQ(lists.first[0].id, "p");
    EXPECT_EQ(lists.second[0].id, "Recently deleted");
}

}  // namespace
}  // namespace tavelin::app
