// The Help panel's own commands: closing it and copying this computer's details.
#include "brevel/brevel.h"
#include "brevel/shortcuts.h"
#include "brevel/view_clock.h"
#include "help/commands.h"
#include "help/feedback.h"
#include "help/state.h"
#include "support/system_details.h"

namespace tavelin::app {

void close_help_panel(Brevel& view, ui::App& app) {
    cancel_shortcut_recording(view, app);
    view.help->help_open = false;
}

void copy_support_details(Brevel& view, ui::App& app) {
    app.set_clipboard_text(system_details_text(view));
    view.show_status_str(std::string("Details copied. Paste them into an email to ") +
                         kSupportAddress + ".");
}

std::size_t reveal_help_rows(Brevel& view, std::size_t total) {
    if (!view.help->help_open) {
        view.help->help_rows_shown = 0;
        view.help->help_reveal_task = {};
        return 0;
    }
    // The first rows show at once; the rest come in steps so opening costs one light frame.
    if (view.help->help_rows_shown == 0) view.help->help_rows_shown = 12;
    const std::size_t shown = std::min(view.help->help_rows_shown, total);
    if (shown < total && !view.help->help_reveal_task.active() && view.clock)
        view.help->help_reveal_task =
            view.clock->after(std::chrono::milliseconds(16), [](Brevel& b, ui::Ctx<Brevel>& cx) {
                b.help->help_reveal_task = {};
                if (!b.help->help_open) return;
                const std::size_t most = std::numeric_limits<std::size_t>::max();
                b.help->help_rows_shown =
                    b.help->help_rows_shown > most - 18 ? most : b.help->help_rows_shown + 18;
                cx.notify();
            });
    return shown;
}

}  // namespace tavelin::app
