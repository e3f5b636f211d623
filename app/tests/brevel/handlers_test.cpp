// The editor's actions as the root element receives them: which exist where, the text-field
// guard, held keys, held drags, and the bodies that carry logic of their own.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <limits>

#include "brevel/actions.h"
#include "brevel/layout.h"
#include "brevel/open_tool.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "export_dialog/state.h"
#include "fake_clock.h"
#include "help/state.h"
#include "library/state.h"
#include "placed_timeline.h"
#include "shell/launch.h"
#include "shown_window.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin_test/png.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::Shown;
using Vars = std::map<std::string, std::string>;
// The variables a window is opened with when a test wants to begin in the editor; an empty map
// begins on Home.
const Vars kEditor{{"BREVEL_SCREEN", "editor"}};

// Builds an action from its name the way a key binding names it. Registering comes first, because
// the registry can only build what it knows. An unknown name fails the test but still returns a
// harmless action, so callers can use the result without a check.
ui::ActionBox action(std::string_view name) {
    brevel::register_actions();
    auto a = ui::ActionRegistry::instance().build("brevel::" + std::string(name));
    EXPECT_TRUE(a) << name;
    return a.value_or(ui::ActionBox(ui::NoAction{}));
}

// Runs the action without forcing a frame, then draws: whether the view asked for one.
bool redrew_after(Shown& s, std::string_view name) {
    // This draw uses up any frame that was already asked for. If the second draw renders after
    // that, the action itself must have asked for it.
    s.w->draw_to_image();
    s.w->dispatch_now(*action(name));
    s.w->draw_to_image();
    return s.w->last_frame_timing().rendered;
}

TEST(EditorActions, TheEditingGroupExistsOnlyInTheEditorWithoutTheExportDialog) {
    const char* editing[] = {"PlayPause",      "Split",           "CopyLook",   "DeleteSelection",
                             "Undo",           "StepForward",     "GoToEnd",    "CopyClips",
                             "ShuttleForward", "AddMarker",       "SelectAll",  "ZoomToFit",
                             "Camera1",        "ToggleLoop",      "NudgeRight", "SlipLeft",
                             "MarkIn",         "ToggleBigPreview"};
    const char* always[] = {"ShowSettings", "NewProject",    "SaveProject", "ExportVideo",
                            "GoHome",       "ShowShortcuts", "ShowTour",    "CheckForUpdates"};
    struct Case {
        const char* name;
        Vars vars;
        bool editing;
    };
    const Case cases[] = {
        {"home", {}, false},
        {"export dialog", {{"BREVEL_SCREEN", "editor"}, {"BREVEL_MENU", "export"}}, false},
        {"editor", kEditor, true},
    };
    // Every action gets a window of its own, since many of them change the screen or the selection
    // and would decide the result of the next one.
    for (const Case& c : cases) {
        for (const char* a : editing) {
            Shown s(c.vars);
            // dispatch_now tells whether a listener took the action, which is what shows that the
            // listener exists.
            EXPECT_EQ(s.w->dispatch_now(*action(a)), c.editing) << c.name << " " << a;
            // PlayPause and ShuttleForward leave the view playing, so that is ended before the
            // window goes away.
            s.f.b().stop_playback();
        }
        for (const char* a : always) {
            Shown s(c.vars);
            EXPECT_TRUE(s.w->dispatch_now(*action(a))) << c.name << " " << a;
        }
    }
}

// The root's listeners are kept from frame to frame: one view that goes from Home into the
// editor, opens and closes the export dialog and goes Home again has the editing group only
// while the editor shows without the dialog, and its always-there actions throughout.
TEST(EditorActions, TheEditingGroupFollowsTheScreenOfOneView) {
    Shown s({});
    Brevel& b = s.f.b();
    // Uses a step of the playhead as the probe, as it leaves the project's clips and the screen
    // alone.
    auto editing = [&] { return s.w->dispatch_now(*action("StepForward")); };
    EXPECT_FALSE(editing()) << "home";
    EXPECT_TRUE(s.act(*action("NewProject")));
    ASSERT_TRUE(b.project_open);
    EXPECT_TRUE(editing()) << "editor";
    EXPECT_TRUE(s.act(*action("ExportVideo")));
    ASSERT_TRUE(b.exports->export_dialog);
    EXPECT_FALSE(editing()) << "export dialog";
    // The dialog is closed by changing the state directly and not through an action, so a frame
    // has to be drawn before the listeners are asked again.
    b.exports->export_dialog.reset();
    s.redraw();
    EXPECT_TRUE(editing()) << "editor again";
    EXPECT_TRUE(s.act(*action("GoHome")));
    ASSERT_FALSE(b.project_open);
    EXPECT_FALSE(editing()) << "home again";
    EXPECT_TRUE(s.act(*action("NewProject")));
    EXPECT_TRUE(editing()) << "a second project";
}

