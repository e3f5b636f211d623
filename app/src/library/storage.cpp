/*
 * Keeps the preview copies' settings in storage.json and carries out what the settings sheet asks:
 * measuring, limiting, clearing and moving the copies. load_storage turns the file into the
 * settings that the engines share; later changes go both to those live settings and back to the
 * file. Slow disk work runs in the background or on a thread of its own, and its result comes back
 * to a callback that updates the library state and asks for a redraw. Measuring repeats only while
 * the sheet is open, and one move runs at a time, marked by storage_move_progress.
 */
#include "library/storage.h"

#include <sys/statvfs.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/pickers.h"
#include "brevel/results.h"
#include "brevel/startup.h"
#include "brevel/view_clock.h"
#include "engine/preview_engine.h"
#include "engine/state.h"
#include "engine/view_engines.h"
#include "export_dialog/commands.h"
#include "library/library_view.h"
#include "library/media_bin.h"
#include "library/state.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/test_hooks.h"
#include "tavelin/media/preview_copy_move.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// Takes 64 bits so that a number from the file is judged before it is narrowed: 4294967298 is
// refused here, but cut to 32 bits first it would pass as 2.
bool is_limit_choice(std::uint64_t gb) {
    return gb == 2 || gb == 8 || gb == 20;
}

// Every 2 s while the sheet stays open; the first tick that finds it closed ends the loop.
void measure_while_open(Brevel& b, ui::Ctx<Brevel>& cx) {
    if (!b.library->settings_open) {
        // Lowering the flag lets the next opening start a new loop. If the sheet is closed and
        // reopened between two ticks, the flag is still up and the old loop simply carries on, so
        // two never run side by side.
        library_state(b).usage_measuring = false;
        return;
    }
    measure_preview_copies(b, cx);
    cx.after(std::chrono::seconds(2), measure_while_open).detach();
}

}  // namespace

// Answers for the disk a folder would be on even before the folder exists, by asking about its
// nearest existing parent. With only "/data" present, "/data/a/b" is measured at "/data". No
// answer means the space is unknown, which is not the same as 0.
std::optional<std::uint64_t> free_disk_space(const fs::path& folder) {
    // The end-to-end tests pin the figure so the host's own disk can't decide whether a copy
    // is made.
    if (const char* gb = core::test_hook("BREVEL_TEST_FREE_SPACE_GB")) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(gb, &end, 10);
        // The whole text must be a number: "3" gives 3221225472 bytes, while an empty text or "3x"
        // falls through to the real disk.
        if (end != gb && *end == '\0') return std::uint64_t(v) << 30;
    }
    fs::path at = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    // An error while looking counts as not existing, so a folder that can't be examined also sends
    // the search one level up.
    while (!fs::exists(at, ec)) {
        if (!at.has_relative_path() || at.parent_path() == at) return std::nullopt;
        at = at.parent_path();
        // The parent of a plain relative name such as "copies" is an empty path, which stands for
        // the current folder.
        if (at.empty()) at = ".";
    }
    struct statvfs st {};
    if (::statvfs(at.c_str(), &st) != 0) return std::nullopt;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Both are widened
    // before multiplying so the product can't overflow a narrower type.
    return std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
}

// A missing file, broken JSON, a missing key or a number that is not a choice all give 8, so a
// damaged file never stops the start.
std::uint32_t read_preview_limit_gb(const fs::path& data_root) {
    auto text = read_whole_file(data_root / "storage.json");
    if (!text) return 8;
    auto doc = core::json::parse(*text);
    if (!doc || !doc->is_object()) return 8;
    auto it = doc->find("previewLimitGb");
    // 2.0 and "20" are not among the choices: only the whole numbers themselves are.
    if (it == doc->end() || !it->is_number_unsigned()) return 8;
    const auto gb = it->get<std::uint64_t>();
    return is_limit_choice(gb) ? static_cast<std::uint32_t>(gb) : 8;
}

