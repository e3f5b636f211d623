// The left rail's drawers drawn offscreen, and their handlers reached through their elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "brevel/held_jobs.h"
#include "brevel/open_tool.h"
#include "brevel/shown_window.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_tools.h"
#include "input/text_input_view.h"
#include "library/drawers.h"
#include "library/library_rows.h"
#include "library/state.h"
#include "tavelin_test/png.h"
#include "text/state.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// An asset whose source lies under /nowhere, so the drawer treats its file as missing. Without an
// order the importOrder key is left out altogether, which is not the same as storing a zero.
core::Asset named(std::string id, std::string name, std::optional<int> order,
                  core::AssetKind kind = core::AssetKind::Video) {
    core::Asset a;
    a.id = std::move(id);
    a.name = std::move(name);
    a.kind = kind;
    a.src = "/nowhere/" + a.name;
    a.duration = 59.6;
    if (order) a.extra.put("importOrder", *order);
    return a;
}

// A shown editor window with a fresh project and one drawer open. Lookups see the last drawing, so
// a test that changes the view's state directly has to redraw before it asks what is shown.
struct Drawer : test::Shown {
    explicit Drawer(OpenTool tool)
        : Shown(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}) {
        f.with([&](Brevel& b, auto&) {
            b.start_new_project();
            b.open_tool = static_cast<std::uint8_t>(tool);
        });
        redraw();
    }
    void open(core::Project p) {
        f.with([&](Brevel& b, auto&) { b.open_project(std::move(p)); });
        redraw();
    }
    bool shows(const std::string& id) { return has(id.c_str()); }
    // The listed rows' asset ids, top to bottom.
    std::vector<std::string> rows(const core::Project& p) {
        // The assets come out of their container in an order that need not be the one on screen,
        // so each row's top edge is collected and sorted. An asset without a row has no bounds and
        // is left out, which is how a hidden one is noticed.
        std::vector<std::pair<float, std::string>> at;
        for (const auto& [id, a] : p.assets)
            if (auto r = w->element_bounds("asset-" + id)) at.emplace_back(r->y, id);
        std::sort(at.begin(), at.end());
        std::vector<std::string> out;
        for (auto& [y, id] : at) out.push_back(id);
        return out;
    }
    void mouse_at(const char* id, Qt::MouseButton button, int clicks) {
        const ui::Rect r = at(id);
        const QPointF p(r.x + 8, r.y + r.h / 2);
        // The point is worked out once and nothing is redrawn between the clicks, so two rounds
        // arrive at the same spot in quick succession and are taken as a double click.
        for (int i = 0; i < clicks; ++i) {
            mouse(QEvent::MouseButtonPress, p, button, button);
            mouse(QEvent::MouseButtonRelease, p, button, Qt::NoButton);
        }
        redraw();
    }
};

TEST(MediaDrawer, AnEmptyProjectShowsTheDropZoneUntilItsFirstImportStarts) {
    Drawer d(OpenTool::Media);
    EXPECT_TRUE(d.shows("media-drawer"));
    EXPECT_TRUE(d.shows("import"));
    EXPECT_TRUE(d.shows("record-screen"));
    EXPECT_TRUE(d.shows("template-insert"));
    EXPECT_FALSE(d.shows("media-list"));
    EXPECT_FALSE(d.shows("add-brand"));
    // 300 px with its borders, which its box leaves out.
    EXPECT_NEAR(d.at("drawer").w, 300.0f, 2.0f);
    // There is no asset yet, only an import on its way. That alone must replace the drop zone with
    // the list.
    d.f.b().library->pending_imports = 1;
    d.redraw();
    EXPECT_TRUE(d.shows("media-list"));
}

TEST(MediaDrawer, AssetsListInImportOrderThenByNameAndNeverTheAdjustmentLayer) {
    Drawer d(OpenTool::Media);
    core::Project p = core::new_project("Order");
    // B is imported first although its name sorts after A's, so import order wins over name. x has
    // a negative order and y has none: both go after the ordered ones, sorted by name. The layer's
    // order of 3 would put it right after C, but it isn't listed at all.
    p.assets.emplace("B", named("B", "b-first.mp4", 0));
    p.assets.emplace("A", named("A", "a-second.mp4", 1));
    p.assets.emplace("C", named("C", "c-third.mp4", 2));
    p.assets.emplace("y", named("y", "b", std::nullopt));
    p.assets.emplace("x", named("x", "a", -1));
    core::Asset layer = named("adjustment-layer", "Adjustment layer", 3, core::AssetKind::Image);
    layer.src = "local:adjustment-layer";
    p.assets.emplace(layer.id, layer);
    d.open(p);
    EXPECT_EQ(d.rows(d.f.b().project), (std::vector<std::string>{"B", "A", "C", "x", "y"}));
    EXPECT_TRUE(d.shows("add-B"));
    EXPECT_TRUE(d.shows("on-top-B"));
}

