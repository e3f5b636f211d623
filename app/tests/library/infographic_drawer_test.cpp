// The Infographic drawer: its search over the gallery and the layouts, the empty answer, and
// its thumbnails made again only for a new frame shape (gallery) or orientation (layouts).
#include "library/infographic_drawer.h"

#include <gtest/gtest.h>

#include <functional>

#include "brevel/open_tool.h"
#include "brevel/shown_window.h"
#include "graphic/graphic_gallery.h"
#include "graphic/infographic_panel.h"
#include "tavelin/core/records/diagram.h"

namespace tavelin::app {
namespace {

using Kind = core::Aspect::Kind;

// Draws the Infographic drawer in a test window and checks what its search lists and how often its
// thumbnails are drawn. Drawer sets the open tool and a portrait frame before it redraws, so the
// drawn counts start from one full set. The tests type through search() and then look in two
// places: has() and click() work on the shown window, while tiles() renders a fresh panel and
// reads its ids. Project, search text and counters carry on from step to step inside a test, so
// the order of the steps matters.
struct Drawer : test::Shown {
    Drawer() : Shown({{"BREVEL_SCREEN", "editor"}}, {1440, 2000}) {
        b().open_tool = static_cast<std::uint8_t>(OpenTool::Infographic);
        b().project.settings.aspect = core::Aspect::preset(Kind::Portrait);
        redraw();
    }
    Brevel& b() { return f.b(); }
    // The text goes straight into the field's model, and the redraw then brings the window up to
    // date for has() and click(). A missing field ends only this helper, not the test that called
    // it, because ASSERT_TRUE just returns from the function it stands in.
    void search(const std::string& text) {
        ui::Entity<TextInputView>* field = infographic_search(b());
        ASSERT_TRUE(field);
        field->update(f.app, [&](TextInputView& v, auto&) { v.model.set_text(text); });
        redraw();
    }
    // The names of the drawer's tiles and the keys of its layout cards, in drawing order.
    std::vector<std::string> tiles() {
        std::vector<std::string> out;
        std::function<void(const ui::Element*)> walk = [&](const ui::Element* e) {
            const auto* box = dynamic_cast<const ui::Box*>(e);
            // The cast gives null for a null element and for one that is not a box, such as a
            // text, so the walk stops there.
            if (!box) return;
            if (box->element_id()) {
                const std::string id = box->element_id()->text();
                // The two prefixes exclude each other, so one id adds at most one name:
                // gfx-add-box gives box, gfx-template-flow gives flow. Adding the name before
                // visiting the children is what keeps drawing order.
                for (std::string_view head : {"gfx-add-", "gfx-template-"})
                    if (id.starts_with(head)) out.push_back(id.substr(head.size()));
            }
            for (const auto& kid : box->kids()) walk(kid.get());
        };
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            ui::Box panel = render_infographic_drawer(v, cx);
            walk(&panel);
        });
        return out;
    }
};

TEST(InfographicDrawer, ASearchListsTheMatchingTilesThenLayoutsOrSaysNothingMatches) {
    Drawer d;
    ASSERT_TRUE(d.has("gfx-search"));
    ASSERT_TRUE(d.has("gfx-tab-shapes"));
    const struct {
        const char* query;
        std::vector<std::string> tiles;
    } cases[] = {
        // Both words in the label, the category's label or the keywords, in any order.
        {"arrow lines", {"arrow", "double", "curve", "dashed"}},
        {"  CIRCLE   callouts ", {"hcircle"}},
        {"step number", {"badge", "steps"}},
        {"cycle", {"cycle"}},
        {"diagram layout",
         {"flow", "branch", "one-to-four", "compare", "steps", "timeline", "cycle"}},
        {"arrow number", {}},
        {"zzz", {}},
    };
    // One drawer serves the whole table, each query replacing the last. "arrow" and "number" both
    // find something in other rows, but no entry holds both words, so that pair must show
    // gfx-nothing.
    for (const auto& c : cases) {
        d.search(c.query);
        SCOPED_TRACE(c.query);
        EXPECT_EQ(d.tiles(), c.tiles);
        EXPECT_EQ(d.has("gfx-nothing"), c.tiles.empty());
        EXPECT_FALSE(d.has("gfx-tab-shapes")) << "no chips while searching";
    }
    d.search("   ");
    EXPECT_TRUE(d.has("gfx-tab-shapes")) << "a blank query is no query";
    EXPECT_FALSE(d.has("gfx-nothing"));
    EXPECT_EQ(d.tiles().front(), "box");
}

