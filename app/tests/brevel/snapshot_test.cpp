#include <gtest/gtest.h>

#include "brevel/snapshot.h"
#include "brevel_fixture.h"

namespace tavelin::app {
namespace {

TEST(ProjectSnapshot, SharesEveryEntryThatDidNotChange) {
    auto p = test::project_with_clips(50);
    p.transcripts.emplace("asset-1", core::Json::parse(R"({"words":[1,2,3]})"));
    auto first = ProjectSnapshot::take(p);
    test::media(p, "c120").start += 1;
    auto second = ProjectSnapshot::take(p, &first);
    // All but the one moved clip: head, 1 asset, 3 tracks, 49 clips, 1 transcript.
    EXPECT_EQ(second.entries(), 1u + 1 + 3 + 50 + 1);
    EXPECT_EQ(second.shared_entries(first), second.entries() - 1);
    EXPECT_EQ(core::project_to_json(second.restore()), core::project_to_json(p));
    EXPECT_EQ(core::project_to_json(first.restore()), core::project_to_json([&] {
                  auto q = p;
                  test::media(q, "c120").start -= 1;
                  return q;
              }()));
}

TEST(ProjectSnapshot, ALaterChangeOfTheProjectNeverShowsInASnapshot) {
    auto p = test::project_with_clips(2);
    auto s = ProjectSnapshot::take(p);
    test::media(p, "c100").volume = 0.5;
    p.tracks.pop_back();
    auto back = s.restore();
    EXPECT_EQ(test::media(back, "c100").volume, 1.0);
    EXPECT_EQ(back.tracks.size(), 3u);
}

TEST(ProjectSnapshot, CompareFindsAddedRemovedAndRenamedEntries) {
    auto p = test::project_with_clips(3);
    auto s = ProjectSnapshot::take(p);
    EXPECT_FALSE(s.compare(p).changed);
    struct Case {
        const char* what;
        std::function<void(core::Project&)> change;
    };
    const Case cases[] = {
        {"clip removed", [](core::Project& q) { q.clips.erase("c101"); }},
        {"clip key renamed",
         [](core::Project& q) {
             auto node = q.clips.extract("c102");
             node.key() = "c199";
             q.clips.insert(std::move(node));
         }},
        {"track moved", [](core::Project& q) { std::swap(q.tracks[0], q.tracks[1]); }},
        {"marker added",
         [](core::Project& q) {
             q.markers.push_back({"m", 1.0, "", "", {}});
         }},
        {"open key", [](core::Project& q) { q.extra.put("markIn", 2.0); }},
        {"settings", [](core::Project& q) { q.settings.fps = 25; }},
        {"cover time", [](core::Project& q) { q.cover_time = 3; }},
        {"asset", [](core::Project& q) { q.assets.begin()->second.duration = 9; }},
    };
    for (const auto& c : cases) {
        auto q = p;
        c.change(q);
        EXPECT_TRUE(s.compare(q).changed) << c.what;
        EXPECT_TRUE(s.compare(q).writable) << c.what;
    }
}

}  // namespace
}  // namespace tavelin::app