TEST(MediaDrawer, RowsNameMissingFilesAndGiveSoundNoOnTopButton) {
    Drawer d(OpenTool::Media);
    core::Project p = core::new_project("Rows");
    p.assets.emplace("s", named("s", "song.wav", 0, core::AssetKind::Audio));
    d.open(p);
    // Sound can go on the timeline but has no picture to lay over the video, so its row has the
    // first button and lacks the second.
    EXPECT_TRUE(d.shows("add-s"));
    EXPECT_FALSE(d.shows("on-top-s"));
}

TEST(MediaDrawer, TheBrandButtonShowsOnlyWithAnIntroAnOutroOrALogo) {
    Drawer d(OpenTool::Media);
    // A name and colours are part of the kit but can't be put on a video, so they don't bring up
    // the button.
    d.f.b().text->brand_kit.name = "Only a name";
    d.f.b().text->brand_kit.colors = {"#112233"};
    d.redraw();
    EXPECT_FALSE(d.shows("add-brand"));
    d.f.b().text->brand_kit.outro = "/nowhere/outro.mp4";
    d.redraw();
    EXPECT_TRUE(d.shows("add-brand"));
    // Cleared so that the wait below ends on the notice this click causes and not on an older one.
    // The files are checked in a job, so the notice doesn't come at once.
    d.f.b().status_message.reset();
    d.click("add-brand");
    ASSERT_TRUE(d.f.pump_until([&] { return d.f.b().status_message.has_value(); }));
    EXPECT_EQ(d.f.b().status_message.value_or(""),
              "Couldn't find outro.mp4. Choose it again in the Brand kit on Home.");
}

TEST(MediaDrawerHandlers, OneClickAddsNothingADoubleClickAddsAtThePlayhead) {
    core::Project p = core::new_project("Clicks");
    p.assets.emplace("v", named("v", "v.mp4", 0));
    for (const int clicks : {1, 2}) {
        // A new window for each count, so the clip and the undo step found afterwards can come
        // only from these clicks.
        Drawer d(OpenTool::Media);
        d.open(p);
        d.mouse_at("asset-v", Qt::LeftButton, clicks);
        EXPECT_EQ(d.f.b().project.clips.size(), clicks == 2 ? 1u : 0u) << clicks;
        EXPECT_EQ(d.f.b().undo_stack.size(), clicks == 2 ? 1u : 0u) << clicks;
    }
}

TEST(MediaDrawerHandlers, TheRowsButtonsActOnceAndNotThroughTheRow) {
    Drawer d(OpenTool::Media);
    core::Project p = core::new_project("Buttons");
    p.assets.emplace("v", named("v", "v.mp4", 0));
    d.open(p);
    d.click("add-v");
    // Exactly one clip: had the press also reached the row beneath the button, more than the
    // button's own action could have happened.
    EXPECT_EQ(d.f.b().project.clips.size(), 1u);
    d.click("on-top-v");
    EXPECT_EQ(d.f.b().project.clips.size(), 2u);
}

TEST(MediaDrawerHandlers, ARightPressOpensTheAssetMenuAtThePointer) {
    Drawer d(OpenTool::Media);
    core::Project p = core::new_project("Menu");
    p.assets.emplace("v", named("v", "v.mp4", 0));
    d.open(p);
    const ui::Rect r = d.at("asset-v");
    d.mouse_at("asset-v", Qt::RightButton, 1);
    ASSERT_TRUE(d.f.b().timeline->context_menu);
    // The 8 is the same offset from the row's left edge that mouse_at presses at. The menu has to
    // open at the pointer, not at the row's corner.
    EXPECT_NEAR(d.f.b().timeline->context_menu->x, r.x + 8, 1.0);
    // Eight entries, then the video's three smooth-preview choices and a separator.
    EXPECT_EQ(d.f.b().timeline->context_menu->items.size(), 12u);
    // The entry is there because the asset's source doesn't exist. The last check makes sure that
    // a right press isn't also taken as a click that adds the asset.
    EXPECT_TRUE(d.shows("menu-find-this-missing-file"));
    EXPECT_TRUE(d.f.b().project.clips.empty());
}

