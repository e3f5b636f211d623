/*
 * Draws the dialog in which camera videos are chosen and the podcast edit is started, and holds
 * the functions that change its state. The optional list podcast_panel is both the chosen files
 * and the sign that the dialog is open, so code that runs later, such as a click or a job's
 * result, checks that it is still there. Project videos are added by a click on their row, while
 * picked files first go through a background probe. Each draw is built anew from the posts state,
 * and while a line-up is awaited it offers Cancel in place of the buttons that choose files and
 * start the edit.
 */
#include "posts/podcast_dialog.h"

#include <algorithm>
#include <system_error>

#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/list_filters.h"
#include "brevel/picker_failure.h"
#include "brevel/pickers.h"
#include "brevel/project_lookups.h"
#include "brevel/view_jobs.h"
#include "library/import.h"
#include "posts/podcast.h"
#include "posts/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/media/probe.h"
#include "ui/portal.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

Box tagged_line(const char* id, std::string text, float size, std::uint32_t colour) {
    Box b = tagged_div(id);
    b.text_size(size).text_color(rgb(colour)).child(ui::text(std::move(text)));
    return b;
}

Box bullet_line(std::size_t i, std::string text) {
    Box row = tagged_div(ui::ElementId("podcast-bullet-" + std::to_string(i)));
    row.row().gap(px(8)).text_size(12.5f).text_color(rgb(palette::text_muted));
    row.child(div().shrink(0).child(ui::text("\u2022")));
    // Takes the width left beside the bullet, which keeps its own size.
    row.child(div().flex1().min_w(px(0)).child(ui::text(std::move(text))));
    return row;
}

// Compares paths as written, just as the click in podcast_asset_row does, so the icon agrees with
// what a click will do. Two spellings of one file count as different files.
bool chosen(const Brevel& b, const std::string& path) {
    if (!b.posts->podcast_panel) return false;
    return std::any_of(b.posts->podcast_panel->begin(), b.posts->podcast_panel->end(),
                       [&](const std::filesystem::path& p) { return p == path; });
}