TEST(EditorActions, EscHasASecondListenerOnlyInTheEditor) {
    // Nothing to close: on Home the first listener passes it on and nobody takes it.
    Shown home({});
    EXPECT_FALSE(home.w->dispatch_now(brevel::Dismiss{}));
    Shown editor(kEditor);
    Brevel& b = editor.f.b();
    // Gives the second listener something to do: in the editor the press is taken and the
    // selection cleared.
    b.select_clip(b.project.clips.begin()->first);
    editor.redraw();
    EXPECT_TRUE(editor.w->dispatch_now(brevel::Dismiss{}));
    EXPECT_FALSE(b.selected_clip);
}

// What the guarded actions could have changed.
struct Trace {
    // Counts and the selection are enough here: each guarded action, when it does act, changes at
    // least one of them. The compiler-made comparison covers all members, so a new one is compared
    // without further work.
    std::size_t clips = 0, undo = 0, clipboard = 0;
    std::optional<std::string> selected;
    std::size_t further = 0;
    bool gap = false;
    bool operator==(const Trace&) const = default;
};

// The values are matched to the members by position, so the order here must follow the struct.
Trace trace_of(const Brevel& b) {
    return {b.project.clips.size(), b.undo_stack.size(),     b.timeline->clip_clipboard.size(),
            b.selected_clip,        b.selected_clips.size(), b.selected_gap.has_value()};
}

// The clip the guarded keys act on: the first on the main track, or the sound track's one,
// where three pasted copies land on one spot and each clears the one before it.
std::string clip_on(const core::Project& p, bool main) {
    // A project may have no main track; then no track counts as the main one.
    const auto main_id = p.main_track_id();
    for (const auto& t : p.tracks) {
        const bool is_main = main_id && t.id == *main_id;
        // Passes over tracks on the wrong side of the question. When the sound track is wanted,
        // other tracks that aren't the main one, such as text, are passed over too.
        if (is_main != main || (!main && t.kind != core::TrackKind::Audio)) continue;
        const auto ids = p.clips_on_track(t.id);
        if (!ids.empty()) return ids.front();
    }
    // Fails the test but still returns some clip, so the caller can go on to its own checks. The
    // project must hold at least one clip for that.
    ADD_FAILURE() << "no clip on the " << (main ? "main" : "sound") << " track";
    return p.clips.begin()->first;
}

TEST(EditorActions, WhileATextFieldHasFocusTheClipboardAndDeleteKeysDoNothing) {
    const char* guarded[] = {"CopyClips",       "CutClips",     "PasteClips",
                             "DeleteSelection", "RippleDelete", "SelectAll"};
    for (bool main : {true, false}) {
        for (const char* name : guarded) {
            SCOPED_TRACE(std::string(name) + (main ? " on the main track" : " on the sound track"));
            Shown s(kEditor);
            Brevel& b = s.f.b();
            const std::string id = clip_on(b.project, main);
            b.select_clip(id);
            // Three copies give a paste something to put down. They also make a copy visible in
            // the trace: with one clip selected the clipboard would no longer hold three.
            for (int i = 0; i < 3; ++i)
                b.timeline->clip_clipboard.push_back(b.project.clips.at(id));
            s.redraw();
            // A handle that isn't the view's own takes the focus, as a text field would.
            s.w->focus(ui::FocusHandle{});
            const Trace before = trace_of(b);
            // The guarded action must not even ask for a frame, let alone change the project.
            EXPECT_FALSE(redrew_after(s, name));
            EXPECT_EQ(trace_of(b), before);
            // The same key without the field acts.
            s.w->focus(b.focus_handle);
            // Drawn after the focus moves back, so that the action meets listeners that know of
            // it.
            s.redraw();
            EXPECT_TRUE(redrew_after(s, name));
            EXPECT_NE(trace_of(b), before);
        }
    }
}