TEST(MediaDrawerHandlers, TemplateInsertStopsPlaybackAndOpensThePickerForThePlayhead) {
    Drawer d(OpenTool::Media);
    // The speed is set without starting playback. Its return to 1.0 is what shows that the button
    // really went through stopping.
    d.f.b().play_speed = 2.0;
    d.click("template-insert");
    EXPECT_FALSE(d.f.b().playing);
    EXPECT_EQ(d.f.b().play_speed, 1.0);
    EXPECT_TRUE(d.f.b().text->template_picker_open);
    EXPECT_EQ(d.f.b().text->template_insert_position, 1);
}

TEST(AddMyBrand, AnEmptyKitSaysWhereToSetItUp) {
    test::ViewFixture f;
    f.with([](Brevel& b, auto&) { add_my_brand(b); });
    EXPECT_EQ(f.b().status_message.value_or(""),
              "Your brand kit has no logo, intro or outro yet. Open Brand kit on Home to choose "
              "them.");
}

// The file check answers after another project was opened: that project is left as it was.
TEST(AddMyBrand, TheAnswerGoesToTheProjectItWasAskedForOnly) {
    test::ViewFixture f;
    // Has to exist before add_my_brand is called, or the file check would run on its own and could
    // answer before the other project is opened.
    test::HeldJobs held(f.b());
    const std::vector<std::uint8_t> pixels(16 * 16 * 4, 200);
    const auto logo = f.dir.path() / "logo.png";
    ASSERT_TRUE(tavelin::test::write_png(logo, pixels.data(), 16, 16));
    core::Project asked = test::project_with_clips(2);
    asked.id = "asked";
    core::Project opened = test::project_with_clips(1);
    opened.id = "opened";
    f.with([&](Brevel& b, auto&) {
        // The brand is asked for while "asked" is open, and "opened" takes its place before the
        // held check has run. The notice is cleared last, so whatever is found later was said
        // after the switch.
        b.open_project(asked);
        b.text->brand_kit = {};
        b.text->brand_kit.logo = logo.string();
        add_my_brand(b);
        b.open_project(opened);
        b.status_message.reset();
    });
    const core::Project before = f.b().project;
    const std::size_t steps = f.b().undo_stack.size();
    const auto purposes = held.purposes();
    // Opening projects may queue jobs of its own, so the check is searched for among the held ones
    // instead of comparing the whole list.
    ASSERT_NE(std::find(purposes.begin(), purposes.end(), "brand files check"), purposes.end());
    held.run();
    // Posted after the check's answer, so it runs once that answer has been handled.
    bool handled = false;
    f.app.post([&] { handled = true; });
    ASSERT_TRUE(f.pump_until([&] { return handled; }));
    // The whole project is compared, not just its clips, and the undo stack as well, so an edit
    // that was made and taken back would also be noticed.
    EXPECT_EQ(f.b().project, before);
    EXPECT_EQ(f.b().undo_stack.size(), steps);
    EXPECT_NE(f.b().status_message.value_or(""), "Added your logo.");
}

