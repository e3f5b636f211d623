#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

// A project of a few thousand clips, so its lists span many stored runs.
core::Project large_project() {
    auto p = test::project_with_clips(3000);
    core::Json words = core::Json::array();
    for (int i = 0; i < 500; ++i)
        words.push_back({{"text", "w" + std::to_string(i)}, {"start", i * 0.5}});
    p.transcripts.emplace("asset-1", core::Json{{"words", std::move(words)}});
    return p;
}

TEST(ProjectSnapshot, AnUnchangedLargeProjectSharesEveryEntry) {
    const auto p = large_project();
    const auto first = ProjectSnapshot::take(p);
    const auto second = ProjectSnapshot::take(p, &first);
    EXPECT_EQ(second.shared_entries(first), first.entries());
    EXPECT_FALSE(second.compare(p).changed);
}

TEST(ProjectSnapshot, OneDeepFieldOfOneClipAmongThousandsIsFound) {
    const auto p = large_project();
    const auto s = ProjectSnapshot::take(p);
    struct Case {
        const char* what;
        std::function<void(core::Project&)> change;
    };
    const Case cases[] = {
        {"crop", [](core::Project& q) { test::media(q, "c1717").crop.left += 1e-9; }},
        {"open key of a clip",
         [](core::Project& q) { test::media(q, "c2345").extra.put("note", "x"); }},
        {"word in a transcript",
         [](core::Project& q) { q.transcripts.at("asset-1")["words"][377]["text"] = "W377"; }},
        {"zero's sign in a transcript",
         [](core::Project& q) { q.transcripts.at("asset-1")["words"][0]["start"] = -0.0; }},
        {"integer for a float in a transcript",
         [](core::Project& q) { q.transcripts.at("asset-1")["words"][2]["start"] = 1; }},
        {"last clip",
         [](core::Project& q) {
             std::prev(q.clips.end())->second.as<core::MediaClip>()->volume = 0.25;
         }},
    };
    for (const auto& c : cases) {
        auto q = p;
        c.change(q);
        EXPECT_TRUE(s.compare(q).changed) << c.what;
        const auto t = ProjectSnapshot::take(q, &s);
        EXPECT_EQ(t.shared_entries(s), s.entries() - 1) << c.what;
        EXPECT_EQ(core::project_to_json(t.restore()), core::project_to_json(q)) << c.what;
    }
}

// Texts are stored with their lengths, so moving letters from one field into the next is a
// change, whatever the lengths.
TEST(ProjectSnapshot, TextMovedBetweenNeighbouringFieldsIsAChange) {
    auto p = test::project_with_clips(1);
    const std::size_t lengths[] = {0, 1, 7, 8, 15, 16, 255, 256, 300};
    for (const std::size_t n : lengths) {
        auto a = p, b = p;
        test::media(a, "c100").track_id = std::string(n, 't');
        test::media(a, "c100").asset_id = "xy";
        test::media(b, "c100").track_id = std::string(n, 't') + "x";
        test::media(b, "c100").asset_id = "y";
        EXPECT_FALSE(clip_equals(a.clips.at("c100"), b.clips.at("c100"))) << n;
        EXPECT_TRUE(ProjectSnapshot::take(a).compare(b).changed) << n;
        EXPECT_FALSE(ProjectSnapshot::take(b).compare(b).changed) << n;
    }
}

TEST(ProjectSnapshot, ANaNInATranscriptEqualsItself) {
    auto p = test::project_with_clips(1);
    p.transcripts.emplace("asset-1", core::Json{{"words", {{{"start", std::nan("")}}}}});
    const auto s = ProjectSnapshot::take(p);
    EXPECT_FALSE(s.compare(p).changed);
}

// Clips added and removed among thousands: every other clip keeps its stored copy and each
// snapshot gives back its own project, however the stored runs are cut.
TEST(ProjectSnapshot, AddedAndRemovedClipsLeaveTheRestSharedAndEachStepRestores) {
    auto p = large_project();
    std::vector<ProjectSnapshot> steps{ProjectSnapshot::take(p)};
    std::vector<std::string> written{core::project_to_json(p)};
    struct Step {
        const char* what;
        std::function<void(core::Project&)> change;
        // Entries of the previous step removed or changed.
        std::size_t lost;
    };
    const Step edits[] = {
        {"added in the middle",
         [](core::Project& q) {
             auto c = q.clips.at("c1500");
             c.base().id = "c1500a";
             q.clips.emplace("c1500a", c);
         },
         0},
        {"first removed", [](core::Project& q) { q.clips.erase("c100"); }, 1},
        {"last removed", [](core::Project& q) { q.clips.erase(std::prev(q.clips.end())); }, 1},
        {"many removed",
         [](core::Project& q) {
             for (int i = 2000; i < 2200; ++i) q.clips.erase("c" + std::to_string(i));
         },
         200},
        {"added before every other",
         [](core::Project& q) {
             auto c = q.clips.at("c101");
             c.base().id = "a0";
             q.clips.emplace("a0", c);
         },
         0},
        {"one moved and one added at the end",
         [](core::Project& q) {
             test::media(q, "c2500").start += 1;
             auto c = q.clips.at("c101");
             c.base().id = "z9";
             q.clips.emplace("z9", c);
         },
         1},
    };
    for (const auto& e : edits) {
        e.change(p);
        auto s = ProjectSnapshot::take(p, &steps.back());
        const auto& before = steps.back();
        // Every entry of the previous step that is still there unchanged is shared.
        EXPECT_EQ(s.shared_entries(before), before.entries() - e.lost) << e.what;
        EXPECT_TRUE(before.compare(p).changed) << e.what;
        EXPECT_FALSE(s.compare(p).changed) << e.what;
        steps.push_back(std::move(s));
        written.push_back(core::project_to_json(p));
    }
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(core::project_to_json(steps[i].restore()), written[i]) << i;
}

}  // namespace
}  // namespace tavelin::app
