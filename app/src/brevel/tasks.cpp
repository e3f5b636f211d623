// The view's own background tasks: each holds only a weak handle, so it ends quietly once
// the view is gone.
#include <system_error>

#include "brevel/brevel.h"
#include "engine/view_engines.h"

namespace tavelin::app {

namespace {

using HomeLists = std::pair<std::vector<ProjectSummary>, std::vector<ProjectSummary>>;

}  // namespace

HomeLists Brevel::load_project_lists(
    const std::filesystem::path& projects_dir,
    const std::function<std::vector<ProjectSummary>(const std::filesystem::path&)>& list) {
    HomeLists lists;
    lists.first = list(projects_dir);
    lists.second = list(ProjectStore{projects_dir}.recently_deleted());
    return lists;
}

void Brevel::maybe_read_home_lists(ui::Ctx<Brevel>& cx) {
    if (!home_lists_stale || project_open) return;
    home_lists_stale = false;
    auto list = project_list_seam;
    if (!list)
        list = [](const std::filesystem::path& folder) { return ProjectStore::list(folder); };
    const std::uint64_t generation = ++home_lists_generation;
    // The folder is read on the pool: a slow disk must not stall a frame.
    home_lists_task = cx.background<HomeLists>(
        [dir = projects_dir, list = std::move(list)] { return load_project_lists(dir, list); },
        [generation](Brevel& b, HomeLists lists, ui::Ctx<Brevel>& lcx) {
            if (generation < b.home_lists_generation) return;
            b.on_project_lists_read(std::move(lists.first), std::move(lists.second));
            lcx.notify();
        });
}

void Brevel::on_project_lists_read(std::vector<ProjectSummary> recent,
                                   std::vector<ProjectSummary> deleted) {
    home_lists_task = {};
    recent_projects = std::move(recent);
    deleted_projects = std::move(deleted);
    request_project_covers();
}

void Brevel::reread_project_lists() {
    ++home_lists_generation;
    home_lists_task = {};
    home_lists_stale = true;
}

void Brevel::request_project_covers() {
    if (!engines) return;
    for (const ProjectSummary& p : recent_projects) {
        if (!p.cover_source) continue;
        std::string key = "project:" + p.id;
        if (thumbnail_cache.contains(key)) continue;
        // A cover whose file is gone leaves the card without a picture.
        std::error_code ec;
        if (!std::filesystem::exists(*p.cover_source, ec)) continue;
        engines->thumbnails.send({std::move(key), *p.cover_source, p.cover_time});
    }
}

}  // namespace tavelin::app
