#pragma once
// The projects folder: one pretty-printed JSON file per project, named by its id, and the
// listing Home shows.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brevel/project_file.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/result.h"

namespace tavelin::app {

struct ProjectSummary {
    std::string id;
    std::string name;
    std::optional<std::string> cover_source;
    double cover_time = 0.0;
    std::int64_t updated = 0;
    double duration = 0.0;
};

ProjectSummary project_summary_of(const core::Project& project);

// Home's order: newest first, then by name (byte by byte).
bool listed_before(const ProjectSummary& a, const ProjectSummary& b);
// Puts the summary into a list in Home's order, in place of one of the same id.
void put_listed(std::vector<ProjectSummary>& list, ProjectSummary summary);

// One entry of the projects folder: its summary, or none for anything that is not a readable
// project file with the extension "json" (a save's temporary files among them).
std::optional<ProjectSummary> project_entry_summary(const std::filesystem::directory_entry& entry);

// Whether an id can name a file of the projects folder: not empty, not "." or "..", and
// without a slash or a NUL.
bool is_plain_file_name(std::string_view id);

// A project file's text, none when it can't be read or is larger than the limit saves keep to.
std::optional<std::string> read_project_text(const std::filesystem::path& path);

struct ProjectStore {
    std::filesystem::path dir;

    // Creates the folder, then replaces "{id}.json" through ".{id}.json.tmp", a name of the
    // project's own that its next save replaces. A project holding a number that is not
    // finite, or whose file would be over the limit, is refused and the old file kept.
    core::Result<void> save(const core::Project& project) const;
    // Removes the temporary files saves cut short left (none younger than min_age, which may
    // be another editor's save under way).
    void clear_leftover_temporaries(std::filesystem::file_time_type::duration min_age) const;
    // The summaries of a folder, newest first, then by name; never fails.
    static std::vector<ProjectSummary> list(const std::filesystem::path& folder);
    // Whether the folder holds the project's file.
    static bool exists(const std::filesystem::path& folder, std::string_view id);

    // The folder deleted projects wait in until they are brought back.
    std::filesystem::path recently_deleted() const { return dir / "Recently deleted"; }
    // Ids must be plain file names: one that is not never reaches the file system.
    core::Result<core::Project> load(std::string_view id) const;
    core::Result<void> move_to_recently_deleted(std::string_view id) const;
    // Replaces a stored project of the same id.
    core::Result<void> restore(std::string_view id) const;
    // The name is stored as given; "updatedAt" keeps its value.
    core::Result<void> rename(std::string_view id, const std::string& name) const;
    // A stored copy under a new id, "{name} copy", stamped now, tied to no project file.
    core::Result<core::Project> duplicate(std::string_view id) const;
};

// The label under a Home card: "Just now", "5 min ago", "2 hours ago", "Yesterday", a
// weekday within the week, else "Mar 4". Days end at UTC midnight.
std::string relative_time_label(std::int64_t then, std::int64_t now);

}  // namespace tavelin::app