// Replaces the whole file, so a caller must pass both values even when only one changed: leaving
// the folder out stores null, which reads back as the usual folder. Returns false when the file
// could not be replaced.
bool write_storage_settings(const fs::path& data_root, std::uint32_t limit_gb,
                            const std::optional<fs::path>& folder) {
    const fs::path path = data_root / "storage.json";
    std::error_code ec;
    if (!data_root.empty()) make_private_folders(data_root, ec);
    core::Json doc = core::Json::object();
    doc["previewLimitGb"] = limit_gb;
    doc["previewFolder"] = folder ? core::Json(folder->string()) : core::Json(nullptr);
    const std::string text = core::json::write(doc, core::json::Layout::Compact);
    return replace_file(path, unique_temp_path(path, ".storage.json.", ".tmp"), text).has_value();
}

namespace {

// The "previewFolder" text of storage.json; none for null, anything else or no file.
std::optional<std::string> read_preview_folder(const fs::path& data_root) {
    auto text = read_whole_file(data_root / "storage.json");
    if (!text) return std::nullopt;
    auto doc = core::json::parse(*text);
    if (!doc || !doc->is_object()) return std::nullopt;
    auto it = doc->find("previewFolder");
    if (it == doc->end() || !it->is_string()) return std::nullopt;
    // This is the folder the user picked, without the subfolder that load_storage and
    // move_preview_copies add to it.
    return it->get<std::string>();
}

// The folder can be made and a file written in it.
bool folder_is_usable(const fs::path& folder) {
    std::error_code ec;
    // A folder that already exists is no error here, so only one that can't be made fails. A test
    // that succeeds leaves the folder in place.
    fs::create_directories(folder, ec);
    if (ec) return false;
    const fs::path probe = folder / ".tavelin-write-test";
    {
        // An existing folder may still refuse writes, for instance on a read-only disk, so one
        // byte is really written. The inner block closes the file before it is removed.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        out << "x";
        // Without the flush the byte could sit in the stream's buffer, and a full disk would go
        // unnoticed by the check below.
        out.flush();
        if (!out) return false;
    }
    fs::remove(probe, ec);
    return true;
}

}  // namespace

// Works out the limit and the folder at start. With forced set, the stored folder is not even read
// and the usual one stays, but the stored limit still counts.
StorageLoad load_storage(const fs::path& data_root, const fs::path& usual, bool forced,
                         media::FreeSpaceQuery query) {
    StorageLoad out;
    out.settings = std::make_shared<media::PreviewCopySettings>();
    out.settings->free_space = query ? std::move(query) : media::FreeSpaceQuery(free_disk_space);
    // Without a data folder there is no storage.json to read.
    const bool stored = !data_root.empty();
    out.limit_gb = stored ? read_preview_limit_gb(data_root) : 8;
    // GB to bytes: 8 becomes 8589934592. The value is 64 bits wide before the shift, as 20 GB
    // would not fit in 32.
    out.settings->size_limit = std::uint64_t{out.limit_gb} << 30;
    out.settings->min_free = std::uint64_t{5} << 30;
    out.settings->folder = usual;
    const auto chosen = forced || !stored ? std::nullopt : read_preview_folder(data_root);
    if (chosen) {
        // The subfolder is what gets tested and used, while folder_setting keeps the folder above
        // it, as the user chose it. If the test fails, folder_setting stays empty and a notice
        // explains why.
        const fs::path candidate = fs::path(*chosen) / kChosenCopiesFolder;
        if (folder_is_usable(candidate)) {
            out.settings->folder = candidate;
            out.folder_setting = fs::path(*chosen);
        } else {
            out.notice = "The folder you chose for preview copies (" + *chosen +
                         ") isn't available, so Tavelin is using its usual folder for now.";
        }
    }
    return out;
}

