// The import's result, one call each, from probes the test makes up; and the probe itself on
// real files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <limits>

#include "brevel/brevel_fixture.h"
#include "brevel/timeline_state.h"
#include "library/asset_from_file.h"
#include "library/import.h"
#include "library/import_probe.h"
#include "library/probed_file.h"
#include "library/state.h"
#include "posts/state.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/json/writer.h"
#include "tools/state.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// A made-up probe result of four seconds with sound. No file stands behind it, so tests choose
// just the size, rate and codec they care about.
media::MediaInfo video(int w, int h, double fps = 30, std::string codec = "h264") {
    media::MediaInfo i;
    i.kind = media::AssetKind::Video;
    i.width = w;
    i.height = h;
    i.fps = fps;
    i.duration = 4;
    i.has_audio = true;
    i.codec = std::move(codec);
    return i;
}

// Width and height stay at their defaults, as sound has no picture.
media::MediaInfo song() {
    media::MediaInfo i;
    i.kind = media::AssetKind::Audio;
    i.duration = 9;
    i.has_audio = true;
    return i;
}

media::MediaInfo picture(int w, int h) {
    media::MediaInfo i;
    i.kind = media::AssetKind::Image;
    i.width = w;
    i.height = h;
    return i;
}

ProbedFile readable(const char* path, media::MediaInfo info) {
    return ProbedFile{path, std::move(info), false};
}

// An empty probe is what marks a file as unreadable; the path is kept because the notice names the
// file.
ProbedFile unreadable(const char* path) {
    return ProbedFile{path, std::nullopt, false};
}

// Differs from an unreadable file in that the probe succeeded: the info is present, so the notice
// can name the codec, and the flag alone says the video can't be played.
ProbedFile unplayable(const char* path, std::string codec) {
    return ProbedFile{path, video(640, 360, 30, std::move(codec)), true};
}

// A view with a new, empty project, in which an import may still choose the name and the format
// and put clips on the main track. Tests that need existing clips use ViewFixture directly.
struct Import {
    test::ViewFixture f;
    Import() {
        f.with([](Brevel& b, auto&) { b.start_new_project(); });
    }
    Brevel& b() { return f.b(); }
    // The files are moved out inside the callback, which holds them by reference, so it has to run
    // before this method returns.
    void result(std::vector<ProbedFile> files) {
        f.with([&](Brevel& b, auto&) { on_files_probed(b, std::move(files)); });
    }
    // Needs a project that has a main track, since the id is dereferenced unchecked.
    std::size_t main_clips() {
        return b().project.clips_on_track(*b().project.main_track_id()).size();
    }
    std::string notice() { return b().status_message.value_or(""); }
};

TEST(ImportResult, AVideoAndAnUnreadableFileIntoANewProject) {
    Import t;
    t.result({readable("/in/a.mp4", video(1920, 1080)), unreadable("/in/b.txt")});
    const core::Project& p = t.b().project;
    EXPECT_EQ(p.assets.size(), 1u);
    EXPECT_EQ(t.main_clips(), 1u);
    // The project takes the file name without its ending, while the asset below keeps "a.mp4".
    EXPECT_EQ(p.name, "a");
    // 1920 by 1080 reduces to 16:9. The "formatUndecided" mark goes away once a video has settled
    // the frame.
    EXPECT_EQ(p.settings.aspect.label(), "16:9");
    EXPECT_FALSE(p.extra.contains("formatUndecided"));
    EXPECT_EQ(t.notice(), "Couldn't open b.txt. It may not be a video, photo or audio file.");
    const core::Asset& a = p.assets.begin()->second;
    EXPECT_EQ(a.name, "a.mp4");
    // Numbering starts at 0 in an empty project; the unreadable file beside it gets no asset.
    EXPECT_EQ(a.extra.find("importOrder")->get<int>(), 0);
    EXPECT_EQ(a.extra.find("fps")->get<double>(), 30.0);
    // No file there to measure.
    EXPECT_FALSE(a.size);
}

