// "Show me": from a help card to the place where the feature lives.
#include "brevel/brevel.h"
#include "export_dialog/commands.h"
#include "help/commands.h"
#include "help/help_catalogue.h"
#include "library/drawers.h"
#include "text/state.h"

namespace tavelin::app {

void show_me(Brevel& view, ShowMeTarget target, ui::Ctx<Brevel>& cx) {
    close_help_panel(view, cx.app());
    if (show_me_needs_project(target) && !view.project_open) {
        view.show_status_str("Open a project first (or start a new one), then use Show me again.");
        return;
    }
    if (const auto drawer = show_me_drawer(target)) {
        // A sound being listened to goes on while the user looks for more sounds.
        if (target != ShowMeTarget::AudioDrawer) {
            view.stop_playback();
            stop_library_preview(view);
        }
        view.open_tool = static_cast<std::uint8_t>(*drawer);
        return;
    }
    switch (target) {
        case ShowMeTarget::AdvancedMode:
            view.advanced_mode = true;
            break;
        case ShowMeTarget::Export:
            open_export_dialog(view);
            break;
        case ShowMeTarget::Home:
            if (view.project_open) view.go_home(cx);
            break;
        case ShowMeTarget::Templates:
            if (view.project_open) view.go_home(cx);
            view.text->template_picker_open = true;
            break;
        case ShowMeTarget::BrandKit:
            if (view.project_open) view.go_home(cx);
            view.text->brand_kit_open = true;
            break;
        default:
            break;
    }
}

}  // namespace tavelin::app
