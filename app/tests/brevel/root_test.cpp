/*
 * Drives the root view the way a user does, with actions, mouse events and a file drop, then
 * checks the project and view state. Which state is open decides what an action may do: the
 * screen, the export dialog, an overlay, a selected gap or clip. The drag tests send press, moves
 * and release in that order, because a drag keeps its start point from the press until something
 * ends it. Work that finishes later, such as imports, is waited for before the checks.
 */
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "brevel/actions.h"
#include "brevel/captions_state.h"
#include "brevel/layout.h"
#include "brevel/timeline_state.h"
#include "export_dialog/state.h"
#include "help/state.h"
#include "inspector/state.h"
#include "library/state.h"
#include "shown_window.h"
#include "tavelin_test/png.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::Shown;
using Vars = std::map<std::string, std::string>;

// What an editing key could have changed.
struct Trace {
    std::size_t clips = 0, undo = 0, markers = 0;
    double playhead = 0.0;
    bool playing = false;
    std::optional<std::string> selected;
    // The defaulted comparison covers every member, so a field added to the struct is compared
    // without further work.
    bool operator==(const Trace&) const = default;
};

// The values are matched to the members by position. The first three share a type, so swapping
// them would still compile.
Trace trace_of(const Brevel& b) {
    return {b.project.clips.size(),
            b.undo_stack.size(),
            b.project.markers.size(),
            b.playhead,
            b.playing,
            b.selected_clip};
}

// What the actions return is ignored; callers compare traces from before and after. One lasting
// change is enough to make them differ, so the editor case shows that keys act at all, not that
// each one does.
void run_editing_keys(Shown& s) {
    s.act(brevel::PlayPause{});
    s.act(brevel::AddMarker{});
    s.act(brevel::Split{});
    s.act(brevel::DeleteSelection{});
    s.act(brevel::JumpForward{});
    s.act(brevel::Undo{});
}

TEST(BrevelRoot, EditingKeysActOnlyInTheEditorWithoutTheExportDialog) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> vars;
        bool acts;
    };
    const Case cases[] = {
        {"home", {}, false},
        {"export dialog", {{"BREVEL_SCREEN", "editor"}, {"BREVEL_MENU", "export"}}, false},
        {"editor", {{"BREVEL_SCREEN", "editor"}}, true},
    };
    for (const Case& c : cases) {
        Shown s(c.vars);
        Brevel& b = s.f.b();
        // Playhead and selection are set before the trace is taken, so the keys have something to
        // act on and this setup is not counted as a change.
        b.seek_to(1.0);
        b.select_clip(b.project.clips.begin()->first);
        s.redraw();
        const Trace before = trace_of(b);
        run_editing_keys(s);
        EXPECT_EQ(trace_of(b) == before, !c.acts) << c.name;
        // PlayPause may have left playback running in the case where keys act, so it is stopped
        // before the window goes away.
        s.f.b().stop_playback();
    }
}

TEST(BrevelRoot, GlobalActionsWorkOnHomeAndASecondExportKeepsTheDialog) {
    Shown s({});
    Brevel& b = s.f.b();
    EXPECT_TRUE(s.act(brevel::ShowShortcuts{}));
    EXPECT_TRUE(b.help->help_open);
    EXPECT_TRUE(s.act(brevel::NewProject{}));
    EXPECT_TRUE(b.project_open);
    EXPECT_EQ(b.project.name, "Untitled");
    const core::Json* undecided = b.project.extra.find("formatUndecided");
    ASSERT_TRUE(undecided);
    EXPECT_TRUE(undecided->is_boolean() && undecided->get<bool>());

    s.act(brevel::ExportVideo{});
    ASSERT_TRUE(b.exports->export_dialog);
    // Plants an entry in the open dialog as a marker. If the second export action built a new
    // dialog, the entry would be gone.
    b.exports->export_dialog->size_estimates["mp4"] = 5.0;
    s.act(brevel::ExportVideo{});
    ASSERT_TRUE(b.exports->export_dialog);
    EXPECT_EQ(b.exports->export_dialog->size_estimates.count("mp4"), 1u);

    b.exports->export_dialog.reset();
    s.redraw();
    s.act(brevel::GoHome{});
    EXPECT_FALSE(b.project_open);
}