// Switches to GB from 1000 MB, though a GB is 1024 MB: 1000 MB reads "1.0 GB" and 1536 MB reads
// "1.5 GB". Sizes under half a megabyte read "0 MB".
std::string storage_size_text(std::uint64_t bytes) {
    const double mb = static_cast<double>(bytes) / 1048576.0;
    char buf[48];
    if (mb >= 1000.0)
        std::snprintf(buf, sizeof buf, "%.1f GB", mb / 1024.0);
    else
        std::snprintf(buf, sizeof buf, "%.0f MB", std::round(mb));
    return buf;
}

std::string storage_folder_text(const std::optional<fs::path>& folder) {
    if (!folder) return "Kept in the usual folder on this computer";
    return "Kept in " + folder->string();
}

// The engines' live settings decide, since a finished move changes the folder there. Without
// engines it is the same usual folder that move_preview_copies goes back to.
fs::path preview_copy_folder(const Brevel& view) {
    if (view.engines && view.engines->copies && view.engines->copies->settings)
        return view.engines->copies->settings->current_folder();
    return view.cache_root / "Preview copies";
}

void show_storage_settings(Brevel& view, ui::Ctx<Brevel>& cx) {
    // Set before measuring starts: a size that arrives while this is false is dropped, and the
    // repeating tick would end at once.
    view.library->settings_open = true;
    view.library->storage_message.reset();
    view.library->preview_limit_gb = read_preview_limit_gb(data_root_of(view.projects_dir));
    measure_preview_copies(view, cx);
    keep_measuring_preview_copies(view, cx);
}

// May be called again while the loop runs; the flag makes that do nothing. The first tick waits
// two seconds, as show_storage_settings has just measured.
void keep_measuring_preview_copies(Brevel& b, ui::Ctx<Brevel>& cx) {
    LibraryViewState& st = library_state(b);
    if (st.usage_measuring) return;
    st.usage_measuring = true;
    cx.after(std::chrono::seconds(2), measure_while_open).detach();
}

// The folder is worked out here, on the view's side, so the background job touches only its own
// copy of the path. An unchanged size causes no redraw, which matters with a measurement every two
// seconds.
void measure_preview_copies(Brevel& view, ui::Ctx<Brevel>& cx) {
    // A slow or sleeping disk must not hold a frame.
    cx.background<std::uint64_t>(
          [folder = preview_copy_folder(view)] { return media::preview_copies_size(folder); },
          [](Brevel& b, std::uint64_t used, ui::Ctx<Brevel>& lcx) {
              // A size that arrives after the sheet closed is nobody's.
              if (!b.library->settings_open || b.library->storage_used == used) return;
              b.library->storage_used = used;
              lcx.notify();
          })
        .detach();
}

