// The Filters panel: which tiles and chips show as chosen for what the clip holds, which
// filters the compact form lists, when the tiles ask for new previews and what they draw,
// and what the chips store when clicked in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "brevel/clip_records.h"
#include "brevel/pickers.h"
#include "brevel/shown_window.h"
#include "engine/state.h"
#include "inspector/looks_state.h"
#include "library/addons.h"
#include "shell/theme.h"
#include "tavelin/media/look_presets.h"
#include "tools/filters_panel.h"
#include "tools/state.h"
#include "tools/tool_panel.h"
#include "tools_fixture.h"
#include "ui/image.h"

namespace tavelin::app::test {
namespace {

namespace fs = std::filesystem;
// Draws the Look tool's panel and checks its tiles, chips and labels against what the clip holds.
// The first group renders into an element tree and copies what it needs into a Panel, changing
// clips directly between renders. Rendering also decides whether new filter previews are wanted,
// so several tests draw the panel just to read the pending key in LooksState, and play the preview
// job's part by filling in its answer themselves. The second group clicks in a drawn window and
// reads back the clips, the undo steps and the status message.
constexpr ContextTool kLook = ContextTool::Look;

// Visits a box before its children, so ids come out in panel order, which tiles() relies on. Null
// and elements that are not boxes end the branch.
void walk(const ui::Element* e, const std::function<void(const ui::Box&)>& visit) {
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return;
    visit(*box);
    for (const auto& kid : box->kids()) walk(kid.get(), visit);
}

bool has_image(const ui::Box& box) {
    bool found = false;
    // A std::function, because a lambda held in auto could not call itself by name.
    std::function<void(const ui::Element*)> look = [&](const ui::Element* e) {
        if (dynamic_cast<const ui::ImageElement*>(e)) found = true;
        if (const auto* b = dynamic_cast<const ui::Box*>(e))
            for (const auto& kid : b->kids()) look(kid.get());
    };
    look(&box);
    return found;
}

// Joins all text beneath the box in tree order with nothing between the pieces, so a label built
// from several elements compares as one string.
std::string text_of(const ui::Box& box) {
    std::string out;
    std::function<void(const ui::Element*)> look = [&](const ui::Element* e) {
        if (const auto* t = dynamic_cast<const ui::TextElement*>(e)) out += t->content();
        if (const auto* b = dynamic_cast<const ui::Box*>(e))
            for (const auto& kid : b->kids()) look(kid.get());
    };
    look(&box);
    return out;
}

// A chip shows as chosen by its accent border; a tile by its square's.
bool chosen(const ui::Box& box) {
    if (box.style.border_color == rgb(palette::accent)) return true;
    // Looks one level down only, where a tile keeps its square. Searching deeper would mark an
    // outer box as chosen because of something far inside it.
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get()))
            if (b->style.border_color == rgb(palette::accent)) return true;
    return false;
}

// A copy of what the tests need from one render. The elements are gone once the render call
// returns, so nothing here points into them.
struct Panel {
    struct Item {
        std::string id;
        std::string text;
        bool chosen;
        bool picture;
        float opacity;
    };
    std::vector<Item> items;
    // Gives null for an id that is not shown. The pointer leads into items, so it must not be kept
    // after the Panel is assigned a new render.
    const Item* find(const std::string& id) const {
        for (const Item& i : items)
            if (i.id == id) return &i;
        return nullptr;
    }
    std::vector<std::string> chosen_ids() const {
        std::vector<std::string> out;
        for (const Item& i : items)
            if (i.chosen) out.push_back(i.id);
        // Sorted, so expected lists are written in alphabetical order and not in panel order.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> tiles() const {
        std::vector<std::string> out;
        for (const Item& i : items)
            if (i.id.starts_with("filter-")) out.push_back(i.id);
        return out;
    }
};

// Two clips of the same file lie end to end, v from 0 to 4 and w from 4 to 8, so tests can tell a
// change of clip from a change of file.
struct Filters {
    ViewFixture f{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}};
    Brevel& b = f.b();
    // Lies under the fixture's own directory, so add-ons written by one test belong to that
    // fixture. It needs f to be built first.
    fs::path addons = *addons_dir(f.dir.path());
    Filters() {
        b.project = tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 4);
        add_media(b.project, "w", kMain, "vid", 4, 4);
        select(b, {"v"});
        // Advanced mode lists every filter without a More toggle; the compact test turns it off
        // again.
        b.advanced_mode = true;
    }
    core::Clip& clip() { return b.project.clips.at("v"); }
    core::MediaClip& media() { return *clip().as<core::MediaClip>(); }
    // Besides giving the snapshot, a call lets the panel ask for previews, which is why some tests
    // ignore the result. No panel gives an empty snapshot.
    Panel panel() {
        Panel out;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            auto panel = render_tool_panel(v, kLook, cx);
            if (!panel) return;
            walk(&*panel, [&](const ui::Box& box) {
                // Boxes without an id are passed over, but walk still goes on into their children.
                if (!box.element_id()) return;
                out.items.push_back({box.element_id()->text(), text_of(box), chosen(box),
                                     has_image(box), box.style.opacity});
            });
        });
        return out;
    }
    LooksState& looks() { return looks_state(b); }
};

