#pragma once
// One row of the moments list, and the texts the moments dialog builds from its state.
#include <optional>
#include <string>

#include "posts/moments_state.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// "m:ss – m:ss · N s · Great" (h:mm:ss from an hour on).
std::string moment_facts(const Moment& m);
// The first 150 characters between curly quotes, "…" before the closing one when cut.
std::string moment_quote(const std::string& text);
ui::Box moment_row(const Moment& m, std::size_t i, bool ticked, ui::Ctx<Brevel>& cx);

struct MomentsStatus {
    std::string text;
    std::optional<double> fraction;
};
std::optional<MomentsStatus> moments_status(const MomentsState& m);
std::string moments_result_line(const MomentsState& m);
// The file name of the index-th exported Short: "01 " and up to eight words of its title.
std::string moment_short_name(const std::string& title, unsigned index);
// Why the found moments were dropped: the edit moved the times they point at.
inline constexpr const char* kMomentsChangedNote =
    "The video was changed after these moments were found, so their times no longer fit. Find "
    "the best moments again.";

struct MomentsMakeButton {
    std::string label;
    std::string tooltip;
    bool enabled = false;
    float opacity = 1.0f;
};
MomentsMakeButton moments_make_button(const MomentsState& m);
// The footer's note; megabytes is the writer model's download size, none when it is here.
std::string moments_footer_note(bool quick_look, std::optional<std::uint32_t> megabytes);

}  // namespace tavelin::app