TEST(EditorActions, ShuttleDoublesThenTurnsAndStopOnlyResetsTheSpeed) {
    Shown s(kEditor);
    Brevel& b = s.f.b();
    b.project = test::project_with_clips(10);
    // With the fake clock in place no real timer runs, so the playhead can't move by itself
    // between the presses.
    auto clock = test::fake_clock(s.f.app, s.f.view);
    b.seek_to(5.0);
    // Each press doubles the speed up to 8, where a further press changes nothing.
    for (double want : {1.0, 2.0, 4.0, 8.0, 8.0}) {
        s.act(brevel::ShuttleForward{});
        EXPECT_TRUE(b.playing);
        EXPECT_EQ(b.play_speed, want);
    }
    s.act(brevel::ShuttleBack{});
    // Turning round starts at single speed: from 8 forward to 1 back, not to 8 back.
    EXPECT_EQ(b.play_speed, -1.0);
    s.act(brevel::ShuttleStop{});
    EXPECT_FALSE(b.playing);
    // While stopped: the speed goes back to 1 and the playhead stays.
    b.play_speed = -4.0;
    // Kept to show that stopping while already stopped doesn't move the playhead.
    const double at = b.playhead;
    s.act(brevel::ShuttleStop{});
    EXPECT_EQ(b.play_speed, 1.0);
    EXPECT_FALSE(b.playing);
    EXPECT_EQ(b.playhead, at);
}

TEST(EditorActions, PlayheadAndZoomKeys) {
    struct Case {
        const char* what;
        std::function<void(Brevel&)> setup;
        const char* action;
        std::function<void(const Brevel&)> check;
    };
    const Case cases[] = {
        {"a frame at 30 fps",
         [](Brevel& b) {
             // Five clips of 2 seconds make a timeline of 10, so a step from 1 isn't held back by
             // the end. At 30 frames a second it lands on 1.0333.
             b.project = test::project_with_clips(5);
             b.seek_to(1.0);
         },
         "StepForward", [](const Brevel& b) { EXPECT_DOUBLE_EQ(b.playhead, 1.0 + 1.0 / 30); }},
        {"a frame back at 0 stays",
         [](Brevel& b) {
             b.project = test::project_with_clips(5);
             // The step would lead to a time below 0, which the timeline doesn't have.
             b.seek_to(0.0);
         },
         "StepBack", [](const Brevel& b) { EXPECT_EQ(b.playhead, 0.0); }},
        {"the end of an empty timeline",
         [](Brevel& b) {
             b.project = core::new_project("Empty");
             b.playhead = 0.0;
         },
         "GoToEnd", [](const Brevel& b) { EXPECT_EQ(b.playhead, 0.0); }},
        {"the end", [](Brevel& b) { b.project = test::project_with_clips(5); }, "GoToEnd",
         [](const Brevel& b) { EXPECT_EQ(b.playhead, 10.0); }},
        {"fit of an empty project: 5 s in the usable width less 40 px",
         [](Brevel& b) {
             // With nothing to fit, 5 seconds are assumed. The usable width is 1152 - 100 - 12 =
             // 1040, less 40 that is 1000 pixels, and over 5 seconds this gives 200 pixels a
             // second.
             b.project = core::new_project("Empty");
             b.advanced_mode = false;
             b.timeline->timeline_width = 1152.0f;
             b.timeline->scroll_x = 30.0f;
         },
         "ZoomToFit",
         [](const Brevel& b) {
             EXPECT_EQ(b.timeline->pixels_per_second, 200.0f);
             EXPECT_EQ(b.timeline->scroll_x, 0.0f);
         }},
        {"zoom in at the limit",
         [](Brevel& b) {
             b.project = test::project_with_clips(5);
             b.timeline->timeline_width = 1152.0f;
             b.timeline->pixels_per_second = 400.0f;
             // Far past the end, so the scroll has to be pulled back even though the zoom itself
             // stays put.
             b.timeline->scroll_x = 99999.0f;
         },
         "ZoomIn",
         [](const Brevel& b) {
             EXPECT_EQ(b.timeline->pixels_per_second, 400.0f);
             // Only the clamp moved the scroll: 10 s x 400 + 120 - (1152 - 100 - 12).
             EXPECT_EQ(b.timeline->scroll_x, 3080.0f);
         }},
    };
    for (const Case& c : cases) {
        Shown s(kEditor);
        Brevel& b = s.f.b();
        c.setup(b);
        // The render's own follow steps would move the zoom and scroll again.
        b.timeline->fit_timeline_pending = false;
        // Dispatched without drawing, so the check sees what the action left and not what a later
        // frame made of it.
        s.w->dispatch_now(*action(c.action));
        SCOPED_TRACE(c.what);
        c.check(b);
    }
}