void set_key(core::Clip& clip) {
    (void)clip.set_extra("chromaKey", core::json::to_value(core::ChromaKey{}));
}

// Stores the look on the clip directly, so the undo stack is not touched.
void set_filter(core::Clip& clip, const char* filter, float strength) {
    core::ClipLook look;
    look.filter = filter;
    look.strength = strength;
    set_clip_look(clip, look);
}

TEST(FiltersPanel, ChosenTilesAndChipsFollowTheClip) {
    struct Case {
        const char* what;
        std::function<void(core::Clip&)> set;
        std::vector<std::string> expected;
    };
    // 0.8 is 0.05 from 0.75 and chooses it. 0.375 is 0.125 from both 0.25 and 0.5, and that is
    // already too far; with chips 0.25 apart, two can't be chosen at once. A number stored under
    // "lut" counts as no LUT.
    const Case cases[] = {
        {"nothing set", [](core::Clip&) {}, {"filter-none"}},
        {"warm at 0.8 is within reach of 75%",
         [](core::Clip& c) { set_filter(c, "warm", 0.8f); },
         {"filter-warm", "look-str-75%"}},
        {"0.375 is nearer 25% and 50% than 0.125, so neither",
         [](core::Clip& c) { set_filter(c, "noir", 0.375f); },
         {"filter-noir"}},
        {"full strength",
         [](core::Clip& c) { set_filter(c, "bw", 1.0f); },
         {"filter-bw", "look-str-100%"}},
        {"a key", [](core::Clip& c) { set_key(c); }, {"filter-none", "green-screen"}},
        {"a LUT",
         [](core::Clip& c) { (void)c.set_extra("lut", core::Json("/l/Night Blue.cube")); },
         {"filter-none", "lut"}},
        {"a LUT key that is no text is no LUT",
         [](core::Clip& c) { (void)c.set_extra("lut", core::Json(3)); },
         {"filter-none"}},
    };
    for (const Case& k : cases) {
        Filters t;
        k.set(t.clip());
        EXPECT_EQ(t.panel().chosen_ids(), k.expected) << k.what;
    }
}

TEST(FiltersPanel, StrengthChipsAreDimmedWithoutAFilterAndLabelsSayWhatIsOn) {
    Filters t;
    Panel p = t.panel();
    for (const char* id : {"look-str-25%", "look-str-50%", "look-str-75%", "look-str-100%"}) {
        // Stops before the lookup below would go through a null pointer.
        ASSERT_TRUE(p.find(id)) << id;
        EXPECT_FLOAT_EQ(p.find(id)->opacity, 0.4f) << id;
    }
    EXPECT_EQ(p.find("green-screen")->text, "Green screen");
    EXPECT_EQ(p.find("lut")->text, "LUT\u2026");
    EXPECT_FALSE(p.find("lut-remove"));
    ASSERT_TRUE(p.find("look-save"));

    set_filter(t.clip(), "warm", 0.5f);
    set_key(t.clip());
    (void)t.clip().set_extra("lut", core::Json("/l/Night Blue.cube"));
    // Taken again because the earlier snapshot still holds the labels from before the changes.
    p = t.panel();
    EXPECT_FLOAT_EQ(p.find("look-str-25%")->opacity, 1.0f);
    EXPECT_EQ(p.find("green-screen")->text, "Green screen: on");
    EXPECT_EQ(p.find("lut")->text, "LUT: Night Blue");
    ASSERT_TRUE(p.find("lut-remove"));
    EXPECT_EQ(p.find("lut-remove")->text, "\u2715 Remove LUT");
}

