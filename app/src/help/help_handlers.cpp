// The Help panel's own commands: closing it and copying this computer's details.
#include "brevel/brevel.h"
#include "support/system_details.h"

namespace tavelin::app {

void Brevel::close_help_panel(ui::App& app) {
    cancel_shortcut_recording(app);
    help_open = false;
}

void Brevel::copy_support_details(ui::App& app) {
    app.set_clipboard_text(system_details_text());
    show_status(std::string("Details copied. Paste them into an email to ") + kSupportAddress +
                ".");
}

}  // namespace tavelin::app
