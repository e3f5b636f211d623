// The Text drawer: its texts, its style cards by mode, brand kit and selection, and its clicks in
// the real window.
#include "library/text_drawer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cctype>
#include <functional>
#include <map>

#include "brevel/open_tool.h"
#include "brevel/shown_window.h"
#include "export_dialog/dialog_widgets.h"
#include "tavelin/core/records/caption_style.h"
#include "text/state.h"
#include "text/text_chips.h"
#include "text/text_presets.h"
#include "text/text_style_edits.h"

namespace tavelin::app {
namespace {

using Box = ui::Box;

// One render flattened for searching. `texts` fences every text with "|", `ids` keeps the tagged
// boxes in the order they were met, and collect fills all three fields.
struct Drawn {
    std::vector<std::string> ids;
    std::string texts;
    // Each tagged element's own texts, joined.
    std::map<std::string, std::string> under;
    bool has(const std::string& id) const {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // Matches a whole text element, not a part of one: with "|Add a title|" drawn, "Add a" is not
    // found. The first text can match only because draw starts `texts` with a "|".
    bool says(const std::string& text) const { return texts.find("|" + text + "|") != npos; }
    // Counts up from template-0 and stops at the first number missing, so template-0, template-1
    // and template-3 would count as 2.
    std::size_t cards() const {
        std::size_t n = 0;
        while (has("template-" + std::to_string(n))) ++n;
        return n;
    }
    static constexpr auto npos = std::string::npos;
};

// Walks the tree depth first. Each text goes to `out.texts` with its fence and back to the caller
// without one, so a box of "Add" and "title" adds "Add|title|" but returns "Addtitle". An element
// that is neither text nor Box gives an empty string, and nothing inside it is visited.
std::string collect(const ui::Element* e, Drawn& out) {
    if (const auto* t = dynamic_cast<const ui::TextElement*>(e)) {
        out.texts += t->content() + "|";
        return t->content();
    }
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return {};
    if (box->element_id()) out.ids.push_back(box->element_id()->text());
    std::string mine;
    for (const auto& kid : box->kids()) mine += collect(kid.get(), out);
    // Written after the kids, since their texts make up the value. If two boxes share an id, the
    // later one to finish replaces the entry, while `ids` keeps both.
    if (box->element_id()) out.under[box->element_id()->text()] = mine;
    return mine;
}

// Renders the drawer without a window. The panel lives only inside the callback, so collect copies
// strings out of it and keeps no pointers.
Drawn draw(test::ViewFixture& f) {
    Drawn d;
    d.texts = "|";
    f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        Box panel = render_text_drawer(b, cx);
        collect(&panel, d);
    });
    return d;
}

// The hints are compared whole, so a reworded hint in the drawer fails the checks that expect it,
// but slips past those that expect its absence.
constexpr const char* kAddHint = "Click a style to add a title.";
constexpr const char* kTryHint =
    "Click a style to try it on the selected title. Keep clicking until you like one: nothing "
    "new is added.";
constexpr const char* kBrandHint =
    "Want titles in your own font and colours? Set them in Brand kit on Home, and a \"My brand\" "
    "style shows up here.";

TEST(TextDrawer, TextsAndCardsByModeBrandKitAndSelection) {
    // `kit` changes a blank brand kit and may be null. The counts build on each other: 18 cards at
    // first, 53 with more shown or in Advanced, and one extra in either case when the kit earns a
    // brand card.
    const struct Case {
        const char* what;
        bool advanced;
        bool more;
        bool title;
        std::function<void(core::BrandKit&)> kit;
        std::size_t cards;
        bool brand_card;
    } cases[] = {
        {"Simple, no kit", false, false, false, nullptr, 18, false},
        {"Simple, more", false, true, false, nullptr, 53, false},
        {"Advanced", true, false, false, nullptr, 53, false},
        {"blank kit", false, false, false,
         [](core::BrandKit& k) {
             // A name of spaces and tabs counts as no name, and this font alone does not earn a
             // brand card, whereas "bebas" below does.
             k.name = "  \t ";
             k.font = "inter-black";
         },
         18, false},
        {"named kit", false, false, false, [](core::BrandKit& k) { k.name = "Acme"; }, 19, true},
        {"named kit, more", false, true, false, [](core::BrandKit& k) { k.name = "Acme"; }, 54,
         true},
        {"a colour", false, false, false,
         [](core::BrandKit& k) {
             // An empty first colour does not hide the second: one colour that is set is enough.
             k.colors = {"", "#ff0000"};
         },
         19, true},
        {"another font", false, false, false, [](core::BrandKit& k) { k.font = "bebas"; }, 19,
         true},
        {"a title selected", false, false, true, nullptr, 18, false},
    };
    for (const Case& c : cases) {
        test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
        Brevel& b = f.b();
        b.project = test::project_with_clips(2);
        b.advanced_mode = c.advanced;
        b.text->titles_more_shown = c.more;
        // Blanked before the row's own change, so the brand card depends on that change alone.
        b.text->brand_kit = {};
        // A row's nullptr makes an empty std::function, which throws when called, hence the test
        // first.
        if (c.kit) c.kit(b.text->brand_kit);
        if (c.title) b.select_clip(b.project.add_text_clip("Hi", 0, 3));
        const Drawn d = draw(f);
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(d.has("text-drawer"));
        EXPECT_TRUE(d.has("text-templates"));
        EXPECT_EQ(d.cards(), c.cards);
        EXPECT_EQ(d.has("titles-more"), !c.advanced);
        // Accepts either spelling, so the check does not depend on whether the card shows its name
        // in capitals.
        EXPECT_EQ(d.says("My brand") || d.says("MY BRAND"), c.brand_card);
        EXPECT_EQ(d.says(kBrandHint), !c.brand_card);
        EXPECT_EQ(d.says(c.title ? "Add another title" : "Add a title"), true);
        EXPECT_EQ(d.says(c.title ? "Title styles for the selected title" : "Title styles"), true);
        EXPECT_TRUE(d.says(c.title ? kTryHint : kAddHint));
        EXPECT_FALSE(d.says(c.title ? kAddHint : kTryHint));
        EXPECT_TRUE(
            d.says("Titles appear at the playhead for 3 seconds. Type to change the "
                   "words; drag the ends on the timeline to change how long they show."));
        EXPECT_TRUE(d.says("Infographics"));
        EXPECT_TRUE(d.has("text-to-infographic"));
    }
}

// "My brand" stands seventh, after the six text looks, and the title templates follow it.
TEST(TextDrawer, TheBrandCardIsSeventh) {
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.text->brand_kit = {};
    b.text->brand_kit.name = "Acme";
    b.text->titles_more_shown = true;
    const Drawn d = draw(f);
    // The card numbers below rest on this six: looks are cards 0 to 5, the brand card is 6, and
    // template i is card 7 + i.
    ASSERT_EQ(text_style_presets().size(), 6u);
    auto lower = [](std::string t) {
        // The cast matters because tolower is undefined for a negative char other than EOF.
        for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    EXPECT_EQ(lower(d.under.at("template-6")), "my brand");
    EXPECT_EQ(lower(d.under.at("template-5")), lower(text_style_presets()[5].name));
    EXPECT_EQ(lower(d.under.at("template-7")), lower(title_templates()[0].name));
    // This setup is the "named kit, more" row above, whose 54 cards leave 47 title templates after
    // these 7.
    EXPECT_EQ(d.cards(), 7 + title_templates().size());
}

// In the window: the card of the selected title's style is marked with the accent border, a
// card click restyles that title only (one step, no clip added), "add-title" adds one, and
// "text-to-infographic" opens the Infographic drawer.
TEST(TextDrawer, ClicksRestyleMarkAddAndOpenInfographic) {
    test::Shown s({{"BREVEL_SCREEN", "editor"}}, {1440, 2000});
    Brevel& b = s.f.b();
    b.project = test::project_with_clips(5);
    b.text->brand_kit = {};
    b.open_tool = static_cast<std::uint8_t>(OpenTool::Text);
    // Kept apart from the title's start at 1.0, so the 4.0 expected of the added title can only
    // come from the playhead.
    b.playhead = 4.0;
    const std::string title = b.project.add_text_clip("Hello", 1.0, 3.0);
    b.select_clip(title);
    s.redraw();
    ASSERT_TRUE(s.has("template-3"));
    const std::size_t clips = b.project.clips.size();
    s.click("template-3");
    EXPECT_EQ(b.project.clips.size(), clips);
    // The title was put straight into the project, so the one undo step here belongs to the card
    // click.
    EXPECT_EQ(b.undo_stack.size(), 1u);
    EXPECT_EQ(*stage_text_style(b.project.clips.at(title)), text_style_presets()[3].style);
    EXPECT_EQ(b.project.clips.at(title).as<core::TextClip>()->text, "Hello");

    // The pointer leaves the cards, so no hover border stands in for the mark.
    s.mouse(QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);
    s.redraw();
    const QImage shot = s.w->draw_to_image();
    // Element rectangles are in logical units and the image in device pixels. At a ratio of 2, a
    // card at x 10, 100 wide, is sampled at column 120.
    const qreal k = shot.devicePixelRatio();
    auto top_edge = [&](const char* id) {
        const ui::Rect r = s.at(id);
        // Samples the middle of the top row, where the border runs, and masks off the alpha byte
        // that rgb() carries.
        return shot.pixelColor(int((r.x + r.w / 2) * k), int(r.y * k) + 0).rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(top_edge("template-3"), 0x7C5CFFu);
    EXPECT_NE(top_edge("template-2"), 0x7C5CFFu);

    // With nothing selected, the selected clip found after the click must be the title just added.
    b.clear_selection();
    s.redraw();
    s.click("add-title");
    ASSERT_EQ(b.project.clips.size(), clips + 1);
    ASSERT_TRUE(b.selected_clip);
    const auto* added = b.project.clips.at(*b.selected_clip).as<core::TextClip>();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->text, "Your text here");
    EXPECT_DOUBLE_EQ(added->start, 4.0);
    // Two steps in all: the restyle, then the added title.
    EXPECT_EQ(b.undo_stack.size(), 2u);
    EXPECT_EQ(b.project.clips.at(title).as<core::TextClip>()->text, "Hello");

    s.click("text-to-infographic");
    EXPECT_EQ(b.open_tool, static_cast<std::uint8_t>(OpenTool::Infographic));
    EXPECT_TRUE(s.has("infographic-drawer"));
}

}  // namespace
}  // namespace tavelin::app