TEST(AddMyBrand, EachPartOnceWithItsNoticeAndAMovedFileNamed) {
    test::ViewFixture f;
    const std::vector<std::uint8_t> pixels(16 * 16 * 4, 200);
    for (const char* name : {"intro.png", "outro.png", "logo.png"})
        ASSERT_TRUE(tavelin::test::write_png(f.dir.path() / name, pixels.data(), 16, 16));
    auto file = [&](const char* name) { return (f.dir.path() / name).string(); };
    // The parts go into the kit, and first is the notice they should give together: two are joined
    // with "and", three get a comma first. The order is intro, outro, logo.
    const struct {
        std::vector<const char*> parts;
        const char* first;
    } cases[] = {
        {{"logo.png"}, "Added your logo."},
        {{"intro.png", "outro.png"}, "Added your intro and outro."},
        {{"intro.png", "outro.png", "logo.png"}, "Added your intro, outro and logo."},
    };
    for (const auto& c : cases) {
        f.with([&](Brevel& b, auto&) {
            b.open_project(test::project_with_clips(2));
            // Emptied for each case, or the logo from the first round would still be in the kit
            // when the second expects only an intro and an outro.
            b.text->brand_kit = {};
            for (const char* part : c.parts) {
                const std::string name = part;
                auto& slot = name == "logo.png"    ? b.text->brand_kit.logo
                             : name == "intro.png" ? b.text->brand_kit.intro
                                                   : b.text->brand_kit.outro;
                slot = file(part);
            }
            b.status_message.reset();
            add_my_brand(b);
        });
        ASSERT_TRUE(f.pump_until([&] { return f.b().status_message.has_value(); }));
        EXPECT_EQ(f.b().status_message.value_or(""), c.first);
        const std::size_t clips = f.b().project.clips.size();
        // Each part adds one clip to the two that the project starts with, so the full kit makes
        // five.
        EXPECT_EQ(clips, 2 + c.parts.size());
        f.with([](Brevel& b, auto&) {
            // Cleared again, since the first notice would end the next wait at once. The second
            // call must find the parts already there and add none of them.
            b.status_message.reset();
            add_my_brand(b);
        });
        ASSERT_TRUE(f.pump_until([&] { return f.b().status_message.has_value(); }));
        EXPECT_EQ(f.b().status_message.value_or(""), "Your brand is already on this video.");
        EXPECT_EQ(f.b().project.clips.size(), clips);
    }

    // An intro moved away is named; the logo still goes on.
    f.with([&](Brevel& b, auto&) {
        b.open_project(test::project_with_clips(2));
        b.text->brand_kit = {};
        // The folder "gone" doesn't exist. The notice gives just the file's name, without the
        // path.
        b.text->brand_kit.intro = file("gone/intro.mp4");
        b.text->brand_kit.logo = file("logo.png");
        b.status_message.reset();
        add_my_brand(b);
    });
    ASSERT_TRUE(f.pump_until([&] { return f.b().status_message.has_value(); }));
    EXPECT_EQ(f.b().status_message.value_or(""),
              "Couldn't find intro.mp4. Choose it again in the Brand kit on Home.");
    // Two clips and the logo. The notice speaks of the missing intro, yet the part that was found
    // is added and not held back.
    EXPECT_EQ(f.b().project.clips.size(), 3u);
}

// The brand's files are looked at and probed off the window's thread; the edit waits for it.
TEST(AddMyBrand, TheFilesAreReadOffTheWindowsThread) {
    test::ViewFixture f;
    const std::vector<std::uint8_t> pixels(16 * 16 * 4, 200);
    const fs::path logo = f.dir.path() / "logo.png";
    ASSERT_TRUE(tavelin::test::write_png(logo, pixels.data(), 16, 16));
    test::HeldJobs held(f.b());
    f.with([&](Brevel& b, auto&) {
        b.open_project(test::project_with_clips(2));
        b.text->brand_kit = {};
        b.text->brand_kit.logo = logo.string();
        b.status_message.reset();
        add_my_brand(b);
    });
    // The check is the one job queued, and until it runs the project has its two clips and no
    // notice is set. Touching the project earlier would mean the files had been judged on the
    // window's thread.
    ASSERT_EQ(held.purposes(), std::vector<std::string>{"brand files check"});
    EXPECT_EQ(f.b().project.clips.size(), 2u);
    EXPECT_FALSE(f.b().status_message);
    held.run();
    ASSERT_TRUE(f.pump_until([&] { return f.b().status_message.has_value(); }));
    EXPECT_EQ(*f.b().status_message, "Added your logo.");
    EXPECT_EQ(f.b().project.clips.size(), 3u);
}

// Builds a small library in memory: no folder is set and no files exist, so tests that copy an
// item have to set one. The positions matter, because the row ids carry them: "music-play-1" is
// Drift and "music-play-2" is Jump.
core::FreeLibrary library() {
    core::FreeLibrary lib;
    auto item = [](std::string title, std::string mood, std::string group, double s) {
        core::LibraryItem i;
        i.title = std::move(title);
        i.mood = std::move(mood);
        i.group = std::move(group);
        i.seconds = s;
        i.file = i.title + ".wav";
        return i;
    };
    lib.music = {item("Sunday", "chill", "", 59.5), item("Drift", "chill", "", 3600),
                 item("Jump", "happy", "", 30), item("Late", "chill", "", 12)};
    lib.sounds = {item("Whoosh", "", "transitions", 1)};
    return lib;
}