TEST(EditorActions, EscWalksTheEditorsChainOneStepAPress) {
    struct Step {
        const char* what;
        std::function<void(Brevel&)> open;
        std::function<bool(const Brevel&)> closed;
    };
    // In the order Esc takes them; each press closes the first that is open.
    const Step steps[] = {
        {"the big preview", [](Brevel& b) { b.big_preview = true; },
         [](const Brevel& b) { return !b.big_preview; }},
        {"a held clip press",
         [](Brevel& b) {
             // The press takes the project as it stands for its base, so that dropping it leaves
             // the clips the later steps need.
             b.timeline->clip_press = ClipPress{};
             b.timeline->clip_press->clip_id = b.project.clips.begin()->first;
             b.timeline->clip_press->base = b.project;
         },
         [](const Brevel& b) { return !b.timeline->clip_press; }},
        {"the shortcuts sheet", [](Brevel& b) { b.help->help_open = true; },
         [](const Brevel& b) { return !b.help->help_open; }},
        {"a context menu", [](Brevel& b) { b.timeline->context_menu = ContextMenu{}; },
         [](const Brevel& b) { return !b.timeline->context_menu; }},
        {"a selected gap",
         [](Brevel& b) {
             // All that counts is that a gap is selected, so the track and the times are made up.
             b.selected_gap = SelectedGap{"t", 1, 2};
         },
         [](const Brevel& b) { return !b.selected_gap; }},
        {"the selection", [](Brevel& b) { b.select_clip(b.project.clips.begin()->first); },
         [](const Brevel& b) { return !b.selected_clip; }},
    };
    Shown s(kEditor);
    Brevel& b = s.f.b();
    // The selection is set first: a gap selection clears it.
    for (auto it = std::rbegin(steps); it != std::rend(steps); ++it) it->open(b);
    s.redraw();
    // After each press the whole chain is checked, not just the newest step. After the second, for
    // instance, the preview and the held press are closed while the sheet, the menu, the gap and
    // the selection are still there.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        s.act(brevel::Dismiss{});
        for (std::size_t j = 0; j < std::size(steps); ++j)
            EXPECT_EQ(steps[j].closed(b), j <= i) << "press " << i << ": " << steps[j].what;
    }
}

TEST(EditorActions, DeleteTakesFreshWordsThenAGapThenClips) {
    Shown s(kEditor);
    Brevel& b = s.f.b();
    b.project = test::two_clips_with_a_gap();
    // Words, a gap and a clip are all selected at once, so each press shows which of them has the
    // first claim.
    b.select_clip("A");
    b.selected_gap = SelectedGap{test::track_of_kind(b.project, core::TrackKind::Video), 3, 5};
    b.open_tool = static_cast<std::uint8_t>(OpenTool::Words);
    b.library->word_selection = WordSelection{0, 2, b.edit_revision};
    s.redraw();
    // Words made at this revision go first (none can be cut yet): the gap and clips stay.
    s.act(brevel::DeleteSelection{});
    // The press was spent on the words. Had it gone on to the next kind, the gap would be closed.
    EXPECT_TRUE(b.selected_gap);
    EXPECT_EQ(b.project.clips.size(), 2u);
    // Words from before the last edit are passed over for the gap, which closes.
    b.library->word_selection->revision = b.edit_revision + 1000;
    s.act(brevel::DeleteSelection{});
    EXPECT_FALSE(b.selected_gap);
    // B began at 5 and the gap was 2 seconds long, from 3 to 5, so it moves up to A's end. No clip
    // is lost.
    EXPECT_EQ(b.project.clips.at("B").start(), 3.0);
    EXPECT_EQ(b.project.clips.size(), 2u);
    // With no gap selected and the words out of date, the next press reaches the clips.
    b.select_clip("A");
    s.act(brevel::DeleteSelection{});
    EXPECT_EQ(b.project.clips.size(), 1u);
}

