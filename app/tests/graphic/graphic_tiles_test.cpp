#include "graphic/graphic_tiles.h"

#include <gtest/gtest.h>

#include "../brevel/brevel_fixture.h"

namespace tavelin::app {
namespace {

using ui::Box;

const Box& box_of(const ui::AnyElement& e) {
    return *dynamic_cast<const Box*>(e.operator->());
}

GalleryEntry entry(bool soon) {
    GalleryEntry e;
    e.name = "box";
    e.label = "Box";
    e.hint = "A box";
    e.soon = soon;
    return e;
}

// A tile not offered yet is faded and badged, can't be dragged and keeps the ordinary cursor,
// yet its click still adds; an offered one is dragged as its label. Without a picture both show
// an empty 84 × 58 box.
TEST(GraphicTiles, SoonTilesAreFadedAndNotDraggedButStillAdd) {
    test::ViewFixture f{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}};
    struct Case {
        bool soon;
        float opacity;
        bool draggable;
    } cases[] = {{true, 0.55f, false}, {false, 1.0f, true}};
    for (const Case& c : cases) {
        f.with([&](Brevel&, ui::Ctx<Brevel>& cx) {
            const Box tile = gfx_add_tile(entry(c.soon), nullptr, cx);
            EXPECT_EQ(tile.element_id(), ui::ElementId("gfx-add-box")) << c.soon;
            EXPECT_FLOAT_EQ(tile.style.opacity, c.opacity) << c.soon;
            ASSERT_TRUE(tile.interactivity());
            EXPECT_TRUE(tile.interactivity()->click) << c.soon;
            EXPECT_EQ(tile.interactivity()->drag.has_value(), c.draggable) << c.soon;
            EXPECT_EQ(tile.style.cursor == ui::Cursor::PointingHand, c.draggable) << c.soon;
            const Box& picture = box_of(tile.kids().at(0));
            EXPECT_EQ(picture.style.w, ui::px(84));
            EXPECT_EQ(picture.style.h, ui::px(58));
            // The empty box holds the badge only when the tile is not offered yet.
            EXPECT_EQ(picture.kids().size(), c.soon ? 1u : 0u) << c.soon;
            if (c.draggable) {
                const auto& dragged =
                    std::any_cast<const DraggedGraphic&>(tile.interactivity()->drag->value);
                EXPECT_EQ(dragged.label, "Box");
                EXPECT_EQ(dragged.name, "box");
            }
        });
    }
}

TEST(GraphicTiles, LayoutCardsAreTallForUprightFrames) {
    test::ViewFixture f{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}};
    for (const bool tall : {true, false}) {
        f.with([&](Brevel&, ui::Ctx<Brevel>& cx) {
            const Box card = gfx_template_card(tall, core::DiagramKind::OneToFour, nullptr, cx);
            EXPECT_EQ(card.element_id(), ui::ElementId("gfx-template-one-to-four"));
            const Box& picture = box_of(card.kids().at(0));
            EXPECT_EQ(picture.style.w, ui::px(128));
            EXPECT_EQ(picture.style.h, ui::px(tall ? 128 : 72)) << tall;
        });
    }
}

}  // namespace
}  // namespace tavelin::app
