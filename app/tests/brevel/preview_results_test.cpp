/*
 * Hands made-up replies to the functions that receive preview results and checks what they store,
 * whether they ask for a redraw and which pictures they release. Replies are matched against the
 * layers of the engine's latest request, so the tests send requests first to decide what is stale.
 * Further tests let a real import fill the caches, ask which clips playback would prefetch, and
 * read the storage limits.
 */
#include <gtest/gtest.h>

#include "brevel_fixture.h"
#include "engine/clips.h"
#include "engine/commands.h"
#include "engine/state.h"
#include "engine/view_engines.h"
#include "library/state.h"
#include "library/storage.h"

namespace tavelin::app {
namespace {

using test::ViewFixture;

// The released flag is shared between copies, so a test that keeps a copy can see when the picture
// given to the view is freed.
LayerPicture picture(std::string id) {
    LayerPicture p;
    p.id = std::move(id);
    p.picture = wrap_picture(media::blank_frame(2, 2));
    p.released = std::make_shared<std::atomic<bool>>(false);
    return p;
}

PreviewLayer layer(std::string id) {
    PreviewLayer l;
    l.id = std::move(id);
    return l;
}

TEST(PreviewResults, CopyProgressRedrawsOncePerWholePercentAndEndsAtOne) {
    ViewFixture f;
    Brevel& b = f.b();
    // 0.101, 0.104 and 0.109 are all 10 whole percent, so only the first of them asks for a
    // redraw; 0.11 is the next percent.
    const struct {
        double progress;
        bool changes;
    } steps[] = {{0.0, true}, {0.101, true}, {0.104, false}, {0.109, false}, {0.11, true}};
    for (const auto& s : steps)
        EXPECT_EQ(on_preview_copy_reply(b, {"/v/a.mp4", s.progress}), s.changes) << s.progress;
    // Five reports for the same path update one entry instead of adding five.
    ASSERT_EQ(b.previews->preview_copies.size(), 1u);
    EXPECT_EQ(b.previews->preview_copies[0].second, 0.11);

    // Gives the engine a remembered request, so that the check after the copy is finished can see
    // it forgotten.
    b.previews->stage_engine->send_render_if_changed({layer("x")});
    ASSERT_TRUE(b.previews->stage_engine->last_render_layers());
    EXPECT_TRUE(on_preview_copy_reply(b, {"/v/a.mp4", 1.0}));
    EXPECT_TRUE(b.previews->preview_copies.empty());
    // The next request is sent even unchanged, so the stage's picture comes from the copy.
    EXPECT_FALSE(b.previews->stage_engine->last_render_layers());

    // A negative progress means that the copy was not made: no entry stays, and the user is told
    // about the disk.
    EXPECT_TRUE(on_preview_copy_reply(b, {"/v/b.mp4", -1.0}));
    EXPECT_TRUE(b.previews->preview_copies.empty());
    ASSERT_TRUE(b.status_message);
    EXPECT_TRUE(b.status_message->starts_with("Your disk is nearly full (under 5 GB free)"));
}

TEST(PreviewResults, AStaleStagePictureIsDroppedAndFreedUnlessPlaying) {
    ViewFixture f;
    Brevel& b = f.b();
    b.previews->stage_engine->send_render_if_changed({layer("first")});
    // Makes "second" the latest request, so an answer for "first" is out of date.
    b.previews->stage_engine->send_render_if_changed({layer("second")});

    PreviewFrame stale{{layer("first")}, {picture("first")}};
    // This copy keeps the flag within reach after the frame has been handed over.
    const LayerPicture old = stale.pictures[0];
    EXPECT_FALSE(on_stage_preview_reply(b, stale, f.app));
    EXPECT_TRUE(old.released->load());
    EXPECT_TRUE(b.previews->stage_shown.pictures.empty());

    PreviewFrame fresh{{layer("second")}, {picture("second")}};
    const LayerPicture shown = fresh.pictures[0];
    EXPECT_TRUE(on_stage_preview_reply(b, fresh, f.app));
    ASSERT_EQ(b.previews->stage_shown.pictures.size(), 1u);
    EXPECT_FALSE(shown.released->load());

    // A newer set frees the shown pictures it does not reuse, and keeps those it does.
    PreviewFrame again{{layer("second")}, {shown, picture("more")}};
    EXPECT_TRUE(on_stage_preview_reply(b, again, f.app));
    EXPECT_FALSE(shown.released->load());
    b.playing = true;
    // No request for "third" was ever sent; during playback the stage takes the picture anyway.
    // The new set doesn't contain the shown picture, so that one is freed now.
    PreviewFrame other{{layer("third")}, {picture("third")}};
    EXPECT_TRUE(on_stage_preview_reply(b, other, f.app));
    EXPECT_TRUE(shown.released->load());
    b.playing = false;

    // The cameras take only an answer to their own latest request, even while playing.
    b.playing = true;
    b.previews->camera_engine->send_render_if_changed({layer("camera-0")});
    EXPECT_FALSE(on_camera_preview_reply(b, {{layer("camera-9")}, {picture("c")}}, f.app));
    EXPECT_TRUE(on_camera_preview_reply(b, {{layer("camera-0")}, {picture("c")}}, f.app));
    EXPECT_EQ(b.previews->camera_tiles.pictures.size(), 1u);
}

TEST(PreviewResults, OpeningAVideoFillsTheThumbnailFilmstripAndWaveformCaches) {
    const std::string clip = test::small_clip();
    ASSERT_FALSE(clip.empty());
    ViewFixture f;
    f.with([&](Brevel& b, auto&) { b.open_path(clip); });
    ASSERT_TRUE(f.pump_until([&] { return f.b().library->pending_imports == 0; }));
    std::string asset;
    f.with([&](Brevel& b, auto&) {
        ASSERT_EQ(b.project.assets.size(), 1u);
        asset = b.project.assets.begin()->first;
    });
    // The pictures and the waveform arrive at some later update, so the test waits until all of
    // them are there. Strip pieces are stored under "strip:", the asset id and a number.
    EXPECT_TRUE(f.pump_until(
        [&] {
            const Brevel& b = f.b();
            return b.previews->thumbnail_cache.contains(asset) &&
                   b.previews->thumbnail_cache.contains("strip:" + asset + ":1") &&
                   b.previews->waveform_cache.contains(asset);
        },
        30000));
    const Brevel& b = f.b();
    EXPECT_EQ(b.previews->thumbnail_cache.at(asset)->height, 160);
    EXPECT_EQ(b.previews->thumbnail_cache.at("strip:" + asset + ":0")->height, 100);
    // The clip gives two strip pieces, numbers 0 and 1.
    EXPECT_FALSE(b.previews->thumbnail_cache.contains("strip:" + asset + ":2"));
    // 2 s of sound; the encoder's padding may add one window.
    EXPECT_NEAR(double(b.previews->waveform_cache.at(asset)->size()), 40.0, 1.0);
}

TEST(PreviewResults, PlaybackPrefetchesClipsAboutToStartOncePerSource) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(4);  // one source, clips at 0, 2, 4 and 6 s
    core::Asset other = b.project.assets.at("asset-1");
    other.id = "asset-2";
    other.src = "/nowhere/b.mp4";
    b.project.assets.emplace(other.id, other);
    // The clip at 4 s gets a source of its own and starts 7 s into it; that offset must show up in
    // the prefetch item.
    test::media(b.project, "c102").asset_id = "asset-2";
    test::media(b.project, "c102").source_in = 7.0;
    b.project_open = true;
    b.playhead = 1.0;
    EXPECT_TRUE(stage_prefetch(b).empty());  // not playing

