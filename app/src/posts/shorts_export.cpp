// The ticked moments exported straight to video files: each Short saved as a project first,
// then written one after another on the "moments-export" thread into the folder the user chose.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <cstdlib>

#include "brevel/brevel.h"
#include "brevel/export_thread.h"
#include "brevel/pickers.h"
#include "brevel/results.h"
#include "export_dialog/commands.h"
#include "posts/commands.h"
#include "posts/moments_list.h"
#include "posts/moments_state.h"
#include "posts/moments_threads.h"
#include "posts/state.h"
#include "tavelin/core/channel.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/media/audio/mix_builder.h"
#include "tavelin/media/encoder.h"
#include "ui/portal.h"

namespace tavelin::app {

// Exports the ticked moments as video files. export_moments_checked turns away stale moments and
// may listen again first; export_chosen_shorts sets the progress and has the Shorts saved as
// projects; export_saved_shorts prepares the settings and hands them to a worker, whose messages
// come back over a channel to the view. One shared cancel flag runs through it all: its value
// stops the work, and its pointer, kept in export_cancel, tells whether a late callback still
// belongs to the current export.
std::string moment_short_name(const std::string& title, unsigned index) {
    std::string cleaned;
    const auto* s = reinterpret_cast<const uint8_t*>(title.data());
    const auto length = static_cast<int32_t>(title.size());
    for (int32_t i = 0; i < length;) {
        const int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        // U8_NEXT gives a negative value for malformed UTF-8, which is treated as a separator.
        // Letters, digits and hyphens stay, so no slash, colon or dot from a title reaches the
        // file name.
        const bool keep = c >= 0 && (c == '-' || u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
                                     (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0);
        if (keep)
            cleaned.append(title, static_cast<std::size_t>(at), static_cast<std::size_t>(i - at));
        else
            cleaned.push_back(' ');
    }
    std::string words;
    std::size_t count = 0;
    for (std::size_t i = 0; i < cleaned.size() && count < 8;) {
        while (i < cleaned.size() && cleaned[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < cleaned.size() && cleaned[i] != ' ') ++i;
        if (i == start) break;
        if (!words.empty()) words.push_back(' ');
        words.append(cleaned, start, i - start);
        ++count;
    }
    if (words.empty()) words = "Short";
    char number[24];
    // Counts from 1 with two digits: index 0 gives "01 " and index 11 gives "12 ". That title at
    // index 0 becomes "01 Why we quit it s over.mp4".
    std::snprintf(number, sizeof number, "%02u ", index + 1);
    return number + words + ".mp4";
}

void choose_shorts_folder(Brevel& view) {
    pick_files(view,
               ui::PickOptions{.title = "Export the Shorts here",
                               .accept_label = "Choose",
                               .directories = true,
                               .multiple = false},
               [](Brevel& b, ui::Ctx<Brevel>&, std::vector<std::filesystem::path> folders) {
                   export_moments_checked(b, folders.back());
               });
}

// Tests for stale moments first, so the user learns of an edit even while something else is
// running. If a closer listening starts, the folder goes along with it and nothing is exported
// from here.
void export_moments_checked(Brevel& view, const std::filesystem::path& folder) {
    MomentsState& moments = view.posts->moments;
    if (!moments.moments.empty() && moments.fingerprint &&
        moments_fingerprint(view.project) != *moments.fingerprint) {
        moments.note = kMomentsChangedNote;
        return;
    }
    if (moments.progress || moments_busy(moments)) return;
    if (has_rough_transcript(view) && view.host_app()) {
        if (auto self = view.self().upgrade()) {
            ui::Ctx<Brevel> cx(*view.host_app(), self->cell(), nullptr);
            if (start_listening_for_moments(view, folder, cx)) return;
        }
    }
    export_chosen_shorts(view, folder);
}

void export_chosen_shorts(Brevel& view, const std::filesystem::path& folder) {
    MomentsState& moments = view.posts->moments;
    if (moments.progress || moments_busy(moments) || !view.host_app()) return;
    // build_short_from_moment would return without calling back here, and the progress set below
    // would then never be cleared.
    if (view.posts->shorts_save_task.active()) return;
    const std::size_t ticked = moments.ticked();
    // With nothing ticked there is nothing to export: no progress is shown, and the empty save
    // sets made_count to 0 and clears made_ids.
    if (ticked == 0) {
        build_short_from_moment(view);
        return;
    }
    // The export shows from the press on; the Shorts are saved first, off the window's
    // thread, and a stop meanwhile drops what would follow.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    moments.export_cancel = cancel;
    moments.progress = MomentsProgress{MomentsProgress::Exporting{0, ticked, 0.0}};
    build_short_from_moment(view, [folder, cancel](Brevel& v, std::vector<core::Project> shorts) {
        // The save can't be interrupted by the flag, so the answer may come after a stop or after
        // another export took over. Either way its projects stay saved and no files are written.
        if (v.posts->moments.export_cancel != cancel || cancel->load()) return;
        export_saved_shorts(v, folder, shorts, cancel);
    });
}

void export_saved_shorts(Brevel& view, const std::filesystem::path& folder,
                         const std::vector<core::Project>& shorts,
                         std::shared_ptr<std::atomic<bool>> cancel) {
    MomentsState& moments = view.posts->moments;
    // Happens when none of the Shorts could be saved. The note is already set by the save, so only
    // the progress has to go.
    if (shorts.empty()) {
        moments.export_cancel.reset();
        moments.progress.reset();
        return;
    }
    std::vector<media::ExportSettings> jobs;
    // The paths are chosen before any file is written, so Shorts with equal titles are kept apart
    // by their number. It counts the saved Shorts, not the ticks: if the first of three failed,
    // the second becomes "01".
    for (std::size_t j = 0; j < shorts.size(); ++j) {
        // Never over a file already there: a name taken gets " (2)", " (3)", ….
        const auto path =
            export_output_path(folder / moment_short_name(shorts[j].name, static_cast<unsigned>(j)),
                               ExportFormat::Mp4);
        // Picture settings and sound mix are both built from the same flattened project, so they
        // describe the same timeline.
        core::with_flattened(shorts[j], [&](const core::Project& flat) {
            jobs.push_back(build_export_settings(flat, path.string(), 1080, 0, ExportFormat::Mp4, 1,
                                                 media::build_preview_mix(flat)));
        });
    }

    auto self = view.self().upgrade();
    if (!self) return;
    moments.export_cancel = cancel;
    // Copied to a string because the reply handlers run after this function has returned and its
    // folder reference may be gone.
    const std::string shown_folder = folder.string();
    // The view's workers: stopped and joined when the view ends, so the export never reports
    // to a view or an application that is gone.
    ExportWorkers& workers = export_workers(view);
    auto [tx, rx] = core::make_channel<ShortsExportMessage>();
    const bool started =
        workers.start("moments-export", cancel, [jobs = std::move(jobs), tx, cancel]() mutable {
            moments_export_thread(
                std::move(jobs), [&tx](ShortsExportMessage m) { tx.send(std::move(m)); }, *cancel);
            // Gives up the thread's sender as soon as the work ends, without waiting for the
            // closure to be destroyed.
            tx = {};
        });
    if (!started) {
        // Out of threads is the machine's state: the Shorts saved as projects stay.
        moments.export_cancel.reset();
        moments.progress.reset();
        moments.note = "Couldn't start the export (start moments-export thread). Please try again.";
        return;
    }
    ui::Ctx<Brevel> cx(*view.host_app(), self->cell(), nullptr);
    watch_replies<ShortsExportMessage>(
        cx, workers, std::move(rx),
        [cancel, shown_folder](Brevel& b, ShortsExportMessage message, ui::Ctx<Brevel>& c) {
            // A stopped or replaced export's messages are dropped.
            if (b.posts->moments.export_cancel != cancel || cancel->load()) return;
            switch (message.kind) {
                case ShortsExportMessage::Kind::Progress:
                    if (b.posts->moments.progress)
                        b.posts->moments.progress->step = message.progress;
                    break;
                // Clearing export_cancel also makes the end handler below do nothing, since its
                // pointer no longer matches.
                case ShortsExportMessage::Kind::Done:
                    b.posts->moments.export_cancel.reset();
                    b.posts->moments.progress.reset();
                    b.posts->moments.export_folder = shown_folder;
                    break;
                case ShortsExportMessage::Kind::Failed:
                    b.posts->moments.export_cancel.reset();
                    b.posts->moments.progress.reset();
                    // A failure without text clears the progress and shows no note.
                    if (!message.text.empty())
                        b.posts->moments.note = "The export stopped: " + message.text;
                    break;
            }
            c.notify();
        },
        [cancel](Brevel& b, ui::Ctx<Brevel>& c) {
            // Ended without a word: nothing runs any more.
            if (b.posts->moments.export_cancel != cancel) return;
            // Reached only when neither Done nor Failed was handled for this export, so the
            // progress doesn't stay on screen for good.
            b.posts->moments.export_cancel.reset();
            b.posts->moments.progress.reset();
            c.notify();
        })
        .detach();
    // Replaces the count set at the press with the number really being exported: 3 ticked with 2
    // saved now shows 2.
    moments.progress = MomentsProgress{MomentsProgress::Exporting{0, shorts.size(), 0.0}};
}

}  // namespace tavelin::app
