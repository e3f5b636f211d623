// The one-line notice under the stage, and ending a waiting flow with a message.
#include <memory>

#include "brevel/brevel.h"
#include "brevel/captions_commands.h"
#include "brevel/view_clock.h"
#include "posts/state.h"
#include "shell/tooltips.h"

namespace tavelin::app {

void Brevel::show_status(std::string text_value) {
    status_message = shortcut_glyphs_to_words(text_value);
    // Only the message that set the project's shape offers to change it.
    status_offers_format_change = false;
    status_task = {};
    // The message's own 7 seconds start now; a newer message drops this timer.
    if (clock)
        status_task = clock->after(std::chrono::seconds(7), [](Brevel& b, ui::Ctx<Brevel>& cx) {
            b.status_message.reset();
            b.status_offers_format_change = false;
            b.status_task = {};
            cx.notify();
        });
}

void Brevel::show_status_str(std::string_view text) {
    show_status(std::string(text));
}

void Brevel::show_status_shared(const std::shared_ptr<const std::string>& text) {
    show_status(text ? *text : std::string());
}

void end_busy_with_status(Brevel& view, const std::string& text) {
    const std::uint8_t stage = std::exchange(view.posts->short_stage, 255);
    const bool moments_busy = std::exchange(view.posts->moments.listening, false) |
                              std::exchange(view.posts->moments.importing, false);
    const bool podcast = std::exchange(view.posts->podcast_import_waiting, false);
    if (moments_busy) {
        view.posts->moments.open = true;
        view.posts->moments.note = text;
    }
    if (podcast) {
        if (view.posts->podcast_panel)
            view.posts->podcast_message = text;
        else
            view.show_status_str(text);
    }
    if (stage != 255 || moments_busy) view.show_status_str(text);
}

}  // namespace tavelin::app