TEST(FiltersPanel, CompactShowsTheCommonFiltersAndTheClipsOwnInTableOrder) {
    Filters t;
    set_filter(t.clip(), "noir", 1.0f);
    t.b.advanced_mode = false;
    std::vector<std::string> want = {"filter-none"};
    // The preset table drives the outer loop, so the result follows the table's order whatever the
    // order of the names here. Noir comes last in the list as the clip's own filter, beside the
    // eleven common ones.
    for (const auto& preset : media::look_presets())
        for (const char* id : {"bw", "warm", "cool", "fade", "moody", "sunset", "bright", "vintage",
                               "vibrant", "dramatic", "cinematic", "noir"})
            if (preset.id == id) want.push_back("filter-" + preset.id);
    // None and 12 filters. A name that is no longer in the table would make the count fall short
    // here, instead of quietly shortening the expected list.
    ASSERT_EQ(want.size(), 13u);
    Panel p = t.panel();
    EXPECT_EQ(p.tiles(), want);
    ASSERT_TRUE(p.find("tool-more"));

    t.b.tools->tool_panel_more = true;
    // The extra one is the None tile.
    EXPECT_EQ(t.panel().tiles().size(), media::look_presets().size() + 1) << "after More…";
    t.b.advanced_mode = true;
    p = t.panel();
    EXPECT_EQ(p.tiles().size(), media::look_presets().size() + 1);
    EXPECT_FALSE(p.find("tool-more")) << "Advanced mode has no toggle";
}

TEST(FiltersPanel, AddonLutsAndSavedLooksGetTheirChips) {
    Filters t;
    fs::create_directories(t.addons / "luts");
    fs::create_directories(t.addons / "looks");
    tavelin::test::write_file(t.addons / "luts" / "Night Blue.cube", "LUT_3D_SIZE 2\n");
    // The extension in capitals shows that the folder listing ignores case.
    tavelin::test::write_file(t.addons / "luts" / "Day.CUBE", "LUT_3D_SIZE 2\n");
    tavelin::test::write_file(t.addons / "looks" / "a.json",
                              R"({"name":"My Warm Look","look":{"filter":"warm"}})");
    (void)t.clip().set_extra("lut", core::Json((t.addons / "luts" / "Night Blue.cube").string()));
    Panel p = t.panel();
    ASSERT_TRUE(p.find("lut-Night Blue"));
    EXPECT_EQ(p.find("lut-Night Blue")->text, "LUT: Night Blue");
    EXPECT_TRUE(p.find("lut-Night Blue")->chosen) << "the clip's LUT is that file";
    ASSERT_TRUE(p.find("lut-Day"));
    EXPECT_FALSE(p.find("lut-Day")->chosen);
    // A saved look's id comes from the name inside the JSON, in lower case with hyphens, and not
    // from the file name "a". A LUT chip keeps its file name as it is.
    ASSERT_TRUE(p.find("saved-look-my-warm-look"));
    EXPECT_EQ(p.find("saved-look-my-warm-look")->text, "My Warm Look");
}

TEST(FiltersPanel, PreviewsAreAskedForOnlyWhenTheirFrameChanged) {
    Filters t;
    t.b.playhead = 1.0;
    t.panel();
    // The key joins the asset id, the time in the source and the top crop.
    ASSERT_EQ(t.looks().filter_previews_pending, "vid@1.0@0");
    // The job's answer for that key arrives.
    t.looks().filter_previews = FilterPreviews{"vid@1.0@0", {}};
    // Both halves of the answer are needed: were the old request left pending, the next check
    // could not tell it from a new one.
    t.looks().filter_previews_pending.reset();

    t.b.playhead = 1.04;
    t.media().crop.right = 0.2f;
    t.panel();
    EXPECT_FALSE(t.looks().filter_previews_pending) << "within 0.05 s, the right crop not counted";

    t.media().crop.top = 0.1f;
    t.panel();
    // The playhead is still at 1.04, yet the key says 1.0: only the crop has changed it.
    EXPECT_EQ(t.looks().filter_previews_pending, "vid@1.0@0.1");
    // Clip v ends at 4, so 9.0 is held to 4.0 in the key.
    t.b.playhead = 9.0;
    t.panel();
    EXPECT_EQ(t.looks().filter_previews_pending, "vid@4.0@0.1")
        << "a newer request replaces the pending one, the playhead held to the clip's end";
    EXPECT_EQ(t.looks().filter_previews->key, "vid@1.0@0") << "the old ones stay until then";
}