// A project video that can be a camera: a click adds it or takes it out.
Box podcast_asset_row(const std::pair<std::string, std::string>& candidate, std::size_t i,
                      bool is_chosen, ui::Ctx<Brevel>& cx) {
    Box row = tagged_div(ui::ElementId("podcast-asset-" + std::to_string(i)));
    row.row().items(ui::Align::Center).gap(px(8)).py(px(6)).px_(px(10)).radius(8);
    row.bg(rgb(palette::raised)).cursor(ui::Cursor::PointingHand).text_size(12.5f);
    hover_bg_surface(row);
    // The tick means a click takes the video out, the plus that a click adds it.
    row.child(ui::icon(is_chosen ? "check" : "plus", 14, 14)
                  .color(rgb(is_chosen ? palette::accent_light : palette::text_muted)));
    row.child(div().flex1().min_w(px(0)).child(ui::text(candidate.first)));
    // The handler keeps its own copy: the candidate refers to a list that lives only as long as
    // the draw, and the click comes later.
    const std::string path = candidate.second;
    row.on_click(on_click_notify(cx, [path](Brevel& b) {
        if (!b.posts->podcast_panel) return;
        auto& files = *b.posts->podcast_panel;
        auto at = std::find(files.begin(), files.end(), std::filesystem::path(path));
        // A newly added file goes to the end, and the place in this list is its camera number.
        // Taking out the first file therefore turns the second into Camera 1, the one whose clock
        // the line-up uses.
        if (at != files.end())
            files.erase(at);
        else
            files.emplace_back(path);
        // An earlier refusal or failure may no longer fit the changed list.
        b.posts->podcast_message.reset();
    }));
    return row;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> podcast_video_candidates(
    const core::Project& project) {
    auto list = camera_video_candidates(project);
    // Sorted by the pair's first text and then by path, so the rows don't depend on the order in
    // which the candidates were gathered. The merge that follows compares by path alone.
    std::sort(list.begin(), list.end());
    merge_repeated_files(list, [](const auto& candidate) { return candidate.second; });
    return list;
}

void check_podcast_video_candidates(Brevel& b) {
    // Only the videos with sound travel to the job; whether their files are there is asked
    // off the window's thread, as a share or a pipe can take its time to answer.
    core::Project videos;
    for (const auto& [id, asset] : b.project.assets)
        if (asset.kind == core::AssetKind::Video && asset.has_audio)
            videos.assets.emplace(id, asset);
    using List = std::vector<std::pair<std::string, std::string>>;
    // Empty until the job answers, which the dialog draws as no project videos at all, so rows
    // from an earlier check can't show meanwhile.
    b.posts->podcast_candidates.reset();
    // The job works on its own small project and never on the view. Its handle is kept in the
    // posts state, where closing the dialog clears it.
    b.posts->podcast_candidates_task = start_view_job<List>(
        b, "podcast videos check", [videos] { return podcast_video_candidates(videos); },
        [](Brevel& v, List list) {
            v.posts->podcast_candidates_task = {};
            // A list that arrives after the dialog was closed is dropped.
            if (v.posts->podcast_panel) v.posts->podcast_candidates = std::move(list);
        });
}

void add_podcast_dialog_files(Brevel& b, const std::vector<std::filesystem::path>& paths) {
    // Opens the dialog when it is closed, even for an empty list of paths. The project's videos
    // are checked only at that moment, not again for files added later.
    if (!b.posts->podcast_panel) {
        b.posts->podcast_panel.emplace();
        check_podcast_video_candidates(b);
    }
    // A file already in the list is skipped and keeps its camera number: adding a.mp4 and b.mp4 to
    // a list holding a.mp4 gives a.mp4, b.mp4.
    for (const auto& p : paths)
        if (std::find(b.posts->podcast_panel->begin(), b.posts->podcast_panel->end(), p) ==
            b.posts->podcast_panel->end())
            b.posts->podcast_panel->push_back(p);
    // This clears any message, so a caller with something to say must set it after this call.
    b.posts->podcast_message.reset();
}

void add_picked_podcast_files(Brevel& b, const std::vector<std::filesystem::path>& paths) {
    using Probes = std::vector<std::optional<media::MediaInfo>>;
    // A slow share or a pipe must not hold the window: the files are opened off its thread,
    // and only regular files are opened at all.
    b.posts->podcast_probe_task = start_view_job<Probes>(
        b, "podcast camera check",
        [paths] {
            media::ffmpeg_init();
            Probes probes;
            for (const auto& p : paths) {
                std::error_code ec;
                std::optional<media::MediaInfo> info;
                // The form with an error code doesn't throw, so a missing or unreachable file just
                // leaves its entry empty.
                if (std::filesystem::is_regular_file(p, ec))
                    if (auto probed = media::probe_media_file(p)) info = *probed;
                // One entry per path, also for files that couldn't be probed: the result below
                // pairs probes and paths by index.
                probes.push_back(std::move(info));
            }
            return probes;
        },
        [paths](Brevel& v, Probes probes) {
            v.posts->podcast_probe_task = {};
            // Needed because add_podcast_dialog_files would open the dialog again if the user
            // closed it during the check.
            if (!v.posts->podcast_panel) return;
            std::vector<std::filesystem::path> usable;
            std::optional<std::string> refused;
            for (std::size_t i = 0; i < paths.size() && i < probes.size(); ++i) {
                const auto& info = probes[i];
                // Usable files are added even when others are refused, and only the first refusal
                // is told. For a good video, a text file and a silent video, the first is added
                // and the message names the text file.
                if (info && info->kind == media::AssetKind::Video && info->has_audio)
                    usable.push_back(paths[i]);
                else if (!refused)
                    refused =
                        "\u201C" + paths[i].filename().string() + "\u201D " +
                        (!info || info->kind != media::AssetKind::Video
                             ? "isn't a video, so it can't be a camera."
                             : "has no sound, so it can't be lined up with the other cameras.");
            }
            add_podcast_dialog_files(v, usable);
            // Set after the files are added, as adding them clears the message.
            if (refused) v.posts->podcast_message = std::move(refused);
        });
}

// Gives up everything the dialog may have under way: the probe, the check of the project's videos
// and the line-up. It changes only the posts state, so videos already imported stay in the
// project.
void close_podcast_dialog(Brevel& b) {
    b.posts->podcast_probe_task = {};
    b.posts->podcast_candidates_task = {};
    b.posts->podcast_candidates.reset();
    b.posts->podcast_panel.reset();
    b.posts->podcast_message.reset();
    // Cleared along with the run number raised below; either one is enough for line_up_cameras to
    // drop a late result.
    b.posts->podcast_import_waiting = false;
    forget_podcast_line_up(b);
}

// The flag is already set when line_up_cameras is entered, so this is true before the sound
// analysis begins as well as during it.
bool podcast_lining_up(const Brevel& b) {
    return b.posts->podcast_import_waiting;
}

Box podcast_camera_file_row(const std::filesystem::path& file, std::size_t i, ui::Ctx<Brevel>& cx) {
    Box row = tagged_div(ui::ElementId("podcast-file-" + std::to_string(i)));
    row.row().items(ui::Align::Center).gap(px(8)).py(px(6)).px_(px(10)).radius(8);
    row.bg(rgb(palette::raised)).text_size(12.5f);
    row.child(div().weight(600).shrink(0).child(ui::text("Camera " + std::to_string(i + 1))));
    row.child(div()
                  .flex1()
                  .min_w(px(0))
                  .text_color(rgb(palette::text_muted))
                  .child(ui::text(file.filename().string())));
    Box remove = icon_button(ui::ElementId("podcast-remove-" + std::to_string(i)), "x", true);
    qa_tag(remove, ui::ElementId("podcast-remove-" + std::to_string(i)));
    hover_bg_surface(remove);
    attach_tip(remove, key_label("Take this camera out"));
    // The index is from the time of drawing, so it is checked against the list as it is at the
    // click, which may have become shorter or be gone.
    remove.on_click(on_click_notify(cx, [i](Brevel& b) {
        if (b.posts->podcast_panel && i < b.posts->podcast_panel->size())
            b.posts->podcast_panel->erase(b.posts->podcast_panel->begin() + std::ptrdiff_t(i));
    }));
    row.child(std::move(remove));
    return row;
}

std::optional<Box> render_podcast_dialog(Brevel& b, ui::Ctx<Brevel>& cx) {
    // The caller gets no box at all while the dialog is closed; below this point the list is known
    // to exist.
    if (!b.posts->podcast_panel) return std::nullopt;
    const bool busy = podcast_lining_up(b);
    // A reference into the posts state, for this draw only: the handlers below look the list up
    // again through the view they are given.
    const auto& files = *b.posts->podcast_panel;

    Box card = sheet_card("podcast-window", {.look = SheetLook::Framed, .radius = 14});
    card.gap(rem(0.75f)).p(rem(1.25f)).w(px(560)).max_w(ui::pct(94)).max_h(ui::pct(90)).scroll_y();

    Box header = div().row().items(ui::Align::Center).justify(ui::Justify::SpaceBetween);
    header.child(div().weight(600).child(ui::text("Edit a podcast filmed on 2\u20134 cameras")));
    Box x = icon_button("podcast-x", "x", true);
    qa_tag(x, "podcast-x");
    with_auto_tooltip(x, "podcast-x");
    x.on_click(on_click_notify(cx, [](Brevel& v) { close_podcast_dialog(v); }));
    header.child(std::move(x));
    card.child(std::move(header));
    card.child(
        text_line("Use the recordings from each camera or phone of the same conversation. "
                  "Tavelin lines them up by their sound and cuts to whoever is talking.",
                  12.5f, palette::text_bright));
    card.child(
        text_line("Edits recordings you already have (it doesn't use live cameras). One camera "
                  "only? Close this and add your video as usual.",
                  12, palette::text_dim));
    const char* bullets[] = {
        "One video file per camera (one on each person, plus a wide shot if you have one): 2 to "
        "4 files.",
        "Each video needs its own sound: they're lined up by it, so they don't have to start at "
        "the same moment.",
        "The picture then cuts to whoever is talking. Every shot is an ordinary clip you can trim "
        "or swap (or press 1, 2, 3\u2026 while it plays)."};
    // The count must match the bullets array above.
    for (std::size_t i = 0; i < 3; ++i) card.child(bullet_line(i, bullets[i]));

    // A check still running and one that found nothing look the same here: the section is left
    // out.
    const auto candidates =
        b.posts->podcast_candidates.value_or(std::vector<std::pair<std::string, std::string>>{});
    // Also hidden during a line-up, so these rows can't change the choice while it runs.
    if (!busy && !candidates.empty()) {
        Box videos = div().col().gap(px(6));
        videos.child(text_line("VIDEOS IN THIS PROJECT: CLICK EACH CAMERA", 11, palette::text_dim));
        for (std::size_t i = 0; i < candidates.size(); ++i)
            videos.child(podcast_asset_row(candidates[i], i, chosen(b, candidates[i].second), cx));
        card.child(std::move(videos));
    }
    if (files.empty()) {
        Box none = div();
        none.p(px(12)).radius(8).bg(rgb(palette::panel)).border(1, rgb(palette::border));
        none.child(text_line("No camera videos chosen yet", 12, palette::text_dim));
        card.child(std::move(none));
    } else {
        Box list = div().col().gap(px(6));
        for (std::size_t i = 0; i < files.size(); ++i)
            list.child(podcast_camera_file_row(files[i], i, cx));
        card.child(std::move(list));
    }
    if (busy)
        card.child(tagged_line("podcast-working",
                               "Lining up the camera videos by their sound and finding who talks "
                               "when\u2026 (about a second for each minute of video)",
                               12.5f, palette::text_muted));
    // Independent of the line above and the message below, so several of them can show together.
    // It goes away when the job's result clears the handle.
    if (b.posts->podcast_probe_task.active())
        card.child(tagged_line("podcast-checking", "Checking the camera videos\u2026", 12.5f,
                               palette::text_muted));
    if (b.posts->podcast_message)
        card.child(tagged_line("podcast-error", *b.posts->podcast_message, 12.5f, palette::danger));

    Box buttons = div().row().gap(px(8)).items(ui::Align::Center);
    // With only Cancel on offer, a second line-up can't be started from here while one is awaited.
    if (busy) {
        Box cancel = button("podcast-cancel", std::nullopt, "Cancel");
        qa_tag(cancel, "podcast-cancel");
        cancel.bg(rgb(palette::border));
        hover_bg_surface_text_bright(cancel);
        cancel.on_click(on_click_notify(cx, [](Brevel& v) {
            // Closes the whole dialog and not just the run; the status line is set afterwards to
            // say where the videos went.
            close_podcast_dialog(v);
            v.show_status_str("Stopped. The camera videos are in the Media panel.");
        }));
        buttons.child(std::move(cancel));
    } else {
        Box choose = button("podcast-choose", "folder",
                            files.empty() ? "Choose the video file from each camera\u2026"
                                          : "Add another camera's video file\u2026");
        qa_tag(choose, "podcast-choose");
        choose.bg(rgb(palette::border));
        hover_bg_surface_text_bright(choose);
        choose.on_click(on_click_notify(cx, [](Brevel& v) {
            pick_files(v,
                       ui::PickOptions{.title = "Use these cameras",
                                       .accept_label = "Use these cameras",
                                       .directories = false,
                                       .multiple = true},
                       [](Brevel& w, ui::Ctx<Brevel>&, std::vector<std::filesystem::path> paths) {
                           // The picker answers later, and files chosen for a dialog that was
                           // closed meanwhile are ignored.
                           if (w.posts->podcast_panel) add_picked_podcast_files(w, paths);
                       });
        }));
        buttons.child(std::move(choose));
        Box make = primary_button("podcast-make", "sparkle", "Edit the podcast");
        qa_tag(make, "podcast-make");
        // With fewer than two files the button gets no click handler and is dimmed. The limit is
        // the same as in line_up_cameras, which checks again because some of the files may turn
        // out not to be videos.
        if (files.size() >= 2)
            make.on_click(on_click_notify(cx, [](Brevel& v) {
                if (!v.posts->podcast_panel) return;
                // The call gets the view as well, so the files go in as a copy and not as a
                // reference into the state it could change.
                const auto copy = *v.posts->podcast_panel;
                add_podcast_camera_files(v, copy);
            }));
        else
            make.opacity(0.5f);
        buttons.child(std::move(make));
    }
    card.child(std::move(buttons));
    // Explains the dimmed button; during a line-up that button isn't there, so neither is the
    // hint.
    if (files.size() < 2 && !busy)
        card.child(tagged_line("podcast-hint", "Add at least two videos, one per person.", 11.5f,
                               palette::text_muted));
    return window_scrim(
        "podcast-scrim", std::move(card),
        {.keep_presses = false,
         .keep_clicks = false,
         .on_press = cx.listener<ui::MouseDownEvent>(
             [](Brevel& v, const ui::MouseDownEvent&, ui::Window&, ui::Ctx<Brevel>& c) {
                 // A press outside the card closes the dialog only when no line-up is awaited, so
                 // a stray press can't throw that work away. The x and Cancel still end it.
                 if (podcast_lining_up(v)) return;
                 close_podcast_dialog(v);
                 // Asked for by hand, as this is a plain listener and not one made by
                 // on_click_notify.
                 c.notify();
             })});
}

}  // namespace tavelin::app