TEST(ImportResult, NoticesOfFilesThatDidNotComeIn) {
    struct Case {
        const char* what;
        std::vector<ProbedFile> files;
        std::size_t assets;
        std::string notice;
    };
    std::vector<Case> cases;
    cases.push_back({"three unreadable files",
                     {unreadable("/x/1"), unreadable("/x/2"), unreadable("/x/3")},
                     0,
                     "Couldn't open 3 files. They may not be videos, photos or audio."});
    // Two different codecs show which one is quoted: the notice takes name and codec from the
    // first file, and the second is just counted in "and 1 more".
    cases.push_back({"two videos that can't be played",
                     {unplayable("/x/first.mkv", "X"), unplayable("/x/second.mkv", "Y")},
                     0,
                     "Couldn't add first.mkv (and 1 more): its video is X, which this version "
                     "can't play yet. Convert it to MP4 (H.264) and add it again."});
    // An empty codec name would leave a hole in the sentence, so the notice says "an unusual
    // format" instead.
    cases.push_back({"one with no codec name",
                     {unplayable("/x/odd.mkv", "")},
                     0,
                     "Couldn't add odd.mkv: its video is an unusual format, which this version "
                     "can't play yet. Convert it to MP4 (H.264) and add it again."});
    // One bad file doesn't hold back the good one: the picture is added, and the notice still
    // reports the video that stayed out.
    cases.push_back({"an unplayable one beside a good one",
                     {unplayable("/x/odd.mkv", "vp9"), readable("/x/ok.png", picture(10, 10))},
                     1,
                     "Couldn't add odd.mkv: its video is vp9, which this version can't play "
                     "yet. Convert it to MP4 (H.264) and add it again."});
    for (Case& c : cases) {
        // A new fixture for each row, so a notice or an undo step from the row before can't
        // satisfy the checks.
        Import t;
        t.result(std::move(c.files));
        EXPECT_EQ(t.b().project.assets.size(), c.assets) << c.what;
        EXPECT_EQ(t.notice(), c.notice) << c.what;
        // An import that adds nothing must not leave an undo step that would appear to do nothing.
        if (c.assets == 0) {
            EXPECT_TRUE(t.b().undo_stack.empty()) << c.what;
        }
    }
}

TEST(ImportResult, AProjectWithClipsGetsTheFilesInItsMediaOnly) {
    struct Case {
        std::size_t files;
        const char* notice;
    };
    const Case cases[] = {
        {2, "Added 2 files to your media. Click + on a file to put it on the timeline."},
        {1, "Added 1 file to your media. Click + on it to put it on the timeline."},
    };
    for (const Case& c : cases) {
        test::ViewFixture f;
        f.with([](Brevel& b, auto&) { b.open_project(test::project_with_clips(2)); });
        std::vector<ProbedFile> files;
        // Distinct paths, a.mp4 and then b.mp4, so that the two files are two assets.
        for (std::size_t i = 0; i < c.files; ++i)
            files.push_back(readable(i ? "/x/b.mp4" : "/x/a.mp4", video(1920, 1080)));
        const std::size_t clips = f.b().project.clips.size();
        f.with([&](Brevel& b, auto&) { on_files_probed(b, std::move(files)); });
        // The 1 is the asset that project_with_clips brings along, "asset-1"; with two files the
        // total is 3.
        EXPECT_EQ(f.b().project.assets.size(), 1 + c.files);
        EXPECT_EQ(f.b().project.clips.size(), clips);
        EXPECT_EQ(f.b().status_message.value_or(""), c.notice);
        // The next file after the one already there.
        for (const auto& [id, a] : f.b().project.assets)
            if (id != "asset-1") {
                EXPECT_GE(a.extra.find("importOrder")->get<int>(), 1);
            }
    }
}

