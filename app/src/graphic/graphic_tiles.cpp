/*
 * Builds the drawer's elements from gallery entries and diagram kinds and turns clicks and drops
 * on them into new graphics. graphic_tile_for_group picks a category's entries and pairs them with
 * pictures by name, and gfx_add_tile makes each tile. A tile's click and a drop on the stage both
 * end in add_infographic_sample with the entry's name; only the drop passes a place. Template
 * cards go through add_layout_pieces instead, and a category chip just stores its group in the
 * view's graphic state.
 */
#include "graphic/graphic_tiles.h"

#include "brevel/click_notify.h"
#include "brevel/stage.h"
#include "graphic/graphic_commands.h"
#include "graphic/state.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/records/diagram.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

// Without a picture the box keeps its size and shows the raised background, so tiles stay aligned.
// relative() makes it the frame that the "Soon" badge is positioned in.
Box picture_box(float w, float h, const std::shared_ptr<const ui::Picture>& picture) {
    Box box = div();
    box.w(px(w)).h(px(h)).shrink(0).radius(8).clip().relative().border(1, rgb(palette::border));
    box.bg(rgb(palette::raised));
    if (picture) box.child(ui::image(picture, ui::Fit::Cover).size(ui::full()));
    return box;
}

Box caption_of(std::string_view label) {
    Box b = div();
    b.text_size(11).text_color(rgb(palette::text_muted)).child(ui::text(std::string(label)));
    return b;
}

}  // namespace

ui::AnyElement DraggedGraphic::render(ui::Window&) const {
    Box chip = div();
    chip.px_(rem(0.75f))
        .py(rem(0.375f))
        .radius(8)
        .bg(rgb(palette::accent))
        .text_size(12)
        .weight(500)
        .text_color(rgb(palette::text_bright))
        .child(ui::text(label));
    with_soft_shadow(chip);
    return chip;
}

// An entry marked soon gets the badge and is dimmed, and it goes without the pointer cursor, hover
// fade and dragging.
Box gfx_add_tile(const GalleryEntry& entry, std::shared_ptr<const ui::Picture> picture,
                 ui::Ctx<Brevel>& cx) {
    const std::string id = "gfx-add-" + std::string(entry.name);
    Box tile = tagged_div(ui::ElementId(id));
    tile.col().w(px(84)).shrink(0).gap(rem(0.25f));
    Box box = picture_box(84, 58, picture);
    if (entry.soon) {
        Box badge = div();
        badge.absolute()
            .top(px(4))
            .left(px(4))
            .py(rem(0.25f))
            .px_(rem(0.5f))
            .radius(8)
            .bg(rgb(palette::text_dim))
            .text_size(10)
            .text_color(rgb(palette::panel))
            .child(ui::text("Soon"));
        box.child(std::move(badge));
    }
    tile.child(std::move(box));
    tile.child(caption_of(entry.label));
    attach_tip(tile, key_label(entry.hint));
    if (entry.soon) {
        tile.opacity(0.55f);
    } else {
        tile.cursor(ui::Cursor::PointingHand);
        hover_fade(tile);
        // The entry holds string views, so name and label are copied into strings that the drag
        // owns.
        tile.draggable<DraggedGraphic>(
            DraggedGraphic{std::string(entry.name), std::string(entry.label)},
            [](const DraggedGraphic& d, ui::Window&) {
                // The callback captures d by value because it can run after the reference passed
                // in here is gone.
                ui::AnyView v;
                v.render = [d](ui::Window& w) { return d.render(w); };
                return v;
            });
    }
    const std::string name(entry.name);
    // No position is given on a click, unlike a drop, which passes the point it landed on.
    tile.on_click(
        on_click_notify(cx, [name](Brevel& b) { add_infographic_sample(b, name, std::nullopt); }));
    return tile;
}

Box gfx_template_card(bool tall, core::DiagramKind kind, std::shared_ptr<const ui::Picture> picture,
                      ui::Ctx<Brevel>& cx) {
    const std::string id = "gfx-template-" + std::string(core::diagram_kind_key(kind));
    Box card = tagged_div(ui::ElementId(id));
    card.col().gap(rem(0.25f)).shrink(0).cursor(ui::Cursor::PointingHand);
    // A tall card is square, 128 × 128; the other is 128 × 72, which is 16:9.
    card.child(picture_box(128, tall ? 128 : 72, picture));
    card.child(caption_of(core::diagram_kind_label(kind)));
    attach_tip(card, key_label("Add this layout as separate boxes and arrows you can change one "
                               "by one. They come in one after another."));
    card.on_click(on_click_notify(cx, [kind](Brevel& b) { add_layout_pieces(b, kind); }));
    return card;
}

void drop_graphic_on_stage(Brevel& b, const DraggedGraphic& dragged, ui::Point window_p) {
    const auto [W, H] = preview_frame_rect(b);
    // Both sizes are divisors below. Written as a negated test, it also stops on NaN.
    if (!(W > 0) || !(H > 0)) return;
    const ui::Point p = window_p - b.stage->stage_origin;
    // Turns the point into fractions of the frame: in a 640 × 360 frame, a drop 160 right and 90
    // down from the stage origin gives 0.25, 0.25. The edges 0 and 1 still count as inside.
    const float x = p.x / W, y = p.y / H;
    if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1)) return;
    add_infographic_sample(b, dragged.name, std::pair{x, y});
}

Box graphics_tab(GraphicGroup group, bool current, ui::Ctx<Brevel>& cx) {
    const std::string id = "gfx-tab-" + std::string(graphic_group_key(group));
    Box chip = tagged_div(ui::ElementId(id));
    chip.px_(px(10)).py(px(4)).radius(999).text_size(11).cursor(ui::Cursor::PointingHand);
    if (current)
        chip.bg(rgb(palette::surface)).text_color(rgb(palette::text_bright));
    else
        hover_text_bright(chip.text_color(rgb(palette::text_muted)));
    chip.child(ui::text(std::string(graphic_group_name(group))));
    chip.on_click(
        on_click_notify(cx, [group](Brevel& b) { b.graphic->graphics_tab = std::uint8_t(group); }));
    return chip;
}

std::vector<Box> graphic_tile_for_group(GraphicGroup group, const GalleryPictures& pictures,
                                        ui::Ctx<Brevel>& cx) {
    std::vector<Box> out;
    for (const GalleryEntry& e : graphic_gallery()) {
        if (e.group != group) continue;
        // The map's transparent comparison lets the string view be looked up without building a
        // string. An entry without a picture still gets its tile, with a null picture.
        const auto pic = pictures.find(e.name);
        out.push_back(gfx_add_tile(e, pic == pictures.end() ? nullptr : pic->second, cx));
    }
    return out;
}

}  // namespace tavelin::app
