// The view's own background tasks: each holds only a weak handle, so it ends quietly once
// the view is gone.
#include <system_error>

#include "brevel/brevel.h"
#include "brevel/home_commands.h"
#include "engine/state.h"
#include "engine/view_engines.h"

namespace tavelin::app {

namespace {

using HomeLists = std::pair<std::vector<ProjectSummary>, std::vector<ProjectSummary>>;

}  // namespace

HomeLists load_project_lists(
    const std::filesystem::path& projects_dir,
    const std::function<std::vector<ProjectSummary>(const std::filesystem::path&)>& list) {
    HomeLists lists;
    lists.first = list(projects_dir);
    lists.second = list(ProjectStore{projects_dir}.recently_deleted());
    return lists;
}

void maybe_read_home_lists(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.home->home_lists_stale || view.project_open || view.home->lists_wait_for_save) return;
    view.home->home_lists_stale = false;
    auto list = view.home->project_list_seam;
    if (!list)
        list = [](const std::filesystem::path& folder) { return ProjectStore::list(folder); };
    const std::uint64_t generation = ++view.home->home_lists_generation;
    // The folder is read on the pool: a slow disk must not stall a frame.
    view.home->home_lists_task = cx.background<HomeLists>(
        [dir = view.projects_dir, list = std::move(list)] { return load_project_lists(dir, list); },
        [generation](Brevel& b, HomeLists lists, ui::Ctx<Brevel>& lcx) {
            if (generation < b.home->home_lists_generation) return;
            on_project_lists_read(b, std::move(lists.first), std::move(lists.second));
            lcx.notify();
        });
}

void on_project_lists_read(Brevel& view, std::vector<ProjectSummary> recent,
                           std::vector<ProjectSummary> deleted) {
    view.home->home_lists_task = {};
    view.home->recent_projects = std::move(recent);
    view.home->deleted_projects = std::move(deleted);
    request_project_covers(view);
}

void reread_project_lists(Brevel& view) {
    ++view.home->home_lists_generation;
    view.home->home_lists_task = {};
    view.home->home_lists_stale = true;
}

void request_project_covers(Brevel& view) {
    if (!view.engines) return;
    for (const ProjectSummary& p : view.home->recent_projects) {
        if (!p.cover_source) continue;
        std::string key = "project:" + p.id;
        if (view.previews->thumbnail_cache.contains(key)) continue;
        // A cover whose file is gone leaves the card without a picture.
        std::error_code ec;
        if (!std::filesystem::exists(*p.cover_source, ec)) continue;
        view.engines->thumbnails.send({std::move(key), *p.cover_source, p.cover_time});
    }
}

}  // namespace tavelin::app