TEST(ImportResult, ASquareVideoSetsTheFrameWhenItShouldBeTheSameAsTheVideo) {
    Import t;
    // Has to be set before the result arrives, because the import reads it when it decides whether
    // the video's frame and rate become the project's.
    t.b().project.extra.put("formatSameAsVideo", true);
    t.result({readable("/in/sq.mp4", video(1080, 1080, 29.97))});
    const core::Project& p = t.b().project;
    EXPECT_EQ(p.settings.aspect.label(), "1:1");
    // 29.97 ends up as 30, the same figure the notice shows.
    EXPECT_EQ(p.settings.fps, 30u);
    EXPECT_FALSE(p.extra.contains("formatUndecided"));
    // Both marks are gone after the frame is set.
    EXPECT_FALSE(p.extra.contains("formatSameAsVideo"));
    EXPECT_EQ(t.notice(), "Project set to 1:1 at 30 frames a second to match your video.");
    EXPECT_TRUE(t.b().status_offers_format_change);
}

// The song goes into the media but not onto the main track, which is why three assets give two
// main clips. The video comes first and names the project.
TEST(ImportResult, AVideoASongAndASquarePictureAreOneUndoStepWithTheirFraming) {
    Import t;
    t.result({readable("/in/clip.mp4", video(1920, 1080, 25)), readable("/in/song.wav", song()),
              readable("/in/square.png", picture(1080, 1080))});
    const core::Project& p = t.b().project;
    ASSERT_EQ(p.assets.size(), 3u);
    EXPECT_EQ(p.name, "clip");
    EXPECT_EQ(p.settings.fps, 30u) << "the rate stays unless the frame is the video's";
    const auto main = p.clips_on_track(*p.main_track_id());
    ASSERT_EQ(main.size(), 2u);
    const auto& first = *p.clips.at(main[0]).as<core::MediaClip>();
    const auto& second = *p.clips.at(main[1]).as<core::MediaClip>();
    EXPECT_EQ(p.assets.at(first.asset_id).name, "clip.mp4");
    // The 16:9 video matches the frame it has just set, so it fills it. The square picture would
    // leave bars at the sides, so it gets a blurred fill behind it.
    EXPECT_EQ(first.extra.find("autoFrame")->get<std::string>(), "fill");
    EXPECT_EQ(p.assets.at(second.asset_id).name, "square.png");
    EXPECT_EQ(second.extra.find("autoFrame")->get<std::string>(), "blur");
    EXPECT_TRUE(second.extra.contains("blurFill"));
    ASSERT_TRUE(t.b().tools->framing_offer);
    // The offer to change the framing covers the picture alone, as the video already fits. It
    // isn't wider: 1:1 is narrower than 16:9.
    EXPECT_EQ(t.b().tools->framing_offer->clip_ids, std::vector<std::string>{main[1]});
    EXPECT_FALSE(t.b().tools->framing_offer->wider);
    EXPECT_TRUE(t.b().timeline->fit_timeline_pending);
    // Adding the assets, placing the clips and framing them must share one step; otherwise a
    // single undo would leave a half-finished import behind.
    EXPECT_EQ(t.b().undo_stack.size(), 1u);
    t.f.with([](Brevel& b, auto&) { b.undo(); });
    EXPECT_TRUE(t.b().project.assets.empty());
    EXPECT_TRUE(t.b().project.clips.empty());
}

// With the history at its limit each push drops the oldest step, so the stack keeps its size.
TEST(ImportResult, OneUndoTakesBackTheImportAndItsFramingWhenTheHistoryIsFull) {
    Import t;
    // Five edits more than the limit make sure the oldest steps are already being dropped. Writing
    // a new number each time makes each edit a real change.
    for (std::size_t i = 0; i < Brevel::UNDO_LIMIT + 5; ++i)
        t.f.with([i](Brevel& b, auto&) {
            b.edit([i](core::Project& p) { p.extra.put("step", static_cast<double>(i)); });
        });
    ASSERT_EQ(t.b().undo_stack.size(), Brevel::UNDO_LIMIT);
    // A copy, not a reference, because the live project changes below. With a full history the
    // stack size can't show how many steps the import took, so the test undoes once and compares
    // whole projects.
    const core::Project before = t.b().project;
    t.result({readable("/in/clip.mp4", video(1920, 1080, 25)),
              readable("/in/square.png", picture(1080, 1080))});
    ASSERT_EQ(t.main_clips(), 2u);
    t.f.with([](Brevel& b, auto&) { b.undo(); });
    EXPECT_TRUE(t.b().project.clips.empty());
    EXPECT_EQ(t.b().project, before);
}

