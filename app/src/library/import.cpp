// Every way a file enters a project ends here: the probe on the background pool, then the
// assets, clips, frame decision and framing, and the one notice that says what happened.
#include <algorithm>
#include <cmath>
#include <utility>

#include "brevel/brevel.h"
#include "brevel/captions_commands.h"
#include "brevel/timeline.h"
#include "library/asset_from_file.h"
#include "library/import.h"
#include "library/import_probe.h"
#include "library/media_bin.h"
#include "library/probed_file.h"
#include "library/state.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "tavelin/core/edit/frame_choice.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/motion/bubble.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tavelin/core/project/clip_fit.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/media/video_reader.h"
#include "text/template_commands.h"
#include "tools/state.h"  // the framing offer

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// Whether a video's first picture decodes: an error (or no reader) means it can't be played.
bool first_picture_decodes(const fs::path& path) {
    auto reader = media::VideoReader::open(path, 64, 64);
    if (!reader) return false;
    return reader->next_frame().has_value();
}

core::Asset asset_of(const fs::path& path, const media::MediaInfo& info, std::size_t order) {
    core::Asset asset = asset_of_probe(path, info);
    asset.extra.put("importOrder", static_cast<std::uint64_t>(order));
    // The rate is kept only for video and only when positive and finite: a zero, negative, NaN or
    // infinite rate stays out of the asset, so there is no "fps" key rather than a useless number.
    if (asset.kind == core::AssetKind::Video && info.fps > 0.0 && std::isfinite(info.fps))
        asset.extra.put("fps", info.fps);
    return asset;
}

// A missing key and a value of another type, such as the text "true" or the number 1, count as
// false; the type test comes first so get<bool> meets only booleans.
bool key_is_true(const core::json::OpenKeys& keys, const char* key) {
    const core::Json* v = keys.find(key);
    return v && v->is_boolean() && v->get<bool>();
}

// Which picture the project's frame takes from the first new video, when it is still open.
struct FrameDecision {
    core::Aspect aspect;
    std::optional<std::uint32_t> fps;
    bool same_as_video = false;
};

// Answers only while formatUndecided is true in the project, and that key is erased once the
// answer is applied, so a later video doesn't decide again. With formatSameAsVideo the frame takes
// the video's own shape and rate; otherwise the nearest preset shape, with the rate untouched. A
// video without a known size decides nothing.
std::optional<FrameDecision> decide_frame(const core::Project& p, const core::Asset& video) {
    if (!video.width || !video.height) return std::nullopt;
    if (!key_is_true(p.extra, "formatUndecided")) return std::nullopt;
    if (key_is_true(p.extra, "formatSameAsVideo"))
        return FrameDecision{core::Aspect::from_picture_size(*video.width, *video.height),
                             core::asset_frame_rate(video), true};
    return FrameDecision{core::nearest_preset_aspect(*video.width, *video.height), std::nullopt,
                         false};
}

std::string plural_files(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " file" : " files");
}

}  // namespace

// The entry comes back in one of three states: no probe (unreadable), a probe with unplayable set
// (a video whose first picture fails), or a probe alone (usable). on_files_probed and
// add_media_files sort the files by these.
ProbedFile probe_for_import(const fs::path& path) {
    ProbedFile entry{path, std::nullopt, false};
    std::error_code ec;
    // A folder, a pipe or a device is never opened: a pipe could hold the thread for good.
    if (!fs::is_regular_file(path, ec)) return entry;
    if (auto info = media::probe_media_file(path)) {
        entry.probe = *info;
        // Sound with cover art probes as sound: its picture is never decoded.
        if (info->kind == media::AssetKind::Video) entry.unplayable = !first_picture_decodes(path);
    }
    return entry;
}

std::vector<ProbedFile> probe_files(const std::vector<fs::path>& paths) {
    // FFmpeg is set up once, ahead of the first probe. The result holds one entry per path in the
    // same order, failed ones included, because on_files_probed takes the number of entries off
    // pending_imports.
    media::ffmpeg_init();
    std::vector<ProbedFile> out;
    out.reserve(paths.size());
    for (const fs::path& path : paths) out.push_back(probe_for_import(path));
    return out;
}

