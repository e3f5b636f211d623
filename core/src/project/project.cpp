#include "tavelin/core/project/project.h"

#include "tavelin/core/json/finite_check.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/timestamp.h"

namespace tavelin::core {

namespace {

// A hand-edited file may keep a clip or an asset under a key other than its own "id". In
// memory the key is its id, so every look-up by a clip's or an asset's id finds it; the
// file's own ids are kept here by key and written back in place of the key. The key is not
// UTF-8, which the reader refuses, so no file can hold it, and the writers leave it out.
constexpr std::string_view kIdsAsRead = "\xff ids as read";

// The project as its file has it: every record kept under a noted key writes the id read.
const Project& as_read(const Project& project, std::optional<Project>& copy) {
    const Json* ids = project.extra.find(kIdsAsRead);
    if (!ids) return project;
    copy = project;
    copy->extra.erase(kIdsAsRead);
    if (auto clips = ids->find("clips"); clips != ids->end())
        for (const auto& [key, id] : clips->items())
            if (auto it = copy->clips.find(key); it != copy->clips.end() && id.is_string())
                it->second.set_id(id.get<std::string>());
    if (auto assets = ids->find("assets"); assets != ids->end())
        for (const auto& [key, id] : assets->items())
            if (auto it = copy->assets.find(key); it != copy->assets.end() && id.is_string())
                it->second.id = id.get<std::string>();
    return *copy;
}

// Each record takes its key as its id, and the ids that differed are noted.
void take_keys_as_ids(Project& project) {
    Json clips = Json::object(), assets = Json::object();
    for (auto& [key, clip] : project.clips) {
        if (clip.id() == key) continue;
        clips[key] = clip.id();
        clip.set_id(key);
    }
    for (auto& [key, asset] : project.assets) {
        if (asset.id == key) continue;
        assets[key] = std::move(asset.id);
        asset.id = key;
    }
    if (clips.empty() && assets.empty()) return;
    Json ids = Json::object();
    ids["clips"] = std::move(clips);
    ids["assets"] = std::move(assets);
    project.extra.put(std::string(kIdsAsRead), std::move(ids));
}

}  // namespace

const json::RecordSpec<Project>& describe(json::Tag<Project>) {
    static const auto spec = json::RecordSpec<Project>("Project")
                                 .required("schemaVersion", &Project::schema_version)
                                 .required("id", &Project::id)
                                 .required("name", &Project::name)
                                 .required("createdAt", &Project::created_at)
                                 .required("updatedAt", &Project::updated_at)
                                 .required("settings", &Project::settings)
                                 .required("assets", &Project::assets)
                                 .required("tracks", &Project::tracks)
                                 .required("clips", &Project::clips)
                                 .defaulted("markers", &Project::markers)
                                 .defaulted("transcripts", &Project::transcripts)
                                 .defaulted("coverTime", &Project::cover_time, 0.0)
                                 .open(&Project::extra);
    return spec;
}

const Track* Project::find_track(std::string_view track_id) const {
    for (const auto& t : tracks)
        if (t.id == track_id) return &t;
    return nullptr;
}

Track* Project::find_track(std::string_view track_id) {
    for (auto& t : tracks)
        if (t.id == track_id) return &t;
    return nullptr;
}

std::string project_to_json(const Project& project) {
    std::optional<Project> copy;
    json::TextWriter out(json::Layout::Pretty);
    out.reserve(4096 + project.clips.size() * 1024);
    describe(json::Tag<Project>{}).write(out, as_read(project, copy));
    return out.take();
}

std::string project_to_compact_json(const Project& project) {
    std::optional<Project> copy;
    json::TextWriter out(json::Layout::Compact);
    describe(json::Tag<Project>{}).write(out, as_read(project, copy));
    return out.take();
}

Result<Project> parse_project_json(std::string_view text) {
    auto project = json::from_text<Project>(text);
    if (!project) return project;
    // Last, so a text with another fault reports that fault.
    if (project->schema_version != project_schema_version)
        return fail("Unsupported project version " + std::to_string(project->schema_version));
    take_keys_as_ids(*project);
    return project;
}

json::Status check_project_writable(const Project& project) {
    return json::check_finite(project);
}

Json json_array_from_texts(const std::vector<std::string>& texts) {
    return json::to_value(texts);
}

Json json_array_from_values(const std::vector<Json>& values) {
    Json out = Json::array();
    for (const auto& v : values) out.push_back(v);
    return out;
}

Project new_project(std::string name) {
    Project p;
    p.created_at = now_timestamp();
    p.updated_at = p.created_at;
    p.id = new_id();
    // Names come from the user; the file must stay valid UTF-8.
    p.name = json::is_valid_utf8(name) ? std::move(name) : json::repair_utf8(name);
    p.tracks.push_back(Track::create(TrackKind::Text, "Text"));
    p.tracks.push_back(Track::create(TrackKind::Video, "Video 1"));
    p.tracks.push_back(Track::create(TrackKind::Audio, "Audio 1"));
    return p;
}

}  // namespace tavelin::core