TEST(ImportResult, APictureCantReplaceASoundButStaysInTheMedia) {
    test::ViewFixture f;
    core::Project p = test::project_with_clips(0);
    std::string audio_track;
    // Finds the audio track by its kind, as its id isn't known here. The check after the loop
    // stops the test before a clip is put on a track with an empty id.
    for (const auto& tr : p.tracks)
        if (tr.kind == core::TrackKind::Audio) audio_track = tr.id;
    ASSERT_FALSE(audio_track.empty());
    // The song and its clip are built by hand and put in before the project is opened, so they are
    // part of the starting state and not of the import.
    core::Asset s;
    s.id = "song";
    s.kind = core::AssetKind::Audio;
    s.duration = 10;
    s.src = "/x/song.wav";
    p.assets.emplace(s.id, s);
    core::MediaClip c;
    c.id = "sound-clip";
    c.track_id = audio_track;
    c.asset_id = "song";
    c.duration = 10;
    p.clips.emplace(c.id, core::Clip(c));
    f.with([&](Brevel& b, auto&) {
        b.open_project(p);
        on_files_probed(b, {readable("/x/photo.png", picture(100, 100))},
                        ImportPurpose::replacing("sound-clip"));
    });
    EXPECT_EQ(f.b().status_message.value_or(""),
              "That file can't go there: pictures replace pictures and videos, sound replaces "
              "sound.");
    // The refused replacement leaves the clip playing its old song.
    EXPECT_EQ(f.b().project.clips.at("sound-clip").as<core::MediaClip>()->asset_id, "song");
    // The three are the fixture's own asset, the song and the photo, which is kept although it
    // couldn't replace anything.
    EXPECT_EQ(f.b().project.assets.size(), 3u);
}

// Results come back in whatever order their probes end: each is put to its own use.
TEST(ImportResult, EachResultIsPutToTheUseItsImportWasStartedFor) {
    test::ViewFixture f;
    f.with([](Brevel& b, auto&) {
        b.open_project(test::project_with_clips(2));
        b.playhead = 1.0;
    });
    // The purpose is made when an import starts and handed back with its result. Nothing in the
    // project has to remember which import is waiting, so results can't be mixed up.
    const ImportPurpose sticker = ImportPurpose::library_item(
        PendingLibraryAdd{"Star", 1.0, LibraryAddKind::Sticker, core::MotionPreset::None});
    const ImportPurpose replace = ImportPurpose::replacing("c101");
    // A plain import that ends while the sticker's and the replacement's are still read.
    f.with([](Brevel& b, auto&) {
        on_files_probed(b, {readable("/x/earlier.mp4", video(1920, 1080))});
    });
    // A reference to the live project, so the checks after later imports see their changes without
    // fetching it again.
    const core::Project& p = f.b().project;
    EXPECT_EQ(p.assets.size(), 2u);
    EXPECT_EQ(p.clips.size(), 2u) << "into the media only";
    EXPECT_EQ(p.clips.at("c101").as<core::MediaClip>()->asset_id, "asset-1");
    // The replacement arrives before the sticker, the reverse of the order in which their purposes
    // were made.
    f.with([&](Brevel& b, auto&) {
        on_files_probed(b, {readable("/x/new.mp4", video(1920, 1080))}, replace);
        on_files_probed(b, {readable("/x/star.png", picture(200, 200))}, sticker);
    });
    EXPECT_EQ(p.assets.at(p.clips.at("c101").as<core::MediaClip>()->asset_id).name, "new.mp4");
    EXPECT_EQ(p.clips.at("c100").as<core::MediaClip>()->asset_id, "asset-1");
    // Replacing keeps the clip count, so the third clip is the sticker. It is left selected, which
    // is how the test finds its new id.
    ASSERT_EQ(p.clips.size(), 3u);
    ASSERT_TRUE(f.b().selected_clip);
    const auto* star = p.clips.at(*f.b().selected_clip).as<core::MediaClip>();
    ASSERT_TRUE(star);
    // The asset carries the library title and not the file name "star.png".
    EXPECT_EQ(p.assets.at(star->asset_id).name, "Star");
    EXPECT_DOUBLE_EQ(star->start, 1.0);
    EXPECT_DOUBLE_EQ(star->transform.scale, 0.3);
    // A later plain import replaces nothing and places nothing.
    f.with([](Brevel& b, auto&) { on_files_probed(b, {readable("/x/later.png", picture(9, 9))}); });
    EXPECT_EQ(p.clips.size(), 3u);
    EXPECT_EQ(p.assets.at(p.clips.at("c101").as<core::MediaClip>()->asset_id).name, "new.mp4");
}

