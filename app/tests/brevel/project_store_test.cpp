/*
 * Covers the project store and what Home derives from it: the age label of a project, the files in
 * the projects folder and in the folder for deleted ones, and the picture that stands for a
 * project. The label and cover tests are tables over pure functions. The store tests work on a
 * temporary folder and read each result back through the store, so they see what reached the disk.
 */
#include "brevel/project_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "brevel_fixture.h"

namespace tavelin::app {
namespace {

// 2026-03-04 00:00:00 UTC, a Wednesday.
constexpr std::int64_t kMar4 = 1772582400;

TEST(RelativeTimeLabel, ByAgeAndUtcDay) {
    struct Case {
        std::int64_t then, now;
        const char* label;
    };
    // Noon is hours away from both UTC midnights, so the second and minute cases can't turn into
    // day cases.
    const std::int64_t noon = kMar4 + 12 * 3600;
    // Within one UTC day the age is rounded down: 3599 s is 59 minutes, 7199 s is 1 hour. Across
    // midnight the count of days decides, so 3600 s can be "Yesterday"; 2 to 6 days give the
    // weekday and 7 the date. A time ahead of now counts as "Just now". The last rows cover the
    // epoch, a leap day and a time before 1970.
    for (const Case& c : std::initializer_list<Case>{
             {noon, noon + 59, "Just now"},
             {noon, noon - 500, "Just now"},
             {noon, noon + 60, "1 min ago"},
             {noon, noon + 3599, "59 min ago"},
             {kMar4, kMar4 + 3600, "1 hour ago"},
             {kMar4, kMar4 + 7199, "1 hour ago"},
             {kMar4, kMar4 + 7200, "2 hours ago"},
             // One hour apart, across midnight.
             {kMar4 - 1800, kMar4 + 1800, "Yesterday"},
             {kMar4, kMar4 + 2 * 86400, "Wed"},
             {kMar4 + 86400, kMar4 + 7 * 86400, "Thu"},
             {kMar4, kMar4 + 7 * 86400, "Mar 4"},
             {0, kMar4, "Jan 1"},
             {951782400, 951782400 + 30 * 86400, "Feb 29"},
             {-86400, kMar4, "Dec 31"},
         })
        EXPECT_EQ(relative_time_label(c.then, c.now), c.label) << c.then << " " << c.now;
}

// The store is built from dir's path, so dir has to be declared first. Its folder is one level
// down, which leaves room for files that lie outside the store.
struct StoreFixture : ::testing::Test {
    tavelin::test::TempDir dir;
    ProjectStore store{dir.path() / "Projects"};
    core::Project stored(const std::string& id, const std::string& name) {
        core::Project p = core::new_project(name);
        p.id = id;
        // A fixed time in the past, so that a later check can tell whether an operation touched
        // it.
        p.updated_at = "2026-01-02T03:04:05.000Z";
        EXPECT_TRUE(store.save(p));
        return p;
    }
};

TEST_F(StoreFixture, DeletedProjectsComeBackAndReplaceAStoredTwin) {
    stored("p1", "First");
    ASSERT_TRUE(store.move_to_recently_deleted("p1"));
    EXPECT_TRUE(ProjectStore::list(store.dir).empty());
    ASSERT_EQ(ProjectStore::list(store.recently_deleted()).size(), 1u);
    // Stored again meanwhile: bringing the old one back replaces it.
    stored("p1", "Second");
    ASSERT_TRUE(store.restore("p1"));
    auto back = store.load("p1");
    ASSERT_TRUE(back);
    // "First" is the deleted copy; "Second" would mean the stored twin had won.
    EXPECT_EQ(back->name, "First");
    EXPECT_TRUE(ProjectStore::list(store.recently_deleted()).empty());
    EXPECT_FALSE(store.restore("p1")) << "nothing left to bring back";
    EXPECT_FALSE(store.move_to_recently_deleted("nobody"));
}

TEST_F(StoreFixture, IdsThatAreNotPlainNamesNeverReachTheDisk) {
    stored("p1", "First");
    // Without this folder a restore could fail merely because there is nothing to look in, and the
    // checks below would prove little.
    std::filesystem::create_directories(store.recently_deleted());
    // A valid project just above the store: if ids were joined to the folder unchecked,
    // "../outside" would load it.
    std::ofstream(dir.path() / "outside.json") << core::project_to_json(core::new_project("x"));
    for (const char* id : {"../outside", "..", ".", "", "a/b", "Recently deleted/../p1"}) {
        EXPECT_FALSE(store.load(id)) << id;
        EXPECT_FALSE(store.restore(id)) << id;
        EXPECT_FALSE(store.move_to_recently_deleted(id)) << id;
    }
    // Neither the neighbour nor p1 was moved by the refused calls.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "outside.json"));
    EXPECT_TRUE(store.load("p1"));
}

TEST_F(StoreFixture, LoadTellsDamagedFromMissing) {
    std::filesystem::create_directories(store.dir);
    std::ofstream(store.dir / "bad.json") << "{ not json";
    auto bad = store.load("bad");
    ASSERT_FALSE(bad);
    // A file that exists but doesn't parse is told apart by its message; a bare failure would look
    // the same as a missing project.
    EXPECT_TRUE(bad.error().message.starts_with("invalid data")) << bad.error().message;
    EXPECT_FALSE(store.load("missing"));
}

TEST_F(StoreFixture, RenameKeepsTheTimeAndDuplicateMakesAnUntiedCopy) {
    core::Project p = stored("p1", "Interview");
    p.extra.put("projectFile", "/home/me/Interview.tavelin");
    p.extra.put("view", core::Json{{"playhead", 3}});
    ASSERT_TRUE(store.save(p));
    ASSERT_TRUE(store.rename("p1", "  Talk "));
    // The store writes the name exactly as given, blanks included. Trimming is up to whoever calls
    // it.
    EXPECT_EQ(store.load("p1")->name, "  Talk ");
    EXPECT_EQ(store.load("p1")->updated_at, "2026-01-02T03:04:05.000Z");

    auto copy = store.duplicate("p1");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->id, "p1");
    // " copy" is appended to the untrimmed name, hence the two blanks in the middle.
    EXPECT_EQ(copy->name, "  Talk  copy");
    EXPECT_EQ(copy->created_at, p.created_at);
    EXPECT_NE(copy->updated_at, p.updated_at);
    // The copy gives up the tie to the original's own file, so the two don't share it, while the
    // view settings go along.
    EXPECT_FALSE(copy->extra.contains("projectFile"));
    EXPECT_TRUE(copy->extra.contains("view"));
    auto again = store.load(copy->id);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, copy->name);
    EXPECT_EQ(ProjectStore::list(store.dir).size(), 2u);
    EXPECT_FALSE(store.duplicate("missing"));
}