TEST(EditorActions, SelectAllInTheWordsDrawerWithoutWordsDoesNothing) {
    Shown s(kEditor);
    Brevel& b = s.f.b();
    b.project = test::two_clips_with_a_gap();
    b.open_tool = static_cast<std::uint8_t>(OpenTool::Words);
    s.redraw();
    // Nothing in the drawer can be selected, and the action must not fall back to the clips or ask
    // for a frame.
    EXPECT_FALSE(redrew_after(s, "SelectAll"));
    EXPECT_FALSE(b.selected_clip);
    EXPECT_FALSE(b.library->word_selection);
    // With another drawer open the same action means the clips: both are selected.
    b.open_tool = static_cast<std::uint8_t>(OpenTool::Media);
    s.redraw();
    s.act(brevel::SelectAll{});
    EXPECT_EQ(b.selected_clip_ids().size(), 2u);
}

TEST(EditorActions, LoopAndClearMarksSayWhatTheyDid) {
    Shown s(kEditor);
    Brevel& b = s.f.b();
    b.loop_playback = false;
    s.act(brevel::ToggleLoop{});
    EXPECT_EQ(b.status_message, "Loop on: playback repeats (the In\u2013Out part, if marked).");
    s.act(brevel::ToggleLoop{});
    EXPECT_EQ(b.status_message, "Loop off.");
    // Emptied so that a message found after the next action can only be its own.
    b.status_message.reset();
    b.project.extra.erase("markIn");
    b.project.extra.erase("markOut");
    s.act(brevel::ClearInOut{});
    EXPECT_FALSE(b.status_message);
    // A mark that is no number is no mark: nothing to clear, no step.
    b.project.extra.put("markIn", core::Json("1"));
    // The count is taken after the mark is put in by hand, which adds no step.
    const std::size_t steps = b.undo_stack.size();
    s.act(brevel::ClearInOut{});
    EXPECT_FALSE(b.status_message);
    EXPECT_EQ(b.undo_stack.size(), steps);
    b.project.extra.erase("markIn");
    // A mark set by the action is a number, so this time there is something to clear and the
    // message says so.
    s.act(brevel::MarkIn{});
    s.act(brevel::ClearInOut{});
    EXPECT_EQ(b.status_message, "In and out points cleared");
    EXPECT_FALSE(core::has_mark_in(b.project));
}

TEST(EditorActions, DefaultTransitionGoesOnAndComesOffAgain) {
    Shown s(kEditor);
    Brevel& b = s.f.b();
    b.project = test::two_clips_with_a_gap();  // B has a fade, A none
    b.select_clip("A");
    // select_clip leaves one clip selected; the second is added beside it by hand.
    b.selected_clips.insert("B");
    // One clip has a transition and the other none, and such a mixed pair counts as off: both get
    // the dissolve, which also replaces B's fade. Once both have it, the next press takes it off
    // both.
    s.act(brevel::DefaultTransition{});
    for (const char* id : {"A", "B"})
        EXPECT_EQ(*b.project.clips.at(id).as<core::MediaClip>()->transition_in,
                  (core::Json{{"kind", "dissolve"}, {"duration", 0.5}}))
            << id;
    s.act(brevel::DefaultTransition{});
    for (const char* id : {"A", "B"})
        EXPECT_FALSE(b.project.clips.at(id).as<core::MediaClip>()->transition_in) << id;
    // Each press is one step, however many clips it changes.
    EXPECT_EQ(b.undo_stack.size(), 2u);
    // Nothing selected and the playhead over the main track's gap.
    b.clear_selection();
    // The gap runs from 3 to 5, so at 4 there is no clip under the playhead to fall back on. The
    // press explains itself and adds no step.
    b.seek_to(4.0);
    s.act(brevel::DefaultTransition{});
    EXPECT_EQ(b.status_message,
              "Select a clip (or put the playhead on one) to add the default transition into it.");
    EXPECT_EQ(b.undo_stack.size(), 2u);
}

