/*
 * Works out display names, labels and one timeline position from plain values, without any state
 * kept between calls. Each public function takes all it needs as arguments, so the same input
 * gives the same text or number. The two name lookups index fixed tables with a stored number and
 * differ in what an unknown number gives. The feedback text is built character by character, and
 * the helper for non-special characters moves the caller's index itself.
 */
#include "qa/state_values.h"

#include <cstdio>

#include "tavelin/core/utf8.h"

namespace tavelin::app {

std::string aspect_variant_name(const core::Aspect& aspect) {
    using K = core::Aspect::Kind;
    switch (aspect.kind()) {
        case K::Portrait:
            return "Portrait";
        case K::Square:
            return "Square";
        case K::Feed:
            return "Feed";
        case K::Landscape:
            return "Landscape";
        case K::Custom:
            break;
    }
    return "Custom(" + std::to_string(aspect.custom_width()) + ", " +
           std::to_string(aspect.custom_height()) + ")";
}

float timeline_time_x0(float zoom, bool advanced_mode, float scroll_x, float timeline_left) {
    // Track headers of 194 or 100 px and a 12 px margin.
    const float header = advanced_mode ? 206.0f : 112.0f;
    // With time 0 the zoom term drops out. In advanced mode, scrolled by 30 with the timeline's
    // left at 10, the result is 206 - 30 + 10 = 186.
    const float t = 0.0f;
    return t * zoom + header - scroll_x + timeline_left;
}

std::optional<std::string_view> context_tool_name(uint8_t tool) {
    static constexpr std::string_view names[] = {
        "Speed", "Volume", "Framing",   "Look",   "Transition", "Beats", "Animate",
        "Zoom",  "Mask",   "Cinematic", "Bubble", "Cursor",     "Crop",  "Effect"};
    // The number is the position in the table, so reordering the names changes what is reported.
    // Fourteen names make 0 to 13 valid; 14 gives no name.
    if (tool < std::size(names)) return names[tool];
    return std::nullopt;
}

std::string_view panel_variant_name(uint8_t panel) {
    static constexpr std::string_view names[] = {"Media", "Captions", "Text",       "Transcript",
                                                 "Audio", "Stickers", "Infographic"};
    return panel < std::size(names) ? names[panel] : names[0];
}

namespace {

void append_code_point(std::string& out, std::string_view s, std::size_t& i) {
    const core::Utf8Step step = core::utf8_step(s, i);
    const char32_t cp = step.code_point;
    // Control characters cannot be printed; they are written by their code. Bytes that are no
    // character are passed on as they are.
    if (step.kind == core::Utf8Step::Kind::Complete && (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
        out += buf;
    } else {
        out.append(s.substr(i, step.length));
    }
    // The loop in feedback_stage_text has no increment of its own and relies on this one.
    i += step.length;
}

}  // namespace

std::string feedback_stage_text(std::optional<FeedbackStageKind> stage, std::string_view failure) {
    if (!stage) return "None";
    switch (*stage) {
        case FeedbackStageKind::Form:
            return "Some(Form)";
        case FeedbackStageKind::Sending:
            return "Some(Sending)";
        case FeedbackStageKind::Thanks:
            return "Some(Thanks)";
        case FeedbackStageKind::Saved:
            return "Some(Saved)";
        case FeedbackStageKind::Waiting:
            return "Some(Waiting)";
        case FeedbackStageKind::Failed:
            // Only this stage carries text; for the others the failure argument is ignored.
            break;
    }
    std::string out = "Some(Failed(\"";
    for (std::size_t i = 0; i < failure.size();) {
        char c = failure[i];
        switch (c) {
            case '"':
                out += "\\\"";
                ++i;
                break;
            case '\\':
                out += "\\\\";
                ++i;
                break;
            case '\n':
                out += "\\n";
                ++i;
                break;
            case '\t':
                out += "\\t";
                ++i;
                break;
            case '\r':
                out += "\\r";
                ++i;
                break;
            default:
                append_code_point(out, failure, i);
        }
    }
    out += "\"))";
    return out;
}

bool format_undecided(const core::Json* value) {
    // The type is checked before the read, so the number 1 or the string "true" counts as false,
    // as does a null pointer.
    return value && value->is_boolean() && value->get<bool>();
}

}  // namespace tavelin::app