TEST(FiltersPanel, PhotosAndFrozenClipsAreReadAtTheirSourceIn) {
    for (const bool photo : {true, false}) {
        Filters t;
        core::MediaClip& m = t.media();
        // Differs from both 0 and the playhead, so the 2.5 in the key can only have come from
        // here.
        m.source_in = 2.5;
        if (photo)
            m.asset_id = "photo";
        else
            m.extra.put("freeze", core::Json(true));
        // A playing clip's key would move with this; a photo or a frozen clip shows one frame, so
        // its key must not.
        t.b.playhead = 3.0;
        t.panel();
        EXPECT_EQ(t.looks().filter_previews_pending,
                  std::string(photo ? "photo" : "vid") + "@2.5@0")
            << photo;
    }
}

TEST(FiltersPanel, AClipWhoseAssetIsGoneAsksForNothingAndShowsLabelsOnly) {
    Filters t;
    // Previews of another file are on show: they are not this clip's picture.
    auto pic = std::make_shared<ui::Picture>();
    t.looks().filter_previews = FilterPreviews{"vid@1.0@0", {{"none", pic}, {"warm", pic}}};
    ToolClip tool{t.media(), core::AssetKind::Video, true};
    tool.clip.asset_id = "missing";
    // Starts with the wrong answer, and the label starts empty, so both checks fail if the tile is
    // never found.
    bool pictured = true;
    std::string label;
    t.f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
        // Builds the section alone from the ToolClip above, without going through
        // render_tool_panel.
        ui::Box panel = ui::div();
        add_filters_section(panel, v, tool, false, cx);
        walk(&panel, [&](const ui::Box& box) {
            if (box.element_id() && box.element_id()->text() == "filter-warm") {
                pictured = has_image(box);
                label = text_of(box);
            }
        });
    });
    EXPECT_FALSE(t.looks().filter_previews_pending);
    EXPECT_FALSE(pictured);
    EXPECT_EQ(label, "Warm");
}

TEST(FiltersPanel, TilesDrawThePreviewsOfTheClipsFileAndKeepThemAcrossTheTool) {
    Filters t;
    t.b.playhead = 2.0;
    auto pic = std::make_shared<ui::Picture>();
    // The key is the one this clip would ask for at 2.0, so drawing the panel needs no new job.
    t.looks().filter_previews = FilterPreviews{"vid@2.0@0", {{"none", pic}, {"warm", pic}}};
    Panel p = t.panel();
    EXPECT_FALSE(t.looks().filter_previews_pending) << "the shown key matches";
    EXPECT_TRUE(p.find("filter-none")->picture);
    EXPECT_TRUE(p.find("filter-warm")->picture);
    EXPECT_FALSE(p.find("filter-cool")->picture) << "no preview yet: the plain square";

    // Another clip of the same file at another time keeps showing them while new ones come.
    select(t.b, {"w"});
    p = t.panel();
    // Clip w starts at 4, so a playhead at 2 lies before it and is held to the clip's start.
    EXPECT_EQ(t.looks().filter_previews_pending, "vid@0.0@0") << "its first frame";
    EXPECT_TRUE(p.find("filter-warm")->picture);

    EXPECT_EQ(filter_preview_picture(t.looks(), "vid", "warm"), pic);
    // "vi" is the beginning of "vid", so a plain prefix test on the key would wrongly match; the
    // whole id before the "@" has to agree.
    EXPECT_EQ(filter_preview_picture(t.looks(), "vi", "warm"), nullptr) << "another asset id";
}

TEST(LutChipLabel, TheFileNameWithoutItsExtension) {
    EXPECT_EQ(lut_chip_label(std::nullopt), "LUT\u2026");
    EXPECT_EQ(lut_chip_label("/home/u/Night Blue.cube"), "LUT: Night Blue");
    // Only the last extension goes, and a dot in a folder name doesn't count.
    EXPECT_EQ(lut_chip_label("/a.b/film.v2.CUBE"), "LUT: film.v2");
}

// The panel in the window, through the toolbar's Look tool, in Simple mode where the stage
// shows it.
struct FiltersShown {
    Shown s{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1280, 1400}};
    Brevel& b = s.f.b();
    FiltersShown() {
        b.project = tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 4);
        add_media(b.project, "w", kMain, "vid", 4, 4);
        b.select_clip("v");
        b.selected_clips.insert("w");
        b.select_tool(kLook);
        s.redraw();
    }
    // Tells a clip that has no look stored from one that holds a look, which clip_look alone might
    // not show.
    std::optional<core::ClipLook> look(const char* id) {
        const core::Clip& c = b.project.clips.at(id);
        if (!c.extra().find("look")) return std::nullopt;
        return clip_look(c);
    }
};