TEST(LibraryRows, LengthsAndTheSearchRule) {
    // Seconds are rounded before they are split, so 59.5 becomes 60 and reads 01:00, not 00:60.
    // Minutes don't roll over into hours: 3600 is 60:00. Below zero the text is 00:00.
    EXPECT_EQ(library_length_text(59.5), "01:00");
    EXPECT_EQ(library_length_text(3600), "60:00");
    EXPECT_EQ(library_length_text(187), "03:07");
    EXPECT_EQ(library_length_text(-4), "00:00");
    EXPECT_EQ(library_query("  CHILL "), "chill");
    const auto lib = library();
    EXPECT_EQ(library_matches(lib.music, library_query("  CHILL ")),
              library_matches(lib.music, "chill"));
    // The result is a list of positions in the full list, not of items. Jump at 2 is "happy" and
    // drops out, while Late keeps its 3, so a filtered row still refers to the right item.
    EXPECT_EQ(library_matches(lib.music, "chill"), (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(library_matches(lib.music, "").size(), 4u);
    EXPECT_TRUE(library_matches(lib.music, "polka").empty());
}

TEST(AudioDrawer, WithoutTheLibraryOnlyTheNoteShows) {
    Drawer d(OpenTool::Audio);
    EXPECT_TRUE(d.shows("audio-drawer"));
    EXPECT_TRUE(d.shows("audio-tab-music"));
    EXPECT_FALSE(d.shows("audio-search"));
    EXPECT_FALSE(d.shows("audio-list"));
}

TEST(AudioDrawer, ALibraryOfStickersOnlyShowsTheTabsAndSearchWithEmptyLists) {
    Drawer d(OpenTool::Audio);
    core::LibraryItem s;
    s.title = "Star";
    // Stickers alone are enough for the library to count as present, so the tabs and the search
    // appear. The note for a search without results stays away, since nothing was typed.
    d.f.b().library->free_library.stickers = {s};
    d.redraw();
    d.redraw();
    EXPECT_TRUE(d.shows("audio-search"));
    EXPECT_TRUE(d.shows("audio-list"));
    EXPECT_FALSE(d.shows("music-play-0"));
    EXPECT_FALSE(d.shows("audio-none"));
}

TEST(AudioDrawer, RowsTabsAndTheListenButton) {
    Drawer d(OpenTool::Audio);
    d.f.b().library->free_library = library();
    d.redraw();
    d.redraw();
    EXPECT_TRUE(d.shows("music-play-3"));
    EXPECT_TRUE(d.shows("music-add-0"));
    d.click("music-play-1");
    ASSERT_TRUE(d.f.b().library->library_preview_item);
    EXPECT_EQ(d.f.b().library->library_preview_item->item.title, "Drift");
    // Listening to another item replaces the preview without stopping the first one by hand. The
    // same button pressed again stops it.
    d.click("music-play-2");
    EXPECT_EQ(d.f.b().library->library_preview_item->item.title, "Jump");
    d.click("music-play-2");
    EXPECT_FALSE(d.f.b().library->library_preview_item);
    // Sets the text in the field's own model, as typing would. The drawer picks it up at the next
    // drawing.
    d.f.b().library->library_search.update(
        d.f.app, [](TextInputView& v, auto&) { v.model.set_text("polka"); });
    d.redraw();
    EXPECT_TRUE(d.shows("audio-none"));
    d.click("audio-tab-sounds");
    EXPECT_EQ(d.f.b().library->audio_tab, 1);
    // Changing the tab clears the search. With "polka" still in force the sounds would be filtered
    // down to nothing and the row checked next wouldn't appear.
    EXPECT_EQ(d.f.b().library->library_search.read().model.text(), "");
    EXPECT_TRUE(d.shows("sound-play-0"));
    EXPECT_FALSE(d.shows("audio-none"));
}

TEST(AudioDrawer, TheStickersButtonStopsASongBeingListenedToAndTheOthersDoNot) {
    Drawer d(OpenTool::Audio);
    d.f.b().library->free_library = library();
    d.redraw();
    d.redraw();
    d.click("music-play-1");
    ASSERT_TRUE(d.f.b().library->library_preview_item);
    // The buttons are pressed one after another with the same preview running, so each one is
    // shown to leave it alone, including the button of the drawer that is already open.
    for (const char* other : {"rail-media", "rail-captions", "rail-audio"}) {
        d.click(other);
        EXPECT_TRUE(d.f.b().library->library_preview_item) << other;
    }
    d.click("rail-stickers");
    EXPECT_FALSE(d.f.b().library->library_preview_item);
    EXPECT_EQ(d.f.b().open_tool, static_cast<std::uint8_t>(OpenTool::Stickers));
}

TEST(AudioDrawer, APreviewThatRanOutStartsAgainAndOneSoundPlaysAtATime) {
    using Clock = std::chrono::steady_clock;
    Drawer d(OpenTool::Audio);
    d.f.b().library->free_library = library();
    // Late, the last song, loses its length for the half-second check below. The text clip after
    // it gives the project three seconds, so that there is something to play.
    d.f.b().library->free_library.music[3].seconds = 0;
    d.f.b().project.add_text_clip("Hi", 0.0, 3.0);
    d.redraw();
    d.redraw();
    // "Jump" ended a moment ago: its button starts it again rather than stopping it.
    d.f.b().library->library_preview_item =
        LibraryPreview{d.f.b().library->free_library.music[2], Clock::now()};
    // The preview is still set but its end has passed, so the button must treat it as over.
    // Looking only at whether an item is set would make this click stop it.
    d.redraw();
    Clock::time_point before = Clock::now();
    d.click("music-play-2");
    ASSERT_TRUE(d.f.b().library->library_preview_item);
    EXPECT_EQ(d.f.b().library->library_preview_item->item.title, "Jump");
    // Jump is 30 seconds long. Only a lower bound is checked, because the clock moves on between
    // taking the time and handling the click.
    EXPECT_GE(d.f.b().library->library_preview_item->until, before + std::chrono::seconds(30));
    // An item without a length is heard for half a second.
    before = Clock::now();
    d.click("music-play-3");
    ASSERT_TRUE(d.f.b().library->library_preview_item);
    EXPECT_GE(d.f.b().library->library_preview_item->until,
              before + std::chrono::milliseconds(500));
    // Playing the video silences the preview, and a Listen stops the video.
    d.f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { b.start_playback(cx, 1.0); });
    EXPECT_TRUE(d.f.b().playing);
    EXPECT_FALSE(d.f.b().library->library_preview_item);
    d.redraw();
    d.click("music-play-1");
    // This click works in the other direction: it ends the playback started above and sets a new
    // preview, so at no point are both heard.
    EXPECT_FALSE(d.f.b().playing);
    ASSERT_TRUE(d.f.b().library->library_preview_item);
    EXPECT_EQ(d.f.b().library->library_preview_item->item.title, "Drift");
}

TEST(AudioDrawer, ALibraryFileThatCantBeCopiedIsNamedAndNothingImported) {
    Drawer d(OpenTool::Audio);
    d.f.b().library->free_library = library();
    // A folder that doesn't exist, so the copy has to fail. The count of pending imports must be
    // zero afterwards, or the drawer would go on as if one were running.
    d.f.b().library->free_library.folder = "/nowhere/library";
    d.redraw();
    d.redraw();
    d.f.b().status_message.reset();
    d.click("music-add-0");
    ASSERT_TRUE(d.f.pump_until([&] { return d.f.b().status_message.has_value(); }));
    EXPECT_EQ(d.f.b().library->pending_imports, 0u);
    // Only the beginning is compared, since what follows the colon is the reason for the failure
    // and can differ between systems.
    EXPECT_TRUE(
        d.f.b().status_message.value_or("").starts_with("Couldn't add \u201CSunday\u201D: "))
        << d.f.b().status_message.value_or("");
}

TEST(AudioDrawer, AnItemIsCopiedUnderItsOwnPathOnceAndTheCopyServesLater) {
    test::ViewFixture f;
    const fs::path lib = f.dir.path() / "lib";
    fs::create_directories(lib / "pack");
    std::ofstream(lib / "pack" / "tune.wav") << "not really sound";
    // The item's file includes its pack's folder, and the copy keeps it. Two packs that each hold
    // a "tune.wav" therefore don't overwrite one another.
    core::LibraryItem item;
    item.title = "Tune";
    item.file = "pack/tune.wav";
    test::HeldJobs held(f.b());
    f.with([&](Brevel& b, auto&) {
        b.start_new_project();
        b.library->free_library.folder = lib.string();
        add_free_library_item(b, LibraryAddKind::Music, item);
    });
    const fs::path copy = f.dir.path() / "Free library" / "pack" / "tune.wav";
    // The copy is made off the window's thread, then the import starts from it.
    ASSERT_EQ(held.purposes(), std::vector<std::string>{"free library copy"});
    EXPECT_FALSE(fs::exists(copy));
    // Nothing counts as pending while the copy is still waiting; the import is started only from
    // the finished copy.
    EXPECT_EQ(f.b().library->pending_imports, 0u);
    held.run();
    EXPECT_TRUE(fs::exists(copy));
    // The copy is imported: being no sound, its import ends with that notice. (The import can
    // start and end within one turn of the loop, so its end is what is waited for.)
    const std::string no_sound =
        "Couldn't open tune.wav. It may not be a video, photo or audio file.";
    ASSERT_TRUE(f.pump_until([&] { return f.b().status_message == no_sound; }));
    EXPECT_EQ(f.b().library->pending_imports, 0u);
    // The library's file gone, the earlier copy is imported unchanged.
    fs::remove(lib / "pack" / "tune.wav");
    // The second import ends with the same notice as the first. Without this reset the wait below
    // would be satisfied at once by the old text.
    f.b().status_message.reset();
    f.with([&](Brevel& b, auto&) { add_free_library_item(b, LibraryAddKind::Music, item); });
    held.run();
    ASSERT_TRUE(f.pump_until([&] { return f.b().status_message == no_sound; }));
    EXPECT_EQ(tavelin::test::read_file(copy), "not really sound");
    EXPECT_EQ(f.b().library->pending_imports, 0u);
}

// A copy cut short by a full disk or a quit, left at the final name by an earlier run, is
// made again whole; two quick adds of the item both import the one whole copy.
TEST(AudioDrawer, AHalfCopiedLibraryFileIsCopiedAgainWhole) {
    test::ViewFixture f;
    const fs::path lib = f.dir.path() / "lib";
    fs::create_directories(lib / "pack");
    const std::string bytes = "not really sound, and longer than half of it";
    tavelin::test::write_file(lib / "pack" / "tune.wav", bytes);
    const fs::path copy = f.dir.path() / "Free library" / "pack" / "tune.wav";
    fs::create_directories(copy.parent_path());
    // The first half of the same bytes under the final name. A check that only asks whether the
    // copy exists would accept it and import a broken file.
    tavelin::test::write_file(copy, bytes.substr(0, bytes.size() / 2));
    core::LibraryItem item;
    item.title = "Tune";
    item.file = "pack/tune.wav";
    test::HeldJobs held(f.b());
    f.with([&](Brevel& b, auto&) {
        b.start_new_project();
        b.library->free_library.folder = lib.string();
        add_free_library_item(b, LibraryAddKind::Music, item);
        add_free_library_item(b, LibraryAddKind::Music, item);
    });
    ASSERT_EQ(held.jobs.size(), 2u);
    // One job runs on another thread and one here, so the two copies to the same target can
    // overlap. Both must be done before the file is read, hence the join.
    std::thread other(held.jobs[1].second);
    held.jobs[0].second();
    other.join();
    held.jobs.clear();
    EXPECT_EQ(tavelin::test::read_file(copy), bytes);
    std::vector<std::string> names;
    // Lists whatever is in the folder, so a leftover is found without knowing what temporary names
    // the copying uses.
    for (const auto& e : fs::directory_iterator(copy.parent_path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"tune.wav"}) << "no temporary file is left";
    const std::string no_sound =
        "Couldn't open tune.wav. It may not be a video, photo or audio file.";
    ASSERT_TRUE(f.pump_until([&] { return f.b().status_message == no_sound; }));
}

// A pack's sticker whose bytes are no PNG, JPEG, WebP or GIF picture is not copied or
// imported, whatever its name.
TEST(StickersDrawer, AStickerThatIsNoPackPictureIsNotAdded) {
    test::ViewFixture f;
    const fs::path lib = f.dir.path() / "lib";
    fs::create_directories(lib);
    // The text of a playlist under a picture's name. The kind has to be told from the bytes, since
    // going by the extension would let it through to the import.
    std::ofstream(lib / "star.png") << "#EXTM3U\n#EXT-X-ENDLIST\n";
    core::LibraryItem item;
    item.title = "Star";
    item.file = "star.png";
    f.with([&](Brevel& b, auto&) {
        b.start_new_project();
        b.library->free_library.folder = lib.string();
        add_free_library_item(b, LibraryAddKind::Sticker, item);
    });
    // Read without pumping: the refusal is already there once the call is over, before any copy is
    // made.
    EXPECT_EQ(f.b().status_message,
              "Couldn't add \u201CStar\u201D: it isn't a PNG, JPEG, WebP or GIF picture.");
    EXPECT_EQ(f.b().library->pending_imports, 0u);
    EXPECT_FALSE(fs::exists(f.dir.path() / "Free library" / "star.png"));
}

TEST(StickersDrawer, MovementChipsAndTheMoreButton) {
    Drawer d(OpenTool::Stickers);
    EXPECT_TRUE(d.shows("stickers-drawer"));
    EXPECT_FALSE(d.shows("sticker-move-none"));
    core::LibraryItem s;
    s.title = "Star";
    s.file = "star.png";
    // The same sticker twice. Rows are numbered by position, so equal entries still get ids of
    // their own, sticker-0 and sticker-1.
    d.f.b().library->free_library.stickers = {s, s};
    d.redraw();
    for (const char* id : {"sticker-move-none", "sticker-move-bounce", "sticker-move-pulse",
                           "sticker-move-spin", "sticker-move-wiggle", "sticker-move-float",
                           "sticker-list", "sticker-0", "sticker-1", "stickers-more"})
        EXPECT_TRUE(d.shows(id)) << id;
    // Set directly, as after a failed fetch. The button that leads to the catalog goes away, while
    // the stickers already here aren't affected by it.
    d.f.b().library->catalog_fetch_failed = true;
    d.redraw();
    EXPECT_FALSE(d.shows("stickers-more"));
}

TEST(StickersDrawer, AMovementGoesOntoASelectedStickerButNotOntoTheMainVideo) {
    Drawer d(OpenTool::Stickers);
    core::LibraryItem s;
    s.title = "Star";
    d.f.b().library->free_library.stickers = {s};
    core::Project p = test::project_with_clips(1);
    core::Asset pic = named("pic", "star.png", 1, core::AssetKind::Image);
    pic.width = pic.height = 100;
    p.assets.emplace(pic.id, pic);
    d.open(p);
    std::string sticker;
    d.f.with([&](Brevel& b, auto&) {
        // The edit adds an undo step of its own, so the baseline is counted after it. The
        // overlay's new id is kept because it is needed to select the sticker later.
        b.edit([&](core::Project& q) { sticker = *q.add_overlay_clip("pic", 0.0); });
        b.select_clip("c100");
    });
    const std::size_t undo = d.f.b().undo_stack.size();
    d.redraw();
    d.click("sticker-move-spin");
    // The chip is remembered even though the selected clip is part of the main video. That clip
    // isn't changed, so no undo step is added.
    EXPECT_EQ(d.f.b().library->sticker_motion, core::MotionPreset::Spin);
    EXPECT_EQ(d.f.b().undo_stack.size(), undo);
    d.f.with([&](Brevel& b, auto&) { b.select_clip(sticker); });
    d.redraw();
    d.click("sticker-move-wiggle");
    EXPECT_EQ(d.f.b().library->sticker_motion, core::MotionPreset::Wiggle);
    // One step for the change to the sticker: the click before left none, and this one must be
    // undoable in a single go.
    EXPECT_EQ(d.f.b().undo_stack.size(), undo + 1);
    EXPECT_EQ(core::in_preset_kind(d.f.b().project.clips.at(sticker)), core::MotionPreset::Wiggle);

    // On a locked track the sticker keeps its movement and the notice says why.
    d.f.with([&](Brevel& b, auto&) {
        // Locked directly on the project and not through an edit, so the undo stack doesn't grow
        // and can be compared with the same number as before.
        b.project.find_track(b.project.clips.at(sticker).track_id())->locked = true;
    });
    d.redraw();
    d.click("sticker-move-pulse");
    // The choice of chip still changes, as it doesn't belong to the clip. The clip keeps Wiggle,
    // and no empty undo step is left behind.
    EXPECT_EQ(d.f.b().library->sticker_motion, core::MotionPreset::Pulse);
    EXPECT_EQ(core::in_preset_kind(d.f.b().project.clips.at(sticker)), core::MotionPreset::Wiggle);
    EXPECT_EQ(d.f.b().undo_stack.size(), undo + 1);
    // The notice may still be waiting or may already be shown, so both places are read, the
    // waiting one first.
    EXPECT_EQ(d.f.b().pending_status.value_or(d.f.b().status_message.value_or("")),
              std::string(kLockedTrackNotice));
}

}  // namespace
}  // namespace tavelin::app