TEST(InfographicDrawer, NothingFoundIsSaidInDimText) {
    Drawer d;
    d.search("zzz");
    ASSERT_TRUE(d.has("gfx-nothing"));
    std::string said;
    d.f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        ui::Box panel = render_infographic_drawer(b, cx);
        std::function<void(const ui::Element*)> walk = [&](const ui::Element* e) {
            // A bar closes each text, so a search for "|...|" matches one element's whole content
            // and not a part of a longer text. It also needs some other text drawn before it.
            if (const auto* t = dynamic_cast<const ui::TextElement*>(e)) said += t->content() + "|";
            if (const auto* box = dynamic_cast<const ui::Box*>(e))
                for (const auto& kid : box->kids()) walk(kid.get());
        };
        walk(&panel);
    });
    EXPECT_NE(said.find("|Nothing matches that. Try \"arrow\", \"number\" or \"circle\".|"),
              std::string::npos);
    EXPECT_NE(said.find("|Tip: double-click a shape on the preview to type inside it.|"),
              std::string::npos);
}

TEST(InfographicDrawer, ThumbnailsAreMadeAgainOnlyForANewShapeOrOrientation) {
    Drawer d;
    const std::size_t gallery = graphic_gallery().size();
    const std::size_t layouts = core::all_diagram_kinds.size();
    EXPECT_EQ(gallery_thumbnails_drawn(d.b()), gallery);
    EXPECT_EQ(layout_thumbnails_of(d.b()).drawn, layouts);
    const struct {
        const char* what;
        Kind to;
        std::size_t gallery, layouts;
    } steps[] = {
        {"nothing changed", Kind::Portrait, 1, 1}, {"9:16 to 16:9", Kind::Landscape, 2, 2},
        {"16:9 again", Kind::Landscape, 2, 2},     {"16:9 to 9:16", Kind::Portrait, 3, 3},
        {"9:16 to 4:5", Kind::Feed, 4, 3},         {"4:5 to 1:1", Kind::Square, 5, 3},
    };
    // The counters add up and are never reset here, so each row holds the total so far in full
    // sets. Going back to 9:16 costs a third set, while 4:5 and 1:1 leave the layouts at three.
    for (const auto& s : steps) {
        d.b().project.settings.aspect = core::Aspect::preset(s.to);
        d.redraw();
        // The second redraw must add nothing, which shows that drawing alone does not make
        // thumbnails.
        d.redraw();
        SCOPED_TRACE(s.what);
        EXPECT_EQ(gallery_thumbnails_drawn(d.b()), s.gallery * gallery);
        EXPECT_EQ(layout_thumbnails_of(d.b()).drawn, s.layouts * layouts);
    }
    d.click("gfx-tab-templates");
    EXPECT_TRUE(d.has("gfx-template-flow"));
    EXPECT_EQ(gallery_thumbnails_drawn(d.b()), 5 * gallery) << "a tab click draws nothing new";
}

// A tile's click adds its sample at the playhead as one step; a layout card adds its pieces.
TEST(InfographicDrawer, TilesAndLayoutCardsAdd) {
    Drawer d;
    const std::size_t clips = d.b().project.clips.size();
    d.click("gfx-add-box");
    EXPECT_GT(d.b().project.clips.size(), clips);
    // The sample may bring several clips, yet one undo takes them all back.
    EXPECT_EQ(d.b().undo_stack.size(), 1u);
    d.search("cycle");
    // Counted after the tile's click, so the clips added by the tile cannot pass for the layout's
    // pieces.
    const std::size_t before = d.b().project.clips.size();
    d.click("gfx-template-cycle");
    EXPECT_GT(d.b().project.clips.size(), before);
}

}  // namespace
}  // namespace tavelin::app
