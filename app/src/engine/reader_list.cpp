/*
 * Keeps the open video readers ordered by last use and picks one for each layer or upcoming clip.
 * claim_clip_reader looks for a reader already in the list and opens a file only when none is
 * free, first checking the remembered failures. Whatever it returns stands at the front and
 * carries the render's number, which keeps a second layer at another time from moving it. Returned
 * pointers lead into the vector, so they hold only until the list next changes.
 */
#include "engine/reader_list.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tavelin/media/preview_copy.h"

namespace tavelin::app {

namespace {

bool same_path(const std::string& a, const std::string& b) {
    // Compares the parts of the names without touching the disk: a//b equals a/b, but a relative
    // and an absolute name of one file differ.
    return std::filesystem::path(a) == std::filesystem::path(b);
}

FailedOpen file_state(const std::string& path) {
    FailedOpen f{path, std::nullopt, std::nullopt};
    // With an error code these calls don't throw. A missing file has neither size nor time, so it
    // counts as unchanged until it appears.
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path, ec); !ec) f.size = size;
    if (const auto t = std::filesystem::last_write_time(path, ec); !ec) f.modified = t;
    return f;
}

constexpr std::size_t kMaxFailedOpens = 64;

// How far a reader decodes on rather than seeks, in seconds.
constexpr double kDecodeOnReach = 1.0;

bool try_again(FailedOpens* failed, const std::string& path, std::optional<FailedOpen>& now) {
    if (!failed) return true;
    now = file_state(path);
    auto seen = std::find_if(failed->begin(), failed->end(),
                             [&](const FailedOpen& f) { return same_path(f.path, path); });
    if (seen == failed->end()) return true;
    if (seen->size == now->size && seen->modified == now->modified) return false;
    // The old record goes before the new try; if that fails too, open_new adds one with the new
    // state, so a path isn't listed twice.
    failed->erase(seen);
    return true;
}

// Opens the path and puts it first; readers of the path at another box are closed.
media::VideoReader* open_new(ReaderList& readers, const std::string& path, std::uint32_t box,
                             FailedOpens* failed, std::atomic<std::uint64_t>* opens) {
    // The state is read before the open, so a file that changes during a failed try differs from
    // its record and is tried again.
    std::optional<FailedOpen> now;
    if (!try_again(failed, path, now)) return nullptr;
    if (opens) ++*opens;
    auto opened = media::VideoReader::open(path, box, box);
    if (!opened) {
        if (failed) {
            if (failed->size() >= kMaxFailedOpens) failed->erase(failed->begin());
            failed->push_back(std::move(*now));
        }
        return nullptr;
    }
    // Runs only after a successful open, so a failure leaves the readers at other boxes in place.
    std::erase_if(readers,
                  [&](const ReaderEntry& e) { return same_path(e.path, path) && e.box != box; });
    readers.insert(readers.begin(), ReaderEntry{path, box, std::move(*opened)});
    // The new reader is at the front, so the one dropped is the least recently used.
    if (readers.size() > kMaxPreviewReaders)
        readers.erase(readers.begin() + kMaxPreviewReaders, readers.end());
    return &readers.front().reader;
}

media::VideoReader* to_front(ReaderList& readers, ReaderList::iterator it) {
    std::rotate(readers.begin(), it, it + 1);
    return &readers.front().reader;
}

}  // namespace

void release_stale_copy_readers(ReaderList& readers, const std::vector<std::string>& copies) {
    std::erase_if(readers, [&](const ReaderEntry& e) {
        // Readers of ordinary source files stay open whatever the copy index lists.
        if (!media::is_preview_copy_name(std::filesystem::path(e.path).filename().string()))
            return false;
        return std::none_of(copies.begin(), copies.end(),
                            [&](const std::string& c) { return same_path(c, e.path); });
    });
}

void drop_readers_of_path(ReaderList& readers, const std::string& path) {
    std::erase_if(readers, [&](const ReaderEntry& e) { return same_path(e.path, path); });
}

media::VideoReader* claim_clip_reader(ReaderList& readers, const std::string& path,
                                      std::uint32_t box, double time, std::uint64_t render,
                                      FailedOpens* failed, std::atomic<std::uint64_t>* opens) {
    auto best = readers.end();
    double best_gap = 0.0;
    for (auto it = readers.begin(); it != readers.end(); ++it) {
        if (it->box != box || !same_path(it->path, path)) continue;
        if (it->claimed == render) {
            if (std::abs(it->claimed_time - time) < 1e-6) return to_front(readers, it);
            continue;
        }
        const double gap = time - it->reader.current_time();
        const bool on = gap >= 0.0 && gap <= kDecodeOnReach;
        // For time 12.0, idle readers at 11.7, 11.2 and 14.0 score 0.3, 0.8 and 2.0, so the first
        // is taken. All readers that would have to seek score 2.0, and the strict comparison keeps
        // the most recently used of them.
        const double score = on ? gap : kDecodeOnReach + 1.0;
        if (best == readers.end() || score < best_gap) best = it, best_gap = score;
    }
    media::VideoReader* reader = best != readers.end()
                                     ? to_front(readers, best)
                                     : open_new(readers, path, box, failed, opens);
    if (reader) {
        // Both ways of getting a reader leave it at the front, so the claim is written there.
        readers.front().claimed = render;
        readers.front().claimed_time = time;
    }
    return reader;
}

// Both ends count: for 12.0 a reader from 11.0 to 12.0 will do. Claims are ignored, so a reader in
// use by the last render counts too.
bool reader_stands_before(const ReaderList& readers, const std::string& path, std::uint32_t box,
                          double time) {
    return std::any_of(readers.begin(), readers.end(), [&](const ReaderEntry& e) {
        const double gap = time - e.reader.current_time();
        return e.box == box && same_path(e.path, path) && gap >= 0.0 && gap <= kDecodeOnReach;
    });
}

}  // namespace tavelin::app
