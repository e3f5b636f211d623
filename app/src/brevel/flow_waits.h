#pragma once
// What the multi-step flows (best moments, the podcast cut) wait for while an import or a
// listening job runs; ending a flow with a message clears it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::app {

// Where a framing choice is offered for clips that don't share the frame's shape.
struct FramingOffer {
    std::vector<std::string> clip_ids;
    // Some picture is wider than the frame.
    bool wider = false;
    // The undo depth it was made at.
    std::size_t undo_depth = 0;
};

}  // namespace tavelin::app
