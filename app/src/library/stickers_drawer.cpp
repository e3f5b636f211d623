// The Stickers drawer: the free library's stickers, the movement new stickers get, and more.
#include <array>
#include <filesystem>
#include <string>

#include "brevel/brevel.h"
#include "library/drawers.h"
#include "library/library_rows.h"
#include "library/library_view.h"
#include "library/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tools/clip_commands.h"

namespace tavelin::app {

namespace fs = std::filesystem;

using ui::Box;
using ui::div;
using ui::px;

namespace {

// One chip of the movement row: the key goes into its element id, as in "sticker-move-spin", and
// the label is what the user reads.
struct Movement {
    core::MotionPreset preset;
    const char* key;
    const char* label;
};

// The chips appear in this order. None is a choice like the others, so a movement can be taken off
// again.
constexpr std::array<Movement, 6> kMovements{{
    {core::MotionPreset::None, "none", "Still"},
    {core::MotionPreset::Bounce, "bounce", "Bounce"},
    {core::MotionPreset::Pulse, "pulse", "Pulse"},
    {core::MotionPreset::Spin, "spin", "Spin"},
    {core::MotionPreset::Wiggle, "wiggle", "Wiggle"},
    {core::MotionPreset::Float, "float", "Float"},
}};

// An item's file: relative to its pack's folder, else to the library's own.
fs::path item_path(const core::FreeLibrary& lib, const core::LibraryItem& item) {
    // A pack's folder takes the place of the library's folder and is not joined below it. An item
    // with folder "/packs/a" and file "x.png" gives "/packs/a/x.png". An absolute file name would
    // replace the folder altogether, as path's slash operator does.
    return fs::path(item.folder ? *item.folder : lib.folder) / item.file;
}

}  // namespace

// Draws from the free library held in the view's state. Movement chips come before the grid
// because the chosen movement is a standing setting, while a click on a tile adds that sticker at
// once.
Box render_stickers_drawer(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box panel = div();
    panel.id("stickers-drawer");
    qa_tag(panel, "stickers-drawer");
    panel.col().flex1().min_h(px(0)).gap(px(8)).p(px(12));
    panel.child(div().weight(600).child(ui::text("Stickers")));
    panel.child(div()
                    .text_size(12)
                    .text_color(rgb(palette::text_muted))
                    .child(ui::text("Click a sticker to add it at the playhead.")));
    // The note stands for a library with nothing in it, so all three lists must be empty. With
    // music but no stickers the drawer goes on and shows an empty grid, with the button for more
    // below it.
    if (view.library->free_library.music.empty() && view.library->free_library.sounds.empty() &&
        view.library->free_library.stickers.empty()) {
        panel.child(library_missing_note());
        return panel;
    }
    panel.child(
        div().text_size(12).text_color(rgb(palette::text_muted)).child(ui::text("Movement")));
    Box chips = chip_row();
    for (const Movement& m : kMovements) {
        Box chip = tab_chip(std::string("sticker-move-") + m.key, m.label,
                            view.library->sticker_motion == m.preset);
        const core::MotionPreset preset = m.preset;
        chip.on_click(cx.listener<ui::ClickEvent>(
            [preset](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // This does two jobs: it remembers the movement and, where the selected clip is a
                // fitting picture, gives it to that clip too.
                choose_sticker_motion(b, preset);
                lcx.notify();
            }));
        chips.child(std::move(chip));
    }
    panel.child(std::move(chips));

    Box grid = div();
    grid.id("sticker-list");
    qa_tag(grid, "sticker-list");
    // The grid takes the height left over and may shrink below its content, so a long list scrolls
    // inside it and leaves room for the button and the credits.
    grid.row().wrap().gap(px(6)).flex1().min_h(px(0)).scroll_y();
    for (std::size_t n = 0; n < view.library->free_library.stickers.size(); ++n) {
        const core::LibraryItem& item = view.library->free_library.stickers[n];
        // Ids count positions from 0, so they follow the order of the list and do not name a
        // particular sticker.
        const std::string id = "sticker-" + std::to_string(n);
        Box tile = div();
        tile.id(id);
        qa_tag(tile, id);
        tile.w(px(58))
            .h(px(58))
            .radius(8)
            .bg(rgb(palette::raised))
            .clip()
            .cursor(ui::Cursor::PointingHand);
        hover_bg_surface(tile);
        tile.child(ui::image(item_path(view.library->free_library, item), ui::Fit::Contain)
                       .size(ui::full()));
        attach_tip(tile, key_label(item.title));
        // The handler holds a copy of the item, not its index or a reference, so a list that
        // changes before the click can't make it add another sticker.
        tile.on_click(cx.listener<ui::ClickEvent>(
            [item](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                add_free_library_item(b, LibraryAddKind::Sticker, item);
                lcx.notify();
            }));
        grid.child(std::move(tile));
    }
    panel.child(std::move(grid));
    // Once fetching the catalog has failed the button is left out, for as long as the flag stays
    // set.
    if (!view.library->catalog_fetch_failed) {
        Box more = secondary_button("stickers-more", "sparkle", "Get more stickers");
        more.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                open_content_library(b, lcx);
                lcx.notify();
            }));
        panel.child(std::move(more));
    }
    panel.child(
        div()
            .text_size(11)
            .text_color(rgb(palette::text_dim))
            .child(ui::text(
                "Stickers: Microsoft Fluent Emoji (MIT licence) and packs from the library.")));
    return panel;
}

// The movement is stored before any check, so it holds with no clip selected. The checks then let
// through only a media clip that still exists, lies off the main track and shows a picture;
// anything else is left as it was without a message.
void choose_sticker_motion(Brevel& view, core::MotionPreset preset) {
    view.library->sticker_motion = preset;
    if (!view.selected_clip) return;
    auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end()) return;
    const auto* m = it->second.as<core::MediaClip>();
    if (!m) return;
    // The main track's clips keep their motion even when they are pictures. A project without a
    // main track has nothing to exclude, so the check passes.
    const auto main = view.project.main_track_id();
    if (main && m->track_id == *main) return;
    auto a = view.project.assets.find(m->asset_id);
    if (a == view.project.assets.end() || a->second.kind != core::AssetKind::Image) return;
    // As the Animate chips do: one edit, and a clip on a locked track is named, not moved.
    set_motion_in_preset(view, static_cast<std::uint8_t>(preset));
}

}  // namespace tavelin::app
