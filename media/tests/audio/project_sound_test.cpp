/*
 * Checks how a project's clips map to stretches of sound files and how an asset is looked up by
 * its path. One sample project serves both tests: it has a sped-up clip, a muted one, one whose
 * asset has no sound, and a text clip.
 */
#include "tavelin/media/audio/project_sound.h"

#include <gtest/gtest.h>

#include "audio/sound_fixtures.h"

using namespace tavelin;
using namespace tavelin::media;

namespace {

core::Asset asset(const std::string& id, const std::string& src, bool has_audio) {
    core::Asset a;
    a.id = id;
    a.src = src;
    a.has_audio = has_audio;
    return a;
}

core::MediaClip media_clip(const std::string& id, const std::string& asset_id, double start,
                           double duration) {
    core::MediaClip c;
    c.id = id;
    c.asset_id = asset_id;
    c.start = start;
    c.duration = duration;
    return c;
}

core::Project sample_project(const std::string& sound_path) {
    core::Project p;
    p.assets["a1"] = asset("a1", sound_path, true);
    p.assets["a2"] = asset("a2", "/media/picture.png", false);
    // Shares its path with a1, so a lookup by path has two matches to choose from.
    p.assets["a3"] = asset("a3", sound_path, true);
    auto fast = media_clip("fast", "a1", 1.0, 5.0);
    fast.speed = 2.0;
    fast.source_in = 10.0;
    p.clips["fast"] = core::Clip(fast);
    auto muted = media_clip("muted", "a1", 0.0, 1.0);
    muted.audio_muted = true;
    p.clips["muted"] = core::Clip(muted);
    p.clips["silent"] = core::Clip(media_clip("silent", "a2", 0.0, 1.0));
    core::TextClip text;
    text.id = "text";
    p.clips["text"] = core::Clip(text);
    return p;
}

}  // namespace

TEST(ClipSoundSpan, GivesTheFileStretchAndCountsMutedClips) {
    const core::Project p = sample_project("/media/voice.wav");
    // The counter is passed by reference and adds up over the calls, so it is checked once at the
    // end.
    std::uint64_t muted = 0;
    auto span = clip_sound_span(p, "fast", muted);
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->clip_id, "fast");
    EXPECT_EQ(span->path, "/media/voice.wav");
    EXPECT_DOUBLE_EQ(span->start, 10.0);
    // 5 s on the timeline at double speed use 10 s of the file: 10.0 + 5.0 * 2.0 = 20.0. The
    // clip's timeline start of 1.0 plays no part.
    EXPECT_DOUBLE_EQ(span->end, 20.0);
    for (const char* none : {"muted", "silent", "text", "nope"}) {
        EXPECT_FALSE(clip_sound_span(p, none, muted).has_value()) << none;
    }
    EXPECT_EQ(muted, 1u);  // only the muted clip with sound counts
}

TEST(FindAssetBySrc, ComparesAsPathsAndTakesTheFirstInIdOrder) {
    const core::Project p = sample_project("/media/voice.wav");
    // The doubled slash names the same path, so comparing plain strings would miss it.
    auto found = find_asset_by_src(p, "/media//voice.wav");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, "a1");
    EXPECT_FALSE(find_asset_by_src(p, "/media/other.wav").has_value());
}