namespace {

constexpr int kClearRetryRounds = 10;

const char* copies_are(std::size_t n) {
    return n == 1 ? " copy is" : " copies are";
}

// Each second, up to ten times, the copies that could not go are tried again.
void retry_clearing(Brevel& b, int round, ui::Ctx<Brevel>& cx) {
    if (!b.engines || !b.engines->copies) return;
    media::PreviewCopyShared& copies = *b.engines->copies;
    // Deletes are tried before the count is taken, so the message speaks of what is left after
    // this round.
    copies.retry_pending_deletes();
    measure_preview_copies(b, cx);
    const std::size_t left = media::pending_delete_count(copies);
    if (left == 0) {
        b.library->storage_message =
            "Cleared. Your videos are untouched; Tavelin makes new copies when a video needs one.";
    } else if (round >= kClearRetryRounds) {
        b.library->storage_message = std::to_string(left) + copies_are(left) +
                                     " still in use by the preview. Tavelin removes " +
                                     (left == 1 ? "it" : "them") +
                                     " as soon as it is let go. Your videos are untouched.";
    } else {
        // Rounds count from 1, so the tenth is the last and sets a closing message. Until then the
        // "in use" message still holds and there is nothing new to draw.
        // finish_clearing_preview_copies has made sure of the clock before the first round.
        b.clock
            ->after(std::chrono::seconds(1),
                    [round](Brevel& v, ui::Ctx<Brevel>& lcx) { retry_clearing(v, round + 1, lcx); })
            .detach();
        return;
    }
    cx.notify();
}

struct ClearOutcome {
    media::ClearedCopies cleared;
    // Bytes of copies in the folder afterwards.
    std::uint64_t left = 0;
};

void finish_clearing_preview_copies(Brevel& b, const ClearOutcome& done, ui::Ctx<Brevel>& cx) {
    // Writes the plain "Cleared" message first; when some copies were still in use, the text below
    // replaces it.
    clear_preview_copies(b, done.cleared.bytes_freed, done.left);
    const std::uint32_t in_use = done.cleared.in_use;
    if (in_use > 0) {
        b.library->storage_message =
            "Cleared " + storage_size_text(done.cleared.bytes_freed) + ". " +
            std::to_string(in_use) + copies_are(in_use) +
            " still in use; Tavelin will try again in a moment. Your videos are "
            "untouched.";
        if (!b.clock) b.clock = executor_clock(cx.app(), cx.weak());
        b.clock
            ->after(std::chrono::seconds(1),
                    [](Brevel& v, ui::Ctx<Brevel>& lcx) { retry_clearing(v, 1, lcx); })
            .detach();
    }
    // The videos that want copies get them again.
    for (const auto& [id, asset] : b.project.assets) {
        // previews_asked remembers requests already sent. Forgetting this one first lets the
        // request count as new, as set_smooth_preview does too.
        b.library->previews_asked.erase("copy:" + id);
        request_preview_copy(b, asset);
    }
    cx.notify();
}

}  // namespace

// Clears in three steps: the index and the view's list are emptied here, the background job has
// the preview let go and deletes the files, and finish_clearing_preview_copies reports and asks
// for new copies.
void begin_clearing_preview_copies(Brevel& view, ui::Ctx<Brevel>& cx) {
    // The preview stops reading copies before they go; copies being written survive.
    if (view.engines && view.engines->copies) {
        // Held only for this block, so the lock is free again before the background job starts.
        std::unique_lock lock(view.engines->copies->index_mu);
        view.engines->copies->index.clear();
    }
    view.previews->preview_copies.clear();
    view.library->storage_message = "Clearing\u2026";
    cx.notify();
    // The job shares ownership, so the copies' state outlives the view if that closes while files
    // are being deleted.
    std::shared_ptr<media::PreviewCopyShared> copies =
        view.engines ? view.engines->copies : nullptr;
    std::optional<core::Sender<PreviewRequest>> preview;
    if (view.previews->stage_engine) preview = view.previews->stage_engine->request_sender();
    cx.background<ClearOutcome>(
          [copies, preview = std::move(preview), folder = preview_copy_folder(view)] {
              // The preview lets go of its open copies first (it answers within 3 s or not).
              if (preview) (void)release_preview_copies(*preview);
              ClearOutcome done;
              if (copies) {
                  done.cleared = media::clear_all(*copies);
              } else {
                  const std::uint64_t before = media::preview_copies_size(folder);
                  // With no shared state there is no clear_all to call, so the folder is trimmed
                  // to a limit of 0 and the freed bytes come from measuring before and after.
                  media::trim_preview_copies(folder, std::nullopt, 0);
                  const std::uint64_t after = media::preview_copies_size(folder);
                  // The folder can grow meanwhile: 100 MB before and 120 MB after counts as 0
                  // freed, where an unsigned subtraction would wrap to a huge number.
                  done.cleared.bytes_freed = before > after ? before - after : 0;
              }
              done.left = media::preview_copies_size(folder);
              return done;
          },
          [](Brevel& b, ClearOutcome done, ui::Ctx<Brevel>& lcx) {
              finish_clearing_preview_copies(b, done, lcx);
          })
        .detach();
}

