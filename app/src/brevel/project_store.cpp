/*
 * Keeps projects as JSON files in one folder and makes the summaries and time labels Home shows of
 * them. A save checks the id, the values and the size, then takes a lock shared by all stores and
 * writes through a temporary file. Renaming and duplicating load a project, change it and go
 * through that same save, while deleting and restoring only move the file, outside the lock. The
 * listing passes over files it can't read or parse; the other operations report failure with a
 * message.
 */
#include "brevel/project_store.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "brevel/atomic_file.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/timestamp.h"

namespace tavelin::app {

// The basic fields are filled first and each missing step towards a cover returns early, so a
// project with no clips still gets a summary. The cover comes from the main track's first clip. A
// time that can't be parsed becomes 0.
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
    // A third of the way into the source the clip uses, but at most one second in. From source_in
    // 10, a clip of 6 seconds at speed 2 gives min(4, 1), so 11; one of 1.5 seconds at speed 1
    // gives 10.5.
    s.cover_time = asset->second.kind == core::AssetKind::Image
                       ? 0.0
                       : media->source_in + std::min(media->duration * media->speed / 3.0, 1.0);
    return s;
}

std::optional<std::string> read_project_text(const std::filesystem::path& path) {
    return read_whole_file(path, project_file_limit());
}

std::optional<ProjectSummary> project_entry_summary(const std::filesystem::directory_entry& entry) {
    if (entry.path().extension() != ".json") return std::nullopt;
    auto text = read_project_text(entry.path());
    if (!text) return std::nullopt;
    auto project = core::parse_project_json(*text);
    if (!project) return std::nullopt;
    return project_summary_of(*project);
}

bool is_plain_file_name(std::string_view id) {
    // Ids are joined to a folder path: a slash would lead into another folder, and a NUL would end
    // the name early where the system reads it.
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos &&
           id.find('\0') == std::string_view::npos;
}

bool ProjectStore::exists(const std::filesystem::path& folder, std::string_view id) {
    if (!is_plain_file_name(id)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / (std::string(id) + ".json"), ec);
}

namespace {

// The store's writes run one at a time, so a project's one temporary name is never written
// by two saves at once.
std::mutex& store_writes() {
    // One mutex for the whole process, so separate ProjectStore values on the same folder also
    // wait for each other.
    static std::mutex mu;
    return mu;
}

// A temporary name a save of the store gives: ".{id}.json.tmp", or the ".{id}.json.{random}.tmp"
// of earlier versions. Its project's id, when it is one.
std::optional<std::string> temporary_of(std::string name) {
    if (name.size() < 2 || name[0] != '.' || !name.ends_with(".tmp")) return std::nullopt;
    // ".ab.json.tmp" loses ".tmp", then ".json", then the leading dot, giving "ab".
    // ".ab.json.x7.tmp" first loses ".x7" as well, cut at the last dot, so ids that hold dots stay
    // whole.
    name.resize(name.size() - 4);
    if (!name.ends_with(".json")) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos) return std::nullopt;
        name.resize(dot);
        if (!name.ends_with(".json")) return std::nullopt;
    }
    name.resize(name.size() - 5);
    // ".json.tmp" and "..json.tmp" end here: no id is left in them.
    if (name.size() < 2) return std::nullopt;
    return name.substr(1);
}

}  // namespace

core::Result<void> ProjectStore::save(const core::Project& project) const {
    if (!is_plain_file_name(project.id))
        return core::fail("The project's id can't name a file: " + project.id);
    if (auto ok = core::check_project_writable(project); !ok) return core::fail(ok.error().message);
    // Made before the lock is taken, so other saves wait only for the file work.
    std::string text = core::project_to_json(project);
    // What could not be opened again is never written.
    if (text.size() > project_file_limit()) return core::fail(project_too_big_text());
    std::lock_guard lock(store_writes());
    std::error_code ec;
    make_private_folders(dir, ec);
    if (ec) return core::fail("Couldn't make the folder " + dir.string() + ": " + ec.message());
    const auto target = dir / (project.id + ".json");
    const auto temp = dir / ("." + project.id + ".json.tmp");
    // What a save of this project cut short left goes now.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A name that is no temporary gives no id and so never equals this one; other projects'
        // temporaries stay too.
        if (temporary_of(name) == project.id) std::filesystem::remove(it->path(), ec);
        // The loop ends on a set error, so a failed removal is cleared to let the walk and the
        // save go on.
        ec.clear();
    }
    return replace_file(target, temp, text);
}

void ProjectStore::clear_leftover_temporaries(
    std::filesystem::file_time_type::duration min_age) const {
    std::lock_guard lock(store_writes());
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!temporary_of(it->path().filename().string())) continue;
        // Errors on a single file have their own codes, because one left in ec would end the walk.
        std::error_code time_ec;
        const auto written = std::filesystem::last_write_time(it->path(), time_ec);
        // A file whose time can't be read is kept, as is one stamped in the future, whose age
        // comes out negative.
        if (time_ec || now - written < min_age) continue;
        std::error_code remove_ec;
        std::filesystem::remove(it->path(), remove_ec);
    }
}

