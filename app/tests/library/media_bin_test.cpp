// The media list's rows and menu, the preview requests, and relinking moved files.
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/brevel_fixture.h"
#include "brevel/held_jobs.h"
#include "brevel/shown_window.h"
#include "brevel/timeline_state.h"
#include "engine/view_engines.h"
#include "library/media_bin.h"
#include "library/state.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

core::Asset asset(std::string id, core::AssetKind kind, std::string src, double duration = 10,
                  bool sound = false) {
    core::Asset a;
    a.id = std::move(id);
    a.kind = kind;
    // The name is taken before src is moved from; the other way round it would be read from a
    // moved-out string.
    a.name = fs::path(src).filename().string();
    a.src = std::move(src);
    a.duration = duration;
    // Audio assets have sound whatever the argument says. A video is silent unless the caller
    // passes true.
    a.has_audio = sound || kind == core::AssetKind::Audio;
    return a;
}

fs::path touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is written and closed at the end of this statement
    // and is there when the path is returned. One byte is enough for tests that ask whether the
    // file exists.
    std::ofstream(p) << "x";
    return p;
}

// The requests the view sent to each worker, read back from the channels.
struct Requests {
    core::Receiver<TileRequest> thumbnails, filmstrips;
    core::Receiver<WaveformRequest> waveforms;
    core::Receiver<media::PreviewCopyRequest> copies;

    // Build this before the first request: it replaces the view's engines, and the receiving ends
    // stay here for the test to read. Nothing takes requests off the channels except drain().
    explicit Requests(Brevel& b) {
        auto engines = std::make_unique<ViewEngines>();
        auto [t_tx, t_rx] = core::make_channel<TileRequest>();
        auto [f_tx, f_rx] = core::make_channel<TileRequest>();
        auto [w_tx, w_rx] = core::make_channel<WaveformRequest>();
        auto [c_tx, c_rx] = core::make_channel<media::PreviewCopyRequest>();
        engines->thumbnails = std::move(t_tx);
        engines->filmstrips = std::move(f_tx);
        engines->waveforms = std::move(w_tx);
        engines->copy_requests = std::move(c_tx);
        thumbnails = std::move(t_rx);
        filmstrips = std::move(f_rx);
        waveforms = std::move(w_rx);
        copies = std::move(c_rx);
        // Handed over last, once the four senders are in place, because the local pointer is empty
        // after the move.
        b.engines = std::move(engines);
    }
    template <class T>
    static std::vector<T> drain(core::Receiver<T>& rx) {
        std::vector<T> out;
        while (auto r = rx.try_recv()) out.push_back(std::move(*r));
        return out;
    }
};

TEST(RequestAssetPreviews, EachKindAsksForWhatItShowsAndOnlyOnce) {
    test::ViewFixture f;
    const fs::path dir = f.dir.path();
    Brevel& b = f.b();
    Requests r(b);
    const auto song = asset("s", core::AssetKind::Audio, touch(dir / "s.wav").string());
    const auto photo = asset("p", core::AssetKind::Image, touch(dir / "p.png").string());
    const auto clip = asset("v", core::AssetKind::Video, touch(dir / "v.mp4").string(), 6, true);
    // Shorter than the other clip and silent: it tests the thumbnail's time on a 1.5 s video and
    // must not ask for a waveform.
    const auto short_clip = asset("w", core::AssetKind::Video, touch(dir / "w.mp4").string(), 1.5);
    for (const auto* a : {&song, &photo, &clip, &short_clip}) request_asset_previews(b, *a);

    auto thumbs = Requests::drain(r.thumbnails);
    // The song has no picture, so three of the four assets ask, in the order they were passed. The
    // photo is taken at 0, the 6 s video at 1.0 s and the 1.5 s video at 0.5 s.
    ASSERT_EQ(thumbs.size(), 3u);
    EXPECT_EQ(thumbs[0].key, "p");
    EXPECT_EQ(thumbs[0].time, 0.0);
    EXPECT_EQ(thumbs[1].key, "v");
    EXPECT_EQ(thumbs[1].time, 1.0);
    EXPECT_EQ(thumbs[2].time, 0.5);
    auto strips = Requests::drain(r.filmstrips);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].key, "v");
    auto waves = Requests::drain(r.waveforms);
    // The song and the video with sound; the silent video is left out.
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0].key, "s");
    EXPECT_EQ(waves[1].key, "v");
    EXPECT_EQ(Requests::drain(r.copies).size(), 2u);

    // The same four again, after the channels were drained. Calling this repeatedly must not queue
    // the work twice.
    for (const auto* a : {&song, &photo, &clip, &short_clip}) request_asset_previews(b, *a);
    EXPECT_TRUE(Requests::drain(r.thumbnails).empty());
    EXPECT_TRUE(Requests::drain(r.filmstrips).empty());
    EXPECT_TRUE(Requests::drain(r.waveforms).empty());
    EXPECT_TRUE(Requests::drain(r.copies).empty());
}

