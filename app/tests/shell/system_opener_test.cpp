/*
 * Checks which targets may be handed to the desktop's opener and what a launch reports back. One
 * test asks the filter alone; the other puts a fake xdg-open first on PATH and compares the
 * arguments it logged with the calls made.
 */
#include "shell/system_opener.h"

#include <gtest/gtest.h>

#include <fstream>

#include "env_guard.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// An absolute path passes when it exists: the temporary folder does, the "missing" entry inside it
// does not.
TEST(SystemOpener, OnlySafeTargetsReachTheOpener) {
    tavelin::test::TempDir dir;
    struct Case {
        std::string target;
        bool ok;
    };
    const Case cases[] = {{"https://example.com/help", true},
                          {"mailto:support@example.com", true},
                          {dir.path().string(), true},
                          {"http://example.com", false},
                          {"--help", false},
                          {"-x", false},
                          {"relative/folder", false},
                          {(dir.path() / "missing").string(), false},
                          {"file:///etc/passwd", false},
                          {"", false}};
    for (const auto& c : cases) EXPECT_EQ(is_openable_target(c.target), c.ok) << c.target;
}

TEST(SystemOpener, TheOpenerWithAFakeXdgOpenAndWithNone) {
    tavelin::test::TempDir dir;
    const fs::path log = dir.path() / "args";
    {
        // The script logs a | after each argument and exits 3 for one containing "fail". The block
        // closes the stream before the launch, as Linux refuses to run a file still open for
        // writing.
        std::ofstream s(dir.path() / "xdg-open");
        s << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << log.string()
          << "'\ncase \"$1\" in *fail*) exit 3;; esac\nexit 0\n";
    }
    fs::permissions(dir.path() / "xdg-open", fs::perms::owner_all);
    {
        test::EnvGuard path;
        path.set("PATH", dir.path().string() + ":/usr/bin:/bin");
        EXPECT_TRUE(open_with_system_opener("https://example.com/a b;$(x)"));
        EXPECT_FALSE(open_with_system_opener("https://example.com/fail"));
        EXPECT_FALSE(open_with_system_opener("-h"));
    }
    std::ifstream in(log);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    // The address with a space and $(x) arrived as one unexpanded argument. "-h" left no entry, so
    // it was refused before the launch.
    EXPECT_EQ(got, "https://example.com/a b;$(x)|https://example.com/fail|");
    test::EnvGuard none;
    none.set("PATH", (dir.path() / "empty").string());
    EXPECT_FALSE(open_with_system_opener("https://example.com"));
}

}  // namespace
}  // namespace tavelin::app
