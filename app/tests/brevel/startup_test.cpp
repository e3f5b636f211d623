/*
 * Checks what the app settles while it starts: the state of a new view, the reading of variables,
 * and the folders for cache and projects. View tests hand a map of variables to the fixture, whose
 * constructor does the work, so the results are read straight after it. Folder tests call the path
 * functions with a made-up environment and never build a view. Where no home is given, those
 * functions fall back to a private folder in the temporary folder, which the last tests check on a
 * real file system.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "brevel/home_commands.h"
#include "brevel/private_temp.h"
#include "brevel/startup.h"
#include "brevel/test_traces.h"
#include "brevel/timeline_state.h"
#include "brevel_fixture.h"
#include "export_dialog/state.h"
#include "library/state.h"

namespace tavelin::app {
namespace {

using test::ViewFixture;

// The baseline for the variable tests that follow. The playhead stands at 12 seconds although no
// project is open, and fitting the timeline is still pending, so the 28 pixels per second is just
// the value before any fit.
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

// Values are compared with their case, so "Editor" and "Advanced" change nothing. An aspect may be
// a known ratio or a size such as 1200x800, which becomes a custom aspect. Text that is neither,
// or empty, leaves the portrait default.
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
        // Each case sets exactly one variable, so the first map entry names the whole case.
        SCOPED_TRACE(c.vars.begin()->first + "=" + c.vars.begin()->second);
        EXPECT_EQ(f.b().project_open, c.open);
        EXPECT_EQ(f.b().advanced_mode, c.advanced);
        EXPECT_EQ(f.b().home->format_chooser_open, c.format);
        EXPECT_EQ(f.b().project.settings.aspect, c.aspect);
    }
}

// The order of the steps is compared as a whole, so moving, adding or dropping a traced step in
// the constructor fails this test. It needs the build with test hooks, since the trace pointer is
// part of them.
TEST(BrevelStartup, TheConstructorFindsTheLibraryThenLoadsFontsThenOpensTheSound) {
#ifndef TAVELIN_TEST_HOOKS
    GTEST_SKIP() << "built without test hooks";
#else
    tavelin::test::TempDir library;
    std::ofstream(library.path() / "index.json") << "{}";
    std::vector<std::string> steps;
    // The trace is a global pointer to this local vector. It has to be set before the fixture is
    // built, as the constructor does the recording, and cleared afterwards so that nothing writes
    // to the vector once it is gone.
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

// Being set is what counts, not the value: an empty string and even "0" turn the welcome off.
TEST(BrevelStartup, NoWelcomeIsOnWhenTheVariableIsSetToAnything) {
    EXPECT_FALSE(StartupEnv::from(test::env_of({})).no_welcome);
    EXPECT_TRUE(StartupEnv::from(test::env_of({{"BREVEL_NO_WELCOME", ""}})).no_welcome);
    EXPECT_TRUE(StartupEnv::from(test::env_of({{"BREVEL_NO_WELCOME", "0"}})).no_welcome);
}

TEST(BrevelStartup, FileListsSplitAtEveryCommaWithoutTrimming) {
    EXPECT_TRUE(split_file_list(",,,").empty());
    // The text splits into " a.mp4", "", "b.mp4" and "". The two empty pieces are dropped, and the
    // leading space stays because it may belong to the file name.
    EXPECT_EQ(split_file_list(" a.mp4,,b.mp4,"), (std::vector<std::string>{" a.mp4", "b.mp4"}));
    EXPECT_TRUE(split_file_list("").empty());
}

// The panel is dropped while the environment is read, so later steps see none. Having the open
// variable set is not enough: ",," contains no file and drops the panel too.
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

// The first argument is an explicit choice of folder, and nullopt means none was made. After it
// come the cache home, then .cache under the home folder, then the user's own folder in the
// temporary folder.
TEST(BrevelStartup, CacheRootTakesAnEmptyVariableAsItStands) {
    tavelin::test::TempDir tmp;
    const std::string t = tmp.path().string();
    const auto own = tmp.path() / ("tavelin-" + std::to_string(::getuid()));
    auto env = test::env_of({{"HOME", "/home/u"}});
    // An empty string is still a choice, so it gives an empty path even though HOME is set.
    EXPECT_EQ(cache_root_from(std::string(), env), std::filesystem::path());
    EXPECT_EQ(cache_root_from(std::nullopt, env), std::filesystem::path("/home/u/.cache/Tavelin"));
    EXPECT_EQ(cache_root_from(std::nullopt, test::env_of({{"XDG_CACHE_HOME", "/c"}})),
              std::filesystem::path("/c/Tavelin"));
    EXPECT_EQ(cache_root_from(std::nullopt, test::env_of({{"TMPDIR", t}})),
              own / "cache" / "Tavelin");
    // A relative cache home is not used, as for the data home.
    EXPECT_EQ(
        cache_root_from(std::nullopt, test::env_of({{"XDG_CACHE_HOME", "c"}, {"HOME", "/h"}})),
        std::filesystem::path("/h/.cache/Tavelin"));
    // An empty cache home counts as unset, unlike the empty first argument above.
    EXPECT_EQ(cache_root_from(std::nullopt, test::env_of({{"XDG_CACHE_HOME", ""}, {"TMPDIR", t}})),
              own / "cache" / "Tavelin");
}

// The app's own data variable is used exactly as given: it may be relative, and no
// Tavelin/Projects is added to it. The standard data home must be absolute and does get that
// suffix, as "/d" becomes "/d/Tavelin/Projects".
TEST(BrevelStartup, ProjectsFolderComesFromTheDataVariableOrTheDataHome) {
    EXPECT_EQ(projects_dir_from(test::env_of({{"BREVEL_DATA_DIR", "rel"}})),
              std::filesystem::path("rel"));
    EXPECT_EQ(projects_dir_from(test::env_of({{"XDG_DATA_HOME", "/d"}})),
              std::filesystem::path("/d/Tavelin/Projects"));
    // A relative data home is not used.
    EXPECT_EQ(projects_dir_from(test::env_of({{"XDG_DATA_HOME", "d"}, {"HOME", "/h"}})),
              std::filesystem::path("/h/.local/share/Tavelin/Projects"));
    // Without either, a folder of the user's own in the temporary folder, nothing refused.
    tavelin::test::TempDir tmp;
    auto bare = test::env_of({{"TMPDIR", tmp.path().string()}});
    EXPECT_EQ(projects_dir_from(bare), tmp.path() / ("tavelin-" + std::to_string(::getuid())) /
                                           "data" / "Tavelin" / "Projects");
    EXPECT_TRUE(data_folder_refusals(bare).empty());
    EXPECT_TRUE(data_folder_refusals(test::env_of({{"BREVEL_DATA_DIR", "/d"}})).empty());
}

// symlink_status does not follow links, so this is the mode of the entry itself, cut down to its
// permission bits.
std::filesystem::perms mode_of(const std::filesystem::path& p) {
    return std::filesystem::symlink_status(p).permissions() & std::filesystem::perms::mask;
}

// Repeated calls must give the same folder, or files of an earlier run would be lost from sight.
// The mode is checked again after being opened to everyone, because an existing folder is reused
// with its access reduced to the owner.
TEST(PrivateTempFolder, MadeForTheUserAloneAndTheSameEachTime) {
    tavelin::test::TempDir tmp;
    const uid_t uid = ::getuid();
    const auto own = tmp.path() / ("tavelin-" + std::to_string(uid));
    const auto first = private_temp_folder(tmp.path(), uid);
    EXPECT_EQ(first.folder, own);
    EXPECT_TRUE(first.refused.empty());
    EXPECT_EQ(mode_of(own), std::filesystem::perms::owner_all);
    EXPECT_EQ(private_temp_folder(tmp.path(), uid).folder, own);
    // One of an earlier run that others could enter is kept, but closed to them.
    std::filesystem::permissions(own, std::filesystem::perms::all);
    EXPECT_EQ(private_temp_folder(tmp.path(), uid).folder, own);
    EXPECT_EQ(mode_of(own), std::filesystem::perms::owner_all);
}

// Taken names are passed over in order: the plain name, then -1, -2 and so on. Here the plain name
// is a link, -1 is a file and -2 is a folder that may belong to another user. Each one passed over
// leaves a message in the refused list.
TEST(PrivateTempFolder, ANameTakenByALinkAFileOrAnotherUserIsRefused) {
    tavelin::test::TempDir tmp;
    const uid_t uid = ::getuid();
    const std::string base = "tavelin-" + std::to_string(uid);
    tavelin::test::TempDir target;
    std::filesystem::create_directory_symlink(target.path(), tmp.path() / base);
    tavelin::test::write_file(tmp.path() / (base + "-1"), "a file");
    std::filesystem::create_directory(tmp.path() / (base + "-2"));
    // Giving a folder away normally takes root rights. If it works, -2 is refused as well and -3
    // is made, with three refusals. If not, -2 still belongs to this user and is accepted after
    // two.
    const bool can_give_away = ::chown((tmp.path() / (base + "-2")).c_str(), uid + 1, -1) == 0;
    const auto got = private_temp_folder(tmp.path(), uid);
    const auto want = tmp.path() / (base + (can_give_away ? "-3" : "-2"));
    EXPECT_EQ(got.folder, want);
    ASSERT_EQ(got.refused.size(), can_give_away ? 3u : 2u);
    EXPECT_EQ(got.refused[0], (tmp.path() / base).string() +
                                  " isn't a folder of this user's own, so it isn't used");
    // The link's target was not touched, and the next run makes the same choice.
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
    EXPECT_EQ(private_temp_folder(tmp.path(), uid).folder, want);
}

}  // namespace
}  // namespace tavelin::app