TEST(RequestAssetPreviews, AMissingFileOrLocalSourceAsksNothingUntilItIsThere) {
    test::ViewFixture f;
    Brevel& b = f.b();
    Requests r(b);
    const fs::path later = f.dir.path() / "later.mp4";
    // Given sound on purpose, so the empty waveform channel below is due to the missing file and
    // not to a silent clip.
    const auto moved = asset("m", core::AssetKind::Video, later.string(), 4, true);
    const auto local = asset("l", core::AssetKind::Image, "local:adjustment-layer");
    request_asset_previews(b, moved);
    request_asset_previews(b, local);
    EXPECT_TRUE(Requests::drain(r.thumbnails).empty());
    EXPECT_TRUE(Requests::drain(r.waveforms).empty());
    touch(later);
    // The earlier call must not have marked the asset as asked for, or its preview would never
    // come once the file is back.
    request_asset_previews(b, moved);
    EXPECT_EQ(Requests::drain(r.thumbnails).size(), 1u);
}

TEST(AssetMenu, EightItemsInOrderWithTheirRules) {
    test::ViewFixture f;
    const fs::path dir = f.dir.path();
    core::Project p = test::project_with_clips(1);
    p.assets.at("asset-1").src = touch(dir / "a.mp4").string();
    // The path is built but not touched, so the song is missing when the project opens. The next
    // asset does exist, but is silent.
    p.assets.emplace("song", asset("song", core::AssetKind::Audio, (dir / "gone.wav").string()));
    p.assets.emplace("mute", asset("mute", core::AssetKind::Video, touch(dir / "m.mp4").string()));
    f.with([&](Brevel& b, auto&) {
        b.open_project(p);
        render_asset_menu(b, "asset-1", 40, 50);
    });
    ASSERT_TRUE(f.b().timeline->context_menu);
    std::vector<std::pair<std::string, bool>> seen;
    // An item without a label stands for a separator and is compared as a named row, so its place
    // in the order is checked too.
    for (const auto& it : f.b().timeline->context_menu->items)
        seen.emplace_back(it.label.value_or("(separator)"), it.enabled);
    // A video's menu ends with its smooth-preview choices and a separator.
    const std::vector<std::pair<std::string, bool>> used_video = {
        {"Add at playhead", true},
        {"Insert at the playhead (push the rest later)", true},
        {"Add to the end", true},
        {"Add only its sound", true},
        {"Put on top of the video", true},
        {"Replace the selected clip", false},
        {"Point to a different file…", true},
        {"Remove (used in the video)", false},
        {"\u2713 Smooth preview: Automatic", true},
        {"Smooth preview: Off", true},
        {"Smooth preview: On", true},
        {"(separator)", false},
    };
    EXPECT_EQ(seen, used_video);
    EXPECT_EQ(f.b().timeline->context_menu->x, 40);

    f.with([&](Brevel& b, auto&) { render_asset_menu(b, "song", 0, 0); });
    // This refers into the menu now open, so it is read only before the next render_asset_menu
    // call. Items 6 and 7 are relinking and removing; the song can be removed because no clip uses
    // it.
    const auto& song = f.b().timeline->context_menu->items;
    EXPECT_FALSE(song[1].enabled);
    EXPECT_FALSE(song[3].enabled);
    EXPECT_FALSE(song[4].enabled);
    EXPECT_EQ(*song[6].label, "Find this missing file…");
    EXPECT_EQ(*song[7].label, "Remove from project");
    EXPECT_TRUE(song[7].enabled);

    // A video without sound has none to add; with a video clip selected it can replace it.
    f.with([&](Brevel& b, auto&) {
        // The selected clip is a video one, which turns on item 5 for the silent video but not for
        // the song.
        b.select_clip("c100");
        render_asset_menu(b, "mute", 0, 0);
    });
    EXPECT_FALSE(f.b().timeline->context_menu->items[3].enabled);
    EXPECT_TRUE(f.b().timeline->context_menu->items[5].enabled);
    f.with([&](Brevel& b, auto&) { render_asset_menu(b, "song", 0, 0); });
    EXPECT_FALSE(f.b().timeline->context_menu->items[5].enabled)
        << "sound can't go on a video track";
}