void import_files(Brevel& view, const std::vector<fs::path>& paths, ImportPurpose purpose) {
    if (paths.empty()) return;
    view.library->pending_imports += paths.size();
    if (!view.host_app()) return;
    ui::App* app = view.host_app();
    ui::Weak<Brevel> self = view.self();
    // The project's id is taken now and compared when the results arrive. Only this closure
    // reaches the view, through the weak handle; the probe closure holds its own copy of the paths
    // and touches no view state from the background thread.
    auto apply = [app, self, project_id = view.project.id,
                  purpose = std::move(purpose)](std::vector<ProbedFile> probed) {
        self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
            // Files chosen for a project that is no longer open don't go into another one;
            // opening that one let go of their count.
            if (b.project.id == project_id) on_files_probed(b, std::move(probed), purpose);
            cx.notify();
        });
    };
    auto probe = [paths] { return probe_files(paths); };
    ui::detail::executor(*app).background<std::vector<ProbedFile>>(probe, apply).detach();
}

void on_files_probed(Brevel& view, std::vector<ProbedFile> probed, ImportPurpose purpose) {
    // Takes off at most what is counted: the count is unsigned, and 2 pending less 3 results would
    // otherwise wrap to a huge number.
    view.library->pending_imports -= std::min(view.library->pending_imports, probed.size());
    std::vector<std::pair<std::string, std::string>> failures;
    std::vector<ProbedFile> usable;
    for (ProbedFile& f : probed) {
        if (f.probe && f.unplayable)
            failures.emplace_back(f.path.filename().string(), f.probe->codec);
        else
            usable.push_back(std::move(f));
    }
    // Runs even when nothing usable is left, since add_media_files is what ends a flow waiting for
    // these files. The codec notice follows it and names one file: three failures give the first
    // name "(and 2 more)" and the first one's codec.
    add_media_files(view, std::move(usable), std::move(purpose));
    if (failures.empty()) return;
    const auto& [name, codec] = failures.front();
    view.show_status_str(
        "Couldn't add " + name +
        (failures.size() > 1 ? " (and " + std::to_string(failures.size() - 1) + " more)"
                             : std::string()) +
        ": its video is " + (codec.empty() ? std::string("an unusual format") : codec) +
        ", which this version can't play yet. Convert it to MP4 (H.264) and add it "
        "again.");
}

