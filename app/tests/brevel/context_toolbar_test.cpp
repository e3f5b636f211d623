#include <gtest/gtest.h>

#include "brevel/home_builders.h"
#include "brevel_fixture.h"
#include "shown_window.h"

namespace tavelin::app {
namespace {

using test::Shown;

// A video with sound, a song and a photo on the project's tracks.
core::Project three_kinds() {
    core::Project p = test::project_with_clips(1);
    std::string audio;
    for (const auto& t : p.tracks)
        if (t.kind == core::TrackKind::Audio) audio = t.id;
    core::Asset song;
    song.id = "song-a";
    song.kind = core::AssetKind::Audio;
    song.has_audio = true;
    p.assets.emplace(song.id, song);
    core::Asset photo;
    photo.id = "photo-a";
    photo.kind = core::AssetKind::Image;
    p.assets.emplace(photo.id, photo);
    core::MediaClip s;
    s.id = "song";
    s.track_id = audio;
    s.asset_id = song.id;
    s.duration = 3;
    p.clips.emplace(s.id, core::Clip(s));
    core::MediaClip ph = s;
    ph.id = "photo";
    ph.track_id = *p.main_track_id();
    ph.asset_id = photo.id;
    ph.start = 5;
    p.clips.emplace(ph.id, core::Clip(ph));
    return p;
}

TEST(ContextToolbar, WhichToolsApplyToWhichClip) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = three_kinds();
    struct Case {
        std::optional<std::string> clip;
        std::uint8_t tool;
        bool applies;
    };
    for (const Case& c : std::initializer_list<Case>{
             {std::nullopt, 2, false}, {std::nullopt, 0, false}, {"c100", 0, true},
             {"c100", 1, true},        {"c100", 5, true},        {"c100", 13, true},
             {"song", 0, true},        {"song", 1, true},        {"song", 2, false},
             {"song", 3, false},       {"song", 13, false},      {"photo", 0, false},
             {"photo", 1, false},      {"photo", 5, false},      {"photo", 2, true},
             {"photo", 10, false},     {"photo", 11, false},     {"gone", 2, false},
         }) {
        b.selected_clip = c.clip;
        EXPECT_EQ(b.tool_applies(c.tool), c.applies)
            << c.clip.value_or("none") << " " << int(c.tool);
    }
}

TEST(ContextToolbar, TitlesByTheSelectedClip) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = three_kinds();
    struct Case {
        std::optional<std::string> clip;
        const char* title;
    };
    for (const Case& c : std::initializer_list<Case>{
             {std::nullopt, "Nothing selected \u2014 click a clip"},
             {"gone", "Nothing selected \u2014 click a clip"},
             {"song", "Music"},
             {"photo", "Video clip"},
             {"c100", "Video clip"}}) {
        b.selected_clip = c.clip;
        EXPECT_EQ(context_toolbar_title(b), c.title);
    }
}

TEST(ContextToolbar, FoldingClosesOnlyAFurtherTool) {
    struct Case {
        bool expanded;
        std::uint8_t open_tool;
        bool expanded_after;
        std::uint8_t tool_after;
    };
    for (const Case& c : std::initializer_list<Case>{
             // Filters open, never unfolded: it reads "Less" and folding closes Filters.
             {false, 3, false, kNoContextTool},
             {true, 0, false, 0},
             {true, 13, false, kNoContextTool},
             {false, kNoContextTool, true, kNoContextTool},
             {false, 0, true, 0},
         }) {
        test::ViewFixture f;
        f.b().tools_expanded = c.expanded;
        f.b().context_tool = c.open_tool;
        fold_context_toolbar(f.b());
        EXPECT_EQ(f.b().tools_expanded, c.expanded_after) << int(c.open_tool);
        EXPECT_EQ(f.b().context_tool, c.tool_after) << int(c.open_tool);
    }
    for (std::uint8_t t = 0; t < 20; ++t)
        EXPECT_EQ(is_further_tool(t), t == 3 || t == 4 || t == 5 || t == 6 || t == 8 || t == 9 ||
                                          t == 13)
            << int(t);
}

TEST(ContextToolbar, TheBarInTheEditor) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = three_kinds();
    b.clear_selection();
    s.redraw();
    for (const char* id : {"context-bar", "ctx-split", "ctx-framing", "ctx-zoom", "ctx-speed",
                           "ctx-volume", "ctx-more", "ctx-delete"})
        EXPECT_TRUE(s.has(id)) << id;
    for (const char* id : {"ctx-look", "ctx-bleep", "ctx-bubble", "ctx-cursor"})
        EXPECT_FALSE(s.has(id)) << id;
    EXPECT_LT(s.at("ctx-split").x, s.at("ctx-framing").x);
    EXPECT_LT(s.at("ctx-volume").x, s.at("ctx-more").x);

    s.click("ctx-speed");
    EXPECT_EQ(b.status_message, "Select a video clip on the timeline first.");
    EXPECT_EQ(b.context_tool, kNoContextTool);

    s.click("ctx-more");
    for (const char* id : {"ctx-look", "ctx-effect", "ctx-cinematic", "ctx-transition",
                           "ctx-animate", "ctx-mask", "ctx-beats", "ctx-bleep"})
        EXPECT_TRUE(s.has(id)) << id;
    EXPECT_LT(s.at("ctx-volume").x, s.at("ctx-look").x);
    EXPECT_LT(s.at("ctx-bleep").x, s.at("ctx-more").x);

    b.select_clip("c100");
    s.redraw();
    s.click("ctx-speed");
    EXPECT_EQ(b.context_tool, 0);
    s.click("ctx-more");
    EXPECT_EQ(b.context_tool, 0) << "Speed stays open when the bar folds";
    EXPECT_FALSE(s.has("ctx-look"));
    s.click("ctx-speed");
    EXPECT_EQ(b.context_tool, kNoContextTool);
    s.click("ctx-delete");
    EXPECT_FALSE(b.project.clips.contains("c100"));
}

}  // namespace
}  // namespace tavelin::app
