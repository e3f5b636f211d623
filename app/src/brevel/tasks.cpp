// The view's own background tasks: each holds only a weak handle, so it ends quietly once
// the view is gone.
#include "brevel/brevel.h"

namespace tavelin::app {

namespace {

struct HomeLists {
    std::vector<ProjectSummary> recent;
    std::vector<ProjectSummary> deleted;
};

}  // namespace

void Brevel::maybe_read_home_lists(ui::Ctx<Brevel>& cx) {
    if (!home_lists_stale || project_open) return;
    home_lists_stale = false;
    // The folder is read on the pool: a slow disk must not stall a frame.
    home_lists_task = cx.background<HomeLists>(
        [dir = projects_dir] {
            HomeLists lists;
            lists.recent = ProjectStore::list(dir);
            lists.deleted = ProjectStore::list(dir / "Recently deleted");
            return lists;
        },
        [](Brevel& b, HomeLists lists, ui::Ctx<Brevel>& lcx) {
            b.on_project_lists_read(std::move(lists.recent), std::move(lists.deleted));
            lcx.notify();
        });
}

void Brevel::on_project_lists_read(std::vector<ProjectSummary> recent,
                                   std::vector<ProjectSummary> deleted) {
    home_lists_task = {};
    recent_projects = std::move(recent);
    deleted_projects = std::move(deleted);
}

}  // namespace tavelin::app
