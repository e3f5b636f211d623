#include <gtest/gtest.h>

#include <fstream>

#include "brevel/home_commands.h"
#include "brevel/test_traces.h"
#include "brevel/timeline_state.h"
#include "brevel_fixture.h"
#include "export_dialog/state.h"
#include "library/state.h"

namespace tavelin::app {
namespace {

using test::ViewFixture;

TEST(BrevelStartup, WithoutVariablesStartsOnHomeInSimpleMode) {
    ViewFixture f;
    const Brevel& b = f.b();
    EXPECT_FALSE(b.project_open);
    EXPECT_FALSE(b.advanced_mode);
    EXPECT_EQ(b.playhead, 12.0);
    EXPECT_EQ(b.timeline->pixels_per_second, 28.0f);
    EXPECT_EQ(b.play_speed, 1.0);
    EXPECT_FALSE(b.selected_clip);
    EXPECT_TRUE(b.selected_clips.empty());
    EXPECT_TRUE(b.undo_stack.empty());
    EXPECT_EQ(b.edit_revision, 0u);
    EXPECT_TRUE(b.timeline->fit_timeline_pending);
    EXPECT_TRUE(b.timeline->snapping);
    EXPECT_EQ(b.open_tool, 0);
    EXPECT_EQ(b.projects_dir, f.projects());
    EXPECT_FALSE(b.timeline->timeline_height);
}

TEST(BrevelStartup, ScreenModeMenuAndAspectTakeExactValuesOnly) {
    struct Case {
        std::map<std::string, std::string> vars;
        bool open, advanced, format;
        core::Aspect aspect;
    };
    const auto portrait = core::Aspect::preset(core::Aspect::Kind::Portrait);
    const Case cases[] = {
        {{{"BREVEL_SCREEN", "editor"}}, true, false, false, portrait},
        {{{"BREVEL_SCREEN", "Editor"}}, false, false, false, portrait},
        {{{"BREVEL_MODE", "advanced"}}, false, true, false, portrait},
        {{{"BREVEL_MODE", "Advanced"}}, false, false, false, portrait},
        {{{"BREVEL_MENU", "format"}}, false, false, true, portrait},
        {{{"BREVEL_ASPECT", "16:9"}},
         false,
         false,
         false,
         core::Aspect::preset(core::Aspect::Kind::Landscape)},
        {{{"BREVEL_ASPECT", "1200x800"}}, false, false, false, core::Aspect::custom(1200, 800)},
        {{{"BREVEL_ASPECT", "wide"}}, false, false, false, portrait},
        {{{"BREVEL_ASPECT", ""}}, false, false, false, portrait},
    };
    for (const auto& c : cases) {
        ViewFixture f(c.vars);
        SCOPED_TRACE(c.vars.begin()->first + "=" + c.vars.begin()->second);
        EXPECT_EQ(f.b().project_open, c.open);
        EXPECT_EQ(f.b().advanced_mode, c.advanced);
        EXPECT_EQ(f.b().home->format_chooser_open, c.format);
        EXPECT_EQ(f.b().project.settings.aspect, c.aspect);
    }
}

TEST(BrevelStartup, TheConstructorFindsTheLibraryThenLoadsFontsThenOpensTheSound) {
#ifndef TAVELIN_TEST_HOOKS
    GTEST_SKIP() << "built without test hooks";
#else
    tavelin::test::TempDir library;
    std::ofstream(library.path() / "index.json") << "{}";
    std::vector<std::string> steps;
    construction_trace = &steps;
    ViewFixture f(std::map<std::string, std::string>{
        {"BREVEL_FREE_LIBRARY", library.path().string()}, {"BREVEL_MENU", "export"}});
    construction_trace = nullptr;
    EXPECT_EQ(steps, (std::vector<std::string>{"library location", "fonts", "sound",
                                               "projects folder", "start-up dialog"}));
    EXPECT_EQ(f.b().library->free_library.folder, library.path().string());
    EXPECT_TRUE(f.b().text_renderer);
    EXPECT_TRUE(f.b().exports->export_dialog);
#endif
}

TEST(BrevelStartup, NoWelcomeIsOnWhenTheVariableIsSetToAnything) {
    EXPECT_FALSE(StartupEnv::from(test::env_of({})).no_welcome);
    EXPECT_TRUE(StartupEnv::from(test::env_of({{"BREVEL_NO_WELCOME", ""}})).no_welcome);
    EXPECT_TRUE(StartupEnv::from(test::env_of({{"BREVEL_NO_WELCOME", "0"}})).no_welcome);
}

TEST(BrevelStartup, FileListsSplitAtEveryCommaWithoutTrimming) {
    EXPECT_TRUE(split_file_list(",,,").empty());
    EXPECT_EQ(split_file_list(" a.mp4,,b.mp4,"), (std::vector<std::string>{" a.mp4", "b.mp4"}));
    EXPECT_TRUE(split_file_list("").empty());
}

TEST(BrevelStartup, ThePanelIsReadOnlyWithFilesToOpenAndTheToolAlways) {
    auto alone = StartupEnv::from(test::env_of({{"BREVEL_PANEL", "audio"}, {"BREVEL_TOOL", "x"}}));
    EXPECT_FALSE(alone.panel);
    EXPECT_EQ(alone.tool, "x");
    auto commas =
        StartupEnv::from(test::env_of({{"BREVEL_OPEN", ",,"}, {"BREVEL_PANEL", "audio"}}));
    EXPECT_FALSE(commas.panel);
    auto with =
        StartupEnv::from(test::env_of({{"BREVEL_OPEN", "a.mp4"}, {"BREVEL_PANEL", "audio"}}));
    EXPECT_EQ(with.panel, "audio");
}

TEST(BrevelStartup, CacheRootTakesAnEmptyVariableAsItStands) {
    auto env = test::env_of({{"HOME", "/home/u"}});
    EXPECT_EQ(cache_root_from(std::string(), env), std::filesystem::path());
    EXPECT_EQ(cache_root_from(std::nullopt, env), std::filesystem::path("/home/u/.cache/Tavelin"));
    EXPECT_EQ(cache_root_from(std::nullopt, test::env_of({{"XDG_CACHE_HOME", "/c"}})),
              std::filesystem::path("/c/Tavelin"));
    EXPECT_EQ(cache_root_from(std::nullopt, test::env_of({})),
              std::filesystem::path("/tmp/Tavelin"));
    // A relative cache home is not used, as for the data home.
    EXPECT_EQ(
        cache_root_from(std::nullopt, test::env_of({{"XDG_CACHE_HOME", "c"}, {"HOME", "/h"}})),
        std::filesystem::path("/h/.cache/Tavelin"));
    EXPECT_EQ(cache_root_from(std::nullopt, test::env_of({{"XDG_CACHE_HOME", ""}})),
              std::filesystem::path("/tmp/Tavelin"));
}

TEST(BrevelStartup, ProjectsFolderComesFromTheDataVariableOrTheDataHome) {
    EXPECT_EQ(projects_dir_from(test::env_of({{"BREVEL_DATA_DIR", "rel"}})),
              std::filesystem::path("rel"));
    EXPECT_EQ(projects_dir_from(test::env_of({{"XDG_DATA_HOME", "/d"}})),
              std::filesystem::path("/d/Tavelin/Projects"));
    // A relative data home is not used.
    EXPECT_EQ(projects_dir_from(test::env_of({{"XDG_DATA_HOME", "d"}, {"HOME", "/h"}})),
              std::filesystem::path("/h/.local/share/Tavelin/Projects"));
}

}  // namespace
}  // namespace tavelin::app
