/*
 * Runs a table of actions that ask the user for a file and checks that they go through the one
 * replaceable picker function, open_picker_seam. A row says how to bring up the view, how to
 * trigger the request, which prompt to expect and what a chosen file must change. The first test
 * plays each row four times: with pickers switched off, cancelled, failed and answered. The
 * switched-off run is the baseline that the cancelled run must equal, and that the failed run must
 * equal except for its notice. The second test holds the answer back and delivers it outside an
 * update.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "brevel/actions.h"
#include "brevel/picker_failure.h"
#include "brevel/pickers.h"
#include "brevel/timeline.h"
#include "export_dialog/commands.h"
#include "export_dialog/export_workers.h"
#include "export_dialog/state.h"
#include "library/import.h"
#include "library/state.h"
#include "shown_window.h"
#include "tavelin_test/png.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using test::Shown;

// The files a test's stand-in hands back.
struct Files {
    // Initialised before the constructor body, which builds every path below from it.
    tavelin::test::TempDir dir;
    fs::path first_picture, second_picture, video, project;

    Files() {
        first_picture = dir / "dot.png";
        second_picture = dir / "square.png";
        // 4 × 4 pixels of 4 bytes make 64 bytes. Both pictures share them and differ only by file
        // name, which is what asset_of tells them apart by.
        const std::vector<std::uint8_t> bgra(4 * 4 * 4, 0x80);
        EXPECT_TRUE(tavelin::test::write_png(first_picture, bgra.data(), 4, 4));
        EXPECT_TRUE(tavelin::test::write_png(second_picture, bgra.data(), 4, 4));
        video = dir / "take two.mp4";
        // Needs ffmpeg on the path. The one-second length and the wide 64x48 shape both matter:
        // the replace check expects the clip to shrink to 1 s, and the Short checks expect
        // portrait although the video is landscape.
        EXPECT_EQ(tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f",
                                            "lavfi", "-i", "testsrc=size=64x48:rate=30:duration=1",
                                            "-c:v", "mpeg4", video.string()}),
                  0);
        // The project's name differs from the file's stem "talk", so a check for this name shows
        // that the contents were read.
        core::Project p = core::new_project("Talk from a file");
        project = dir / "talk.tavelin";
        tavelin::test::write_file(project, core::project_to_json(p));
    }
};

// Stands in for the desktop's file window: records what it was asked and answers at once.
struct StandIn {
    // Tells a window that never opened (0) from one that was cancelled (1), since both leave the
    // same outcome.
    int asked = 0;
    ui::PickOptions options;
    // The default is a successful result with no paths in it, which stands for a cancel. A failure
    // or a list of paths is assigned over it before the action is triggered.
    ui::PickedPaths answer = std::optional<std::vector<fs::path>>{};
};

void install(Brevel& b, const std::shared_ptr<StandIn>& stand_in) {
    b.pickers->open_picker_seam = [stand_in](const ui::PickOptions& o,
                                             std::function<void(ui::PickedPaths)> done) {
        ++stand_in->asked;
        stand_in->options = o;
        done(stand_in->answer);
    };
}

// What a caller leaves behind, compared between a window that never opened, a cancel and a
// failure.
struct Outcome {
    bool open = false;
    std::string name;
    std::string aspect;
    std::size_t assets = 0, clips = 0, undo = 0;
    std::optional<std::string> notice, pending;
    // Compares member by member, so a new field takes part at once, but it must also be filled in
    // outcome_of or it only compares its default.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the namespace of Outcome.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << (o.open ? "editor" : "Home") << " \"" << o.name << "\" " << o.aspect << ", " << o.assets
        << " assets, " << o.clips << " clips, " << o.undo
        << " undo steps, notice: " << o.notice.value_or("none")
        << ", pending: " << o.pending.value_or("none");
}

// The braces fill Outcome in declaration order; reordering its fields means reordering these
// values too.
Outcome outcome_of(const Brevel& b) {
    return {b.project_open,          b.project.name,         b.project.settings.aspect.label(),
            b.project.assets.size(), b.project.clips.size(), b.undo_stack.size(),
            b.status_message,        b.pending_status};
}

// The first track of the kind in project order. An empty id when there is none, which would leave
// the clip of one_clip_project on no track.
std::string track_of(const core::Project& p, core::TrackKind kind) {
    for (const auto& t : p.tracks)
        if (t.kind == kind) return t.id;
    return {};
}

// A project with one clip "c" on the track of the kind, playing the asset "old" of that kind.
core::Project one_clip_project(core::TrackKind track, core::AssetKind kind) {
    core::Project p = core::new_project("Test");
    core::Asset a;
    a.id = "old";
    a.kind = kind;
    // A made-up path whose file name matches none of the files in Files, so asset_of can't mistake
    // this asset for an imported one.
    a.src = "/nowhere/old";
    // Longer than the clip's 4 s, so the old asset gives no reason to shorten the clip.
    a.duration = 20.0;
    a.has_audio = true;
    p.assets.emplace(a.id, a);
    core::MediaClip c;
    c.id = "c";
    c.track_id = track_of(p, track);
    c.asset_id = a.id;
    c.duration = 4.0;
    p.clips.emplace(c.id, core::Clip(c));
    return p;
}

// The project must hold a media clip under "c": at() throws when the id is missing, and the result
// of as() is dereferenced directly. The reference lasts only as long as the clip stays in the
// project.
const core::MediaClip& clip_c(const Brevel& b) {
    return *b.project.clips.at("c").as<core::MediaClip>();
}

// The new asset whose file is the path; empty when there is none.
std::string asset_of(const Brevel& b, const fs::path& path) {
    // Compares file names and ignores folders, so the result doesn't depend on how the import
    // spells the directory.
    for (const auto& [id, a] : b.project.assets)
        if (fs::path(a.src).filename() == path.filename()) return id;
    return {};
}

struct Caller {
    const char* name;
    std::map<std::string, std::string> vars;
    // Brings the view to where the caller is shown.
    std::function<void(Shown&)> prepare;
    std::function<void(Shown&)> trigger;
    // Expected twice: as the window's title and as the label of its accept button.
    const char* prompt;
    bool several;
    // A function and not a list, because the table is built once while the paths belong to the
    // Files of a running test.
    std::function<std::vector<fs::path>(const Files&)> choose;
    std::function<void(const Brevel&, const Files&)> check;
};

// ASSERT_TRUE returns from this helper only, so the calling test goes on; the id in the message
// shows which element was not on screen.
void click(Shown& s, const char* id) {
    ASSERT_TRUE(s.has(id)) << id;
    s.click(id);
}

// The redraw makes the editor's elements available to the clicks that follow.
void open_in_editor(Shown& s, core::Project p) {
    s.f.with([&](Brevel& b, auto&) { b.open_project(std::move(p)); });
    s.redraw();
}

void both_pictures_imported(const Brevel& b, const Files& f) {
    EXPECT_TRUE(b.project_open);
    EXPECT_FALSE(asset_of(b, f.first_picture).empty());
    EXPECT_FALSE(asset_of(b, f.second_picture).empty());
}

void video_imported_into_a_new_project(const Brevel& b, const Files& f) {
    EXPECT_TRUE(b.project_open);
    // An "Untitled" project takes the name of the video brought into it.
    EXPECT_EQ(b.project.name, f.video.stem().string());
    ASSERT_EQ(b.project.assets.size(), 1u);
    EXPECT_FALSE(asset_of(b, f.video).empty());
    EXPECT_EQ(b.project.clips.size(), 1u);
    // A Short is vertical whatever the video's shape.
    EXPECT_EQ(b.project.settings.aspect.kind(), core::Aspect::Kind::Portrait);
    // The format counts as settled once the video is in, so the mark for an undecided one must be
    // gone.
    EXPECT_FALSE(b.project.extra.find("formatUndecided"));
}

void project_file_opened(const Brevel& b, const Files& f) {
    EXPECT_TRUE(b.project_open);
    EXPECT_EQ(b.project.name, "Talk from a file");
    // The path a project was opened from is kept in its extra data. The assertion on its type
    // guards the get() below it.
    const core::Json* file = b.project.extra.find("projectFile");
    ASSERT_TRUE(file && file->is_string());
    EXPECT_EQ(file->get<std::string>(), f.project.string());
}

// Needs an open project with clip "c". The redraw puts the menu's entries on screen, where the
// trigger then clicks "menu-replace-with".
void menu_replace(Shown& s) {
    s.f.with([](Brevel& b, auto&) {
        b.advanced_mode = true;
        open_clip_menu(b, "c", 300, 300);
    });
    s.redraw();
}

// Missing files listed as a finished file check left them, so no later check replaces them.
void export_with_missing_file(Shown& s) {
    Brevel& b = s.f.b();
    open_in_editor(s, one_clip_project(core::TrackKind::Video, core::AssetKind::Video));
    // The workers are replaced before the dialog opens, so opening it meets the fixed size and the
    // export that does nothing instead of real media work on a path that doesn't exist.
    ExportWorkers& w = export_workers(b);
    w.measure = [](const core::Project&, const ExportOptions&, double, double, CancelFlag) {
        return std::optional<double>(1'000'000.0);
    };
    w.run_export = [](ExportJob) {};
    s.f.with([](Brevel& v, auto&) { open_export_dialog(v); });
    // Valid only after open_export_dialog has run.
    ExportDialog& d = *b.exports->export_dialog;
    // The single entry names asset "old"; its index 0 is the one in the button id "export-find-0".
    d.missing_files = {{"old", "old"}};
    d.file_check_task = {};
    d.file_check_running = false;
    d.checked_at = std::chrono::steady_clock::now();
    // Time and edit revision together mark the list as up to date. The revision is read after the
    // project was opened, so it belongs to the project on screen.
    d.checked_revision = b.edit_revision;
    s.redraw();
}

// Built on first use and shared afterwards. The rows capture nothing, so one row can serve all
// four runs without carrying state between them.
const std::vector<Caller>& callers() {
    static const std::vector<Caller> kCallers = {
        {"ImportMedia on Home",
         {},
         [](Shown&) {},
         [](Shown& s) { s.act(brevel::ImportMedia{}); },
         "Add",
         true,
         [](const Files& f) {
             return std::vector{f.first_picture, f.second_picture};
         },
         both_pictures_imported},
        {"ImportMedia in the editor",
         {{"BREVEL_SCREEN", "editor"}},
         [](Shown&) {},
         [](Shown& s) { s.act(brevel::ImportMedia{}); },
         "Add",
         true,
         [](const Files& f) {
             return std::vector{f.first_picture, f.second_picture};
         },
         both_pictures_imported},
        {"stage-import",
         {},
         [](Shown& s) {
             // This button is clicked in a project that has just been started, not on Home.
             s.f.with([](Brevel& b, auto&) { b.start_new_project(); });
             s.redraw();
         },
         [](Shown& s) { click(s, "stage-import"); },
         "Add",
         true,
         [](const Files& f) {
             return std::vector{f.first_picture, f.second_picture};
         },
         both_pictures_imported},
        {"quick-0",
         {},
         [](Shown&) {},
         [](Shown& s) { click(s, "quick-0"); },
         "Add",
         true,
         [](const Files& f) {
             return std::vector{f.first_picture, f.second_picture};
         },
         [](const Brevel& b, const Files& f) {
             both_pictures_imported(b, f);
             // The pictures are square, so the portrait shape has to come from the button and not
             // from the files.
             EXPECT_EQ(b.project.settings.aspect.kind(), core::Aspect::Kind::Portrait);
         }},
        {"quick-1",
         {},
         [](Shown&) {},
         [](Shown& s) { click(s, "quick-1"); },
         "Add",
         true,
         [](const Files& f) {
             return std::vector{f.first_picture, f.second_picture};
         },
         [](const Brevel& b, const Files& f) {
             both_pictures_imported(b, f);
             // The same square pictures as for "quick-0", now with a landscape project.
             EXPECT_EQ(b.project.settings.aspect.kind(), core::Aspect::Kind::Landscape);
         }},
        {"fmt-same",
         {},
         [](Shown& s) { click(s, "start-blank"); },
         [](Shown& s) { click(s, "fmt-same"); },
         "Add",
         true,
         [](const Files& f) {
             return std::vector{f.first_picture, f.second_picture};
         },
         both_pictures_imported},
        {"start-short",
         {},
         [](Shown&) {},
         [](Shown& s) { click(s, "start-short"); },
         "Make my Short",
         true,
         [](const Files& f) { return std::vector{f.video}; },
         video_imported_into_a_new_project},
        {"home-drop-area",
         {},
         [](Shown&) {},
         [](Shown& s) { click(s, "home-drop-area"); },
         "Make my Short",
         true,
         [](const Files& f) { return std::vector{f.video}; },
         video_imported_into_a_new_project},
        {"start-moments",
         {},
         [](Shown&) {},
         [](Shown& s) { click(s, "start-moments"); },
         "Find the best moments",
         false,
         [](const Files& f) { return std::vector{f.video}; },
         video_imported_into_a_new_project},
        {"OpenProject",
         {},
         [](Shown&) {},
         [](Shown& s) { s.act(brevel::OpenProject{}); },
         "Open",
         false,
         [](const Files& f) { return std::vector{f.project}; },
         project_file_opened},
        {"home-open-file",
         {},
         [](Shown&) {},
         [](Shown& s) { click(s, "home-open-file"); },
         "Open",
         false,
         [](const Files& f) { return std::vector{f.project}; },
         project_file_opened},
        {"Replace with a video",
         {},
         [](Shown& s) {
             open_in_editor(s, one_clip_project(core::TrackKind::Video, core::AssetKind::Video));
             menu_replace(s);
         },
         [](Shown& s) { click(s, "menu-replace-with"); },
         "Replace",
         false,
         [](const Files& f) { return std::vector{f.video}; },
         [](const Brevel& b, const Files& f) {
             const std::string fresh = asset_of(b, f.video);
             ASSERT_FALSE(fresh.empty());
             EXPECT_EQ(clip_c(b).asset_id, fresh);
             // The one-second file is all the clip can play now.
             EXPECT_LE(clip_c(b).duration, 1.0 + 1e-6);
             // Import and replacement together leave a single undo step, and restoring it gives
             // the clip its old asset back.
             ASSERT_EQ(b.undo_stack.size(), 1u);
             EXPECT_EQ(b.undo_stack.back().restore().clips.at("c").as<core::MediaClip>()->asset_id,
                       "old");
             EXPECT_FALSE(b.status_message);
         }},
        {"Replace a sound with a picture",
         {},
         [](Shown& s) {
             open_in_editor(s, one_clip_project(core::TrackKind::Audio, core::AssetKind::Audio));
             menu_replace(s);
         },
         [](Shown& s) { click(s, "menu-replace-with"); },
         "Replace",
         false,
         [](const Files& f) { return std::vector{f.first_picture}; },
         [](const Brevel& b, const Files& f) {
             EXPECT_EQ(b.status_message,
                       "That file can't go there: pictures replace pictures and videos, sound "
                       "replaces sound.");
             // A refused replacement leaves the clip as it was: same asset, same 4 s.
             EXPECT_EQ(clip_c(b).asset_id, "old");
             EXPECT_EQ(clip_c(b).duration, 4.0);
             EXPECT_EQ(b.project.clips.size(), 1u);
             // The picture stays among the project's files.
             EXPECT_FALSE(asset_of(b, f.first_picture).empty());
         }},
        {"Find it",
         {},
         export_with_missing_file,
         [](Shown& s) { click(s, "export-find-0"); },
         "Use this file",
         false,
         [](const Files& f) { return std::vector{f.video}; },
         [](const Brevel& b, const Files& f) {
             // Looked up by the old id: pointing to a found file changes the asset's src and keeps
             // its id, so clips that refer to "old" still do.
             EXPECT_EQ(b.project.assets.at("old").src, f.video.string());
         }},
        {"RelinkAsset",
         {},
         [](Shown& s) {
             open_in_editor(s, one_clip_project(core::TrackKind::Video, core::AssetKind::Video));
         },
         [](Shown& s) {
             // Sends the timeline command directly, without an element to click.
             s.f.with([](Brevel& b, auto&) {
                 b.apply_timeline_command(
                     TimelineCommand::of(TimelineCommand::Kind::RelinkAsset, "old"));
             });
         },
         "Use this file",
         false,
         [](const Files& f) { return std::vector{f.video}; },
         [](const Brevel& b, const Files& f) {
             EXPECT_EQ(b.project.assets.at("old").src, f.video.string());
             // Pointing the asset to another file can be undone in one step.
             EXPECT_EQ(b.undo_stack.size(), 1u);
         }},
    };
    return kCallers;
}

enum class Answer { PickersOff, Cancel, Fail, Chosen };

// One caller played once with one kind of answer, in a view of its own, so nothing from an earlier
// run can reach the comparison.
struct CallerRun {
    Shown s;
    std::shared_ptr<StandIn> stand_in = std::make_shared<StandIn>();

    CallerRun(const Caller& c, const Files& f, Answer answer) : s(c.vars) {
        Brevel& b = s.f.b();
        b.pickers->file_pickers_allowed = answer != Answer::PickersOff;
        if (answer == Answer::Fail) stand_in->answer = core::fail("E");
        if (answer == Answer::Chosen) stand_in->answer = c.choose(f);
        install(b, stand_in);
        s.redraw();
        c.prepare(s);
        c.trigger(s);
        // Chosen media is probed in the background; its result lands in a later update.
        s.f.pump_until([&] { return s.f.b().library->pending_imports == 0; });
        // A chosen project file is read on the save thread.
        EXPECT_TRUE(s.f.settle());
    }
    // The body runs before the members are destroyed, so the export workers are let go while the
    // view still exists.
    ~CallerRun() { s.f.b().exports->workers.reset(); }
};

TEST(Pickers, EveryCallerAsksThroughTheOneWindowAndHandsOnWhatWasChosen) {
    const Files files;
    for (const Caller& c : callers()) {
        SCOPED_TRACE(c.name);
        // Has to come first: its outcome is what the cancelled and failed runs are measured
        // against.
        CallerRun off(c, files, Answer::PickersOff);
        EXPECT_EQ(off.stand_in->asked, 0);
        const Outcome unasked = outcome_of(off.s.f.b());
        // Were there a notice already, the failed run's notice would not be the only difference.
        EXPECT_FALSE(unasked.notice);

        CallerRun cancelled(c, files, Answer::Cancel);
        EXPECT_EQ(cancelled.stand_in->asked, 1);
        const ui::PickOptions& o = cancelled.stand_in->options;
        EXPECT_EQ(o.title, c.prompt);
        EXPECT_EQ(o.accept_label, c.prompt);
        EXPECT_EQ(o.multiple, c.several);
        EXPECT_FALSE(o.directories);
        EXPECT_EQ(outcome_of(cancelled.s.f.b()), unasked);

        CallerRun failed(c, files, Answer::Fail);
        EXPECT_EQ(failed.stand_in->asked, 1);
        // A copy of the baseline with one field changed, so a failure that also adds an asset, a
        // clip or an undo step is caught.
        Outcome told = unasked;
        told.notice = picker_failure_text("E");
        EXPECT_EQ(outcome_of(failed.s.f.b()), told);

        CallerRun chosen(c, files, Answer::Chosen);
        EXPECT_EQ(chosen.stand_in->asked, 1);
        c.check(chosen.s.f.b(), files);
    }
}

TEST(Pickers, AnAnswerThatComesLaterLandsAndTheReplacementIsTakenByOneImport) {
    const Files files;
    Shown s({});
    Brevel& b = s.f.b();
    b.pickers->file_pickers_allowed = true;
    std::function<void(ui::PickedPaths)> later;
    b.pickers->open_picker_seam = [&](const ui::PickOptions&,
                                      std::function<void(ui::PickedPaths)> done) {
        // Kept past the return of the seam, so that the answer can be given after the command has
        // finished.
        later = std::move(done);
    };
    open_in_editor(s, one_clip_project(core::TrackKind::Video, core::AssetKind::Video));
    s.f.with([](Brevel& v, auto&) {
        v.apply_timeline_command(TimelineCommand::of(TimelineCommand::Kind::ReplaceClipFile, "c"));
    });
    // Shows that the command asked for a file; calling an empty std::function would throw.
    ASSERT_TRUE(later);
    // The answer comes outside any update, as the desktop's does.
    later(std::vector{files.video});
    ASSERT_TRUE(s.f.pump_until([&] { return b.library->pending_imports == 0; }));
    // The late answer still replaces clip "c", so the request to replace outlived the update it
    // was made in.
    EXPECT_EQ(clip_c(b).asset_id, asset_of(b, files.video));
    // The next import is a plain one again: into a project with clips, the media only.
    const std::size_t assets = b.project.assets.size();
    s.f.with([&](Brevel& v, auto&) { import_files(v, {files.first_picture}); });
    ASSERT_TRUE(s.f.pump_until([&] { return b.library->pending_imports == 0; }));
    // The replacement was used up by the first import. Were it still waiting, the picture would
    // have been offered to clip "c".
    EXPECT_EQ(clip_c(b).asset_id, asset_of(b, files.video));
    EXPECT_EQ(b.project.clips.size(), 1u);
    EXPECT_EQ(b.project.assets.size(), assets + 1);
}

}  // namespace
}  // namespace tavelin::app
