/*
 * Checks the filters that strip old mask keys from a project's open keys and take clips out of its
 * clip map. The two clip filters change the map in place and hand back what they removed, so the
 * tests look at both the returned list and what is left.
 */
#include "shell/project_filters.h"

#include <gtest/gtest.h>

#include "../brevel/brevel_fixture.h"

namespace tavelin::app {
namespace {

TEST(ProjectFilters, MaskKeysLayoutTextsAndATracksClips) {
    core::json::OpenKeys keys;
    // The keys "mask" and "moreMasks" must survive, so a match on every key containing or starting
    // with "mask" would be too wide.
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
    // The layout entry is the one difference that matters between the two texts; both lie on track
    // tx.
    laid.extra.put("layout", "headline");
    plain.id = "t2";
    plain.track_id = "tx";
    p.clips.emplace(laid.id, core::Clip(laid));
    p.clips.emplace(plain.id, core::Clip(plain));
    auto removed = remove_layout_clips(p.clips);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].base().id, "t1");
    EXPECT_TRUE(p.clips.contains("t2"));
    auto track = remove_track_clips(p.clips, "tx");
    ASSERT_EQ(track.size(), 1u);
    // Three clips plus two texts make five; one goes with the layout filter and one with the track
    // filter, which leaves the first three.
    EXPECT_EQ(p.clips.size(), 3u);
}

TEST(ProjectFilters, ATracksClipsComeOutInIdOrder) {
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
    for (const auto& c : removed) ids.push_back(c.base().id);
    // Ids compare by character code, so "Z" comes before "a", and "m" before the longer "m2". By
    // start time the order would be m, m2, a, Z.
    EXPECT_EQ(ids, (std::vector<std::string>{"Z", "a", "m", "m2"}));
    EXPECT_EQ(p.clips.size(), others);
    EXPECT_TRUE(remove_track_clips(p.clips, "tx").empty());
}

}  // namespace
}  // namespace tavelin::app
