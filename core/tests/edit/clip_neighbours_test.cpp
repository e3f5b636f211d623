/*
 * Checks two questions a project answers about a clip's surroundings: whether a video track lies
 * below its track, and which clip on the same track touches its start or end.
 */
#include <gtest/gtest.h>

#include "tavelin/core/project/project.h"

using namespace tavelin::core;

namespace {

Track track(const char* id, TrackKind kind) {
    Track t;
    t.id = id;
    t.kind = kind;
    return t;
}

void put(Project& p, const char* id, const char* track_id, double start, double duration) {
    TextClip c;
    c.id = id;
    c.track_id = track_id;
    c.start = start;
    c.duration = duration;
    p.clips[id] = Clip(c);
}

TEST(ClipNeighbours, VideoTrackBelow) {
    Project p;
    // The list runs from top to bottom, so "below" means later in it. An audio track below
    // "video1" does not count.
    p.tracks = {track("text", TrackKind::Text), track("layer2", TrackKind::Video),
                track("video1", TrackKind::Video), track("audio1", TrackKind::Audio)};
    put(p, "t", "text", 0, 1);
    put(p, "l", "layer2", 0, 1);
    put(p, "v", "video1", 0, 1);
    put(p, "a", "audio1", 0, 1);
    // The clip exists but its track does not, which gives false just like an unknown clip id.
    put(p, "lost", "gone", 0, 1);
    EXPECT_TRUE(p.has_video_track_below("t"));
    EXPECT_TRUE(p.has_video_track_below("l"));
    EXPECT_FALSE(p.has_video_track_below("v"));
    EXPECT_FALSE(p.has_video_track_below("a"));
    EXPECT_FALSE(p.has_video_track_below("lost"));
    EXPECT_FALSE(p.has_video_track_below("nothing"));
}

TEST(ClipNeighbours, TouchingEdges) {
    Project p;
    put(p, "A", "t1", 0, 2);
    // A gap of half a microsecond still counts as touching. "C" meets the end of "A" exactly but
    // lies on another track, so it has no neighbour.
    put(p, "B", "t1", 2.0000005, 1);
    put(p, "C", "t2", 2, 1);
    EXPECT_EQ(p.touching_neighbour("A", true), "B");
    EXPECT_EQ(p.touching_neighbour("B", false), "A");
    EXPECT_EQ(p.touching_neighbour("A", false), std::nullopt);
    EXPECT_EQ(p.touching_neighbour("C", false), std::nullopt);
    EXPECT_EQ(p.touching_neighbour("X", true), std::nullopt);
}

}  // namespace
