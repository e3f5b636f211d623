// Background noise: a clip's noise is listened to once on the background pool and kept in it
// with the strength chosen; a clip that has its profile switches strength at once.
#include <cmath>

#include "brevel/click_notify.h"
#include "brevel/float_text.h"
#include "inspector/clip_sound_job.h"
#include "inspector/inspector.h"
#include "inspector/inspector_rows.h"
#include "inspector/sound_view.h"
#include "library/analysis_results.h"
#include "shell/buttons.h"
#include "tavelin/media/audio/noise_reducer.h"
#include "tavelin/media/av_result.h"

namespace tavelin::app {

namespace {

// One chip of the noise row. An amount of nullopt stands for switching the reduction off.
struct NoiseChoice {
    const char* id;
    const char* label;
    std::optional<float> amount;
};
constexpr NoiseChoice kChoices[] = {
    {"noise-off", "No noise reduction", std::nullopt},
    {"noise-light", "Reduce noise", 0.5f},
    {"noise-strong", "Strong", 0.85f},
};

}  // namespace

// Reads the strength from the clip's "denoise" entry. A missing entry, one that isn't an object or
// an amount that isn't a number all give nullopt, which the row shows as no noise reduction.
std::optional<float> current_noise_amount(const core::MediaClip& clip) {
    const core::Json* d = clip.extra.find("denoise");
    if (!d || !d->is_object()) return std::nullopt;
    auto a = d->find("amount");
    if (a == d->end() || !a->is_number()) return std::nullopt;
    return a->get<float>();
}

ui::Box noise_choice_chip(std::size_t choice, std::optional<float> current, bool busy,
                          ui::Ctx<Brevel>& cx) {
    const NoiseChoice& c = kChoices[choice];
    // The stored number has been through JSON, so strengths are compared with a small tolerance. A
    // strength of 0.7 would light none of the three chips.
    const bool selected =
        c.amount ? current && std::fabs(*current - *c.amount) < 0.001f : !current.has_value();
    // The "Reduce noise" chip carries the progress label whichever strength started the listening.
    const bool listening = busy && c.amount == 0.5f;
    ui::Box chip = choice_chip(c.id, listening ? "Listening\u2026" : c.label, selected);
    // Pressing the lit chip switches the reduction off: with 0.85 stored, "Strong" sends nullopt.
    const std::optional<float> amount = selected ? std::nullopt : c.amount;
    chip.on_click(on_click_notify(cx, [amount](Brevel& v) { start_noise_reduction(v, amount); }));
    return chip;
}

ui::Box noise_reduction_choices(Brevel& view, const core::MediaClip& clip, ui::Ctx<Brevel>& cx) {
    ui::Box row = chip_row();
    const auto current = current_noise_amount(clip);
    for (std::size_t i = 0; i < std::size(kChoices); ++i)
        row.child(noise_choice_chip(i, current, listening_for_noise(view), cx));
    return row;
}

// Gives one result for each job, in the same order. A file that can't be measured keeps its error
// text in its own result, so the remaining clips are still listened to.
std::vector<NoiseResult> run_noise_jobs(const std::vector<ClipSoundJob>& jobs, float amount) {
    std::vector<NoiseResult> out;
    for (const ClipSoundJob& job : jobs) {
        NoiseResult r{job.clip_id, amount, {}, std::nullopt};
        if (auto bands = media::measure_noise_profile(job.path, job.start, job.end))
            r.bands = std::move(*bands);
        else
            r.error = media::av_error_text(bands.error());
        out.push_back(std::move(r));
    }
    return out;
}

// Clips that already hold a "denoise" object change within the edit, while those without one are
// gathered as jobs and listened to afterwards.
void start_noise_reduction(Brevel& view, std::optional<float> amount) {
    std::vector<std::string> targets = view.selected_clip_ids();
    std::erase_if(targets, [&](const std::string& id) { return view.project.clip_is_locked(id); });
    if (targets.empty()) return;
    std::vector<ClipSoundJob> jobs;
    view.edit([&](core::Project& p) {
        for (const std::string& id : targets) {
            core::Clip& clip = p.clips.at(id);
            if (!clip.as<core::MediaClip>()) continue;
            const core::Json* had = clip.extra().find("denoise");
            // Switching off drops the whole entry, the noise profile included, so switching on
            // again has to listen anew.
            if (!amount) {
                if (had) (void)clip.erase_extra("denoise");
                continue;
            }
            if (had && had->is_object()) {
                // Changes a copy of the entry, so everything stored beside the amount is kept.
                core::Json d = *had;
                d["amount"] = shortest_double_of(*amount);
                (void)clip.set_extra("denoise", std::move(d));
            } else if (had && had->is_null()) {
                (void)clip.set_extra("denoise", core::Json{{"amount", shortest_double_of(*amount)}});
            } else if (auto job = clip_sound_job(p, clip)) {
                // No profile yet (or a value this system never writes): listen first.
                jobs.push_back(std::move(*job));
            }
        }
    });
    // Switching off never gathers a job, so past this point amount holds a value and can be read
    // below.
    if (jobs.empty()) return;
    // Only one listening runs at a time. Clips that had their profile were already changed by the
    // edit above.
    if (listening_for_noise(view)) {
        view.show_status_str("Still listening to the last clip. Try again in a moment.");
        return;
    }
    listen_for_noise(view,
                     [jobs = std::move(jobs), a = *amount] { return run_noise_jobs(jobs, a); });
}

}  // namespace tavelin::app