// A key as the keyboard sends it; repeat: again while it is held down.
void press_key(Shown& s, Qt::Key key, Qt::KeyboardModifiers mods, const char* text, bool repeat) {
    // The last argument is Qt's auto-repeat flag, the one thing that sets a held key apart from
    // quick single presses.
    QKeyEvent e(QEvent::KeyPress, key, mods, text, repeat);
    // sendEvent returns once the event has been handled, so the event can live on the stack and
    // the caller sees the result straight away.
    QCoreApplication::sendEvent(s.w->qwindow(), &e);
}

TEST(EditorActions, AHeldKeyRepeatsOnlyMovesOfThePlayhead) {
    Shown s(kEditor);
    // The presses here go in as keyboard events and not as actions, so the keys have to be bound
    // first.
    rebind_keys(s.f.app);
    Brevel& b = s.f.b();
    b.project = test::project_with_clips(5);
    b.seek_to(1.0);
    b.select_clip("c101");
    s.redraw();
    const std::size_t clips = b.project.clips.size();
    press_key(s, Qt::Key_D, Qt::ControlModifier, "", false);
    press_key(s, Qt::Key_D, Qt::ControlModifier, "", true);
    press_key(s, Qt::Key_D, Qt::ControlModifier, "", true);
    // One copy for three events: the two repeats were not acted on.
    EXPECT_EQ(b.project.clips.size(), clips + 1);
    EXPECT_EQ(b.undo_stack.size(), 1u);
    press_key(s, Qt::Key_F, Qt::NoModifier, "f", false);
    // The key switches the preview on and off, so a repeat that got through would close it again.
    press_key(s, Qt::Key_F, Qt::NoModifier, "f", true);
    EXPECT_TRUE(b.big_preview);
    press_key(s, Qt::Key_Right, Qt::NoModifier, "", false);
    press_key(s, Qt::Key_Right, Qt::NoModifier, "", true);
    press_key(s, Qt::Key_Right, Qt::NoModifier, "", true);
    // All three events count here: 1 second plus three frames of 1/30 is 1.1.
    EXPECT_DOUBLE_EQ(b.playhead, 1.1);
}

TEST(EditorActions, AnActionCommitsAHeldDragAndUndoPutsItBack) {
    test::TimelineWindow t;
    Brevel& b = t.b();
    b.project = test::two_clips_with_a_gap();
    test::place_timeline(b);
    // Gives Undo something older than the drag to go back to.
    add_marker(b);  // one step to undo
    ASSERT_EQ(b.undo_stack.size(), 1u);
    const core::Project marked = b.project;

    // Dragged, then a marker key: the drag is one step of its own before the marker's.
    press_clip_body(b, "B", time_x(b, 6.0), test::kVideoRowY, {}, 1);
    // Pressed at 6 and moved to 7, so B goes along by 1 second, from 5 to 6.
    timeline_pointer_move(b, time_x(b, 7.0), test::kVideoRowY, true);
    t.w->dispatch_now(brevel::JumpForward{});
    EXPECT_FALSE(b.timeline->clip_press);
    // The marker and the drag. The jump itself only moves the playhead and adds none.
    EXPECT_EQ(b.undo_stack.size(), 2u);
    EXPECT_NEAR(b.project.clips.at("B").start(), 6.0, 1e-9);

    // Dragged, then Undo: the drag is dropped and the step before it undone, redo kept.
    press_clip_body(b, "B", time_x(b, 6.5), test::kVideoRowY, {}, 1);
    // This drag would take B 2 seconds further, to 8, but it is never finished.
    timeline_pointer_move(b, time_x(b, 8.5), test::kVideoRowY, true);
    t.w->dispatch_now(brevel::Undo{});
    EXPECT_FALSE(b.timeline->clip_press);
    EXPECT_EQ(b.undo_stack.size(), 1u);
    // Undo went back past both drags: the unfinished one left no step, and the finished one was
    // undone.
    EXPECT_EQ(b.project, marked);
    ASSERT_EQ(b.redo_stack.size(), 1u);
    t.w->dispatch_now(brevel::Redo{});
    // Redo brings back the finished drag, so B is at 6 and not at the 8 of the dropped one.
    EXPECT_NEAR(b.project.clips.at("B").start(), 6.0, 1e-9);
}

