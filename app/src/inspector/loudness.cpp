// Even out loudness: the selected clips' sound is measured on the background pool and each
// clip's volume set so it plays at -14 LUFS, all in one edit.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "inspector/clip_sound_job.h"
#include "inspector/sound_view.h"
#include "tavelin/media/audio/loudness.h"
#include "tavelin/media/audio/project_sound.h"

namespace tavelin::app {

namespace {

// The loudness in LUFS that levelling_gain aims for.
constexpr double kTarget = -14.0;
// Gains are held between 0.05 and 4. A factor of 4 is about 12 dB, so a clip quieter than roughly
// -26 LUFS can't reach the target.
constexpr double kMostGain = 4.0;
constexpr double kLeastGain = 0.05;

}  // namespace

// The end is in source time, so the clip's duration is multiplied by its speed: a clip from source
// time 2 lasting 5 at double speed covers 2 to 12. A clip that is not a media clip, or whose asset
// is not in the project, gives no job.
std::optional<ClipSoundJob> clip_sound_job(const core::Project& project, const core::Clip& clip) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return std::nullopt;
    auto a = project.assets.find(m->asset_id);
    if (a == project.assets.end()) return std::nullopt;
    return ClipSoundJob{clip.id(), a->second.src, m->source_in,
                        m->source_in + m->duration * m->speed};
}

// Works from the jobs alone and not from the project, which lets it run on a background thread.
// There is one result per job in the same order; a failed measurement and one without a loudness
// both become an empty result.
std::vector<LoudnessResult> run_loudness_jobs(const std::vector<ClipSoundJob>& jobs) {
    std::vector<LoudnessResult> out;
    out.reserve(jobs.size());
    for (const ClipSoundJob& job : jobs) {
        auto lufs = media::measure_loudness(job.path, job.start, job.end);
        out.push_back({job.clip_id, lufs ? *lufs : std::nullopt});
    }
    return out;
}

// Turns the distance in decibels into a linear factor: -20 LUFS needs 6 dB more and gives about
// 2.0, while -8 gives about 0.5.
double levelling_gain(double lufs) {
    return std::pow(10.0, (kTarget - lufs) / 20.0);
}

// Here n is the number of results, u those without a loudness and k the muted clips. The cases are
// tested in order, so the quiet clip text wins over the plain counts; n = 3 and u = 1 without a
// quiet clip reports 2 clips levelled.
std::string levelled_message(std::size_t n, std::size_t u, bool too_quiet, std::size_t k) {
    std::string text;
    if (u == n)
        text = "No sound to level in that clip.";
    else if (too_quiet)
        text =
            "Levelled to \u221214 LUFS where possible; a very quiet clip is turned up as far as "
            "it goes (400%).";
    else if (n - u == 1)
        text = "Levelled to \u221214 LUFS, the loudness YouTube, TikTok and Instagram play at.";
    else
        text = std::to_string(n - u) +
               " clips levelled to \u221214 LUFS: they're now equally loud, at the level "
               "YouTube, TikTok and Instagram play at.";
    if (k > 0)
        text += " (" + std::to_string(k) + " muted " + (k == 1 ? "clip was" : "clips were") +
                " left alone.)";
    return text;
}

void even_out_loudness(Brevel& view, ui::Ctx<Brevel>& cx) {
    std::vector<ClipSoundJob> jobs;
    std::uint64_t muted = 0;
    const core::Project& project = view.project;
    for (const std::string& id : view.selected_clip_ids()) {
        // Locked clips are passed over before the sound is looked up, so they do not enter the
        // muted count either.
        if (project.clip_is_locked(id)) continue;
        if (auto span = media::clip_sound_span(project, id, muted))
            jobs.push_back(
                {std::move(span->clip_id), std::move(span->path), span->start, span->end});
    }
    // A measurement that is still running keeps a second one from starting.
    if (sound_state(view).measuring_loudness) return;
    if (jobs.empty()) {
        if (muted > 0) view.show_status_str("Those clips are muted, so there's no sound to level.");
        return;
    }
    measure_loudness_with(
        view, cx, [jobs = std::move(jobs)] { return run_loudness_jobs(jobs); }, muted);
}

void measure_loudness_with(Brevel& view, ui::Ctx<Brevel>& cx,
                           std::function<std::vector<LoudnessResult>()> measure,
                           std::size_t muted) {
    SoundViewState& s = sound_state(view);
    // Set before the task starts and cleared in finish_loudness_task; in between,
    // even_out_loudness turns new requests away.
    s.measuring_loudness = true;
    ui::App* app = &cx.app();
    ui::Weak<Brevel> self = cx.weak();
    s.loudness_task = ui::detail::executor(*app).background<std::vector<LoudnessResult>>(
        std::move(measure), [app, self, muted](std::vector<LoudnessResult> results) {
            // The results reach the view through the weak handle, so the waiting task does not
            // keep the view alive.
            self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                finish_loudness_task(b, results, muted);
                cx.notify();
            });
        });
}

void finish_loudness_task(Brevel& view, const std::vector<LoudnessResult>& results,
                          std::size_t muted) {
    SoundViewState& s = sound_state(view);
    s.measuring_loudness = false;
    s.loudness_task = {};
    std::size_t unmeasured = 0;
    bool too_quiet = false;
    // The edit fills in both counters by reference, so the message has to be put together after
    // it.
    view.edit([&](core::Project& p) { apply_loudness_result(p, results, unmeasured, too_quiet); });
    view.show_status_str(levelled_message(results.size(), unmeasured, too_quiet, muted));
}

void apply_loudness_result(core::Project& project, const std::vector<LoudnessResult>& results,
                           std::size_t& unmeasured, bool& too_quiet) {
    for (const LoudnessResult& r : results) {
        auto it = project.clips.find(r.clip_id);
        // The project may have changed during the measurement, so clips are looked up again by id
        // and one that is gone is skipped.
        if (it == project.clips.end()) continue;
        auto* m = it->second.as<core::MediaClip>();
        if (!m) continue;
        if (!r.lufs) {
            ++unmeasured;
            continue;
        }
        const double g = levelling_gain(*r.lufs);
        // Tested on the gain before it is limited, since afterwards it could no longer exceed the
        // maximum.
        if (g > kMostGain) too_quiet = true;
        const double gain = std::clamp(g, kLeastGain, kMostGain);
        if (!it->second.has_keyframes("volume")) {
            m->volume = gain;
            continue;
        }
        // Keyframed volume keeps its shape: the loudest keyframe goes to the gain.
        std::vector<core::KeyPoint> points = it->second.keyframes_for_eval("volume");
        // Starting from minus infinity and passing over NaN leaves a loudest value only if a
        // usable keyframe exists. If it is not above 1e-6 the clip is left as it is, because
        // dividing by it would give a huge or meaningless factor.
        double most = -INFINITY;
        for (const core::KeyPoint& k : points)
            if (!std::isnan(k.value)) most = std::max(most, k.value);
        if (!(most > 1e-6)) continue;
        // One factor for all keyframes: with values 0.5 and 1.0 and a gain of 2 they become 1.0
        // and 2.0. The clip's plain volume is scaled by the same factor.
        const double factor = gain / most;
        for (core::KeyPoint& k : points) k.value *= factor;
        it->second.replace_keyframes("volume", points);
        m->volume *= factor;
    }
}

}  // namespace tavelin::app
