// "Show me": from a help card to the place where the feature lives.
#include "brevel/brevel.h"
#include "help/help_catalogue.h"
#include "library/drawers.h"
#include "text/state.h"

namespace tavelin::app {

void Brevel::show_me(ShowMeTarget target, ui::Ctx<Brevel>& cx) {
    close_help_panel(cx.app());
    if (show_me_needs_project(target) && !project_open) {
        show_status("Open a project first (or start a new one), then use Show me again.");
        return;
    }
    if (const auto drawer = show_me_drawer(target)) {
        // A sound being listened to goes on while the user looks for more sounds.
        if (target != ShowMeTarget::AudioDrawer) {
            stop_playback();
            stop_library_preview(*this);
        }
        open_tool = static_cast<std::uint8_t>(*drawer);
        return;
    }
    switch (target) {
        case ShowMeTarget::AdvancedMode:
            advanced_mode = true;
            break;
        case ShowMeTarget::Export:
            open_export_dialog();
            break;
        case ShowMeTarget::Home:
            if (project_open) go_home(cx);
            break;
        case ShowMeTarget::Templates:
            if (project_open) go_home(cx);
            text->template_picker_open = true;
            break;
        case ShowMeTarget::BrandKit:
            if (project_open) go_home(cx);
            text->brand_kit_open = true;
            break;
        default:
            break;
    }
}

}  // namespace tavelin::app