TEST(ImportResult, ReplaceMakesThePickedClipPlayTheNewFile) {
    test::ViewFixture f;
    f.with([](Brevel& b, auto&) {
        b.open_project(test::project_with_clips(2));
        on_files_probed(b,
                        {readable("/x/new.mp4", video(1920, 1080)),
                         readable("/x/dropped.mp4", video(1920, 1080))},
                        ImportPurpose::replacing("c101"));
    });
    const core::Project& p = f.b().project;
    const std::string now = p.clips.at("c101").as<core::MediaClip>()->asset_id;
    EXPECT_EQ(p.assets.at(now).name, "new.mp4");
    // The replacement touches the picked clip alone; its neighbour, which played the same asset
    // before, still plays it.
    EXPECT_EQ(p.clips.at("c100").as<core::MediaClip>()->asset_id, "asset-1");
    // Only the first file of a replacement is used.
    EXPECT_EQ(p.assets.size(), 2u);
}

// A line-up already under way holds the podcast's flag; another import that ends meanwhile is
// the user's own and leaves the podcast alone.
TEST(ImportResult, OnlyThePodcastsOwnImportLinesUpItsCameras) {
    test::ViewFixture f;
    f.with([](Brevel& b, auto&) {
        b.open_project(test::project_with_clips(1));
        // The panel and the flag are set by hand to stand for a line-up that has begun, without
        // running a real one.
        b.posts->podcast_panel.emplace();
        b.posts->podcast_import_waiting = true;
        // No purpose is passed, which makes this a plain import. Two videos are used because they
        // would also pass as cameras if the flag alone decided.
        on_files_probed(b, {readable("/x/mine.mp4", video(1920, 1080)),
                            readable("/x/other.mp4", video(1920, 1080))});
    });
    EXPECT_EQ(f.b().status_message.value_or(""),
              "Added 2 files to your media. Click + on a file to put it on the timeline.");
    EXPECT_TRUE(f.b().posts->podcast_import_waiting);
    EXPECT_FALSE(f.b().posts->podcast_message);
    // Failure takes a different path from success, so it is checked too: it mustn't clear the flag
    // or put a message in the dialog.
    f.with([](Brevel& b, auto&) { on_files_probed(b, {unreadable("/x/notes.txt")}); });
    EXPECT_TRUE(f.b().posts->podcast_import_waiting) << "a failed import of the user's own";
    EXPECT_FALSE(f.b().posts->podcast_message);

    // The podcast's own import: two cameras, one a picture, are refused to the dialog.
    f.with([](Brevel& b, auto&) {
        on_files_probed(
            b,
            {readable("/x/cam1.mp4", video(1920, 1080)), readable("/x/still.png", picture(64, 64))},
            ImportPurpose::cameras());
    });
    // The flag falls on refusal as well, so the podcast isn't left waiting for an import that has
    // already ended.
    EXPECT_FALSE(f.b().posts->podcast_import_waiting);
    EXPECT_EQ(f.b().posts->podcast_message.value_or(""),
              "A podcast cut needs two or more videos (with sound) of the same conversation: some "
              "of those files aren't videos.");
}

