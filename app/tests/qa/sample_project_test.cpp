/*
 * Pins down what build_sample_project puts together: its tracks, assets, media clips and captions,
 * with their exact times, words and styling. The clips are stored by id and the ids differ from
 * call to call, so the tests gather clips by kind and sort them by time before comparing. Two
 * calls must agree in content while sharing no clip id.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "demo/sample_project.h"

namespace tavelin::app {
namespace {

using namespace tavelin::core;

// Sorts by start and then by the track's place in p.tracks, because the order of p.clips says
// nothing about time. The ep42 cut and the music both start at 0, and tracks 1 and 2 decide
// between them. The pointers lead into p.clips, so p must stay alive and unchanged while the
// result is used.
std::vector<const Clip*> clips_of_kind(const Project& p, ClipKind kind) {
    std::vector<const Clip*> out;
    for (const auto& [id, c] : p.clips)
        if (c.kind() == kind) out.push_back(&c);
    auto track = [&](const Clip* c) {
        for (std::size_t i = 0; i < p.tracks.size(); ++i)
            if (p.tracks[i].id == c->track_id()) return i;
        // A clip whose track is not in the project gets the index past the end, so it sorts after
        // the others with the same start.
        return p.tracks.size();
    };
    std::sort(out.begin(), out.end(), [&](const Clip* a, const Clip* b) {
        return std::pair(a->start(), track(a)) < std::pair(b->start(), track(b));
    });
    return out;
}

TEST(SampleProject, HoldsTheFixedAssetsTracksAndMediaClips) {
    Project p = build_sample_project();
    EXPECT_EQ(p.name, "Podcast ep. 42 \u2014 the best part");
    // The size is in UTF-8 bytes: 30 characters, of which the dash takes three bytes, make 32.
    EXPECT_EQ(p.name.size(), 32u);
    ASSERT_EQ(p.tracks.size(), 3u);
    EXPECT_EQ(p.tracks[0].name, "Captions");
    EXPECT_EQ(p.tracks[0].kind, TrackKind::Text);
    EXPECT_EQ(p.tracks[1].name, "Video 1");
    EXPECT_EQ(p.tracks[2].name, "Audio 1");

    ASSERT_EQ(p.assets.size(), 3u);
    const Asset& music = p.assets.at("music");
    EXPECT_EQ(music.kind, AssetKind::Audio);
    EXPECT_EQ(music.name, "lofi-beat.mp3");
    EXPECT_EQ(music.duration, 120);
    EXPECT_FALSE(music.width);
    EXPECT_EQ(p.assets.at("ep42").src, "local:ep42");
    EXPECT_EQ(p.assets.at("broll").width, 1920u);
    EXPECT_EQ(p.assets.at("broll").height, 1080u);

    auto media = clips_of_kind(p, ClipKind::Media);
    ASSERT_EQ(media.size(), 4u);
    struct Want {
        const char* asset;
        // An index into p.tracks, since the track ids are new on each call and can't be written
        // down here.
        std::size_t track;
        double start, duration, source_in;
    };
    // By start, then track: the music starts with the first cut on the audio track.
    const Want want[] = {{"ep42", 1, 0, 9, 1834},
                         {"music", 2, 0, 27.5, 0},
                         {"ep42", 1, 9, 11, 1900},
                         {"broll", 1, 20, 7.5, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto* m = media[i]->as<MediaClip>();
        EXPECT_EQ(m->asset_id, want[i].asset);
        EXPECT_EQ(m->track_id, p.tracks[want[i].track].id);
        EXPECT_EQ(m->start, want[i].start);
        EXPECT_EQ(m->duration, want[i].duration);
        EXPECT_EQ(m->source_in, want[i].source_in);
        EXPECT_EQ(m->origin, "user");
        EXPECT_EQ(m->transform, Transform{});
        // The result is asserted before it is read, so a missing key ends the test instead of
        // reading through a null pointer.
        const Json* blur = m->extra.find("motionBlur");
        ASSERT_TRUE(blur);
        EXPECT_EQ(*blur, true);
    }
    // Only Video 1 is summed: 9 + 11 + 7.5 = 27.5, which is also the length of the music under it.
    double main_total = 0;
    for (auto* c : media)
        if (c->track_id() == p.tracks[1].id) main_total += c->duration();
    EXPECT_EQ(main_total, 27.5);
}

TEST(SampleProject, CaptionsRunBackToBackWithWordsSharingEachClipEqually) {
    Project p = build_sample_project();
    auto captions = clips_of_kind(p, ClipKind::Caption);
    ASSERT_EQ(captions.size(), 7u);
    const double durations[] = {3, 3.6, 4.2, 3, 3.6, 4.2, 3};
    const std::vector<std::vector<std::string>> words = {
        {"So", "the", "real"},  {"thing", "is"},          {"this", "is", "insane"},
        {"honestly", "nobody"}, {"talks", "about", "it"}, {"until", "it's"},
        {"too", "late"}};
    // Adds up the clips' own durations, not the table's, so that the starts can be compared
    // exactly. A duration may differ from its table value in the last bits, which is why that
    // check uses EXPECT_DOUBLE_EQ.
    double start = 0;
    for (std::size_t n = 0; n < 7; ++n) {
        const auto* c = captions[n]->as<CaptionClip>();
        EXPECT_EQ(c->track_id, p.tracks[0].id);
        EXPECT_EQ(c->start, start);  // a running float sum: 17.4 is 3 + 3.6 + 4.2 + 3 + 3.6
        EXPECT_DOUBLE_EQ(c->duration, durations[n]);
        EXPECT_EQ(c->preset, "highlight");
        EXPECT_EQ(c->highlight_color, "#ffd400");
        EXPECT_EQ(c->transform, (Transform{0.5, 0.68, 1, 0, 1}));
        EXPECT_EQ(c->origin, "ai");
        EXPECT_TRUE(c->style.is_null());
        ASSERT_EQ(c->words.size(), words[n].size());
        for (std::size_t i = 0; i < c->words.size(); ++i) {
            EXPECT_EQ(c->words[i].text, words[n][i]);
            // Each word starts exactly where the one before it ended. Together with the first
            // start of 0 and the last end at the clip's duration, this leaves no gap; word times
            // count from the start of the clip, not of the project.
            if (i > 0) {
                EXPECT_EQ(c->words[i].start, c->words[i - 1].end);
            }
        }
        EXPECT_EQ(c->words.front().start, 0);
        EXPECT_DOUBLE_EQ(c->words.back().end, c->duration);
        start += c->duration;
    }
    // 3 + 3.6 + 4.2 + 3 + 3.6 + 4.2 + 3 = 24.6, so the captions end before the video does at 27.5.
    EXPECT_DOUBLE_EQ(start, 24.6);
}

TEST(SampleProject, TwoCallsAgreeOnContentButNotOnIds) {
    Project a = build_sample_project(), b = build_sample_project();
    EXPECT_NE(a.id, b.id);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(a.tracks[i].id, b.tracks[i].id);
    std::set<std::string> ids;
    for (const auto& [id, c] : a.clips) ids.insert(id);
    for (const auto& [id, c] : b.clips) EXPECT_EQ(ids.count(id), 0u);
    EXPECT_EQ(a.assets, b.assets);
    // Reduces each clip to what should repeat: kind, start, duration and word count, which is 0
    // for anything but a caption. A multiset drops the order of the clips but keeps duplicates, so
    // two alike clips need two partners.
    auto timings = [](const Project& p) {
        std::multiset<std::tuple<int, double, double, std::size_t>> out;
        for (const auto& [id, c] : p.clips) {
            std::size_t words = c.as<CaptionClip>() ? c.as<CaptionClip>()->words.size() : 0;
            out.insert({static_cast<int>(c.kind()), c.start(), c.duration(), words});
        }
        return out;
    };
    EXPECT_EQ(timings(a), timings(b));
}

}  // namespace
}  // namespace tavelin::app
