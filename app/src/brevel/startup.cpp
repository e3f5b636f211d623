/*
 * Reads the start-up variables through a lookup and turns them into settings and folder paths.
 * StartupEnv::from gathers them in one pass; the projects and cache folders fall back from their
 * own variable to the XDG folder, then HOME, then a private folder under the temporary one. That
 * last folder is created and checked when it is asked for, so working out a path can touch the
 * disk. The tour and welcome markers are placed from the projects folder's path.
 */
#include "brevel/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include "brevel/atomic_file.h"
#include "brevel/private_temp.h"
#include "brevel/seen_marker.h"

namespace tavelin::app {

namespace {

// A name's position is its drawer number, so reordering changes what panel_from_name and
// panel_name give.
constexpr std::array<std::string_view, 7> kPanels = {"media", "captions", "text",       "words",
                                                     "audio", "stickers", "infographic"};

std::filesystem::path temp_dir(const EnvLookup& env) {
    auto t = env("TMPDIR");
    return t && !t->empty() ? std::filesystem::path(*t) : std::filesystem::path("/tmp");
}

// Whether the folder is there now as this user's own folder, made private: a new one is made
// 0700; one of another owner, or a link or file at the name, is not taken.
bool own_private_folder(const std::filesystem::path& folder, uid_t uid) {
    // EEXIST isn't a failure yet: the checks below decide whether the folder already there can be
    // used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // lstat doesn't follow a link, so a link to a directory fails S_ISDIR even when its target
    // would pass.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) return false;
    // Ours, from an earlier run: others lose whatever they were given.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
    return true;
}

constexpr int kPrivateTempTries = 16;

std::filesystem::path temp_data_folder(const EnvLookup& env) {
    return private_temp_folder(temp_dir(env), ::getuid()).folder / "data";
}

}  // namespace

// Fixed names come first, so a later run finds the same folder again: for uid 1000, tavelin-1000,
// then tavelin-1000-1 up to tavelin-1000-15. Each name passed over leaves a line in refused.
PrivateTempFolder private_temp_folder(const std::filesystem::path& temp, uid_t uid) {
    PrivateTempFolder out;
    const std::string base = "tavelin-" + std::to_string(uid);
    for (int n = 0; n < kPrivateTempTries; ++n) {
        const auto folder = temp / (n == 0 ? base : base + "-" + std::to_string(n));
        if (own_private_folder(folder, uid)) {
            out.folder = folder;
            return out;
        }
        out.refused.push_back(folder.string() +
                              " isn't a folder of this user's own, so it isn't used");
    }
    // Every name is taken: a folder of a name nobody could know, the same for the whole run.
    static std::mutex made_mu;
    // Shared by all calls and guarded by made_mu. Once set, it is returned whatever temp is given;
    // while mkdtemp fails it stays empty and the next call tries again.
    static std::filesystem::path made;
    std::lock_guard lock(made_mu);
    if (made.empty()) {
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable string.
        std::string pattern = (temp / (base + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) made = pattern;
    }
    out.folder = made;
    return out;
}

// Checks the same sources as projects_dir_from, so refusals are reported only when the projects
// would go to the temporary folder.
std::vector<std::string> data_folder_refusals(const EnvLookup& env) {
    if (env("BREVEL_DATA_DIR") || xdg_folder(env, "XDG_DATA_HOME", ".local/share")) return {};
    return private_temp_folder(temp_dir(env), ::getuid()).refused;
}

// A variable set to nothing gives an empty string, not nullopt; cache_root_from, for one, treats
// the two differently.
std::optional<std::string> process_env(const char* name) {
    if (const char* v = std::getenv(name)) return std::string(v);
    return std::nullopt;
}

std::optional<std::filesystem::path> xdg_folder(const EnvLookup& env, const char* variable,
                                                const char* in_home) {
    // A relative value would depend on the folder the program was started in.
    if (auto x = env(variable); x && std::filesystem::path(*x).is_absolute())
        return std::filesystem::path(*x);
    if (auto h = env("HOME"); h && !h->empty()) return std::filesystem::path(*h) / in_home;
    return std::nullopt;
}

StartupEnv StartupEnv::from_process() {
    return from(process_env);
}

StartupEnv StartupEnv::from(const EnvLookup& env) {
    StartupEnv s;
    s.aspect = env("BREVEL_ASPECT");
    s.short_files = env("BREVEL_SHORT");
    s.open_files = env("BREVEL_OPEN");
    // The panel only acts together with a list of files to open; the tool acts on whatever
    // project is open two seconds after start.
    if (s.open_files && !split_file_list(*s.open_files).empty()) s.panel = env("BREVEL_PANEL");
    s.tool = env("BREVEL_TOOL");
    s.cache_dir = env("BREVEL_CACHE_DIR");
    s.screen = env("BREVEL_SCREEN");
    s.mode = env("BREVEL_MODE");
    s.menu = env("BREVEL_MENU");
    s.qa_port = env("BREVEL_QA_PORT");
    s.free_library = env("BREVEL_FREE_LIBRARY");
    s.no_welcome = env("BREVEL_NO_WELCOME").has_value();
    s.projects_dir = projects_dir_from(env);
    // Uses the cache_dir read above, so it has to come after it.
    s.cache_root = cache_root_from(s.cache_dir, env);
    return s;
}

std::vector<std::string> split_file_list(std::string_view text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // For "a,,b" the start moves 0, 2, 3, 5: "a" is taken, the empty piece at 2 is skipped, "b"
    // runs to the end, and 5 is past the size of 4, which ends the loop.
    while (from <= text.size()) {
        auto comma = text.find(',', from);
        if (comma == std::string_view::npos) comma = text.size();
        if (comma > from) out.emplace_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return out;
}

std::filesystem::path projects_dir_from(const EnvLookup& env) {
    if (auto d = env("BREVEL_DATA_DIR")) return std::filesystem::path(*d);
    auto data = xdg_folder(env, "XDG_DATA_HOME", ".local/share");
    return (data ? *data : temp_data_folder(env)) / "Tavelin" / "Projects";
}

std::filesystem::path data_root_of(const std::filesystem::path& projects_dir) {
    // A relative projects folder would put support.json and the logs in the current folder.
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(projects_dir, ec);
    if (ec) dir = projects_dir;
    dir = dir.lexically_normal();
    // A trailing slash leaves an empty last part: "/d/Projects/" becomes "/d/Projects" here, so
    // the parent below is "/d" and not the projects folder itself. A bare "/" has no relative path
    // and is kept, then returned as its own root.
    if (dir.has_filename() == false && dir.has_relative_path()) dir = dir.parent_path();
    const auto parent = dir.parent_path();
    return parent.empty() || parent == dir ? dir : parent;
}

std::filesystem::path tour_seen_path(const std::filesystem::path& projects_dir) {
    return data_root_of(projects_dir) / "tour-seen";
}

std::filesystem::path welcome_seen_path(const std::filesystem::path& projects_dir) {
    return data_root_of(projects_dir) / "welcome-seen";
}

// The marker's folder is made first, since the temporary file is named from the marker's path. The
// result is dropped, so callers aren't told when the marker couldn't be written.
void write_seen_marker(const std::filesystem::path& marker) {
    if (marker.has_parent_path()) make_private_folders(marker.parent_path());
    (void)replace_file(marker, unique_temp_path(marker, ".seen-", ".tmp"), "seen");
}

std::filesystem::path cache_root_from(const std::optional<std::string>& cache_dir,
                                      const EnvLookup& env) {
    if (cache_dir) return std::filesystem::path(*cache_dir);
    if (auto cache = xdg_folder(env, "XDG_CACHE_HOME", ".cache")) return *cache / "Tavelin";
    return private_temp_folder(temp_dir(env), ::getuid()).folder / "cache" / "Tavelin";
}

std::uint8_t panel_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kPanels.size(); ++i)
        if (kPanels[i] == name) return static_cast<std::uint8_t>(i);
    // 255 lies outside kPanels, so panel_name turns it into "media".
    return 255;
}

std::string_view panel_name(std::uint8_t panel) {
    return panel < kPanels.size() ? kPanels[panel] : std::string_view("media");
}

}  // namespace tavelin::app
