#pragma once
// What the background analyses of a clip bring back to the view: the noise of its sound and
// the colour of its background.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/records/chroma_key.h"

namespace tavelin::app {

class Brevel;

// One clip's background-noise measurement.
struct NoiseResult {
    std::string clip_id;
    float amount = 0.5f;
    std::vector<float> bands;
    // Why the clip's sound couldn't be read; its bands then mean nothing.
    std::optional<std::string> error;
};

// A key-colour search started for a clip. The inspector's search keeps the key the clip had
// then, for its strength and softness; the tool panel's always makes a fresh key.
struct KeyColourJob {
    std::string clip_id;
    bool from_inspector = true;
    std::optional<core::ChromaKey> had;
};

// The key a finished search puts on its clip; green when no colour was found.
core::ChromaKey key_for_found_colour(const KeyColourJob& job,
                                     const std::optional<core::ChromaKey>& found);

// Runs the measurement on the background pool as the noise task; its results come back
// to on_noise_reduction_result, or are dropped when the view is gone.
void listen_for_noise(Brevel& view, std::function<std::vector<NoiseResult>()> measure);
void on_noise_reduction_result(Brevel& view, const std::vector<NoiseResult>& results);
// Whether the noise task runs; while it does no other measurement starts.
bool listening_for_noise(const Brevel& view);
// Lets go of the noise task's handle.
void drop_noise_task(Brevel& view);
// Stores each measured clip's "denoise" as one edit; the last error of a clip whose
// sound couldn't be read.
std::optional<std::string> apply_noise_reduction_results(Brevel& view,
                                                         const std::vector<NoiseResult>& results);
// Runs the search on the background pool; its colour goes onto the job's clip.
void find_key_colour(Brevel& view, KeyColourJob job,
                     std::function<std::optional<core::ChromaKey>()> search);
void on_key_colour_found(Brevel& view, const KeyColourJob& job,
                         const std::optional<core::ChromaKey>& found);
// The key (or none) on the clip, or on every selected clip when it is one of them, as
// one edit; locked clips, sound and anything but media are left alone.
void set_chroma_key(Brevel& view, const std::string& clip_id,
                    const std::optional<core::ChromaKey>& key);

}  // namespace tavelin::app
