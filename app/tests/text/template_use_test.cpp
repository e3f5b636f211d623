// Previewing a template and giving the user's work back, and putting one in with sample
// pictures that the user's own clips later replace.
// First: the Qt headers below make "slots" a keyword.
#include "tavelin/core/records/template.h"

#include <gtest/gtest.h>

#include "../brevel/brevel_fixture.h"
#include "brevel/home_state.h"
#include "brevel/project_store.h"
#include "library/state.h"
#include "tavelin/core/project/ids.h"
#include "tavelin_test/png.h"
#include "tavelin_test/support.h"
#include "text/sample_assets.h"
#include "text/state.h"
#include "text/template_catalogue.h"
#include "text/template_commands.h"
#include "text/template_samples.h"

// Qt's "slots" keyword would swallow the template's member of that name.
#undef slots

using namespace tavelin::app;
namespace core = tavelin::core;
using tavelin::test::TempDir;
namespace fs = std::filesystem;

namespace {

using tavelin::app::test::fake_samples;

// Comparing ids notices a clip that was swapped for another, which a count of clips would miss.
std::vector<std::string> clip_ids(const core::Project& p) {
    std::vector<std::string> out;
    for (const auto& [id, clip] : p.clips) out.push_back(id);
    return out;
}

struct Editor {
    // Declared before the fixture, whose settings read this path while it is being built.
    TempDir cache;
    test::ViewFixture f{{{"BREVEL_SCREEN", "editor"}, {"BREVEL_CACHE_DIR", cache.path().string()}}};
    Brevel& b() { return f.b(); }
    // The user's project with five steps to undo and one to redo.
    void with_history() {
        // The edits name the project "Step 0" to "Step 4" and the undo goes back to "Step 3",
        // which leaves four steps to undo and one to redo. The playhead is set last, to a value
        // that is easy to recognise when it comes back.
        f.with([](Brevel& b, auto&) {
            b.open_project(test::project_with_clips(3));
            for (int i = 0; i < 5; ++i)
                b.edit([i](core::Project& p) { p.name = "Step " + std::to_string(i); });
            b.undo();
            b.playhead = 3.25;
        });
    }
    // Opens the picker first, because show_template_preview drops its result when the picker is
    // closed. The samples are handed over ready-made, so a test needs no waiting; a count of zero
    // stands for pictures that could not be made.
    void preview(const std::string& key, std::size_t samples = 3) {
        f.with([&](Brevel& b, auto& cx) {
            b.text->template_picker_open = true;
            show_template_preview(b, key, fake_samples(samples), cx);
        });
    }
};

TEST(TemplatePreview, LeavingGivesTheProjectAndItsHistoryBack) {
    Editor e;
    e.with_history();
    Brevel& b = e.b();
    // Set by hand, since preview() opens the picker by its flag alone and chooses no place. It has
    // to survive both previews.
    b.text->template_insert_position = kInsertAtEnd;
    const std::string name = b.project.name;
    const auto ids = clip_ids(b.project);
    const auto revision = b.edit_revision;
    ASSERT_EQ(b.undo_stack.size(), 4u);
    ASSERT_EQ(b.redo_stack.size(), 1u);
    e.preview("travel");
    ASSERT_TRUE(b.text->templates.preview);
    EXPECT_EQ(b.project.name, "Travel Reel");
    // The preview gets empty stacks, so an undo during it can't reach into the user's own steps.
    EXPECT_TRUE(b.undo_stack.empty());
    EXPECT_TRUE(b.redo_stack.empty());
    EXPECT_FALSE(b.text->template_picker_open);
    EXPECT_TRUE(b.loop_playback);
    EXPECT_FALSE(b.project.clips.empty());

    // A second preview keeps the user's work aside, not the first preview.
    e.preview("study");
    EXPECT_EQ(b.project.name, "Study Presentation");

    // Leaves both previews at once: what comes back is the user's project, not "Travel Reel".
    back_to_templates(b);
    EXPECT_FALSE(b.text->templates.preview);
    EXPECT_EQ(b.project.name, name);
    EXPECT_EQ(clip_ids(b.project), ids);
    EXPECT_EQ(b.undo_stack.size(), 4u);
    EXPECT_EQ(b.redo_stack.size(), 1u);
    EXPECT_EQ(b.playhead, 3.25);
    // The old number comes back, not a newer one: leaving a preview doesn't count as an edit.
    EXPECT_EQ(b.edit_revision, revision);
    EXPECT_FALSE(b.loop_playback);
    EXPECT_TRUE(b.text->template_picker_open);
    EXPECT_EQ(b.text->template_insert_position, kInsertAtEnd)
        << "the place chosen before the preview";
}

TEST(TemplatePreview, EscapeEndsItLikeBackToTemplates) {
    Editor e;
    e.with_history();
    Brevel& b = e.b();
    // With no preview running there is nothing to end, and the false result tells the caller so.
    EXPECT_FALSE(exit_template_preview(b));
    const std::string name = b.project.name;
    e.preview("travel");
    EXPECT_TRUE(exit_template_preview(b));
    EXPECT_EQ(b.project.name, name);
    EXPECT_EQ(b.undo_stack.size(), 4u);
    EXPECT_TRUE(b.text->template_picker_open);
    // No place was chosen in this test, unlike the one above, so the picker comes back with the
    // position near the playhead.
    EXPECT_EQ(b.text->template_insert_position, kInsertNearPlayhead)
        << "a preview from the editor comes back to a picker that inserts";
}

TEST(TemplatePreview, FromHomeLeavingGivesAnEmptyUntitledAndHome) {
    TempDir cache;
    // Without BREVEL_SCREEN the fixture starts on Home with no project open, which the check below
    // confirms.
    test::ViewFixture f{{{"BREVEL_CACHE_DIR", cache.path().string()}}};
    Brevel& b = f.b();
    ASSERT_FALSE(b.project_open);
    f.with([](Brevel& v, auto& cx) {
        v.text->template_picker_open = true;
        show_template_preview(v, "travel", fake_samples(2), cx);
    });
    // The preview needs an open project to play, so it opens one even from Home; leaving has to
    // close it again.
    ASSERT_TRUE(b.project_open);
    // Stored meanwhile: leaving doesn't read the folder, Home's own task does.
    core::Project other = core::new_project("Stored meanwhile");
    ASSERT_TRUE(ProjectStore{f.projects()}.save(other));
    // Cleared first, so that finding it set afterwards proves that back_to_templates did it.
    b.home->home_lists_stale = false;
    back_to_templates(b);
    EXPECT_TRUE(b.home->home_lists_stale);
    EXPECT_TRUE(b.home->recent_projects.empty());
    EXPECT_FALSE(b.project_open);
    EXPECT_EQ(b.project.name, "Untitled");
    EXPECT_TRUE(b.project.clips.empty());
    // The emptied project starts again at revision 0, with none of the preview's changes counted.
    EXPECT_EQ(b.edit_revision, 0u);
    EXPECT_TRUE(b.text->template_picker_open);
    // With no position the picker is once more the one that starts a new project.
    EXPECT_EQ(b.text->template_insert_position, kNoInsertPosition);
}

TEST(TemplatePreview, WhatDropsAResult) {
    Editor e;
    e.with_history();
    Brevel& b = e.b();
    const std::string name = b.project.name;
    // The picker was closed while the pictures were made.
    e.f.with([](Brevel& v, auto& cx) { show_template_preview(v, "travel", fake_samples(3), cx); });
    EXPECT_FALSE(b.text->templates.preview);
    // An unknown key.
    e.f.with([](Brevel& v, auto& cx) {
        // The picker is open and there are pictures, so the unknown key is the one reason left to
        // drop the result.
        v.text->template_picker_open = true;
        show_template_preview(v, "no-such", fake_samples(3), cx);
    });
    EXPECT_FALSE(b.text->templates.preview);
    // No pictures at all.
    e.preview("travel", 0);
    EXPECT_FALSE(b.text->templates.preview);
    EXPECT_TRUE(b.text->template_picker_open);
    EXPECT_EQ(b.status_message,
              "The preview couldn't be made (no room to write its sample pictures?).");
    EXPECT_EQ(b.project.name, name);
    // An unknown key is turned away before any building starts; otherwise preview_building would
    // stay set with no preview to come.
    e.f.with([](Brevel& v, auto& cx) { start_template_preview(v, "no-such", cx); });
    EXPECT_FALSE(b.text->templates.preview_building);
}

TEST(TemplatePreview, UseInsertsIntoTheRestoredProjectWithSamplePictures) {
    Editor e;
    e.with_history();
    Brevel& b = e.b();
    e.preview("travel");
    // The preview is ended first and the insert queued after it. In the other order the template
    // would go into the preview project, which is thrown away.
    e.f.with([](Brevel& v, auto& cx) { use_previewed_template(v, cx); });
    EXPECT_FALSE(b.text->templates.preview);
    // Still the user's four steps: the insert is just queued at this point, and sample_request
    // marks that it waits for pictures.
    EXPECT_EQ(b.undo_stack.size(), 4u);
    ASSERT_TRUE(b.text->templates.pending_insert);
    EXPECT_EQ(*b.text->templates.pending_insert,
              std::make_pair(std::string("travel"), kInsertNearPlayhead));
    EXPECT_TRUE(b.text->templates.sample_request.on);
}

TEST(TemplateInsert, MessagesAndNothingWithoutAPicture) {
    Editor e;
    Brevel& b = e.b();
    // The assets are placed in the project directly, so no import runs and
    // insert_template_with_files can be called with their ids straight away.
    core::Project p = test::project_with_clips(0);
    core::Asset song;
    song.id = "song";
    song.kind = core::AssetKind::Audio;
    song.duration = 30;
    p.assets.emplace(song.id, song);
    core::Asset video;
    video.id = "video";
    video.kind = core::AssetKind::Video;
    video.duration = 8;
    video.width = 1920;
    video.height = 1080;
    p.assets.emplace(video.id, video);
    e.f.with([&](Brevel& v, auto&) {
        v.open_project(p);
        // Puts the one video on the main track twice, at 0-4 s and 4-8 s, which gives clip edges
        // at 0, 4 and 8.
        v.edit([](core::Project& q) {
            const std::string main = *q.main_track_id();
            for (double start : {0.0, 4.0}) {
                core::MediaClip c;
                c.id = core::new_id();
                c.track_id = main;
                c.asset_id = "video";
                c.start = start;
                c.duration = 4.0;
                q.clips.emplace(c.id, core::Clip(c));
            }
        });
    });
    // Counted after the edit above, which is a step of its own.
    const std::size_t undo = b.undo_stack.size();
    // Sound alone can't fill a picture slot, so the call ends with a message before anything is
    // recorded.
    insert_template_with_files(b, "study", {"song"}, kInsertNearPlayhead);
    EXPECT_EQ(b.undo_stack.size(), undo) << "no step is recorded";
    EXPECT_EQ(b.status_message,
              "A template needs a video or a photo: none of those files was one.");
    // From 3.0 the nearest clip edge is 4. The template goes in there, the message says 0:04 and
    // the playhead moves to the start of what was inserted. One video is enough for a template
    // with several slots.
    b.playhead = 3.0;
    insert_template_with_files(b, "study", {"video"}, kInsertNearPlayhead);
    EXPECT_EQ(b.undo_stack.size(), undo + 1);
    EXPECT_EQ(b.status_message,
              "\u201CStudy Presentation\u201D is in your video at 0:04 (24 s). Undo "
              "takes it out again.");
    EXPECT_DOUBLE_EQ(b.playhead, 4.0);
    // An unknown key records no step either: the count stays where the insert before it left it.
    insert_template_with_files(b, "no-such", {"video"}, kInsertNearPlayhead);
    EXPECT_EQ(b.undo_stack.size(), undo + 1);
}

TEST(TemplateInsert, SamplePicturesThatCantBeMadeForgetTheTemplate) {
    Editor e;
    Brevel& b = e.b();
    // Sets both the insert and the new project, so that one call shows each of them being cleared.
    // If either stayed, it would still be waiting for pictures that are not coming.
    b.text->templates.pending_insert.emplace("travel", kInsertAtEnd);
    b.text->templates.pending_project = "travel";
    b.text->templates.sample_request = {true, 0};
    // An empty list is how a failure to make the pictures is reported.
    on_template_pictures_made(b, {});
    EXPECT_FALSE(b.text->templates.pending_insert);
    EXPECT_FALSE(b.text->templates.pending_project);
    EXPECT_FALSE(b.text->templates.sample_request.on);
    EXPECT_EQ(b.status_message,
              "The sample pictures couldn't be made: add your own clips with Add.");
}

// Small pictures on disk that the import reads as photos.
std::vector<fs::path> photos(const fs::path& dir, int n) {
    std::vector<fs::path> out;
    // One buffer of 32 by 32 RGBA pixels serves all the files; the number in the name tells them
    // apart. The "mine-" prefix is what the tests later count clips by.
    const std::vector<std::uint8_t> px(32 * 32 * 4, 90);
    for (int i = 0; i < n; ++i) {
        out.push_back(dir / ("mine-" + std::to_string(i) + ".png"));
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros can't be used in a function
        // that returns a value.
        EXPECT_TRUE(tavelin::test::write_png(out.back(), px.data(), 32, 32));
    }
    return out;
}

// Counts media clips by the name of their asset. Clips of other kinds are passed over, and so is a
// clip whose asset is not in the project.
std::size_t clips_of_asset_named(const core::Project& p, std::string_view prefix) {
    std::size_t n = 0;
    for (const auto& [id, clip] : p.clips)
        if (const auto* m = clip.as<core::MediaClip>())
            if (auto a = p.assets.find(m->asset_id);
                a != p.assets.end() && a->second.name.starts_with(prefix))
                ++n;
    return n;
}

TEST(TemplateInsert, TheUsersClipsTakeTheSamplePicturesPlacesInOneStep) {
    // With a few steps to undo, and with the undo stack at its cap, where its length no
    // longer grows with an edit.
    for (const std::size_t earlier : {std::size_t{0}, Brevel::UNDO_LIMIT}) {
        SCOPED_TRACE(earlier);
        Editor e;
        Brevel& b = e.b();
        e.f.with([](Brevel& v, auto&) { v.open_project(test::project_with_clips(2)); });
        for (std::size_t i = 0; i < earlier; ++i)
            b.edit([&](core::Project& p) { p.name = "Step " + std::to_string(i); });
        // Taken before the samples go in: 0 in the first round, the cap in the second.
        const std::size_t undo = b.undo_stack.size();
        const std::string name = b.project.name;
        const std::size_t clips = b.project.clips.size();
        // insert_template_with_samples has no argument for the place; it is read from here and
        // kept in sample_insert for the user's clips to reuse.
        b.text->template_insert_position = kInsertAtEnd;
        e.f.with([](Brevel& v, auto& cx) { insert_template_with_samples(v, "travel", cx); });
        ASSERT_TRUE(
            e.f.pump_until([&] { return b.text->templates.sample_insert.has_value(); }, 60000));
        EXPECT_TRUE(sample_bar_shown(b));
        EXPECT_EQ(b.text->templates.sample_insert->steps, 2u) << "the pictures and the template";
        EXPECT_EQ(b.text->templates.sample_insert->position, kInsertAtEnd);
        EXPECT_EQ(clips_of_asset_named(b.project, "sample-"), 6u) << "travel has six slots";

        const auto mine = photos(e.f.dir.path(), 2);
        // Two stages: the recorded steps are undone at once, then the photos are imported and the
        // template is laid out again with them. The checks up to the next pump_until see the
        // project between the two.
        replace_sample_pictures(b, mine);
        EXPECT_FALSE(b.text->templates.sample_insert);
        // At the cap, the two steps of the samples pushed the two oldest ones out, so undoing them
        // leaves UNDO_LIMIT - 2. With no earlier steps the result is 0. The number of steps must
        // therefore come from sample_insert, not from the growth of the stack.
        EXPECT_EQ(b.undo_stack.size(), std::min(undo, Brevel::UNDO_LIMIT - 2))
            << "the samples and the template are taken out";
        EXPECT_EQ(b.project.name, name) << "and nothing before them";
        EXPECT_EQ(clips_of_asset_named(b.project, "sample-"), 0u);
        // More clips than before the samples means that the template is in again, now made from
        // the photos.
        ASSERT_TRUE(e.f.pump_until([&] { return b.project.clips.size() > clips; }, 60000));
        EXPECT_EQ(clips_of_asset_named(b.project, "sample-"), 0u);
        EXPECT_EQ(clips_of_asset_named(b.project, "mine-"), 6u)
            << "two photos fill six slots in turn";
        EXPECT_FALSE(sample_bar_shown(b));
    }
}

TEST(TemplateInsert, AfterAnEditOrAnUndoTheClipsAreDropped) {
    Editor e;
    Brevel& b = e.b();
    const auto mine = photos(e.f.dir.path(), 1);
    for (int change = 0; change < 2; ++change) {
        SCOPED_TRACE(change);
        e.f.with([](Brevel& v, auto&) { v.open_project(test::project_with_clips(2)); });
        b.edit([](core::Project& p) { p.name = "Mine"; });
        // A record made by hand that treats the edit above as the one step of an insert, tied to
        // the revision of this moment.
        b.text->templates.sample_insert = SampleInsert{"travel", 1, b.edit_revision, kInsertAtEnd};
        // Either change moves the project away from that revision. After the edit, undoing one
        // step would take out "Again" and leave "Mine" in place; after the undo, the recorded step
        // is already gone.
        if (change == 0)
            b.edit([](core::Project& p) { p.name = "Again"; });
        else
            b.undo();
        const auto before = clip_ids(b.project);
        replace_sample_pictures(b, mine);
        EXPECT_TRUE(b.text->templates.sample_insert) << "kept, and unusable";
        EXPECT_EQ(clip_ids(b.project), before);
        EXPECT_FALSE(b.text->templates.pending_insert);
        // The photos are not even imported, so they can't turn up in the project later.
        EXPECT_EQ(b.library->pending_imports, 0u);
    }
}

}  // namespace