// A project whose timeline is the clips given, each placed by a few numbers.
struct CoverClip {
    const char* id;
    const char* track;  // "main", "upper" (a video track above the main one) or "text"
    bool title = false;
    core::AssetKind kind = core::AssetKind::Video;
    double start = 0.0, duration = 0.0, source_in = 0.0, speed = 1.0;
};

// Builds the timeline with one asset for each clip that isn't a title. The asset's source is
// "/media/" plus the clip's id, so the cover's source tells which clip it was taken from.
core::Project cover_project(const std::vector<CoverClip>& clips, bool video_tracks = true) {
    core::Project p = core::new_project("Cover");
    if (!video_tracks)
        std::erase_if(p.tracks,
                      [](const core::Track& t) { return t.kind == core::TrackKind::Video; });
    // Above "Video 1", which stays the main track: the last video track.
    const std::string upper = video_tracks ? p.add_track(core::TrackKind::Video, 0) : "";
    const std::string main = p.main_track_id().value_or("");
    std::string text;
    for (const auto& t : p.tracks)
        if (t.kind == core::TrackKind::Text) text = t.id;
    for (const CoverClip& c : clips) {
        const std::string track = std::string(c.track) == "main"    ? main
                                  : std::string(c.track) == "upper" ? upper
                                                                    : text;
        if (c.title) {
            core::TextClip t;
            t.id = c.id;
            t.track_id = track;
            t.start = c.start;
            t.duration = c.duration;
            t.text = "Title";
            p.clips.emplace(t.id, core::Clip(t));
            continue;
        }
        core::Asset a;
        a.id = std::string("asset-") + c.id;
        a.kind = c.kind;
        a.src = std::string("/media/") + c.id;
        // Longer than any clip below reaches into its file, so the end of the file never limits
        // the cover time.
        a.duration = 100.0;
        p.assets.emplace(a.id, a);
        core::MediaClip m;
        m.id = c.id;
        m.track_id = track;
        m.asset_id = a.id;
        m.start = c.start;
        m.duration = c.duration;
        m.source_in = c.source_in;
        m.speed = c.speed;
        p.clips.emplace(m.id, core::Clip(m));
    }
    return p;
}

TEST(ProjectSummary, TheCoverIsTakenFromTheMainTracksFirstClip) {
    using core::AssetKind;
    struct Case {
        const char* what;
        std::vector<CoverClip> clips;
        bool video_tracks;
        std::optional<std::string> source;
        double time;
    };
    // The cover lies a third into the clip's span of the file, at most 1 s, counted from
    // source_in. Here 2 s from 10 gives 10 + 2/3; 6 s from 10 gives 10 + 1 = 11; 1.2 s at double
    // speed spans 2.4 s, so 4 + 0.8 = 4.8. A picture has time 0 whatever its source_in.
    const double third_of_two = 10.0 + 2.0 / 3.0;
    // The clip with the smallest start decides alone: if it is a title there is no cover, and the
    // video after it is not used instead.
    for (const Case& c : std::initializer_list<Case>{
             // The title comes first in time although its id sorts last.
             {"a title first",
              {{"z", "main", true, {}, 0, 3}, {"a", "main", false, {}, 3, 6}},
              true,
              std::nullopt,
              0.0},
             {"a 4-second picture",
              {{"p", "main", false, AssetKind::Image, 0, 4, 2}},
              true,
              "/media/p",
              0.0},
             {"a 6-second video 10 s into its file",
              {{"v", "main", false, {}, 0, 6, 10}},
              true,
              "/media/v",
              11.0},
             {"a 2-second clip at sourceIn 10",
              {{"v", "main", false, {}, 0, 2, 10}},
              true,
              "/media/v",
              third_of_two},
             {"twice as fast: a third of the file's span, at most 1 s",
              {{"v", "main", false, {}, 0, 1.2, 4, 2.0}},
              true,
              "/media/v",
              4.8},
             {"the earlier of two clips",
              {{"b", "main", false, {}, 5, 6}, {"c", "main", false, {}, 0, 6, 20}},
              true,
              "/media/c",
              21.0},
             {"only a clip above the main track",
              {{"u", "upper", false, {}, 0, 6}},
              true,
              std::nullopt,
              0.0},
             {"no main track", {{"t", "text", true, {}, 0, 3}}, false, std::nullopt, 0.0},
         }) {
        const ProjectSummary s = project_summary_of(cover_project(c.clips, c.video_tracks));
        EXPECT_EQ(s.cover_source, c.source) << c.what;
        EXPECT_NEAR(s.cover_time, c.time, 1e-9) << c.what;
    }
}

}  // namespace
}  // namespace tavelin::app
