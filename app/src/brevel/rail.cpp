/*
 * Builds the column of buttons that opens the editor's drawers. render_rail walks the fixed item
 * table, marks the button whose tool equals open_tool, and a click stores the new tool and asks
 * for a redraw. While a tour runs, the Captions button also reports its place.
 */
#include "shell/rail.h"
#include "brevel/brevel.h"
#include "brevel/editor_layout.h"
#include "brevel/open_tool.h"
#include "help/commands.h"
#include "help/state.h"
#include "library/drawers.h"
#include "qa/qa_registry.h"
#include "ui/measuring_canvas.h"

namespace tavelin::app {

namespace {

struct RailItem {
    OpenTool tool;
    const char* id;
    const char* icon;
    const char* label;
};

// Top to bottom; not the numeric order of the drawers.
constexpr RailItem kRailItems[] = {
    {OpenTool::Media, "rail-media", "film", "Media"},
    {OpenTool::Audio, "rail-audio", "music", "Audio"},
    {OpenTool::Stickers, "rail-stickers", "smile", "Stickers"},
    {OpenTool::Captions, "rail-captions", "cc", "Captions"},
    {OpenTool::Text, "rail-text", "text", "Text"},
    {OpenTool::Infographic, "rail-infographic", "diagram", "Infographic"},
    {OpenTool::Words, "rail-transcript", "transcript", "Words"},
};

}  // namespace

// Reads window_height for the compact form, so render_prologue must have set it earlier in the
// pass.
ui::Box Brevel::render_rail(ui::Ctx<Brevel>& cx) {
    ui::Box rail = rail_column(advanced_mode);
    rail.id("rail");
    qa_tag(rail, "rail");
    rail.scroll_y();
    const bool compact = is_compact_window(window_height);
    for (const RailItem& item : kRailItems) {
        // open_tool holds the drawer as a number; the click handler keeps its own copy because it
        // runs after the loop has ended.
        const auto value = static_cast<std::uint8_t>(item.tool);
        ui::Box b = rail_button(compact, item.id, item.icon, item.label, open_tool == value);
        b.on_click(cx.listener<ui::ClickEvent>(
            [value](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // A song being listened to stops once the user has gone on to the stickers.
                if (value == static_cast<std::uint8_t>(OpenTool::Stickers)) stop_library_preview(v);
                // Stores the value without toggling: clicking the open tool's button leaves it
                // open.
                v.open_tool = value;
                lcx.notify();
            }));
        if (help->tour_step && item.tool == OpenTool::Captions) {
            // The measuring callback runs later, so it holds the view weakly.
            auto weak = cx.weak();
            ui::App* app = &cx.app();
            b.relative().child(ui::measuring_canvas([weak, app](ui::Rect r, ui::Window&) {
                weak.update(*app, [&](Brevel& v, ui::Ctx<Brevel>& mcx) {
                    // Notifies only when the store returns true; notifying after every measurement
                    // would ask for render after render.
                    if (store_tour_anchor(v, "rail-captions", r)) mcx.notify();
                });
            }));
        }
        rail.child(std::move(b));
    }
    return rail;
}

}  // namespace tavelin::app
