#include "brevel/project_store.h"

#include <algorithm>
#include <system_error>

#include "brevel/atomic_file.h"
#include "tavelin/core/project/timestamp.h"

namespace tavelin::app {

ProjectSummary project_summary_of(const core::Project& project) {
    ProjectSummary s;
    s.id = project.id;
    s.name = project.name;
    s.updated = core::parse_iso_timestamp(project.updated_at).value_or(0);
    s.duration = project.duration();
    auto main = project.main_track_id();
    if (!main) return s;
    auto clips = project.clips_on_track(*main);
    if (clips.empty()) return s;
    const auto* media = project.clips.at(clips.front()).as<core::MediaClip>();
    if (!media) return s;
    auto asset = project.assets.find(media->asset_id);
    if (asset == project.assets.end()) return s;
    s.cover_source = asset->second.src;
    s.cover_time = asset->second.kind == core::AssetKind::Image
                       ? 0.0
                       : media->source_in + std::min(media->duration * media->speed / 3.0, 1.0);
    return s;
}

std::optional<ProjectSummary> project_entry_summary(const std::filesystem::directory_entry& entry) {
    if (entry.path().extension() != ".json") return std::nullopt;
    auto text = read_whole_file(entry.path());
    if (!text) return std::nullopt;
    auto project = core::parse_project_json(*text);
    if (!project) return std::nullopt;
    return project_summary_of(*project);
}

bool is_plain_file_name(std::string_view id) {
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos &&
           id.find('\0') == std::string_view::npos;
}

bool ProjectStore::exists(const std::filesystem::path& folder, std::string_view id) {
    if (!is_plain_file_name(id)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / (std::string(id) + ".json"), ec);
}

core::Result<void> ProjectStore::save(const core::Project& project) const {
    if (!is_plain_file_name(project.id))
        return core::fail("The project's id can't name a file: " + project.id);
    if (auto ok = core::check_project_writable(project); !ok) return core::fail(ok.error().message);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return core::fail("Couldn't make the folder " + dir.string() + ": " + ec.message());
    const auto target = dir / (project.id + ".json");
    // A name of its own per save: two saves never write the same temporary file.
    const auto temp = unique_temp_path(target, "." + project.id + ".json.", ".tmp");
    return replace_file(target, temp, core::project_to_json(project));
}

std::vector<ProjectSummary> ProjectStore::list(const std::filesystem::path& folder) {
    std::vector<ProjectSummary> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return out;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (auto s = project_entry_summary(*it)) out.push_back(std::move(*s));
    }
    std::stable_sort(out.begin(), out.end(), [](const ProjectSummary& a, const ProjectSummary& b) {
        if (a.updated != b.updated) return a.updated > b.updated;
        return a.name < b.name;
    });
    return out;
}

}  // namespace tavelin::app