void clear_preview_copies(Brevel& view, std::uint64_t cleared, std::uint64_t left) {
    view.library->storage_used = left;
    view.library->storage_message =
        "Cleared " + storage_size_text(cleared) +
        ". Your videos are untouched; Tavelin makes new copies when a video "
        "needs one.";
}

// The new limit goes to the view, the live settings and the file, and only then is the folder
// trimmed in the background. A number that is not a choice changes nothing.
void set_preview_copy_limit(Brevel& view, std::uint32_t gb, ui::Ctx<Brevel>& cx) {
    if (!is_limit_choice(gb)) return;
    view.library->preview_limit_gb = gb;
    const std::uint64_t limit = std::uint64_t{gb} << 30;
    if (view.engines && view.engines->copies && view.engines->copies->settings)
        view.engines->copies->settings->size_limit = limit;
    save_storage_settings(view);
    cx.background<std::uint64_t>(
          [folder = preview_copy_folder(view), limit] {
              media::trim_preview_copies(folder, std::nullopt, limit);
              return media::preview_copies_size(folder);
          },
          [](Brevel& b, std::uint64_t used, ui::Ctx<Brevel>& lcx) {
              b.library->storage_used = used;
              lcx.notify();
          })
        .detach();
}

void save_storage_settings(Brevel& b) {
    if (!b.projects_dir.has_parent_path()) return;
    (void)write_storage_settings(data_root_of(b.projects_dir), b.library->preview_limit_gb,
                                 b.library->preview_folder_setting);
}

namespace {

// What the moving thread tells the view: how far it got, then how it ended.
struct CopyMoveMessage {
    std::optional<double> share;
    std::optional<core::Result<media::MoveOutcome>> outcome;
};

void finish_moving_preview_copies(Brevel& b, const std::optional<fs::path>& folder,
                                  const core::Result<media::MoveOutcome>& moved,
                                  ui::Ctx<Brevel>& cx) {
    // Taking the progress away ends the move for the rest of the code: the sheet shows its folder
    // buttons again and move_preview_copies accepts a new call.
    b.library->storage_move_progress.reset();
    b.library->storage_move_cancel.reset();
    b.library->storage_move_task = {};
    if (!moved) {
        b.library->storage_message =
            "Couldn't use that folder (" + moved.error().message + "). Nothing was moved.";
    } else if (*moved == media::MoveOutcome::Stopped) {
        // The setting changes only after a successful move, so here it still names the folder the
        // copies are in.
        const auto& kept = b.library->preview_folder_setting;
        b.library->storage_message = "Stopped. Nothing was moved: the preview copies stay in " +
                                     (kept ? kept->string() : std::string("the usual folder")) +
                                     ".";
    } else {
        b.library->storage_message =
            folder ? "Preview copies now live in " + folder->string() + "."
                   : std::string("Preview copies are back in the usual folder.");
        // storage.json was written by the moving thread: a file synced on a disk busy with
        // the copies just written can take a good part of a second.
        b.library->preview_folder_setting = folder;
        // A start-up notice that the chosen folder was missing no longer applies once the copies
        // have a new home.
        b.library->storage_notice.reset();
    }
    measure_preview_copies(b, cx);
    cx.notify();
}

}  // namespace

