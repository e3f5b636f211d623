#pragma once
// The Rate and Report-a-problem dialogs' state while one is open: the form's status, its text
// fields (made by the first render and kept with the form, so typed text survives a failed
// send and "Back") and its choices.
#include <cstdint>
#include <optional>
#include <string>

#include "input/text_input_view.h"
#include "ui/ui.h"

namespace tavelin::app {

struct FeedbackFormStatus {
    enum class Kind { Editing, Sending, Sent, Offline, Wait, Refused } kind = Kind::Editing;
    // The service's words for Refused.
    std::string message;

    bool editing() const { return kind == Kind::Editing; }
    bool sending() const { return kind == Kind::Sending; }
};

struct RateForm {
    std::optional<std::string> error;
    FeedbackFormStatus status;
    ui::Entity<TextInputView> title_input, message_input, name_input, email_input;
    bool hovering = false;
    std::uint8_t hovered_star = 1;
    bool share_publicly = false;
    // 0 while no star is chosen.
    std::uint8_t rating = 0;
};

inline constexpr const char* kGatheringDetails = "Gathering details about this computer\u2026";

struct ReportForm {
    // Exactly what would be sent as the report's details.
    std::string details = kGatheringDetails;
    std::string prefill;
    std::optional<std::string> error;
    // The header of the crash record this report is about, when opened from the crash notice.
    std::optional<std::string> crash_id;
    FeedbackFormStatus status;
    ui::Entity<TextInputView> what_input, doing_input, email_input;
    bool include_details = true;
    bool show_details = false;
};

// The automation port's words for the open dialog's stage: the Rate dialog's when it is open,
// else the report's; "None" with neither.
std::string feedback_stage_of(const std::optional<RateForm>& rate,
                              const std::optional<ReportForm>& report);

// Trimmed: one at sign not first, a dot after it but not right after it nor last, no blanks,
// under 255 bytes.
bool looks_like_email(std::string_view text);

}  // namespace tavelin::app
