#pragma once
// Small building blocks of the export dialog and the frame-format chooser: frame-shape icons,
// the destination tile and the export's progress bar.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/frame_shape.h"
#include "tavelin/core/records/text_style.h"
#include "ui/ui.h"

namespace tavelin::app {

// Width and height of the frame's shape fitted into an s × s square.
std::pair<float, float> aspect_fit(const core::Aspect& aspect, float s);
// The frame's shape fitted into an s × s square, with a dot in the middle.
ui::Box aspect_icon(const core::Aspect& aspect, float s);
// A dashed 0.85·s × 0.64·s frame: "same as my video".
ui::Box frame_icon(float s);

struct ChoiceCard {
    std::uint32_t index = 0;
    std::uint32_t colour = 0;  // 0xRRGGBB
    std::string name;
    std::string badge;
    std::string summary;
    std::string caption;
    bool selected = false;
    // Only the badge and the name, while the extra choices are open.
    bool compact = false;
};
// One destination tile: id "platform" with its index, tagged "platform-<index>".
ui::Box choice_card(const ChoiceCard& card);

// The fraction is held within 0..1.
ui::Box progress_bar(double fraction);

// The style a text or caption clip is drawn with on the stage; captions default smaller and
// in capitals. None for any other clip.
std::optional<core::TextStyle> stage_text_style(const core::Clip& clip);

}  // namespace tavelin::app