// Starts the move on a worker thread and returns at once; shares and the outcome come back through
// a channel. No folder means back to the usual one. The thread gets copies of all it needs and
// never touches the view.
void move_preview_copies(Brevel& b, std::optional<fs::path> folder, ui::Ctx<Brevel>& cx) {
    // One move at a time: the folder the first one chose decides.
    if (b.library->storage_move_progress) return;
    const fs::path target =
        folder ? *folder / kChosenCopiesFolder : b.cache_root / "Preview copies";
    std::shared_ptr<media::PreviewCopyShared> copies = b.engines ? b.engines->copies : nullptr;
    CancelFlag cancel = new_cancel_flag();
    auto [tx, rx] = core::make_channel<CopyMoveMessage>();
    ExportWorkers& workers = export_workers(b);
    // Copying between disks can take minutes: a thread of its own, stopped with the view.
    std::optional<fs::path> data_root;
    if (b.projects_dir.has_parent_path()) data_root = data_root_of(b.projects_dir);
    const std::uint32_t limit_gb = b.library->preview_limit_gb;
    const bool started = workers.start(
        "copies-move", cancel, [copies, target, cancel, tx, data_root, limit_gb, folder]() mutable {
            // Starts as Moved so that the path without shared copies, which only makes the folder,
            // counts as a success unless that fails.
            core::Result<media::MoveOutcome> moved = media::MoveOutcome::Moved;
            if (copies) {
                media::MoveWatch watch;
                watch.cancel = cancel.get();
                watch.progress = [&tx](double share) { tx.send({share, std::nullopt}); };
                moved = media::move_to_folder(*copies, target, watch);
            } else {
                std::error_code ec;
                fs::create_directories(target, ec);
                if (ec) moved = core::fail(ec.message());
            }
            // Saved only after a real move and before the outcome is sent, so a stopped or failed
            // move leaves the file naming the old folder.
            if (moved && *moved == media::MoveOutcome::Moved && data_root) {
                // The limit as it is now: it may have been changed while the copies moved.
                const std::uint32_t gb =
                    copies && copies->settings
                        ? static_cast<std::uint32_t>(copies->settings->size_limit.load() >> 30)
                        : limit_gb;
                (void)write_storage_settings(*data_root, gb, folder);
            }
            tx.send({std::nullopt, std::move(moved)});
            tx = {};
        });
    // The thread has its own sender. Dropping this one lets the channel close when the thread
    // ends, which is how the watcher notices an end without an outcome.
    tx = {};
    // No move state has been set yet, so a thread that did not start leaves nothing to undo.
    if (!started) {
        b.library->storage_message = "Couldn't move the preview copies: start copies-move thread";
        cx.notify();
        return;
    }
    b.library->storage_move_progress = 0.0;
    b.library->storage_move_cancel = cancel;
    b.library->storage_message.reset();
    b.library->storage_move_task = watch_replies<CopyMoveMessage>(
        cx, workers, std::move(rx),
        [folder, cancel](Brevel& v, CopyMoveMessage m, ui::Ctx<Brevel>& c) {
            // The flag also serves as the move's identity: each move makes its own, so a late
            // message from an earlier move does not match and is ignored.
            if (v.library->storage_move_cancel != cancel) return;
            if (m.share) {
                v.library->storage_move_progress = *m.share;
                c.notify();
            }
            // This resets the stored flag, so the closing handler below finds a mismatch after a
            // normal end and leaves the result alone.
            if (m.outcome) finish_moving_preview_copies(v, folder, *m.outcome, c);
        },
        [cancel](Brevel& v, ui::Ctx<Brevel>& c) {
            // Ended without its outcome: nothing runs any more.
            if (v.library->storage_move_cancel != cancel) return;
            v.library->storage_move_progress.reset();
            v.library->storage_move_cancel.reset();
            c.notify();
        });
    cx.notify();
}

// Does nothing when no move runs. The thread decides how it ends: if the copying was already done
// when the flag went up, the outcome can still be Moved.
void cancel_moving_preview_copies(Brevel& b) {
    if (b.library->storage_move_cancel) b.library->storage_move_cancel->store(true);
}

void choose_preview_copy_folder(Brevel& view) {
    pick_files(view,
               ui::PickOptions{.title = "Move preview copies",
                               .accept_label = "Keep preview copies here",
                               .directories = true,
                               .multiple = false},
               [](Brevel& b, ui::Ctx<Brevel>& cx, std::vector<fs::path> paths) {
                   // Closing the picker without a choice gives an empty list, and the copies stay
                   // where they are.
                   if (!paths.empty()) move_preview_copies(b, paths.front(), cx);
               });
}

}  // namespace tavelin::app
