/*
 * Decides which speech files still need listening to and starts that work when captions are asked
 * for. make_captions drops transcripts made with other settings, then collects the files without a
 * usable transcript, and either starts a run or rebuilds captions from the words already there.
 * The same walk over the clips serves two callers: one looks at the disk, the other uses the
 * answers that check_speech_sources last stored in the view's captions state. The checks for files
 * and models run as view jobs and replace their stored map when they finish.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_set>

#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/file_filters.h"
#include "brevel/open_tool.h"
#include "brevel/view_jobs.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/core/transcript/transcript_store.h"

namespace tavelin::app {

namespace {

// A clip whose track can't be found counts as silent, and so does one whose volume is NaN, because
// the test is written as not above zero.
bool can_be_heard(const core::Project& p, const core::MediaClip& c) {
    if (c.audio_muted || !(c.volume > 0.0)) return false;
    const core::Track* t = p.find_track(c.track_id);
    return t && !t->muted;
}

using FilePresent = std::function<bool(const std::string&)>;

// Stops at the first match, and asks present last, since that call may go to the disk.
bool any_heard_source(const Brevel& view, const FilePresent& present) {
    const core::Project& project = view.project;
    for (const auto& [id, clip] : project.clips) {
        const auto* c = clip.as<core::MediaClip>();
        if (!c || !can_be_heard(project, *c) || !project.is_speech_source(c->asset_id)) continue;
        if (auto a = project.assets.find(c->asset_id);
            a != project.assets.end() && present(a->second.src))
            return true;
    }
    return false;
}

}  // namespace

// The part of a file that its clips play, or nothing when the whole file should be heard. For a
// 1200 s file with clips over 100-200 and 300-400, the span 100-400 is padded to 95-405; its 310 s
// are under half of 1200, so the range is returned. Clips reaching from 0 to 700 give 705 s, so
// the answer is nothing.
std::optional<std::pair<double, double>> speech_source_range(const core::Project& project,
                                                             const std::string& asset_id,
                                                             double duration) {
    if (!(duration >= 600.0)) return std::nullopt;
    std::optional<double> first, last;
    for (const auto& [id, clip] : project.clips) {
        const auto* c = clip.as<core::MediaClip>();
        if (!c || c->asset_id != asset_id) continue;
        // Speed turns timeline time into source time: a 10 s clip at speed 2 uses 20 s of the
        // file.
        const double in = c->source_in, out = c->source_in + c->duration * c->speed;
        first = first ? std::min(*first, in) : in;
        last = last ? std::max(*last, out) : out;
    }
    // Nothing too when no clip plays the file or the span is empty, so callers fall back to the
    // whole file.
    if (!first || !(*last > *first)) return std::nullopt;
    const double to = std::min(*last + 5.0, duration), from = std::max(*first - 5.0, 0.0);
    if (to - from < 0.5 * duration) return std::pair{from, to};
    return std::nullopt;
}

namespace {

std::vector<ListenJob> untranscribed_speech(const Brevel& view, const FilePresent& present) {
    const core::Project& project = view.project;
    // While any speech can be heard, silent clips are not listened to.
    const bool audible_only = any_heard_source(view, present);
    std::vector<ListenJob> jobs;
    // Each file is weighed once, whatever the number of its clips: the range walks them all.
    std::unordered_set<std::string_view> weighed;
    for (const auto& [id, clip] : project.clips) {
        const auto* c = clip.as<core::MediaClip>();
        if (!c || !project.is_speech_source(c->asset_id)) continue;
        if (audible_only && !can_be_heard(project, *c)) continue;
        // Marked only after the silence test: a muted clip met first must not hide an audible clip
        // of the same file.
        if (!weighed.insert(c->asset_id).second) continue;
        const core::Asset& a = project.assets.at(c->asset_id);
        const auto range = speech_source_range(project, a.id, a.duration);
        if (project.transcripts.contains(a.id)) {
            // Without "covers" the transcript is of the whole file.
            const auto covers = core::transcript_covers(project, a.id);
            if (!covers) continue;
            // A second of slack on both sides keeps small trims from causing a new run: a
            // transcript of 95-405 still serves a range of 94-406. When there is no range the
            // whole file is needed, so a partial transcript never suffices.
            if (range && covers->first <= range->first + 1.0 &&
                range->second <= covers->second + 1.0)
                continue;
        }
        if (!present(a.src)) continue;
        jobs.push_back({a.id, a.src, a.duration, range});
    }
    return jobs;
}

}  // namespace

std::vector<ListenJob> collect_untranscribed_speech(const Brevel& view) {
    return untranscribed_speech(view, file_exists);
}

// Uses the stored answers without touching the disk. A path not yet checked counts as absent, so
// the list is empty until the first check has come back.
std::vector<ListenJob> collect_untranscribed_speech_known(const Brevel& view) {
    const auto& known = view.captions->sources_present;
    return untranscribed_speech(view, [&](const std::string& path) {
        auto it = known.find(path);
        return it != known.end() && it->second;
    });
}

void check_speech_sources(Brevel& view) {
    CaptionsState& c = *view.captions;
    std::vector<std::string> paths;
    for (const auto& [id, clip] : view.project.clips) {
        const auto* m = clip.as<core::MediaClip>();
        if (!m || !view.project.is_speech_source(m->asset_id)) continue;
        if (auto a = view.project.assets.find(m->asset_id); a != view.project.assets.end())
            paths.push_back(a->second.src);
    }
    // Sorted and without duplicates, so that the comparison with the last asked list depends on
    // the set of files and not on clip order.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    // The flag is needed for the first call: a project without speech sources at revision 0 would
    // otherwise match the initial state.
    if (c.sources_asked && c.sources_revision == view.edit_revision && c.sources_paths == paths)
        return;
    // Recorded before the job starts, so repeated calls while it runs don't ask again.
    c.sources_revision = view.edit_revision;
    c.sources_paths = paths;
    c.sources_asked = true;
    using Found = std::map<std::string, bool>;
    c.sources_task = start_view_job<Found>(
        view, "speech sources check",
        [paths] {
            Found found;
            for (const auto& p : paths) found[p] = file_exists(p);
            return found;
        },
        [](Brevel& v, Found found) {
            v.captions->sources_task = {};
            v.captions->sources_present = std::move(found);
        });
}

void check_speech_models(Brevel& view) {
    CaptionsState& c = *view.captions;
    const bool open =
        view.project_open && view.open_tool == static_cast<std::uint8_t>(OpenTool::Captions);
    // Only the change from closed to open marks the answers stale; a drawer that stays open
    // doesn't ask again on each call.
    if (open && !c.models_drawer_open) c.models_stale = true;
    c.models_drawer_open = open;
    // A change while a check runs is asked for once that answer is in.
    if (!open || !c.models_stale || c.models_task.active()) return;
    // Cleared at the start and not in the completion handler, which would wipe out a change
    // reported while the job ran.
    c.models_stale = false;
    using Found = std::map<std::string, bool>;
    c.models_task = start_view_job<Found>(
        view, "speech models check",
        [] {
            Found found;
            for (const auto rows :
                 {captions::standard_speech_models(), captions::language_speech_models()})
                for (const captions::SpeechModel& row : rows)
                    found[row.file] = captions::is_speech_model_present(row);
            return found;
        },
        [](Brevel& v, Found found) {
            v.captions->models_task = {};
            v.captions->models_present = std::move(found);
        });
}

// Starts nothing itself: the next check_speech_models call with the drawer open picks the mark up.
void speech_models_may_have_changed(Brevel& view) {
    view.captions->models_stale = true;
}

bool speech_model_known_present(const CaptionsState& c, const captions::SpeechModel& row) {
    const auto it = c.models_present.find(row.file);
    return it != c.models_present.end() && it->second;
}

// A yes or no: whether an audible clip plays a speech source whose file is on disk. Transcripts
// play no part in it.
bool count_untranscribed_speech(const Brevel& view) {
    return any_heard_source(view, file_exists);
}

// The assets whose transcript was made with another language or model than now chosen, each listed
// once. As in the listening list, silent clips are passed over while something can be heard.
std::vector<std::string> stale_transcripts(const Brevel& view) {
    const core::Project& project = view.project;
    const auto code = chosen_language_code(view.captions->settings).value_or("detect");
    const std::string model = chosen_speech_model(view.captions->settings).id;
    const bool audible_only = count_untranscribed_speech(view);
    std::vector<std::string> out;
    for (const auto& [id, clip] : project.clips) {
        const auto* c = clip.as<core::MediaClip>();
        if (!c || !project.assets.contains(c->asset_id) ||
            !project.transcripts.contains(c->asset_id))
            continue;
        if (std::find(out.begin(), out.end(), c->asset_id) != out.end()) continue;
        if (audible_only && !can_be_heard(project, *c)) continue;
        if (!project.is_speech_source(c->asset_id)) continue;
        const auto made = core::transcript_made_with(project, c->asset_id);
        // A transcript without a record of its making is taken as made with "detect" and "base".
        // One recorded as "en" with "base" is stale when the choice is "detect", even if the
        // language found would be the same.
        const bool stale = made ? made->first != code || made->second != model
                                : !(code == "detect" && model == "base");
        if (stale) out.push_back(c->asset_id);
    }
    return out;
}

void make_captions(Brevel& view, ui::Ctx<Brevel>& cx) {
    const core::Project& project = view.project;
    // A request already waiting on a run makes further ones do nothing.
    if (view.captions->wanted) return;
    // Muted clips count here, since a project with nothing audible still has its silent clips
    // listened to.
    bool sound = false;
    for (const auto& [id, clip] : project.clips) {
        const auto* c = clip.as<core::MediaClip>();
        if (!c || !project.is_speech_source(c->asset_id)) continue;
        auto a = project.assets.find(c->asset_id);
        if (a != project.assets.end() && file_exists(a->second.src)) {
            sound = true;
            break;
        }
    }
    if (!sound || !(project.duration() > 0.0)) {
        view.captions->notice = kNothingToHear;
        return;
    }
    view.captions->notice.reset();
    // Must come before the collection below: erasing a transcript is what makes its file show up
    // there as not transcribed. With nothing stale no edit is made.
    if (const auto stale = stale_transcripts(view); !stale.empty())
        view.edit([&](core::Project& p) {
            for (const auto& id : stale) p.transcripts.erase(id);
        });
    if (!collect_untranscribed_speech(view).empty()) {
        // Set before the start, so that it already holds while start_transcription runs.
        view.captions->wanted = true;
        start_transcription(view, cx);
        // A run that did not start (a download to agree to, no thread) leaves nothing waiting.
        if (!view.captions->listening && !view.captions->pending_download)
            view.captions->wanted = false;
    } else {
        // Every needed transcript is there, so the captions are made at once. False lets
        // rebuild_captions open its own edit, as none is under way here.
        rebuild_captions(view, false);
    }
}

}  // namespace tavelin::app