TEST(EditorActions, EscBeforeTheReleaseLeavesTheProjectAsItWas) {
    test::TimelineWindow t;
    Brevel& b = t.b();
    b.project = test::two_clips_with_a_gap();
    test::place_timeline(b);
    const core::Project before = b.project;
    // Another clip is selected first, so that the press on B can be seen to have changed the
    // selection.
    b.select_clip("A");
    press_clip_body(b, "B", time_x(b, 6.0), test::kVideoRowY, {}, 1);
    timeline_pointer_move(b, time_x(b, 7.5), test::kVideoRowY, true);
    // The drag writes into the project while the button is still down, so Esc has real changes to
    // put back.
    ASSERT_NE(b.project, before);
    t.w->dispatch_now(brevel::Dismiss{});
    EXPECT_EQ(b.project, before);
    EXPECT_TRUE(b.undo_stack.empty());
    // Only the drag went: the selection the press made is still there.
    EXPECT_EQ(b.selected_clip, "B");
    // The button is let go after Esc. With the press already gone, the release must not move the
    // clip or add a step.
    timeline_release(b, time_x(b, 7.5), true);
    EXPECT_EQ(b.project, before);
    EXPECT_TRUE(b.undo_stack.empty());
}

TEST(RootPointer, TheDividerStaysBetweenItsLimitsAndIsKeptOnceAtTheRelease) {
    struct Case {
        float window_height;
        float up;
        float want;  // 0: the height at the press plus the distance
    };
    // The height ends at the window's height less 316, so 900 gives 584 at most, and it is 140 at
    // least. In a window of 450 the upper limit would be 134, below the lower one; there the lower
    // limit wins and the height is 140.
    const Case cases[] = {
        {900, 100, 0}, {900, 2000, 900 - 316}, {900, -2000, 140}, {450, 100, 140}};
    for (const Case& c : cases) {
        Shown s(kEditor, {1440, c.window_height});
        Brevel& b = s.f.b();
        const auto ui_json = data_root_of(b.projects_dir) / "ui.json";
        const ui::Rect d = s.at("timeline-divider");
        // The distance is added to the height as drawn, because no height may have been chosen
        // yet.
        const float start = b.timeline->timeline_drawn_height;
        const QPointF at(d.x + 40, d.y + d.h / 2);
        s.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // Four moves instead of one, so that the height has to follow the distance from the press;
        // adding up each move's distance from the start would overshoot. Upward means a smaller y
        // and a taller timeline.
        for (int i = 1; i <= 4; ++i)
            s.mouse(QEvent::MouseMove, at - QPointF(0, c.up * i / 4), Qt::NoButton, Qt::LeftButton);
        const float want = c.want > 0 ? c.want : start + c.up;
        ASSERT_TRUE(b.timeline->timeline_height) << c.window_height << " " << c.up;
        EXPECT_FLOAT_EQ(*b.timeline->timeline_height, want) << c.window_height << " " << c.up;
        EXPECT_FALSE(std::filesystem::exists(ui_json)) << "written during the drag";
        s.mouse(QEvent::MouseButtonRelease, at - QPointF(0, c.up), Qt::LeftButton, Qt::NoButton);
        // Read back from the file, which shows that the release wrote the same height the drag
        // ended with.
        EXPECT_EQ(read_timeline_height(data_root_of(b.projects_dir)), want);
        // A second release writes nothing more.
        std::filesystem::remove(ui_json);
        // The file was removed just before, so if it is there again this release has written it.
        s.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(std::filesystem::exists(ui_json));
    }
}

