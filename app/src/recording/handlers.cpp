// The clicks of the screen-recording setup, the recording panel and the bar, by element id.
#include <charconv>

#include "brevel/brevel.h"
#include "brevel/panel_callbacks.h"
#include "recording/commands.h"
#include "recording/state.h"

namespace tavelin::app {

// Looks through the table of switches first, then the fixed ids. An id that matches nothing is
// ignored.
void click_recording_control(Brevel& view, std::string_view id, ui::Ctx<Brevel>& cx) {
    for (const RecordingSwitch& row : recording_switches())
        if (row.id == id) {
            // Before the options are loaded a click only redraws.
            if (view.recording->screen_setup) row.toggle(*view.recording->screen_setup);
            cx.notify();
            return;
        }
    if (id == "screen-setup-scrim" || id == "screen-setup-x" || id == "screen-setup-cancel") {
        close_recording_setup(view);
        cx.notify();
    } else if (id == "record-camera-none") {
        // Tested ahead of the prefix below, which this id also has. There "none" would fail to
        // parse as a number and the click would be lost.
        set_recording_camera(view, false, 0, cx);
        cx.notify();
    } else if (id.starts_with("record-camera-")) {
        // 14 is the length of "record-camera-".
        const std::string_view digits = id.substr(14);
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // All the rest must be one number: "record-camera-2" gives 2, while an empty rest, "2x" or
        // a number too large for the index changes nothing. The index isn't compared with the
        // camera list here.
        if (ec != std::errc() || end != digits.data() + digits.size()) return;
        set_recording_camera(view, true, index, cx);
        cx.notify();
    } else if (id == "screen-start") {
        begin_screen_recording(view, cx);
    } else if (id == "stop-screen" || id == "bar-stop") {
        stop_screen_recording(view, cx);
    }
}

}  // namespace tavelin::app
