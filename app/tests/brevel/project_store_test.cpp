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
    const std::int64_t noon = kMar4 + 12 * 3600;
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

struct StoreFixture : ::testing::Test {
    tavelin::test::TempDir dir;
    ProjectStore store{dir.path() / "Projects"};
    core::Project stored(const std::string& id, const std::string& name) {
        core::Project p = core::new_project(name);
        p.id = id;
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
    EXPECT_EQ(back->name, "First");
    EXPECT_TRUE(ProjectStore::list(store.recently_deleted()).empty());
    EXPECT_FALSE(store.restore("p1")) << "nothing left to bring back";
    EXPECT_FALSE(store.move_to_recently_deleted("nobody"));
}

TEST_F(StoreFixture, IdsThatAreNotPlainNamesNeverReachTheDisk) {
    stored("p1", "First");
    std::filesystem::create_directories(store.recently_deleted());
    std::ofstream(dir.path() / "outside.json") << core::project_to_json(core::new_project("x"));
    for (const char* id : {"../outside", "..", ".", "", "a/b", "Recently deleted/../p1"}) {
        EXPECT_FALSE(store.load(id)) << id;
        EXPECT_FALSE(store.restore(id)) << id;
        EXPECT_FALSE(store.move_to_recently_deleted(id)) << id;
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "outside.json"));
    EXPECT_TRUE(store.load("p1"));
}

TEST_F(StoreFixture, LoadTellsDamagedFromMissing) {
    std::filesystem::create_directories(store.dir);
    std::ofstream(store.dir / "bad.json") << "{ not json";
    auto bad = store.load("bad");
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().message.starts_with("invalid data")) << bad.error().message;
    EXPECT_FALSE(store.load("missing"));
}

TEST_F(StoreFixture, RenameKeepsTheTimeAndDuplicateMakesAnUntiedCopy) {
    core::Project p = stored("p1", "Interview");
    p.extra.put("projectFile", "/home/me/Interview.tavelin");
    p.extra.put("view", core::Json{{"playhead", 3}});
    ASSERT_TRUE(store.save(p));
    ASSERT_TRUE(store.rename("p1", "  Talk "));
    EXPECT_EQ(store.load("p1")->name, "  Talk ");
    EXPECT_EQ(store.load("p1")->updated_at, "2026-01-02T03:04:05.000Z");

    auto copy = store.duplicate("p1");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->id, "p1");
    EXPECT_EQ(copy->name, "  Talk  copy");
    EXPECT_EQ(copy->created_at, p.created_at);
    EXPECT_NE(copy->updated_at, p.updated_at);
    EXPECT_FALSE(copy->extra.contains("projectFile"));
    EXPECT_TRUE(copy->extra.contains("view"));
    auto again = store.load(copy->id);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, copy->name);
    EXPECT_EQ(ProjectStore::list(store.dir).size(), 2u);
    EXPECT_FALSE(store.duplicate("missing"));
}

}  // namespace
}  // namespace tavelin::app