TEST(BrevelRoot, EscClosesTheTopOverlayFirstAndThenWalksTheEditorsChain) {
    Shown s(Vars{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    const std::string clip = b.project.clips.begin()->first;
    b.select_clip(clip);
    // The sheet and the big preview are open at once over a selected clip, so each Dismiss has
    // several things it could close and must take just one.
    b.help->help_open = true;
    b.big_preview = true;
    s.redraw();

    // In the editor the big preview goes before the sheet.
    s.act(brevel::Dismiss{});
    EXPECT_FALSE(b.big_preview);
    EXPECT_TRUE(b.help->help_open);
    s.act(brevel::Dismiss{});
    EXPECT_FALSE(b.help->help_open);
    EXPECT_EQ(b.selected_clip, clip);
    // Set directly so that a gap and a clip are selected together. The gap goes first, and it
    // takes a further key press to clear the clip.
    b.selected_gap = SelectedGap{"t", 1.0, 2.0};
    s.act(brevel::Dismiss{});
    EXPECT_FALSE(b.selected_gap);
    EXPECT_EQ(b.selected_clip, clip);
    s.act(brevel::Dismiss{});
    EXPECT_FALSE(b.selected_clip);

    // The ask on top holds the key: it closes only through its buttons, and nothing under it
    // closes meanwhile.
    b.help->help_open = true;
    // The sheet is opened again beneath the ask. Both must survive the key, which shows that the
    // ask swallows it and does not pass it on.
    b.captions->language_to_ask = "en";
    s.redraw();
    s.act(brevel::Dismiss{});
    EXPECT_TRUE(b.captions->language_to_ask);
    EXPECT_TRUE(b.help->help_open);

    // On Home only the overlay step exists.
    Shown home({});
    home.f.b().help->help_open = true;
    home.redraw();
    home.act(brevel::Dismiss{});
    EXPECT_FALSE(home.f.b().help->help_open);
}

TEST(BrevelRoot, CopyLookTakesOnlyAMediaClipAndSaysHowToPasteInWords) {
    Shown s(Vars{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    // The first clip of each kind is picked, in the order of the project's clip map.
    std::string media, text;
    for (const auto& [id, clip] : b.project.clips) {
        if (clip.as<core::MediaClip>() && media.empty()) media = id;
        if (clip.as<core::TextClip>() && text.empty()) text = id;
    }
    ASSERT_FALSE(media.empty());
    if (text.empty()) {
        core::TextClip t;
        // Sets the clip's id and the local name together, so the selection below finds the clip
        // that was just added.
        t.id = text = "title-1";
        for (const auto& track : b.project.tracks)
            if (track.kind == core::TrackKind::Text) t.track_id = track.id;
        t.duration = 2;
        t.text = "Hi";
        b.project.clips.emplace(t.id, core::Clip(t));
    }
    b.select_clip(text);
    s.act(brevel::CopyLook{});
    EXPECT_FALSE(b.inspector->copied_look);
    // Copying from a text clip is refused silently: no look is stored and no message appears. With
    // nothing stored, the paste that follows opens no chooser.
    EXPECT_FALSE(b.status_message);
    s.act(brevel::PasteLook{});
    EXPECT_FALSE(b.inspector->paste_look_chooser_open);

    b.select_clip(media);
    s.act(brevel::CopyLook{});
    ASSERT_TRUE(b.inspector->copied_look);
    EXPECT_EQ(b.status_message, "Look copied. Select clips and press Alt+Ctrl+V to paste it.");
    s.act(brevel::PasteLook{});
    EXPECT_TRUE(b.inspector->paste_look_chooser_open);
}

TEST(BrevelRoot, DeleteWithASelectedGapRemovesNoClip) {
    Shown s(Vars{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.select_clip(b.project.clips.begin()->first);
    // The clip stays selected next to the gap. The first delete uses up only the gap, so the same
    // key pressed again then removes the clip.
    b.selected_gap = SelectedGap{"t", 1.0, 2.0};
    const std::size_t clips = b.project.clips.size();
    s.act(brevel::DeleteSelection{});
    EXPECT_EQ(b.project.clips.size(), clips);
    EXPECT_FALSE(b.selected_gap);
    s.act(brevel::DeleteSelection{});
    EXPECT_EQ(b.project.clips.size(), clips - 1);
}

TEST(BrevelRoot, TheTimelineDividerDragEndsOutsideTheWindowAndIsKept) {
    Shown s(Vars{{"BREVEL_SCREEN", "editor"}}, {1440, 900});
    Brevel& b = s.f.b();
    const ui::Rect d = s.at("timeline-divider");
    // The drawn height is the base, since the stored height stays empty until the user sets one.
    const float start = b.timeline->timeline_drawn_height;
    const QPointF at(d.x + 40, d.y + d.h / 2);
    s.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    s.mouse(QEvent::MouseMove, at - QPointF(0, 60), Qt::NoButton, Qt::LeftButton);
    // Height is measured from the press point and not added up per move: 60 and then 100 above it
    // give start + 100, not start + 160.
    s.mouse(QEvent::MouseMove, at - QPointF(0, 100), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(b.timeline->timeline_height);
    EXPECT_FLOAT_EQ(*b.timeline->timeline_height, start + 100);
    // Far above the window: the height stops where the stage keeps its room.
    s.mouse(QEvent::MouseMove, QPointF(at.x(), -2000), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(*b.timeline->timeline_height, 900 - 316);
    // Back from beyond the limit, the height is start + 100 again, so hitting the limit did not
    // shift the drag's origin.
    s.mouse(QEvent::MouseMove, at - QPointF(0, 100), Qt::NoButton, Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, QPointF(-50, -50), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(b.timeline->timeline_divider_drag);
    // The release also writes the height to disk, where the next start can read it. The drag
    // itself ended although the button came up outside the window.
    EXPECT_EQ(read_timeline_height(data_root_of(b.projects_dir)), start + 100);
    s.redraw();
    EXPECT_FLOAT_EQ(b.timeline->timeline_drawn_height, start + 100);

    // A move after the release changes nothing.
    s.mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    EXPECT_FLOAT_EQ(*b.timeline->timeline_height, start + 100);
}

// The root, not the timeline area, carries a clip drag: it goes on past the window and ends
// at a release anywhere, or at the first move in the window that comes without the button.
TEST(BrevelRoot, AClipDragGoesOnOutsideTheWindowAndEndsAsOneStep) {
    for (const bool release_lost : {false, true}) {
        Shown s(Vars{{"BREVEL_SCREEN", "editor"}}, {1440, 900});
        Brevel& b = s.f.b();
        b.project = test::two_clips_with_a_gap();
        // The project was swapped underneath the view, so the zoom must be fitted again. Bounds
        // and zoom are read only after the redraws, or the pixel distances below would be
        // converted at the wrong scale.
        b.timeline->fit_timeline_pending = true;
        s.redraw();
        s.redraw();
        const ui::Rect clip = s.at("clip-B");
        ASSERT_GT(clip.w, 0.0f);
        const float zoom = b.timeline->pixels_per_second;
        const QPointF at(clip.x + clip.w / 2, clip.y + clip.h / 2);
        s.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        s.mouse(QEvent::MouseMove, at + QPointF(60, 0), Qt::NoButton, Qt::LeftButton);
        // Below the window, 120 px right of the press: the clip keeps its row.
        s.mouse(QEvent::MouseMove, at + QPointF(120, 2000), Qt::NoButton, Qt::LeftButton);
        ASSERT_TRUE(b.timeline->clip_press) << release_lost;
        // A release the window never heard: the pointer comes back without the button.
        if (release_lost)
            s.mouse(QEvent::MouseMove, at - QPointF(300, 200), Qt::NoButton, Qt::NoButton);
        else
            s.mouse(QEvent::MouseButtonRelease, at + QPointF(300, 2000), Qt::LeftButton,
                    Qt::NoButton);
        EXPECT_FALSE(b.timeline->clip_press) << release_lost;
        // The project was replaced directly and not through an edit, so the one entry is the whole
        // drag, however many moves it had.
        EXPECT_EQ(b.undo_stack.size(), 1u) << release_lost;
        // B starts at 5 s and moves by 120 px; at 60 px per second that would be 2 s, giving 7.
        // The last held move counts, not the end point 300 px to either side. The tolerance is one
        // frame at 30 per second.
        EXPECT_NEAR(b.project.clips.at("B").start(), 5.0 + 120.0 / zoom, 1.0 / 30 + 1e-6)
            << release_lost;
        EXPECT_EQ(b.project.clips.at("B").track_id(), b.project.clips.at("A").track_id());
    }
}

TEST(BrevelRoot, FilesDroppedOnHomeStartAProjectHoldingThem) {
    Shown s({});
    const auto picture = s.f.dir.path() / "dot.png";
    const std::vector<std::uint8_t> bgra(4 * 4 * 4, 0x80);
    ASSERT_TRUE(tavelin::test::write_png(picture, bgra.data(), 4, 4));
    const auto junk = s.f.dir.path() / "notes.txt";
    tavelin::test::write_file(junk, "not a picture");

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(picture.string())),
                  QUrl::fromLocalFile(QString::fromStdString(junk.string()))});
    const QPointF at(300, 300);
    // The event only borrows the mime data, which therefore has to outlive the call. sendEvent
    // delivers at once, so locals are enough.
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(s.w->qwindow(), &drop);

    Brevel& b = s.f.b();
    // Imports finish later. The wait relies on the drop having raised the counter before sendEvent
    // returned; otherwise it would end at once with nothing imported.
    ASSERT_TRUE(s.f.pump_until([&] { return b.library->pending_imports == 0; }));
    EXPECT_TRUE(b.project_open);
    ASSERT_EQ(b.project.assets.size(), 1u);
    EXPECT_EQ(b.project.assets.begin()->second.name, "dot.png");
    // The unreadable file does not hold up the good one: the picture becomes an asset with a clip,
    // and the other leaves only the message.
    EXPECT_EQ(b.project.clips.size(), 1u);
    EXPECT_EQ(b.status_message,
              "Couldn't open notes.txt. It may not be a video, photo or audio file.");
}

}  // namespace
}  // namespace tavelin::app
