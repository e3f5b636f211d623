/*
 * Holds the tables of downloadable speech models and answers where a model file lies, where it is
 * fetched from, whether its content is right, and whether the graphics processor may be used. The
 * rows sit in static tables, so the spans and pointers handed out stay valid while the program
 * runs. A verdict on a file is remembered under the file's identity and dropped as soon as that
 * identity changes. The graphics setting lives in memory and in marker files;
 * check_speech_gpu_markers has to run first, because it records the folder in which later changes
 * are saved. Two mutexes guard the two groups of shared state separately.
 */
#include "tavelin/captions/speech_models.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "tavelin/core/sha1.h"
#include "tavelin/core/sha256.h"
#include "tavelin/core/test_hooks.h"

namespace tavelin::captions {

namespace fs = std::filesystem;

namespace {

// The revision whose files the digests below were published for.
constexpr const char* kStandardBase =
    "https://huggingface.co/ggerganov/whisper.cpp/resolve/"
    "5359861c739e955e79d9a303bcbc70fb988958b1/";
// The slash at the end is needed, because speech_model_url appends the file name directly.
constexpr const char* kLanguageBase =
    "https://huggingface.co/tavelin/speech-language-models/resolve/main/";

// Leaves url, language and sha256 unset. The missing language is what sends the row to
// kStandardBase in speech_model_url, and the file is checked by SHA-1 alone.
SpeechModel standard(const char* id, const char* label, const char* file, std::uint64_t bytes,
                     std::uint64_t mb, const char* sha1) {
    SpeechModel m;
    m.id = id;
    m.label = label;
    m.file = file;
    m.sha1 = sha1;
    m.bytes = bytes;
    m.megabytes = mb;
    return m;
}

// Setting language is what makes speech_model_url use language_model_base for the row. These rows
// carry a SHA-256 instead of a SHA-1, and their own part length in seconds.
SpeechModel own_language(const char* id, const char* label, const char* code, const char* file,
                         std::uint64_t bytes, std::uint64_t mb, double part_seconds,
                         const char* sha256) {
    SpeechModel m;
    m.id = id;
    m.label = label;
    m.file = file;
    m.sha256 = sha256;
    m.language = code;
    m.bytes = bytes;
    m.part_seconds = part_seconds;
    m.megabytes = mb;
    return m;
}

const std::vector<SpeechModel>& standard_rows() {
    // Built once on first use and never changed afterwards, which keeps spans into it valid. The
    // order matters: standard_model_for_language returns the position 2, which has to remain the
    // "turbo" row.
    static const std::vector<SpeechModel> rows = {
        standard("base", "Standard", "ggml-base.bin", 147951465, 148,
                 "465707469ff3a37a2b9b8d8f89f2f99de7299dac"),
        standard("tiny", "Fast", "ggml-tiny.bin", 77691713, 78,
                 "bd577a113a864445d4c299885e0cb97d4ba92b5f"),
        standard("turbo", "Best", "ggml-large-v3-turbo-q5_0.bin", 574041195, 574,
                 "e050f7970618a659205450ad97eb95a18d69c9ee"),
    };
    return rows;
}

const std::vector<SpeechModel>& language_rows() {
    // The byte counts are exact and a file of any other size is refused, so each row needs its
    // own: Malayalam has 264464624 where Tamil has 264464607. The megabytes are the same number
    // rounded, here 264.
    static const std::vector<SpeechModel> rows = {
        own_language("ta-small", "Tamil", "ta", "ggml-tamil-small-q8_0.bin", 264464607, 264, 15,
                     "86b6b27f4cd9cf6038792731e004421fa08725a5c4eefd652d9b389e7e68a879"),
        own_language("hi-small", "Hindi", "hi", "ggml-hindi-small-q8_0.bin", 264464607, 264, 15,
                     "0b2ff62094c004b0b180f47d6cb4aefec12d4d93ad3282058aa022827eb721e5"),
        own_language("te-small", "Telugu", "te", "ggml-telugu-small-q8_0.bin", 264464607, 264, 8,
                     "355cef20a0d433ca6ffae35d414c817e0aeecfce21b934d68203efee1e72dcba"),
        own_language("kn-small", "Kannada", "kn", "ggml-kannada-small-q8_0.bin", 264464607, 264, 10,
                     "9e844ba9c05c002e49641f40b4d7a979177023655013b18c28ccff2cb21234e5"),
        own_language("gu-small", "Gujarati", "gu", "ggml-gujarati-small-q8_0.bin", 264464607, 264,
                     15, "44927c4860080a0122d6eac5d42a12b3b1e30c56d3bdeddc3850456bc303d215"),
        own_language("ml-small", "Malayalam", "ml", "ggml-malayalam-small-q8_0.bin", 264464624, 264,
                     15, "f1c96429762106499b23af87a2a6c02176e322656d84ed98b4e8c1e97cd1a9c1"),
        own_language("bn-medium", "Bengali", "bn", "ggml-bengali-medium-q8_0.bin", 823414983, 823,
                     15, "a6827a244c5041a5c97a9d04e5b0a8076f0aad38faef5dbec8943d833dfe04eb"),
    };
    return rows;
}

bool one_of(const std::string& code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Checks the shape of the sequences, not which characters they encode. The lead byte gives the
// length n and the following n - 1 bytes must look like 10xxxxxx. For C3 A9, C3 >> 5 is 6, so n is
// 2, and A9 & C0 is 80, so the pair passes.
bool valid_utf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A stray continuation byte such as 80 matches no lead pattern and gives n = 0. The length
        // test must come before the inner loop, which would otherwise read past the end of a
        // cut-off sequence.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// An unset variable and one with broken encoding both give nullopt, while a variable set to
// nothing gives an empty string. language_model_base depends on that difference.
std::optional<std::string> env_text(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || !valid_utf8(v)) return std::nullopt;
    return std::string(v);
}

bool write_empty(const fs::path& file) {
    // O_NOFOLLOW makes the call fail when the last part of the path is a symbolic link, so the
    // file a link points to is never emptied.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Missing folders are made private: without a data folder the models folder lies in the
// shared temporary folder, where others must not be able to plant files.
void make_private_folders(const fs::path& dir) {
    // Walks down from the root: for /a/b it tries /, /a and /a/b. Folders that exist already keep
    // their permissions. Any other error ends the walk silently, and the caller only notices when
    // it can't use the folder.
    fs::path at;
    for (const auto& part : dir) {
        at /= part;
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

bool starts_with_scheme(std::string_view text, const char* scheme) {
    const std::size_t n = std::strlen(scheme);
    return text.size() >= n && ::strncasecmp(text.data(), scheme, n) == 0;
}

// Device and inode say which file it is; size and times say whether it has changed. ctime is
// included because a program can set mtime back to an old value, while the change time moves on.
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtime = 0;
    std::int64_t ctime = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Follows symbolic links, so the identity is that of the target. Gives nullopt when the file can't
// be examined, for example because it doesn't exist.
std::optional<FileIdentity> identity_of(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size,
                        std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec,
                        std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec};
}

// Guards g_checked and g_checks_waived.
std::mutex g_checked_mutex;
std::vector<std::pair<fs::path, FileIdentity>> g_checked;  // files that passed
bool g_checks_waived = false;

// Guards g_marker_dir and g_gpu_allowed, and is also held while set_speech_gpu_allowed changes the
// marker file, so that flag and file change together.
std::mutex g_marker_mutex;
std::optional<fs::path> g_marker_dir;
bool g_gpu_allowed = true;

}  // namespace

std::span<const SpeechModel> standard_speech_models() {
    return standard_rows();
}
std::span<const SpeechModel> language_speech_models() {
    return language_rows();
}

// Gives nullptr when no row has this language. The pointer leads into the static table, so the
// caller must not free it.
const SpeechModel* language_speech_model(const std::string& code) {
    for (const auto& row : language_rows())
        if (row.language == code) return &row;
    return nullptr;
}

// The 2 is an index into standard_speech_models, the "turbo" row. Marathi and Punjabi are in this
// list although language_rows has no model for them.
std::optional<std::size_t> standard_model_for_language(const std::string& code) {
    if (one_of(code, {"hi", "mr", "ta", "te", "bn", "gu", "pa", "kn", "ml"})) return 2;
    return std::nullopt;
}

// Wider than the list in standard_model_for_language: "ur", "or" and "as" count here but get no
// recommended model there.
bool is_south_asian_language(const std::string& code) {
    return one_of(code, {"hi", "ur", "ta", "te", "bn", "gu", "pa", "kn", "ml", "mr", "or", "as"});
}

// BREVEL_MODEL_DIR is used exactly as given, with nothing appended. Otherwise the first non-empty
// variable wins: HOME=/home/u gives /home/u/.local/share/Tavelin/Models. The folder is not created
// here.
fs::path model_dir() {
    if (const char* own = std::getenv("BREVEL_MODEL_DIR")) return fs::path(own);
    fs::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        data = fs::path(home) / ".local" / "share";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        data = (tmp && *tmp) ? tmp : "/tmp";
    }
    return data / "Tavelin" / "Models";
}

fs::path speech_model_path(const fs::path& dir, const SpeechModel& row) {
    return dir / row.file;
}

// Asks only about the path itself; size and digests are the business of speech_model_file_ok.
bool is_speech_model_present(const SpeechModel& row) {
    std::error_code ec;
    (void)fs::status(speech_model_path(model_dir(), row), ec);
    return !ec;
}

bool speech_model_file_ok(const fs::path& file, const SpeechModel& row) {
    // The cheap size test comes first, so a download that broke off is refused without reading
    // hundreds of megabytes. A row with bytes = 0 skips it.
    if (row.bytes != 0) {
        std::error_code ec;
        auto size = fs::file_size(file, ec);
        if (ec || size != row.bytes) return false;
    }
    if (row.sha256.empty() && row.sha1.empty()) return true;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    core::Sha256 sha256;
    core::Sha1 sha1;
    // Reading in pieces of 1 MiB keeps memory use the same for every model size.
    std::vector<char> buf(1048576);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!row.sha256.empty()) sha256.update(buf.data(), static_cast<size_t>(n));
        if (!row.sha1.empty()) sha1.update(buf.data(), static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) return false;
    // A digest left empty in the row is not compared; when both are given, both have to match.
    if (!row.sha256.empty() && sha256.hex_digest() != row.sha256) return false;
    return row.sha1.empty() || sha1.hex_digest() == row.sha1;
}

// Runs the costly check once per file state. The lock is not held during the check, so other
// threads aren't kept waiting, though two of them may check the same file at once. A failure is
// not remembered, so the next call checks again.
bool model_file_passes(const fs::path& file, const std::function<bool(const fs::path&)>& check) {
    const auto before = identity_of(file);
    if (!before) return false;
    {
        std::lock_guard lock(g_checked_mutex);
        for (const auto& [path, id] : g_checked)
            if (path == file && id == *before) return true;
    }
    if (!check(file)) return false;
    // A file changed while it was read is not the file that passed.
    if (identity_of(file) != before) return false;
    std::lock_guard lock(g_checked_mutex);
    // Removing the old entry first keeps one entry per path, also when a file was replaced or two
    // threads finished the same check.
    std::erase_if(g_checked, [&](const auto& e) { return e.first == file; });
    g_checked.emplace_back(file, *before);
    return true;
}

bool model_checks_waived() {
    std::lock_guard lock(g_checked_mutex);
    return g_checks_waived || core::test_hook("BREVEL_TEST_ANY_MODEL") != nullptr;
}

void waive_model_checks(bool waived) {
    std::lock_guard lock(g_checked_mutex);
    g_checks_waived = waived;
}

// The variable is read on every call. A value with a scheme not accepted here is ignored in favour
// of the built-in address, while an empty one is returned as it is and turns these downloads off.
// The value must bring its own trailing slash.
std::string language_model_base() {
    if (auto host = env_text("BREVEL_MODEL_HOST")) {
        // Another scheme would have the download read or send elsewhere than the web.
        if (host->empty() || starts_with_scheme(*host, "https://") ||
            starts_with_scheme(*host, "http://") ||
            (core::test_hooks_built() && starts_with_scheme(*host, "file://")))
            return *host;
    }
    return kLanguageBase;
}

// The row's own address wins, then the language base, then the standard base. Ask can_download
// first, since an empty base would leave just the file name.
std::string speech_model_url(const SpeechModel& row) {
    if (row.url) return *row.url;
    if (row.language) return language_model_base() + row.file;
    return kStandardBase + row.file;
}

bool SpeechModel::can_download() const {
    if (url || !language) return true;
    return !language_model_base().empty();
}

// A leftover "graphics-in-use" file is turned into a lasting "graphics-off" file, so the true
// result comes once, while the ban outlives this run.
bool check_speech_gpu_markers(const fs::path& dir) {
    std::error_code ec;
    make_private_folders(dir);
    bool leftover = fs::exists(dir / "graphics-in-use", ec);
    if (leftover) {
        fs::remove(dir / "graphics-in-use", ec);
        write_empty(dir / "graphics-off");
    }
    std::lock_guard lock(g_marker_mutex);
    // This can only take the permission away. A missing marker doesn't restore it, so an earlier
    // set_speech_gpu_allowed(false) stands.
    if (fs::exists(dir / "graphics-off", ec)) g_gpu_allowed = false;
    // The first folder stays recorded; later calls with another folder don't move it.
    if (!g_marker_dir) g_marker_dir = dir;
    return leftover;
}

std::optional<fs::path> recorded_model_dir() {
    std::lock_guard lock(g_marker_mutex);
    return g_marker_dir;
}

void set_speech_gpu_allowed(bool allowed) {
    std::lock_guard lock(g_marker_mutex);
    g_gpu_allowed = allowed;
    // Before a folder is recorded the choice lives in memory only and is gone when the program
    // ends.
    if (!g_marker_dir) return;
    std::error_code ec;
    if (allowed)
        fs::remove(*g_marker_dir / "graphics-off", ec);
    else
        write_empty(*g_marker_dir / "graphics-off");
}

bool speech_gpu_allowed() {
    std::lock_guard lock(g_marker_mutex);
    return g_gpu_allowed;
}

}  // namespace tavelin::captions