TEST(RootPointer, EscDuringTheDividerDragPutsTheOldHeightBack) {
    Shown s(kEditor, {1440, 900});
    Brevel& b = s.f.b();
    // No height chosen is a state of its own. Esc has to bring that back and not store the height
    // the timeline happened to be drawn with.
    b.timeline->timeline_height.reset();
    s.redraw();
    const ui::Rect d = s.at("timeline-divider");
    const QPointF at(d.x + 40, d.y + d.h / 2);
    s.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    s.mouse(QEvent::MouseMove, at - QPointF(0, 80), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(b.timeline->timeline_height);
    // Sent while the button is still down; it ends the drag, and since no release has come, no
    // file is written.
    s.w->dispatch_now(brevel::Dismiss{});
    EXPECT_FALSE(b.timeline->timeline_height);
    EXPECT_FALSE(b.timeline->timeline_divider_drag);
    EXPECT_FALSE(std::filesystem::exists(data_root_of(b.projects_dir) / "ui.json"));
}

TEST(RootPointer, APressOnTheMenuCatcherClosesTheMenu) {
    // Both buttons count, so a right press outside an open menu closes it as well.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        Shown s(kEditor);
        Brevel& b = s.f.b();
        open_clip_menu(b, b.project.clips.begin()->first, 400, 300);
        s.redraw();
        ASSERT_TRUE(s.has("menu-catcher"));
        // The corner is well away from the menu opened at 400, 300, so the press lands on the
        // catcher behind it.
        s.mouse(QEvent::MouseButtonPress, QPointF(5, 5), button, button);
        EXPECT_FALSE(b.timeline->context_menu) << button;
    }
}

TEST(RootPointer, ThreeFilesDroppedOnHomeMakeAnUntitledProjectOfThem) {
    Shown s({});
    QList<QUrl> urls;
    for (int i = 0; i < 3; ++i) {
        const auto path = s.f.dir.path() / ("dot" + std::to_string(i) + ".png");
        // 4 by 4 pixels of 4 bytes each. The fill differs from file to file, 0, 0x40 and 0x80, so
        // the three pictures aren't copies of one another.
        const std::vector<std::uint8_t> bgra(4 * 4 * 4, static_cast<std::uint8_t>(0x40 * i));
        ASSERT_TRUE(tavelin::test::write_png(path, bgra.data(), 4, 4));
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    }
    QMimeData data;
    data.setUrls(urls);
    // The event only points to the data, which therefore has to outlive the call that sends it.
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(s.w->qwindow(), &drop);
    Brevel& b = s.f.b();
    // The files are brought in after the drop returns, so events are pumped until none is
    // outstanding. The checks below would otherwise meet a half-filled project.
    ASSERT_TRUE(s.f.pump_until([&] { return b.library->pending_imports == 0; }));
    EXPECT_TRUE(b.project_open);
    // Named after the first file brought in.
    EXPECT_EQ(b.project.name, "dot0");
    EXPECT_EQ(b.project.assets.size(), 3u);
    EXPECT_EQ(b.project.clips.size(), 3u);
    // One import is one step.
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST(EditorActions, CutTakesTheClipsWithoutTheMagnetNoticeAndPasteBringsThemBack) {
    Shown s(kEditor);
    Brevel& b = s.f.b();
    core::Project p = test::two_clips_with_a_gap();
    const std::string main = test::track_of_kind(p, core::TrackKind::Video);
    p.settings.magnetic = true;
    p.clips.clear();
    p.clips.emplace("A", core::Clip(test::media_clip("A", main, 0, 3)));
    // B follows A without a gap, from 3 to 8, so cutting A leaves room that the magnet has to
    // close.
    p.clips.emplace("B", core::Clip(test::media_clip("B", main, 3, 5)));
    b.project = std::move(p);
    b.select_clip("A");
    s.redraw();

    s.w->dispatch_now(*action("CutClips"));
    EXPECT_FALSE(b.project.clips.contains("A"));
    EXPECT_NEAR(b.project.clips.at("B").start(), 0.0, 1e-9) << "the magnet still closes up";
    // The message is dereferenced only when the check fails, and then there is one to print.
    EXPECT_FALSE(b.status_message) << *b.status_message;
    // The notice could also be waiting to be shown, so the pending text and the flag that it was
    // shown are checked as well.
    EXPECT_FALSE(b.pending_status);
    EXPECT_FALSE(b.timeline->magnet_notice_shown);
    EXPECT_EQ(b.undo_stack.size(), 1u);

    s.w->dispatch_now(*action("PasteClips"));
    // The paste is a step of its own after the cut, which was one step together with the closing
    // up.
    EXPECT_EQ(b.project.clips.size(), 2u);
    EXPECT_EQ(b.undo_stack.size(), 2u);
}

}  // namespace
}  // namespace tavelin::app