    b.playing = true;
    b.play_speed = 1.0;
    // From 1 s at normal speed the look ahead reaches the clip at 2 s but not the one at 4 s.
    ASSERT_EQ(stage_prefetch(b).size(), 1u);
    EXPECT_EQ(stage_prefetch(b)[0], (PrefetchItem{"/nowhere/a.mp4", 0.0}));
    // Twice as fast looks twice as far ahead; the first source is listed once.
    b.play_speed = 2.0;
    EXPECT_EQ(stage_prefetch(b),
              (std::vector<PrefetchItem>{{"/nowhere/a.mp4", 0.0}, {"/nowhere/b.mp4", 7.0}}));
    // Nothing is fetched in advance for backwards playback.
    b.play_speed = -1.0;
    EXPECT_TRUE(stage_prefetch(b).empty());
}

TEST(PreviewResults, FreeSpaceIsAskedOfTheNearestFolderThatExists) {
    tavelin::test::TempDir dir;
    // None of these three folders exists, so the answer has to come from the temporary folder
    // above them.
    const auto deep = free_disk_space(dir / "not" / "yet" / "made");
    ASSERT_TRUE(deep);
    EXPECT_GT(*deep, 0u);
    // No data folder: the usual folder and limit.
    auto settings = load_storage({}, dir / "Preview copies", false).settings;
    EXPECT_EQ(settings->folder, dir / "Preview copies");
    // 2^30 bytes are 1 GiB, so the limit is 8 GiB for the copies and 5 GiB to be left free.
    EXPECT_EQ(settings->size_limit.load(), std::uint64_t{8} << 30);
    EXPECT_EQ(settings->min_free, std::uint64_t{5} << 30);
    // The last argument takes the place of the real disk query, which lets a test claim a nearly
    // full disk: 4 GiB is under the 5 GiB minimum.
    auto small = load_storage({}, dir / "Preview copies", false, [](const auto&) {
                     return std::optional<std::uint64_t>(std::uint64_t{4} << 30);
                 }).settings;
    EXPECT_EQ(small->free_space(dir.path()), std::uint64_t{4} << 30);
}

}  // namespace
}  // namespace tavelin::app