// Whether the files made anything is the template's own answer, not a count of clips: a project
// that held as many clips as the template makes still becomes the template.
TEST(TemplateInsert, FilesForANewProjectFailOnlyWhenNothingWasMadeOfThem) {
    // Looked up once for its number of slots, which is both the size of the starting project and
    // the number of clips expected from the video.
    const auto t = find_template("travel");
    ASSERT_TRUE(t);
    for (bool video : {true, false}) {
        Editor e;
        Brevel& b = e.b();
        e.f.with([&](Brevel& v, auto&) {
            v.open_project(test::project_with_clips(static_cast<int>(t->slots.size())));
        });
        // Marks the open project as waiting to become this template. add_template_media is called
        // directly below, so the path in src need not exist.
        b.text->templates.pending_project = "travel";
        core::Asset a;
        a.id = "mine";
        a.name = "mine.mp4";
        a.src = "/nowhere/mine.mp4";
        // Only the kind differs between the two rounds. Length and sound are the same, so neither
        // of them can decide the outcome.
        a.kind = video ? core::AssetKind::Video : core::AssetKind::Audio;
        a.duration = 30;
        a.has_audio = true;
        std::vector<core::Asset> made{a};
        // True in both rounds: the files are taken as meant for the template even when nothing can
        // be made of them, and the message alone tells the failure.
        EXPECT_TRUE(add_template_media(b, made));
        const bool failed =
            b.status_message == "A template needs a video or a photo: none of those files was one.";
        EXPECT_EQ(failed, !video) << video;
        // Counted by asset id, as the clips the project began with would blur a plain total. The
        // single video fills each slot, the sound none.
        std::size_t mine = 0;
        for (const auto& [id, clip] : b.project.clips)
            if (const auto* m = clip.as<core::MediaClip>(); m && m->asset_id == "mine") ++mine;
        EXPECT_EQ(mine, video ? t->slots.size() : 0u) << video;
    }
}
