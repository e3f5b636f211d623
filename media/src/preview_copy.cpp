/*
 * Names, finds, sizes and deletes the preview copies kept in one folder, and decides which videos
 * need one. A copy's name is a hash of its source's path, size and modification time, so the name
 * alone tells the editor's files from others and a changed source gets a new copy. Copies being
 * written are registered in a process-wide set that trimming and pruning consult before deleting.
 * The shared index from source to copy and the list of postponed deletions each have their own
 * mutex.
 */
#include "tavelin/media/preview_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

#include "ffmpeg_input.h"
#include "preview_copy_running.h"
#include "tavelin/media/encoder.h"
#include "tavelin/media/probe.h"

namespace tavelin::media {

namespace fs = std::filesystem;

namespace {

// Empty text is refused, so a name with a missing number, such as one ending its middle part in a
// dash, doesn't pass.
bool all_of(std::string_view text, bool (*accept)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), accept);
}

// Copies are named in lower case; a name in capitals is someone else's file.
bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool is_decimal(char c) {
    return c >= '0' && c <= '9';
}

constexpr std::string_view kPartEnd = ".part.mp4";

struct FileFacts {
    std::uint64_t size = 0;
    std::int64_t mtime_seconds = 0;
    bool readable = false;
};

// A source that can't be read gives size 0 and time 0, so preview_copy_path still yields a name
// for it.
FileFacts facts_of(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return {};
    return {static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
            true};
}

// The finished copies of the folder, oldest first.
std::vector<PreviewCopyEntry> list_dir_by_age(const fs::path& folder) {
    std::vector<PreviewCopyEntry> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (auto entry = preview_copy_entry(*it)) out.push_back(std::move(*entry));
    // Size and then path break ties between equal times, which keeps the order of deletion the
    // same from run to run.
    std::sort(out.begin(), out.end(), [](const PreviewCopyEntry& a, const PreviewCopyEntry& b) {
        return std::tie(a.modified, a.size, a.path) < std::tie(b.modified, b.size, b.path);
    });
    return out;
}

// The size walk's step: the total plus the entry's bytes when it is a preview copy, finished
// or not; an entry that can't be read or is no plain file adds nothing.
std::uint64_t preview_copies_size_step(std::uint64_t total, const fs::directory_entry& entry) {
    if (!is_preview_copy_name(entry.path().filename().string())) return total;
    struct stat st {};
    // lstat looks at the entry itself, so a link with a copy's name isn't counted with its
    // target's size.
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return total;
    return total + static_cast<std::uint64_t>(st.st_size);
}

struct Running {
    std::mutex mu;
    std::set<std::string> paths;
};

// Never destroyed: a worker let go at quit may end its copy while the process exits, after the
// other static objects are gone.
Running& running_copies() {
    static Running* running = new Running;
    return *running;
}

}  // namespace

// The path is listed for as long as this object lives. The set holds a path once, so two objects
// for the same path would both end with the first; unfinished_copy_path avoids that by numbering
// its names.
RunningCopy::RunningCopy(fs::path path) : path_(std::move(path)) {
    Running& r = running_copies();
    std::lock_guard lock(r.mu);
    r.paths.insert(path_.string());
}

RunningCopy::~RunningCopy() {
    Running& r = running_copies();
    std::lock_guard lock(r.mu);
    r.paths.erase(path_.string());
}

// Compares path text, not files: the caller must spell the path as the writer did.
bool is_running_copy(const fs::path& path) {
    Running& r = running_copies();
    std::lock_guard lock(r.mu);
    return r.paths.contains(path.string());
}

PreviewCopyKind preview_copy_file_kind(std::string_view name) {
    if (!is_preview_copy_name(name)) return PreviewCopyKind::None;
    return name.ends_with(kPartEnd) ? PreviewCopyKind::Unfinished : PreviewCopyKind::Finished;
}

std::optional<PreviewCopyEntry> preview_copy_entry(const fs::directory_entry& entry) {
    if (preview_copy_file_kind(entry.path().filename().string()) != PreviewCopyKind::Finished)
        return std::nullopt;
    // A link or a folder of that name is not the editor's to count or delete.
    std::error_code ec;
    // is_regular_file follows links, so links have to be ruled out separately.
    if (!entry.is_regular_file(ec) || ec || entry.is_symlink(ec) || ec) return std::nullopt;
    const auto size = entry.file_size(ec);
    if (ec) return std::nullopt;
    const auto modified = entry.last_write_time(ec);
    if (ec) return std::nullopt;
    return PreviewCopyEntry{entry.path(), size, modified};
}

