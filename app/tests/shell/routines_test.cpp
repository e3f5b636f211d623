/*
 * Checks helpers of the shell: the timing of exploded text parts, the project filters, and the
 * opening of links and folders by the system. The timing test supplies its own inserter, so the
 * start and length chosen for a part can be read back from the project. The opener tests first
 * check which targets are accepted, then put a fake xdg-open on PATH that records its arguments
 * and fails on demand.
 */
#include "shell/routines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../brevel/brevel_fixture.h"
#include "env_guard.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

TEST(ShellRoutines, ExplodedPartsEndEightSecondsAfterTheStart) {
    core::Project p = core::new_project("Parts");
    const double fps = p.settings.effective_fps();
    // The start is rounded to a whole frame: at 29.97 fps, 3 s is 89.91 frames, which becomes 90
    // frames or about 3.003 s.
    const double t0 = std::round(3.0 * fps) / fps;
    int n = 0;
    PartInserter insert = [&](core::Project& pr, double start, double length) {
        core::TextClip c;
        // The counter gives distinct ids, part0 to part3, so that out[i] leads to the clip made
        // for the i-th offset.
        c.id = "part" + std::to_string(n++);
        c.track_id = pr.tracks.front().id;
        c.start = start;
        c.duration = length;
        pr.clips.emplace(c.id, core::Clip(c));
        return c.id;
    };
    std::vector<std::string> out;
    // A part lasts 8 s less its offset, but at least 0.1 s: 7.5 leaves 0.5, while 8.0 leaves
    // nothing and 9.0 less than nothing, so both get 0.1.
    time_exploded_parts({0.0, 7.5, 8.0, 9.0}, t0, p, insert, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(p.clips.at(out[0]).duration(), 8.0, 1e-9);
    EXPECT_NEAR(p.clips.at(out[1]).start(), t0 + 7.5, 1e-9);
    EXPECT_NEAR(p.clips.at(out[1]).duration(), 0.5, 1e-9);
    EXPECT_NEAR(p.clips.at(out[2]).duration(), 0.1, 1e-9);
    EXPECT_NEAR(p.clips.at(out[3]).duration(), 0.1, 1e-9);
    // An id the inserter did not place is still handed back.
    PartInserter lost = [](core::Project&, double, double) { return std::string("gone"); };
    time_exploded_parts({1.0}, t0, p, lost, out);
    EXPECT_EQ(out.back(), "gone");
}

TEST(ShellRoutines, Filters) {
    core::json::OpenKeys keys;
    for (const char* k : {"mask", "maskX", "moreMasks", "maskY2", "maskScale", "other"})
        keys.put(k, 1);
    drop_legacy_mask_keys(keys);
    std::vector<std::string> left;
    for (const auto& [k, v] : keys.entries().items()) left.push_back(k);
    EXPECT_EQ(left, (std::vector<std::string>{"mask", "moreMasks", "other"}));

    core::Project p = test::project_with_clips(3);
    core::TextClip laid, plain;
    laid.id = "t1";
    laid.track_id = "tx";
    laid.extra.put("layout", "headline");
    plain.id = "t2";
    plain.track_id = "tx";
    p.clips.emplace(laid.id, core::Clip(laid));
    p.clips.emplace(plain.id, core::Clip(plain));
    // This filter looks at the whole clip map, not at one track, and must run first: the track
    // filter below would take t1 as well.
    auto removed = remove_layout_clips(p.clips);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].base().id, "t1");
    EXPECT_TRUE(p.clips.contains("t2"));
    auto track = remove_track_clips(p.clips, "tx");
    ASSERT_EQ(track.size(), 1u);
    EXPECT_EQ(p.clips.size(), 3u);
}

TEST(ShellRoutines, ATracksClipsComeOutInIdOrder) {
    core::Project p = test::project_with_clips(2);
    const std::size_t others = p.clips.size();
    // Placed out of order, and with ids that sort otherwise than their times.
    for (auto [id, start] : {std::pair{"m", 0.0}, {"Z", 4.0}, {"a", 2.0}, {"m2", 1.0}}) {
        core::TextClip t;
        t.id = id;
        t.track_id = "tx";
        t.start = start;
        p.clips.emplace(t.id, core::Clip(t));
    }
    const auto removed = remove_track_clips(p.clips, "tx");
    std::vector<std::string> ids;
    // The list is compared as returned, without sorting, because its order is part of what is
    // checked.
    for (const auto& c : removed) ids.push_back(c.base().id);
    EXPECT_EQ(ids, (std::vector<std::string>{"Z", "a", "m", "m2"}));
    EXPECT_EQ(p.clips.size(), others);
    EXPECT_TRUE(remove_track_clips(p.clips, "tx").empty());
}

TEST(ShellRoutines, OnlySafeTargetsReachTheOpener) {
    tavelin::test::TempDir dir;
    struct Case {
        std::string target;
        bool ok;
    };
    // Accepted are https and mailto links and an absolute path that exists. A leading dash is
    // refused because xdg-open would read it as an option, and a file URL is refused even when its
    // path exists.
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

TEST(ShellRoutines, TheOpenerWithAFakeXdgOpenAndWithNone) {
    tavelin::test::TempDir dir;
    const fs::path log = dir.path() / "args";
    {
        std::ofstream s(dir.path() / "xdg-open");
        // The script writes a "|" after every argument, so an argument split in two would show as
        // an extra bar. A first argument containing "fail" makes it exit with 3.
        s << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << log.string()
          << "'\ncase \"$1\" in *fail*) exit 3;; esac\nexit 0\n";
    }
    // The script needs the execute bit. The stream was closed by the block above, since Linux
    // refuses to run a file that is still open for writing.
    fs::permissions(dir.path() / "xdg-open", fs::perms::owner_all);
    {
        test::EnvGuard path;
        // The temporary folder comes first, so the fake is found before an installed xdg-open.
        path.set("PATH", dir.path().string() + ":/usr/bin:/bin");
        // The blank, the semicolon and $(x) would be split or run by a shell; the target must
        // arrive as one unchanged argument.
        EXPECT_TRUE(open_with_system_opener("https://example.com/a b;$(x)"));
        // The target is acceptable and the program does start, so this false can come only from
        // its exit status.
        EXPECT_FALSE(open_with_system_opener("https://example.com/fail"));
        EXPECT_FALSE(open_with_system_opener("-h"));
    }
    std::ifstream in(log);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    // Two entries for three calls: "-h" was refused before the program was started.
    EXPECT_EQ(got, "https://example.com/a b;$(x)|https://example.com/fail|");
    test::EnvGuard none;
    // This folder was not created, so no xdg-open can be found and the opener must report failure.
    none.set("PATH", (dir.path() / "empty").string());
    EXPECT_FALSE(open_with_system_opener("https://example.com"));
}

}  // namespace
}  // namespace tavelin::app
