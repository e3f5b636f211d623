// The noise and key-colour results of the clip analyses, and the setters they go through.
#include "library/analysis_results.h"

#include <algorithm>
#include <utility>

#include "brevel/brevel.h"
#include "library/state.h"
#include "tavelin/core/records/denoise.h"
#include "tools/state.h"  // the busy line's noise slot

namespace tavelin::app {

namespace {

// Only the colour of this fallback reaches a clip, since key_for_found_colour sets strength and
// softness in both of its branches.
constexpr core::ChromaKey kGreen{0, 200, 60, 0.5f, 0.4f};

}  // namespace

// The colour and the two settings are chosen apart. An inspector search that finds nothing on a
// clip whose key had strength 0.6 and softness 0.2 gives green at 0.6 and 0.2; with no earlier key
// it gives 0.35 and 0.1. A tool panel search gives 0.5 and 0.4 whatever the clip had.
core::ChromaKey key_for_found_colour(const KeyColourJob& job,
                                     const std::optional<core::ChromaKey>& found) {
    core::ChromaKey key = found.value_or(kGreen);
    if (job.from_inspector) {
        key.strength = job.had ? job.had->strength : 0.35f;
        key.soft = job.had ? job.had->soft : 0.1f;
    } else {
        key.strength = 0.5f;
        key.soft = 0.4f;
    }
    return key;
}

// The measurement runs away from the view, so it must carry the data it reads. Nothing here asks
// listening_for_noise first: a second call puts its own handle in noise_task in place of the
// running one.
void listen_for_noise(Brevel& view, std::function<std::vector<NoiseResult>()> measure) {
    // Leaving before the slot is marked matters: with no host app there is no task whose end would
    // set it back to Empty.
    if (!view.host_app()) return;
    ui::App* app = view.host_app();
    ui::Weak<Brevel> self = view.self();
    view.tools->background_slots.noise.state = SlotState::Running;
    view.library->noise_task = ui::detail::executor(*app).background<std::vector<NoiseResult>>(
        std::move(measure), [app, self](std::vector<NoiseResult> results) {
            // The weak handle keeps a long measurement from holding the view alive.
            self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                on_noise_reduction_result(b, results);
                cx.notify();
            });
        });
}

bool listening_for_noise(const Brevel& view) {
    return view.library->noise_task.active();
}

void drop_noise_task(Brevel& view) {
    view.library->noise_task = {};
}

void on_noise_reduction_result(Brevel& view, const std::vector<NoiseResult>& results) {
    // The handle and the busy slot are cleared before the results are looked at, so both are reset
    // on the failure path too.
    view.library->noise_task = {};
    view.tools->background_slots.noise.state = SlotState::Empty;
    // The edit restarts the sound at the playhead while playing, so the change is heard now.
    if (auto error = apply_noise_reduction_results(view, results))
        view.show_status_str("Couldn't read the sound: " + *error);
    else
        view.show_status_str(
            "Background noise reduced. Play to hear it; Volume \u2192 Reduce noise turns it off.");
}

// Good and failed results can come together. With three clips and one error, two clips are stored
// and the error is still returned, so a returned error does not mean that nothing changed.
std::optional<std::string> apply_noise_reduction_results(Brevel& view,
                                                         const std::vector<NoiseResult>& results) {
    // A later failure replaces an earlier one: the one told is the last.
    std::optional<std::string> last_error;
    for (const NoiseResult& r : results)
        if (r.error) last_error = r.error;
    const bool any =
        std::any_of(results.begin(), results.end(), [](const NoiseResult& r) { return !r.error; });
    // When no clip could be measured, the project is not edited at all.
    if (!any) return last_error;
    view.edit([&](core::Project& p) {
        for (const NoiseResult& r : results) {
            if (r.error) continue;
            auto it = p.clips.find(r.clip_id);
            // The project may have changed during the measurement, so a clip that is gone or is
            // not media is passed over.
            if (it == p.clips.end() || !it->second.as<core::MediaClip>()) continue;
            core::Clip& clip = it->second;
            // Keys of the settings this version doesn't know stay as they were.
            core::Denoise d;
            // The stored record is the starting point and only amount and bands are replaced; one
            // that can't be read gives way to a default record.
            if (const core::Json* old = clip.extra().find("denoise"))
                if (auto read = core::json::from_value<core::Denoise>(*old)) d = std::move(*read);
            d.amount = r.amount;
            d.bands = r.bands;
            (void)clip.set_extra("denoise", core::json::to_value(d));
        }
    });
    return last_error;
}

void find_key_colour(Brevel& view, KeyColourJob job,
                     std::function<std::optional<core::ChromaKey>()> search) {
    // A search needs the app's executor and a way back to the view, so without a host app it is
    // not run.
    if (!view.host_app()) return;
    ui::App* app = view.host_app();
    ui::Weak<Brevel> self = view.self();
    // Each search applies its own result when it ends; none holds the view back.
    ui::detail::executor(*app)
        .background<std::optional<core::ChromaKey>>(
            std::move(search),
            [app, self, job = std::move(job)](std::optional<core::ChromaKey> found) {
                self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                    on_key_colour_found(b, job, found);
                    cx.notify();
                });
            })
        .detach();
}

void on_key_colour_found(Brevel& view, const KeyColourJob& job,
                         const std::optional<core::ChromaKey>& found) {
    // Finding nothing is not a failure: the message is shown and the green key is still put on the
    // clip below.
    if (!found)
        view.show_status_str(
            "No coloured background found at the playhead; removing green. Advanced \u2192 "
            "Colour has more choices.");
    // The clip the search was started for, whatever is selected now.
    set_chroma_key(view, job.clip_id, key_for_found_colour(job, found));
}

void set_chroma_key(Brevel& view, const std::string& clip_id,
                    const std::optional<core::ChromaKey>& key) {
    std::vector<std::string> targets = view.selected_clip_ids();
    // With A and B selected, a key for A goes onto both, while a key for C goes onto C alone. This
    // keeps a late search result off clips selected in the meantime.
    if (std::find(targets.begin(), targets.end(), clip_id) == targets.end()) targets = {clip_id};
    view.edit([&](core::Project& p) {
        for (const std::string& id : targets) {
            auto it = p.clips.find(id);
            if (it == p.clips.end() || p.clip_is_locked(id)) continue;
            const auto* media = it->second.as<core::MediaClip>();
            if (!media) continue;
            auto asset = p.assets.find(media->asset_id);
            // The clip's own type doesn't tell sound from picture, so its asset decides; a clip
            // whose asset is missing is skipped as well.
            if (asset == p.assets.end() || asset->second.kind == core::AssetKind::Audio) continue;
            if (key)
                (void)it->second.set_extra("chromaKey", core::json::to_value(*key));
            else
                (void)it->second.erase_extra("chromaKey");
        }
    });
}

}  // namespace tavelin::app
