#pragma once
// What the background analyses of a clip bring back to the view: the noise of its sound and
// the colour of its background.
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/records/chroma_key.h"

namespace tavelin::app {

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

}  // namespace tavelin::app