// "Missing" is what the last check found: opening checks at once, a file that goes later is
// seen at the next check (the window coming to the front, off its thread), never by a draw.
TEST(AssetMenu, MissingComesFromTheChecksNotFromTheDraw) {
    test::ViewFixture f;
    const fs::path file = touch(f.dir.path() / "a.mp4");
    core::Project p = core::new_project("Checked");
    p.assets.emplace("a", asset("a", core::AssetKind::Video, file.string()));
    p.assets.emplace("g", asset("g", core::AssetKind::Video, (f.dir.path() / "gone.mp4").string()));
    // Builds the menu anew on each call, so the text comes from the current state and not from an
    // earlier menu. Item 6 is the relink entry, whose wording depends on whether the asset counts
    // as missing.
    const auto label = [&](const char* id) {
        f.with([&](Brevel& b, auto&) { render_asset_menu(b, id, 0, 0); });
        return *f.b().timeline->context_menu->items[6].label;
    };
    f.with([&](Brevel& b, auto&) { b.open_project(p); });
    EXPECT_EQ(label("a"), "Point to a different file…");
    EXPECT_EQ(label("g"), "Find this missing file…");

    // The two files trade places on disk, so the next check has to add one asset to the missing
    // set and take the other out.
    fs::remove(file);
    touch(f.dir.path() / "gone.mp4");
    EXPECT_EQ(label("a"), "Point to a different file…") << "no check ran yet";
    // Holds back the background work, and must exist before the check is started. This gives the
    // test a moment in which the check is queued but has not run, when the old answer must still
    // show.
    test::HeldJobs held(f.b());
    check_missing_files_later(f.b());
    ASSERT_EQ(held.purposes(), std::vector<std::string>{"missing files check"});
    EXPECT_EQ(label("g"), "Find this missing file…");
    held.run();
    // Running the job is not enough: its result reaches the view while the fixture pumps, so the
    // test waits for the missing set to change.
    ASSERT_TRUE(f.pump_until([&] { return f.b().library->missing_assets.contains("a"); }));
    EXPECT_EQ(label("a"), "Find this missing file…");
    EXPECT_EQ(label("g"), "Point to a different file…");
}

TEST(RelinkMissingFiles, OnePickFindsTheOthersInTheSameFolder) {
    struct Case {
        const char* what;
        std::vector<const char*> moved_here;
        const char* notice;
    };
    const Case cases[] = {
        {"one asset alone", {}, "Found it. Everything in this project is back."},
        {"the other two beside it",
         {"b.wav", "c.png"},
         "Found 3 files. Everything in this project is back."},
        {"one of the others beside it", {"b.wav"}, "Found 2 files. 1 still missing."},
    };
    for (const Case& c : cases) {
        test::ViewFixture f;
        const fs::path old_dir = f.dir.path() / "old";
        const fs::path new_dir = f.dir.path() / "new";
        core::Project p = core::new_project("Moved");
        p.assets.emplace("a", asset("a", core::AssetKind::Video, (old_dir / "a.mp4").string()));
        // An empty list stands for a project with no other missing asset. Otherwise both b and c
        // are added, so the last case leaves c missing and its notice counts 2 found and 1 still
        // missing.
        const bool single = c.moved_here.empty();
        if (!single) {
            p.assets.emplace("b", asset("b", core::AssetKind::Audio, (old_dir / "b.wav").string()));
            p.assets.emplace("c", asset("c", core::AssetKind::Image, (old_dir / "c.png").string()));
        }
        // A local source has no file to look for. It must not be counted as missing, or no case
        // could say that everything is back, and its src must stay as it was.
        p.assets.emplace("l", asset("l", core::AssetKind::Image, "local:sample"));
        const fs::path chosen = touch(new_dir / "a.mp4");
        for (const char* name : c.moved_here) touch(new_dir / name);
        f.with([&](Brevel& b, auto&) {
            b.open_project(p);
            relink_missing_files(b, "a", chosen);
        });
        const core::Project& now = f.b().project;
        EXPECT_EQ(f.b().status_message.value_or(""), c.notice) << c.what;
        EXPECT_EQ(now.assets.at("a").src, chosen.string()) << c.what;
        for (const char* name : c.moved_here) {
            // The ids match the first letter of the file names: b.wav belongs to asset b.
            const std::string id(1, name[0]);
            EXPECT_EQ(now.assets.at(id).src, (new_dir / name).string()) << c.what;
        }
        EXPECT_EQ(now.assets.at("l").src, "local:sample");
        // However many files were found, the pick is one undo step.
        EXPECT_EQ(f.b().undo_stack.size(), 1u);
    }
}

TEST(RelinkMissingFiles, APickThatFindsNothingElseStillRelinksTheAsset) {
    test::ViewFixture f;
    core::Project p = core::new_project("Moved");
    p.assets.emplace("a", asset("a", core::AssetKind::Video, "/gone/a.mp4"));
    p.assets.emplace("b", asset("b", core::AssetKind::Video, "/gone/b.mp4"));
    // The chosen file has another name than the one lost. The pick is taken at its word for asset
    // a, while b.mp4 is not in that folder and stays missing.
    const fs::path chosen = touch(f.dir.path() / "elsewhere" / "renamed.mp4");
    f.with([&](Brevel& b, auto&) {
        b.open_project(p);
        relink_missing_files(b, "a", chosen);
    });
    EXPECT_EQ(f.b().project.assets.at("a").src, chosen.string());
    EXPECT_EQ(f.b().status_message.value_or(""), "Found 1 file. 1 still missing.");
}

}  // namespace
}  // namespace tavelin::app