// A test file of the given bytes.
fs::path write_file(const fs::path& dir, const char* name, const std::string& bytes) {
    const fs::path p = dir / name;
    // Binary mode keeps the bytes as given. The temporary stream closes here, so the file is
    // complete before it is probed.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

// Three kinds of path that can't be media: a text file, a named pipe and the folder itself. They
// come back as one result, hence one notice that counts 3.
TEST(ImportFiles, ThePendingCountRisesAtOnceAndFallsWithTheResult) {
    test::ViewFixture f;
    const fs::path dir = f.dir.path();
    const fs::path text = write_file(dir, "notes.txt", "not media");
    const fs::path pipe = dir / "pipe";
    // Nothing ever writes to this pipe, so an ordinary open for reading would block.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    f.with([&](Brevel& b, auto&) {
        b.start_new_project();
        import_files(b, {text, pipe, dir});
    });
    // Checked before any pumping, so it sees the count as import_files left it. The wait below
    // then lets the results in until it is back at 0.
    EXPECT_EQ(f.b().library->pending_imports, 3u);
    // A pipe is never opened, so the probe can't wait on it.
    ASSERT_TRUE(f.pump_until([&] { return f.b().library->pending_imports == 0; }));
    EXPECT_EQ(f.b().status_message.value_or(""),
              "Couldn't open 3 files. They may not be videos, photos or audio.");
    EXPECT_TRUE(f.b().project.assets.empty());
}

// The ".png" ending alone doesn't make a picture: the content has to be readable as one, otherwise
// the file gets the same notice as any unreadable file.
TEST(ImportFiles, TextNamedLikeAPictureIsNotAddedAsABlackPhoto) {
    test::ViewFixture f;
    const fs::path broken = write_file(f.dir.path(), "broken.png", "not a picture");
    f.with([&](Brevel& b, auto&) {
        b.start_new_project();
        import_files(b, {broken});
    });
    ASSERT_TRUE(f.pump_until([&] { return f.b().library->pending_imports == 0; }));
    EXPECT_EQ(f.b().status_message.value_or(""),
              "Couldn't open broken.png. It may not be a video, photo or audio file.");
    EXPECT_TRUE(f.b().project.assets.empty());
    EXPECT_TRUE(f.b().project.clips.empty());
}

// With no files no result would come back to lower the count, so it must not rise at all.
TEST(ImportFiles, AnEmptyListDoesNothing) {
    test::ViewFixture f;
    f.with([](Brevel& b, auto&) { import_files(b, {}); });
    EXPECT_EQ(f.b().library->pending_imports, 0u);
}

