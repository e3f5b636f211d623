#pragma once
// What the view keeps for its looks: the paste-look chooser's ticks and the filter tiles'
// previews. Held in the view's inspector state.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The filter tiles' pictures of the tool clip's frame by filter key ("none" unfiltered),
// with the key they were made for.
struct FilterPreviews {
    std::string key;
    std::vector<std::pair<std::string, std::shared_ptr<const ui::Picture>>> pictures;
};

struct LooksState {
    // Which parts the paste-look chooser brings over, in paste_parts() order; they stay
    // between openings.
    std::array<bool, 6> paste_look_parts{true, true, true, false, false, false};
    std::optional<FilterPreviews> filter_previews;
    // The key of the previews being made.
    std::optional<std::string> filter_previews_pending;
    ui::TaskHandle look_preview_task;
};

LooksState& looks_state(Brevel& view);
const LooksState& looks_state(const Brevel& view);

}  // namespace tavelin::app
