#pragma once
// Values of the "state" reply that are worked out rather than read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/json/value.h"
#include "tavelin/core/project/frame_shape.h"

namespace tavelin::app {

// "Portrait", "Square", "Feed", "Landscape" or "Custom(1080, 1350)"; not the stored form.
std::string aspect_variant_name(const core::Aspect& aspect);

// The window x of time 0 on the timeline, in 32-bit floats as the timeline computes it.
float timeline_time_x0(float zoom, bool advanced_mode, float scroll_x, float timeline_left);

// The open context tool's name, none for 255 and for values no tool has.
std::optional<std::string_view> context_tool_name(uint8_t tool);
// The open left-rail panel's name ("Media" for values no panel has).
std::string_view panel_variant_name(uint8_t panel);

// The stage of the open feedback dialog as an optional value: "None", "Some(Form)", …, and
// Some(Failed("…")) with the message escaped as a quoted literal.
enum class FeedbackStageKind { Form, Sending, Thanks, Saved, Waiting, Failed };
std::string feedback_stage_text(std::optional<FeedbackStageKind> stage,
                                std::string_view failure = {});

// The project's open key "formatUndecided" holds exactly the JSON value true.
bool format_undecided(const core::Json* value);

}  // namespace tavelin::app