// The probe step of an import: a song with cover art comes in as sound, its picture never
// decoded; a video's first picture is decoded; a text file and a pipe are unreadable.
TEST(ProbeForImport, SoundWithCoverArtIsSoundAndOnlyVideosAreTestDecoded) {
    tavelin::test::TempDir dir;
    const std::string png = (dir / "cover.png").string();
    const std::string song = (dir / "song.mp3").string();
    const std::string video = (dir / "clip.mp4").string();
    // Makes one red frame to serve as the cover. The exit code is asserted for each ffmpeg run,
    // because a missing input file would otherwise look like a failing probe.
    ASSERT_EQ(tavelin::test::run_quiet({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        "color=c=red:s=32x32", "-frames:v", "1", png}),
              0);
    // Both inputs are mapped so that the song holds a sound stream and a picture stream. The
    // "attached_pic" disposition marks the picture as cover art; without it the file would carry
    // an ordinary video stream.
    ASSERT_EQ(tavelin::test::run_quiet({"ffmpeg",
                                        "-v",
                                        "error",
                                        "-y",
                                        "-f",
                                        "lavfi",
                                        "-i",
                                        "sine=frequency=440:duration=1",
                                        "-i",
                                        png,
                                        "-map",
                                        "0",
                                        "-map",
                                        "1",
                                        "-c:a",
                                        "libmp3lame",
                                        "-c:v",
                                        "png",
                                        "-disposition:v",
                                        "attached_pic",
                                        song}),
              0);
    ASSERT_EQ(tavelin::test::run_quiet({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=s=64x48:d=1", "-pix_fmt", "yuv420p", video}),
              0);
    tavelin::test::write_file(dir / "notes.txt", "not media");
    // The pipe has a video's name, so the ending can't be what gets it refused.
    ASSERT_EQ(::mkfifo((dir / "live.mp4").c_str(), 0600), 0);
    media::ffmpeg_init();
    const ProbedFile sound = probe_for_import(song);
    ASSERT_TRUE(sound.probe);
    // The kind is sound although the file also has a picture stream.
    EXPECT_EQ(sound.probe->kind, media::AssetKind::Audio);
    EXPECT_FALSE(sound.unplayable);
    const ProbedFile clip = probe_for_import(video);
    ASSERT_TRUE(clip.probe);
    EXPECT_EQ(clip.probe->kind, media::AssetKind::Video);
    EXPECT_FALSE(clip.unplayable);
    EXPECT_FALSE(probe_for_import(dir / "notes.txt").probe);
    EXPECT_FALSE(probe_for_import(dir / "live.mp4").probe);
}

// A file name of bytes that are not UTF-8 is kept as text in the project, with the bad bytes
// replaced, whichever way the file came in.
TEST(AssetOfFile, ANameThatIsNotUtf8IsStoredAsTextTheSameWayByEveryEntry) {
    tavelin::test::TempDir dir;
    // The bytes ff and fe can't occur in UTF-8, and the file is really created under this name.
    const fs::path png = dir / "pic\xff\xfe.png";
    ASSERT_EQ(tavelin::test::run_quiet({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        "color=c=red:s=32x32", "-frames:v", "1", png.string()}),
              0);
    media::ffmpeg_init();
    const std::string want_src = core::json::repair_utf8(fs::absolute(png).string());
    // Guards the test itself: if the repair had changed nothing, the comparisons below would prove
    // nothing about bad bytes.
    ASSERT_NE(want_src, fs::absolute(png).string());

    const auto made = asset_from_file(png);
    ASSERT_TRUE(made);
    // One replacement character for each bad byte, so two here.
    EXPECT_EQ(made->name, "pic\uFFFD\uFFFD.png");
    EXPECT_EQ(made->src, want_src);
    // The size has to be measured through the original path, since the repaired text no longer
    // names a file on disk.
    EXPECT_EQ(made->size, fs::file_size(png));
    EXPECT_EQ(made->kind, core::AssetKind::Image);

    Import im;
    // The second way in, through an import result. The made-up probe sets no size, so an equal
    // size shows that the import measures the file too.
    im.result({ProbedFile{png, picture(32, 32), false}});
    ASSERT_EQ(im.b().project.assets.size(), 1u);
    const core::Asset& imported = im.b().project.assets.begin()->second;
    EXPECT_EQ(imported.name, made->name);
    EXPECT_EQ(imported.src, made->src);
    EXPECT_EQ(imported.size, made->size);
}

TEST(AssetOfFile, SoundHasNoPictureSizeAndABrokenLengthIsNone) {
    media::MediaInfo info = song();
    // A picture size on a sound, as cover art could give. The kind decides, so both values are
    // dropped.
    info.width = 640;
    info.height = 480;
    // NaN compares unequal even to itself, and a length that isn't a number would spoil later
    // sums, so it is stored as 0.
    info.duration = std::numeric_limits<double>::quiet_NaN();
    const core::Asset a = asset_of_probe("/nowhere/song.mp3", info);
    EXPECT_EQ(a.kind, core::AssetKind::Audio);
    EXPECT_FALSE(a.width);
    EXPECT_FALSE(a.height);
    EXPECT_EQ(a.duration, 0.0);
    // There is no file at this path, so the size is left unset and not given as 0.
    EXPECT_FALSE(a.size);
    EXPECT_EQ(a.src, "/nowhere/song.mp3");
    // The import order isn't written at this level; it is added when the import puts the asset
    // into a project.
    EXPECT_TRUE(a.extra.empty());
}

}  // namespace
}  // namespace tavelin::app
