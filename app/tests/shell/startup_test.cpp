/*
 * Checks the decisions made from the command line and environment at start: turning file URLs into
 * paths, recognising the captions worker, picking out file arguments, and choosing between Wayland
 * and X11. The URL and worker checks work on plain values, the argument test needs real files and
 * links on disk, and the display test changes environment variables through EnvGuard.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "env_guard.h"
#include "tavelin_test/support.h"

using namespace tavelin::app;
namespace fs = std::filesystem;

TEST(FileUrl, DecodesPercentsAndRefusesOtherTexts) {
    struct Case {
        const char* url;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"file:///home/me/My%20Clip.mp4", "/home/me/My Clip.mp4"},
        {"file:///a/100%zz.mp4", "/a/100%zz.mp4"},
        {"file:///a/%4", "/a/%4"},
        {"file:///a/%", "/a/%"},
        {"file:///a/%C3%A9t%C3%A9.mov", "/a/\xc3\xa9t\xc3\xa9.mov"},
        {"file:///a/%2Fb", "/a//b"},
        {"file://host/share/x.mp4", "host/share/x.mp4"},
        {"file://", ""},
        // "%é": the two bytes after "%" are one whole character, not hex: kept.
        {"file:///a%\xc3\xa9", "/a%\xc3\xa9"},
        // The two bytes after "%" cut a three-byte character.
        {"file:///a%\xe2\x82\xac", std::nullopt},
        // Decodes to a byte that is not UTF-8 on its own.
        {"file:///a/%FF.mp4", std::nullopt},
        {"FILE:///a.mp4", std::nullopt},
        {"https://example.org/a.mp4", std::nullopt},
        {"/plain/path.mp4", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = file_url_to_path(c.url);
        if (c.path) {
            ASSERT_TRUE(got) << c.url;
            EXPECT_EQ(got->string(), *c.path) << c.url;
        } else {
            EXPECT_FALSE(got) << c.url;
        }
    }
}

TEST(Startup, OnlyAnExactFirstArgumentMakesTheWorker) {
    using Args = std::vector<std::string>;
    // Element 0 is the program's name, so the flag counts at index 1, whatever follows it. Later
    // places, other case and an added "=" do not match.
    EXPECT_TRUE(is_captions_worker_invocation(Args{"tavelin", "--captions-worker"}));
    EXPECT_TRUE(is_captions_worker_invocation(Args{"tavelin", "--captions-worker", "x"}));
    EXPECT_FALSE(is_captions_worker_invocation(Args{"tavelin"}));
    EXPECT_FALSE(is_captions_worker_invocation(Args{"tavelin", "a.mp4", "--captions-worker"}));
    EXPECT_FALSE(is_captions_worker_invocation(Args{"tavelin", "--captions-worker="}));
    EXPECT_FALSE(is_captions_worker_invocation(Args{"tavelin", "--Captions-Worker"}));
}

TEST(Startup, FileArgumentsKeepOrderAndSkipEverythingElse) {
    tavelin::test::TempDir dir;
    std::ofstream(dir / "a.mp4") << "a";
    std::ofstream(dir / "b.mp4") << "b";
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "b.mp4", dir / "link.mp4");
    // The target does not exist, so the link is there but leads to no file.
    fs::create_symlink(dir / "gone.mp4", dir / "broken.mp4");
    auto got = file_arguments({"tavelin", (dir / "b.mp4").string(), "--captions-worker",
                               (dir / "folder").string(), (dir / "missing.mp4").string(),
                               (dir / "link.mp4").string(), (dir / "broken.mp4").string(),
                               (dir / "a.mp4").string()});
    // The order is that of the arguments, not sorted. A link to a file is kept under its own name,
    // while the flag, the folder, the missing file and the broken link are dropped.
    std::vector<fs::path> want{dir / "b.mp4", dir / "link.mp4", dir / "a.mp4"};
    EXPECT_EQ(got, want);
}

TEST(Startup, WaylandIsLeftOnlyWhenAskedForOrWithoutX11) {
    struct Case {
        std::optional<std::string> display, brevel_wayland;
        bool kept;
    };
    // For both variables being set is what counts, not the value: an empty DISPLAY still means
    // X11, and an empty BREVEL_WAYLAND still asks for Wayland.
    for (const Case& c :
         {Case{":0", std::nullopt, false}, Case{"", std::nullopt, false}, Case{":0", "", true},
          Case{std::nullopt, std::nullopt, true}, Case{std::nullopt, "1", true}}) {
        test::EnvGuard env;
        env.set("DISPLAY", c.display);
        env.set("BREVEL_WAYLAND", c.brevel_wayland);
        // Set in every case, so that its absence afterwards is the work of choose_display_server.
        env.set("WAYLAND_DISPLAY", "wayland-0");
        choose_display_server();
        EXPECT_EQ(std::getenv("WAYLAND_DISPLAY") != nullptr, c.kept)
            << c.display.value_or("(none)") << " " << c.brevel_wayland.value_or("(none)");
    }
}