TEST(FiltersPanelShown, FilterAndStrengthGoOnEverySelectedClipAsOneStepEach) {
    FiltersShown t;
    ASSERT_TRUE(t.s.has("filter-warm"));
    t.s.click("filter-warm");
    for (const char* id : {"v", "w"}) {
        ASSERT_TRUE(t.look(id)) << id;
        EXPECT_EQ(t.look(id)->filter, "warm") << id;
        EXPECT_FLOAT_EQ(t.look(id)->strength, 1.0f) << id;
    }
    // Two clips changed, but one undo step takes both back.
    EXPECT_EQ(t.b.undo_stack.size(), 1u);
    t.s.click("look-str-50%");
    EXPECT_FLOAT_EQ(t.look("w")->strength, 0.5f);
    EXPECT_EQ(t.b.undo_stack.size(), 2u);
    t.s.click("filter-none");
    EXPECT_FALSE(t.look("v")->filter);
    EXPECT_EQ(t.b.undo_stack.size(), 3u);
}

TEST(FiltersPanelShown, RemoveLutAndTheGreenScreenOfAKeyedClipTakeThemOff) {
    FiltersShown t;
    core::Clip& v = t.b.project.clips.at("v");
    (void)v.set_extra("lut", core::Json("/l/Night Blue.cube"));
    set_key(v);
    // The LUT and key were set behind the window, so their chips appear only after a new frame.
    t.s.redraw();
    ASSERT_TRUE(t.s.has("lut-remove"));
    t.s.click("lut-remove");
    EXPECT_FALSE(t.b.project.clips.at("v").extra().find("lut"));
    t.s.click("green-screen");
    EXPECT_FALSE(read_clip_chroma_key(t.b.project.clips.at("v"))) << "no search for a keyed clip";
    EXPECT_FALSE(t.s.has("lut-remove"));
}

TEST(FiltersPanelShown, LutWithPickersOffOpensNothing) {
    FiltersShown t;
    int asked = 0;
    t.b.pickers->file_pickers_allowed = false;
    // Stands in for the real file dialog and only counts the requests. It never calls back, so no
    // file is ever picked.
    t.b.pickers->open_picker_seam = [&](const ui::PickOptions&,
                                        std::function<void(ui::PickedPaths)>) { ++asked; };
    t.s.click("lut");
    EXPECT_EQ(asked, 0);
    t.b.pickers->file_pickers_allowed = true;
    // The same click with pickers allowed proves that the zero above came from the flag and not
    // from a click that missed the chip.
    t.s.click("lut");
    EXPECT_EQ(asked, 1);
}

TEST(FiltersPanelShown, ALutChipWhoseFileNoLongerLoadsSaysWhyAndChangesNothing) {
    FiltersShown t;
    const fs::path luts = *addons_dir(t.s.f.dir.path()) / "luts";
    fs::create_directories(luts);
    tavelin::test::write_file(luts / "Night Blue.cube", "LUT_3D_SIZE 2\n");
    t.s.redraw();
    ASSERT_TRUE(t.s.has("lut-Night Blue"));
    // Scrolled to before the file goes: the next frame lists the folder again.
    t.s.reveal_in_text_tool("lut-Night Blue");
    fs::remove(luts / "Night Blue.cube");
    t.s.click("lut-Night Blue");
    // The failure is reported some time after the click. Without this wait the two checks below
    // would pass before the load had been tried.
    ASSERT_TRUE(t.s.f.pump_until([&] { return t.b.status_message.has_value(); }, 60000));
    EXPECT_FALSE(t.b.project.clips.at("v").extra().find("lut"));
    EXPECT_TRUE(t.b.undo_stack.empty());
}

TEST(FiltersPanelShown, PreviewsOutliveTheToolAndAreUsedAgain) {
    FiltersShown t;
    LooksState& st = looks_state(t.b);
    // The fixture has already drawn the panel, which left a request pending. The key is copied
    // because the request is cleared two lines on.
    const std::string key = *st.filter_previews_pending;
    st.filter_previews = FilterPreviews{key, {{"none", std::make_shared<ui::Picture>()}}};
    st.filter_previews_pending.reset();
    t.b.select_tool(ContextTool::Speed);
    // A frame is drawn with the other tool on show, so the Look panel is really gone before it
    // comes back.
    t.s.redraw();
    t.b.select_tool(kLook);
    t.s.redraw();
    ASSERT_TRUE(t.s.has("filter-none"));
    EXPECT_EQ(st.filter_previews->key, key);
    EXPECT_FALSE(st.filter_previews_pending) << "the shown previews still fit: no new job";
}

}  // namespace
}  // namespace tavelin::app::test