// Accepts 16 hex digits followed by ".mp4", or by ".<digits>-<digits>.part.mp4". So
// "0123456789abcdef.mp4" and "0123456789abcdef.41-7.part.mp4" pass, while
// "0123456789abcdef.41.part.mp4" fails for want of a dash. Deleting relies on this check, so it
// must stay in step with preview_copy_path and unfinished_copy_path.
bool is_preview_copy_name(std::string_view name) {
    constexpr std::size_t digits = 16;
    if (name.size() < digits || !all_of(name.substr(0, digits), is_hex)) return false;
    const std::string_view rest = name.substr(digits);
    if (rest == ".mp4") return true;
    // The length test comes first so that the subtraction below can't wrap: the middle then has at
    // least one character.
    if (rest.size() <= kPartEnd.size() + 1 || rest[0] != '.' || !rest.ends_with(kPartEnd))
        return false;
    const std::string_view middle = rest.substr(1, rest.size() - 1 - kPartEnd.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos) return false;
    return all_of(middle.substr(0, dash), is_decimal) &&
           all_of(middle.substr(dash + 1), is_decimal);
}

// Each byte is taken as unsigned, so letters outside ASCII hash the same where char is signed.
// Changing this function renames every copy, and existing ones are no longer found.
std::uint64_t fnv1a_64(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

fs::path preview_copy_path(const fs::path& folder, const fs::path& source) {
    const FileFacts f = facts_of(source);
    const std::string key =
        source.string() + "|" + std::to_string(f.size) + "|" + std::to_string(f.mtime_seconds);
    char name[32];
    // Padded with zeros to 16 digits, the length is_preview_copy_name insists on.
    std::snprintf(name, sizeof name, "%016llx.mp4", static_cast<unsigned long long>(fnv1a_64(key)));
    return folder / name;
}

// The process id keeps two running editors apart and the counter keeps workers of one process
// apart. For "ab.mp4", process 41 and the seventh call, the result is "ab.41-7.part.mp4" in the
// same folder, so the final rename stays on one disk.
fs::path unfinished_copy_path(const fs::path& copy) {
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t n = counter.fetch_add(1) + 1;
    fs::path out = copy;
    out.replace_extension();
    return out.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(n) +
           std::string(kPartEnd);
}

// Follows the sizing and the two-thirds bit rate of write_preview_copy. A 3840x2160 source scales
// by 0.28125 to 1080x607; if the default rate for that were 6,000,000 bits a second, 60 seconds
// would come to 30,000,000 bytes. Sources are never scaled up.
double estimated_copy_bytes(std::int32_t width, std::int32_t height, double fps, double duration) {
    const double w = std::max(width, 2);
    const double h = std::max(height, 2);
    const double s = std::min({1080.0 / w, 1080.0 / h, 1.0});
    const double rate = std::clamp(std::round(std::isfinite(fps) ? fps : 1.0), 1.0, 120.0);
    const std::uint64_t b =
        default_video_bit_rate(static_cast<std::uint32_t>(s * w), static_cast<std::uint32_t>(s * h),
                               static_cast<std::uint32_t>(rate));
    return duration * (double(b) * 2.0 / 3.0) / 8.0;
}

// Decides by pixel count first: 3840x2160 is 8,294,400 and needs a copy at once, while 640x480 is
// 307,200 and doesn't. A size between, such as 1920x1080 with 2,073,600, is judged by how far
// apart its keyframes are, read from packets without decoding. Anything that can't be opened gets
// no copy.
bool needs_preview_copy(const fs::path& source) {
    auto info = probe_media_file(source);
    if (!info || info->kind != AssetKind::Video) return false;
    const std::int64_t pixels = std::int64_t(info->width) * info->height;
    if (pixels > 2'088'960) return true;
    if (pixels < 921'600) return false;
    auto input = detail::open_input(source.string());
    if (!input) return false;
    AVFormatContext* fmt = input->get();
    const int best = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (best < 0) return false;
    const AVRational tb = fmt->streams[best]->time_base;
    detail::PacketPtr pkt(av_packet_alloc());
    if (!pkt) return false;
    std::optional<double> largest, last_key;
    // Negative until two keyframes have been seen, which the final test tells apart from a real
    // gap of zero.
    double widest_gap = -1.0;
    while (av_read_frame(fmt, pkt.get()) >= 0) {
        if (pkt->stream_index == best) {
            const std::int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            if (ts != AV_NOPTS_VALUE) {
                const double t = double(ts) * av_q2d(tb);
                largest = largest ? std::max(*largest, t) : t;
                if (pkt->flags & AV_PKT_FLAG_KEY) {
                    if (last_key) widest_gap = std::max(widest_gap, t - *last_key);
                    last_key = t;
                }
            }
        }
        av_packet_unref(pkt.get());
        // Only the opening part is read, to keep the check short on long files.
        if (largest && *largest > 10.0) break;
    }
    // Keyframes at 0, 0.5 and 2.0 seconds have a widest gap of 1.5, so a copy is needed. With
    // fewer than two keyframes, the latest timestamp stands in for the gap.
    if (widest_gap >= 0.0) return widest_gap > 1.0;
    return largest && *largest > 1.0;
}

// Deletes the oldest first until the total fits. Copies of 300, 200 and 400 bytes under a limit of
// 650 lose only the first, leaving 600. Kept and running copies still count, so the total may stay
// above the limit.
void trim_preview_copies(const fs::path& folder, const std::optional<fs::path>& keep,
                         std::uint64_t limit) {
    const std::vector<PreviewCopyEntry> files = list_dir_by_age(folder);
    std::uint64_t total = 0;
    for (const auto& f : files) total += f.size;
    for (const auto& f : files) {
        if (total <= limit) break;
        if (keep && f.path == *keep) continue;
        // Another worker of this process may be writing it right now.
        if (is_running_copy(f.path)) continue;
        std::error_code ec;
        // A file that couldn't be removed still counts, and the next one is tried instead.
        if (fs::remove(f.path, ec)) total -= std::min(total, f.size);
    }
}

std::uint64_t preview_copies_size(const fs::path& folder) {
    std::uint64_t total = 0;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    for (const auto& entry : it) total = preview_copies_size_step(total, entry);
    return total;
}

void prune_preview_copies(const fs::path& folder, std::uint64_t limit) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // By age, unfinished copies too: one untouched for two hours has no writer left.
    std::vector<fs::path> stale;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const PreviewCopyKind kind = preview_copy_file_kind(it->path().filename().string());
        if (kind == PreviewCopyKind::None) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Two hours for unfinished copies and 30 days for finished ones, in seconds.
        const std::int64_t age_limit = kind == PreviewCopyKind::Unfinished ? 7'200 : 2'592'000;
        if (st.st_mtim.tv_sec > now.tv_sec) continue;  // from the future: kept
        const double age =
            double(now.tv_sec - st.st_mtim.tv_sec) + double(now.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
        if (age > double(age_limit) && !is_running_copy(it->path())) stale.push_back(it->path());
    }
    // Deleted after the walk, so the folder doesn't change under its iterator.
    for (const fs::path& path : stale) fs::remove(path, ec);
    trim_preview_copies(folder, std::nullopt, limit);
}

std::optional<std::string> PreviewCopyShared::copy_of(const std::string& source) {
    std::shared_lock lock(index_mu);
    auto it = index.find(source);
    if (it == index.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> PreviewCopyShared::listed_copies() {
    std::shared_lock lock(index_mu);
    std::vector<std::string> out;
    out.reserve(index.size());
    for (const auto& [source, copy] : index) out.push_back(copy);
    return out;
}

// The two mutexes are taken one after the other and never held together, so no lock order arises
// between them here.
void PreviewCopyShared::retry_pending_deletes() {
    {
        std::lock_guard lock(deferred_mu);
        if (deferred_deletions.empty()) return;
    }
    // A copy made again at the same path is in use anew, not left over.
    const std::vector<std::string> listed = listed_copies();
    const std::vector<fs::path> in_use(listed.begin(), listed.end());
    std::lock_guard lock(deferred_mu);
    retry_deferred_deletions(deferred_deletions, in_use);
}

// An entry leaves the list when its path is in use again, when the file was removed, or when it
// was already gone. Otherwise it stays for the next try.
void retry_deferred_deletions(std::vector<fs::path>& waiting, const std::vector<fs::path>& in_use) {
    std::erase_if(waiting, [&](const fs::path& p) {
        if (std::find(in_use.begin(), in_use.end(), p) != in_use.end()) return true;
        std::error_code ec;
        if (fs::remove(p, ec) || !ec) return true;
        return !fs::exists(p, ec);
    });
}

}  // namespace tavelin::media