std::vector<ProjectSummary> ProjectStore::list(const std::filesystem::path& folder) {
    std::vector<ProjectSummary> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // A folder that doesn't exist yet simply lists nothing.
    if (ec) return out;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // An entry the listing can't read is passed over; the walk goes on where it can.
        if (ec) {
            ec.clear();
            continue;
        }
        // Each project is read and parsed whole for its summary, so the cost grows with the size
        // of the folder's files.
        if (auto s = project_entry_summary(*it)) out.push_back(std::move(*s));
    }
    std::stable_sort(out.begin(), out.end(), listed_before);
    return out;
}

// Equal entries must compare false both ways, as the sort and the search in put_listed require.
bool listed_before(const ProjectSummary& a, const ProjectSummary& b) {
    if (a.updated != b.updated) return a.updated > b.updated;
    return a.name < b.name;
}

// The list must already be in Home's order for the search to work. The old entry goes first, so a
// project with a new time or name moves to its new place.
void put_listed(std::vector<ProjectSummary>& list, ProjectSummary summary) {
    std::erase_if(list, [&](const ProjectSummary& p) { return p.id == summary.id; });
    const auto at = std::upper_bound(list.begin(), list.end(), summary, listed_before);
    list.insert(at, std::move(summary));
}

namespace {

core::Result<void> refuse_id(std::string_view id) {
    return core::fail("That isn't a project id: " + std::string(id));
}

core::Result<void> make_folder(const std::filesystem::path& dir) {
    std::error_code ec;
    make_private_folders(dir, ec);
    if (ec) return core::fail("Couldn't make the folder " + dir.string() + ": " + ec.message());
    return {};
}

// A file already at the target is replaced, so deleting a project again overwrites its earlier
// deleted copy.
core::Result<void> move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) return core::fail("Couldn't move " + from.string() + ": " + ec.message());
    return {};
}

std::int64_t utc_day(std::int64_t t) {
    // Rounds down for times before 1970 too: -1 gives day -1, where plain division would give 0,
    // the day that follows.
    return t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
}

}  // namespace

core::Result<core::Project> ProjectStore::load(std::string_view id) const {
    if (!is_plain_file_name(id)) return std::unexpected(refuse_id(id).error());
    const auto path = dir / (std::string(id) + ".json");
    auto text = read_project_text(path);
    if (!text) return core::fail("Couldn't read " + path.string());
    auto project = core::parse_project_json(*text);
    if (!project) return core::fail("invalid data: " + project.error().message);
    return project;
}

core::Result<void> ProjectStore::move_to_recently_deleted(std::string_view id) const {
    if (!is_plain_file_name(id)) return refuse_id(id);
    if (auto ok = make_folder(recently_deleted()); !ok) return ok;
    const std::string name = std::string(id) + ".json";
    return move_file(dir / name, recently_deleted() / name);
}

core::Result<void> ProjectStore::restore(std::string_view id) const {
    if (!is_plain_file_name(id)) return refuse_id(id);
    if (auto ok = make_folder(dir); !ok) return ok;
    const std::string name = std::string(id) + ".json";
    return move_file(recently_deleted() / name, dir / name);
}

core::Result<void> ProjectStore::rename(std::string_view id, const std::string& name) const {
    // The file is read before save takes the lock, so a save of the same project in between would
    // be overwritten. Callers keep the two in turn, as rename_project does with the save task.
    auto project = load(id);
    if (!project) return std::unexpected(project.error());
    project->name = name;
    // Saved under the id it was loaded by, whatever the file says inside.
    project->id = std::string(id);
    return save(*project);
}

core::Result<core::Project> ProjectStore::duplicate(std::string_view id) const {
    auto project = load(id);
    if (!project) return project;
    // Must change before the save, which would otherwise write over the original.
    project->id = core::new_id();
    project->name += " copy";
    project->updated_at = core::now_timestamp();
    // With the key kept, write_project_file on the copy would write over the file the original was
    // saved to.
    project->extra.erase("projectFile");
    if (auto ok = save(*project); !ok) return std::unexpected(ok.error());
    return project;
}

// Under an hour the elapsed seconds decide, after that the UTC days. A save at 23:30 reads "40 min
// ago" at 00:10 but "Yesterday" at 00:45. A time in the future reads "Just now".
std::string relative_time_label(std::int64_t then, std::int64_t now) {
    const std::int64_t d = now - then;
    if (d < 60) return "Just now";
    if (d < 3600) return std::to_string(d / 60) + " min ago";
    const std::int64_t day_then = utc_day(then);
    const std::int64_t k = utc_day(now) - day_then;
    if (k == 0) return std::to_string(d / 3600) + (d < 7200 ? " hour ago" : " hours ago");
    if (k == 1) return "Yesterday";
    if (k >= 2 && k <= 6) {
        static constexpr const char* kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
        // Day 0, 1970-01-01, was a Thursday, so the table starts there. Adding 7 keeps the index
        // in range before 1970: day -1 gives 6, "Wed".
        return kDays[((day_then % 7) + 7) % 7];
    }
    // The civil date of a day count (days from 1970-01-01), proleptic Gregorian.
    const std::int64_t z = day_then + 719468;
    // The shifted count starts on March 1 of year 0, which puts the leap day at the end of a year.
    // An era is 400 years, 146097 days; the negative case is adjusted to round down.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t dom = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 10 and 11 are January and February. Day 62 gives doe 135142,
    // yoe 370, doy 3 and mp 0, hence "Mar 4".
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return std::string(kMonths[month - 1]) + " " + std::to_string(dom);
}

}  // namespace tavelin::app