// Goes in stages whose order matters: files become assets, a waiting template may claim them, one
// edit stores and places them, a second edit settles the frame and framing, and waiting flows come
// last, when the assets are in the project. The early returns still report the unreadable files.
void add_media_files(Brevel& view, std::vector<ProbedFile> files, ImportPurpose purpose) {
    std::vector<std::string> unreadable;
    std::vector<core::Asset> made;
    const std::size_t before_assets = view.project.assets.size();
    for (const ProbedFile& f : files) {
        if (!f.probe) {
            unreadable.push_back(f.path.filename().string());
            continue;
        }
        // The order number counts readable files only: with 4 assets in the project and three
        // files of which the second can't be read, the other two get 4 and 5.
        made.push_back(asset_of(f.path, *f.probe, before_assets + made.size()));
    }
    const std::optional<PendingLibraryAdd>& library_add = purpose.library_add;
    const std::optional<std::string>& replacing = purpose.replace_clip;

    auto report_unreadable = [&] {
        if (unreadable.size() == 1)
            view.show_status_str("Couldn't open " + unreadable.front() +
                                 ". It may not be a video, photo or audio file.");
        else if (unreadable.size() > 1)
            view.show_status_str("Couldn't open " + std::to_string(unreadable.size()) +
                                 " files. They may not be videos, photos or audio.");
    };
    // Sample pictures, or the user's clips, that a template waits for go into it.
    if (add_template_media(view, made)) {
        report_unreadable();
        return;
    }
    if (made.empty()) {
        // The podcast hears of it only when these were its cameras.
        const bool podcast_waits = view.posts->podcast_import_waiting;
        if (!purpose.podcast_cameras) view.posts->podcast_import_waiting = false;
        end_busy_with_status(view, "None of those files could be brought in, so nothing was made.");
        if (!purpose.podcast_cameras) view.posts->podcast_import_waiting = podcast_waits;
        report_unreadable();
        return;
    }

    // Edit A: the assets, and the clips where the project asks for them.
    const std::size_t clips_before = view.project.clips.size();
    std::optional<std::string> placed;
    bool refused = false;
    std::vector<std::string> new_ids;
    // A library add or a replacement takes just the first readable file; the rest of the list
    // isn't added. Such an import also leaves the project's name and frame alone.
    const bool used_first_only = library_add || replacing;
    if (clips_before == 0) request_timeline_fit(view);
    view.edit([&](core::Project& p) {
        // The first picture or video gives the name, or the first file when all are sound: with
        // song.mp3 and trip.mp4 an "Untitled" project becomes "trip". The name is worked out
        // before the loop below moves the assets out of made, which leaves lead pointing at a
        // moved-from asset.
        const core::Asset* lead = &made.front();
        for (const core::Asset& a : made)
            if (a.kind != core::AssetKind::Audio) {
                lead = &a;
                break;
            }
        const std::string candidate = fs::path(lead->name).stem().string();
        if (used_first_only) {
            core::Asset first = made.front();
            if (library_add) first.name = library_add->title;
            const std::string id = first.id;
            new_ids.push_back(id);
            // The asset is stored before any clip refers to it, and stays in the media even when
            // the replacement is refused or the clip is gone.
            p.assets.emplace(id, std::move(first));
            if (library_add) {
                switch (library_add->kind) {
                    case LibraryAddKind::Music:
                        placed = p.add_music_clip(id, library_add->time);
                        break;
                    case LibraryAddKind::SoundEffect:
                        placed = p.add_audio_clip(id, library_add->time);
                        break;
                    case LibraryAddKind::Sticker:
                        placed = p.add_overlay_clip(id, library_add->time);
                        if (placed) {
                            core::Clip& clip = p.clips.at(*placed);
                            auto* m = clip.as<core::MediaClip>();
                            m->transform.x = 0.5;
                            m->transform.y = 0.35;
                            m->transform.scale = 0.3;
                            const double fps = p.settings.effective_fps();
                            // Three seconds rounded to whole frames, so the sticker's length is a
                            // whole number of them: at 29.97 frames a second, 89.91 becomes 90
                            // frames and 3.003 seconds. The motion preset is refreshed after this,
                            // when the clip has its final place and length.
                            m->duration = std::round(3.0 * fps) / fps;
                            core::refresh_motion_preset(clip, library_add->sticker_motion);
                        }
                        break;
                }
            } else {
                // A clip deleted while the picker was open leaves just the new file.
                refused = p.clips.contains(*replacing) && !p.replace_asset(*replacing, id);
            }
        } else {
            if (p.name == "Untitled" && !candidate.empty()) p.name = candidate;
            for (core::Asset& a : made) {
                const std::string id = a.id;
                new_ids.push_back(id);
                p.assets.emplace(id, std::move(a));
                // clips_before was read before the edit, so in a project that began without clips
                // this runs for each file, not just the first; otherwise the files only join the
                // media.
                if (clips_before == 0) (void)p.add_asset_clip(id, std::nullopt, 0.0, false);
            }
        }
        // A new clip under a camera bubble is placed by the bubble like the clips before it.
        core::reapply_bubbles(p);
    });
    for (const std::string& id : new_ids)
        if (auto it = view.project.assets.find(id); it != view.project.assets.end())
            request_asset_previews(view, it->second);

    if (placed && view.project.clips.contains(*placed)) {
        view.select_clip(*placed);
        const auto* m = view.project.clips.at(*placed).as<core::MediaClip>();
        if (library_add->kind == LibraryAddKind::Music && m && m->volume < 1.0)
            view.show_status_str("Music added quieter so voices stay clear — change it in Volume.");
    }
    if (refused)
        view.show_status_str(
            "That file can't go there: pictures replace pictures and videos, sound replaces "
            "sound.");

    const bool flow_waits =
        purpose.podcast_cameras || view.posts->short_stage != 255 || view.posts->moments.importing;
    if (!flow_waits && !used_first_only) {
        const core::Asset* video = nullptr;
        for (const std::string& id : new_ids) {
            const core::Asset& a = view.project.assets.at(id);
            if (a.kind == core::AssetKind::Video) {
                video = &a;
                break;
            }
        }
        std::optional<FrameDecision> decision;
        if (video) decision = decide_frame(view.project, *video);
        std::vector<std::string> to_frame;
        const auto main = view.project.main_track_id();
        if (main)
            for (const std::string& clip_id : view.project.clips_on_track(*main)) {
                const auto* m = view.project.clips.at(clip_id).as<core::MediaClip>();
                // Clips that carry an autoFrame key, clips of earlier files and sound are left
                // out; what remains are this import's pictures and videos on the main track.
                if (!m || m->extra.contains("autoFrame")) continue;
                if (std::find(new_ids.begin(), new_ids.end(), m->asset_id) == new_ids.end())
                    continue;
                if (view.project.assets.at(m->asset_id).kind == core::AssetKind::Audio) continue;
                to_frame.push_back(clip_id);
            }
        if (main && (decision || !to_frame.empty())) {
            const core::Aspect old_aspect = view.project.settings.aspect;
            const std::size_t depth = view.undo_stack.size();
            // The revision tells whether the edit below changed the project. When it did, the
            // history ends in the import's step and the framing's, and dropping the latter makes a
            // single undo go back to before the import; with nothing changed, the drop would take
            // the import's own step.
            const auto revision = view.edit_revision;
            view.edit([&](core::Project& p) {
                if (decision) {
                    // Gathered while the old aspect is still set, since is_auto_framed is handed
                    // the project as it stands; auto_frame_clips then gets the list once the new
                    // shape is in place.
                    std::vector<std::string> keep;
                    for (const auto& [id, clip] : p.clips)
                        if (const auto* m = clip.as<core::MediaClip>();
                            m && core::is_auto_framed(p, *m))
                            keep.push_back(id);
                    p.settings.aspect = decision->aspect;
                    p.extra.erase("formatUndecided");
                    p.extra.erase("formatSameAsVideo");
                    if (decision->fps) p.settings.fps = *decision->fps;
                    core::auto_frame_clips(p, keep);
                    core::reapply_bubbles(p);
                }
                for (const std::string& id : to_frame)
                    if (auto r = core::clip_aspect_to_frame(p, p.clips.at(id)))
                        core::set_clip_framing(p, id, core::fills_frame_at(*r));
            });
            // The import and its framing are one step to undo. A full history keeps its size
            // as the edit pushes, so what tells the framing made a step is the revision.
            if (clips_before == 0 && depth > 0 && view.edit_revision != revision)
                view.undo_stack.pop_back();
            // Clips whose ratio says not to fill the frame go into the offer, with wider set if
            // one of them has a ratio above 1. The undo depth is read after the pop above, so it
            // matches the history as it now stands.
            FramingOffer offer;
            for (const std::string& id : to_frame) {
                auto r = core::clip_aspect_to_frame(view.project, view.project.clips.at(id));
                if (!r || core::fills_frame_at(*r)) continue;
                offer.clip_ids.push_back(id);
                if (*r > 1.0) offer.wider = true;
            }
            if (!offer.clip_ids.empty()) {
                offer.undo_depth = view.undo_stack.size();
                view.tools->framing_offer = std::move(offer);
            }
            // Stays quiet when the nearest preset is the aspect the project already had; a project
            // set to match its video is told even then.
            if (decision && (decision->aspect != old_aspect || decision->same_as_video)) {
                view.show_status_str(
                    "Project set to " + decision->aspect.label() +
                    (decision->fps ? " at " + std::to_string(*decision->fps) + " frames a second"
                                   : std::string()) +
                    " to match your video.");
                view.status_offers_format_change = true;
            }
        }
        if (clips_before != 0) {
            const std::size_t n = new_ids.size();
            view.show_status_str("Added " + plural_files(n) + " to your media. Click + on " +
                                 (n == 1 ? "it" : "a file") + " to put it on the timeline.");
        }
    }

    if (purpose.podcast_cameras) line_up_cameras(view, new_ids);
    if (view.posts->short_stage == 0) short_after_import(view);
    // Comes last, so the notice about unreadable files follows the ones above.
    report_unreadable();
}

}  // namespace tavelin::app
