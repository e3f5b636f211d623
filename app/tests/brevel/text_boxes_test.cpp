/*
 * Tests typing into two small boxes of the editor, one to go to a time and one to rename a track.
 * The time parser is first checked alone, then through the box with real key presses. The box
 * tests share a window fixture: an action or call opens the box, typed keys fill it, and Return,
 * Escape or a change of focus ends it. What differs is leaving the field, which drops a typed time
 * but keeps a typed name.
 */
#include <gtest/gtest.h>

#include "brevel/actions.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/typed_text.h"
#include "input/text_input_view.h"
#include "typing_window.h"

namespace tavelin::app {
namespace {

// Parts count from the right: one is seconds, two are minutes and seconds, a third adds frames and
// a fourth hours. "1:23:12" is 60 + 23 + 12/30 = 83.4 at 30 fps but 83.5 at 24. "1:2:3:4" at 25
// fps is 3600 + 120 + 3 + 0.16. Space around the whole text is ignored, but space inside it makes
// it no time.
TEST(TimeText, ReadsSecondsMinutesFramesAndHours) {
    struct Case {
        const char* text;
        double fps;
        std::optional<double> seconds;
    };
    for (const Case& c : {
             Case{"83", 30, 83.0},
             Case{"1:23", 30, 83.0},
             Case{"1;23", 30, 83.0},
             Case{"1:23:12", 30, 83.4},
             Case{"1:23:12", 24, 83.5},
             Case{"1:2:3:4", 25, 3723.16},
             Case{"1:00:00:00", 30, 3600.0},
             Case{"  0:05\t", 30, 5.0},
             Case{"7.25", 30, 7.25},
             Case{"0:1.5", 30, 1.5},
             Case{"-5", 30, {}},
             Case{"1:-2", 30, {}},
             Case{"1:2:3:4:5", 30, {}},
             Case{"abc", 30, {}},
             Case{"", 30, {}},
             Case{"   ", 30, {}},
             Case{"1:", 30, {}},
             Case{"+3", 30, {}},
             Case{"1.2.3", 30, {}},
             Case{"1 :2", 30, {}},
             // Only plain decimals: these would read as numbers elsewhere.
             Case{"nan", 30, {}},
             Case{"inf", 30, {}},
             Case{"1e400", 30, {}},
             Case{"1e2", 30, {}},
             Case{"0x10", 30, {}},
         }) {
        const auto t = parse_typed_time(c.text, c.fps);
        // Compared before the values, so that neither optional is dereferenced while empty.
        ASSERT_EQ(t.has_value(), c.seconds.has_value()) << c.text;
        if (t) {
            EXPECT_NEAR(*t, *c.seconds, 1e-9) << c.text;
        }
    }
    // So many digits that the number is no longer finite.
    EXPECT_FALSE(parse_typed_time(std::string(400, '9'), 30));
}

// The editor in a window with the default keys, on a two-minute project at 30 fps.
struct Boxes : test::Typing {
    // The project is replaced directly, without an edit, so the undo stack stays empty for the
    // counts below. The redraw brings the window up to date with it before any keys are sent.
    Boxes() : Typing({{"BREVEL_SCREEN", "editor"}}, {1000, 700}) {
        f.b().project = test::project_with_clips(60);
        f.b().project.settings.fps = 30;
        f.b().playhead = 12.0;
        redraw();
    }
    Brevel& b() { return f.b(); }
    // The editor counts as focused whenever no text field in the window has the keys.
    bool editor_has_focus() const { return !b_const().text_field_has_focus(*w); }
    const Brevel& b_const() const { return f.view.read(); }
};

// Return moves the playhead and gives the keys back to the editor. The second round types "9:00",
// which is 540 seconds, and ends at 120, the length of the project.
TEST(GoToTime, ATypedTimeMovesThePlayheadAndTheBoxCloses) {
    Boxes x;
    x.act(brevel::GoToTime{});
    ASSERT_TRUE(x.has("go-to-time"));
    EXPECT_FALSE(x.editor_has_focus()) << "the new field takes the keys";
    x.type("1:23:12");
    x.key(Qt::Key_Return);
    EXPECT_NEAR(x.b().playhead, 83.4, 1e-9);
    EXPECT_FALSE(x.has("go-to-time"));
    EXPECT_FALSE(x.b().timeline->go_to_time_input);
    EXPECT_TRUE(x.editor_has_focus()) << "the editor's keys work again";

    // Each opening starts empty; a time past the end stops at the end.
    x.act(brevel::GoToTime{});
    x.type("9:00");
    x.key(Qt::Key_Return);
    EXPECT_NEAR(x.b().playhead, 120.0, 1e-9);
}

// A mistyped time closes the box just as a good one does, so the status message is the only sign
// that nothing moved.
TEST(GoToTime, TextThatIsNoTimeLeavesThePlayheadAndSaysHowToWriteOne) {
    for (const char* typed : {"abc", "-5", "1:2:3:4:5", "nan"}) {
        Boxes x;
        x.act(brevel::GoToTime{});
        x.type(typed);
        x.key(Qt::Key_Return);
        EXPECT_EQ(x.b().playhead, 12.0) << typed;
        EXPECT_FALSE(x.has("go-to-time")) << typed;
        EXPECT_EQ(x.b().status_message,
                  "Type a time like 83, 1:23 or 1:23:12 (minutes, seconds, frames).")
            << typed;
    }
}

TEST(GoToTime, EscapeOrLeavingTheFieldClosesItWithoutMoving) {
    Boxes x;
    x.act(brevel::GoToTime{});
    x.type("30");
    x.key(Qt::Key_Escape);
    EXPECT_FALSE(x.has("go-to-time"));
    EXPECT_EQ(x.b().playhead, 12.0);
    EXPECT_TRUE(x.editor_has_focus());

    x.act(brevel::GoToTime{});
    x.type("30");
    // Moving the focus to the editor stands for clicking elsewhere. "30" is a valid time, yet it
    // is dropped, and without a message.
    x.w->focus(x.b().focus_handle);
    x.redraw();
    EXPECT_FALSE(x.has("go-to-time"));
    EXPECT_EQ(x.b().playhead, 12.0);
    EXPECT_FALSE(x.b().status_message);
}

// The box is asked for at (990, 690) in a window of 1000 by 700 and is pushed back to (770, 640),
// which leaves 230 by 60 for it. At (0, 0) it keeps a margin of 4. The typed name loses its outer
// spaces, and the rename is one undo step.
TEST(TrackRename, TheBoxStandsInsideTheWindowAndEnterRenames) {
    Boxes x;
    const std::string id = x.b().project.tracks[1].id;
    open_track_rename(x.b(), id, 990.0f, 690.0f);
    x.redraw();
    ASSERT_TRUE(x.has("rename-track"));
    EXPECT_FLOAT_EQ(x.at("rename-track").x, 770.0f);
    EXPECT_FLOAT_EQ(x.at("rename-track").y, 640.0f);
    // The field holds the name, all of it selected, so typing replaces it.
    EXPECT_EQ(x.b().timeline->rename_input.read().model.text(), x.b().project.tracks[1].name);
    x.type("  Voice  ");
    x.key(Qt::Key_Return);
    EXPECT_EQ(x.b().project.tracks[1].name, "Voice");
    EXPECT_FALSE(x.has("rename-track"));
    EXPECT_EQ(x.b().undo_stack.size(), 1u);

    // Without a menu's point the box stands at the corner.
    open_track_rename(x.b(), id, 0.0f, 0.0f);
    x.redraw();
    EXPECT_FLOAT_EQ(x.at("rename-track").x, 4.0f);
    EXPECT_FLOAT_EQ(x.at("rename-track").y, 4.0f);
}

// Leaving the field accepts the text, but only a real change is recorded. An untouched name and
// one of spaces alone must add no undo step, or undo would appear to do nothing.
TEST(TrackRename, LeavingTheFieldRenamesOnlyToSomethingNew) {
    struct Case {
        std::string typed;  // empty: the name is left as it was
        bool renamed;
    };
    for (const Case& c : {Case{"", false}, Case{"   ", false}, Case{"Music", true}}) {
        Boxes x;
        const std::string id = x.b().project.tracks[2].id;
        open_track_rename(x.b(), id, 100.0f, 100.0f);
        x.redraw();
        // The field opens with the old name in it, so typing nothing leaves that name as the text.
        if (!c.typed.empty()) x.type(c.typed);
        x.w->focus(x.b().focus_handle);
        x.redraw();
        EXPECT_FALSE(x.has("rename-track")) << c.typed;
        EXPECT_EQ(x.b().undo_stack.size(), c.renamed ? 1u : 0u) << c.typed;
        if (c.renamed) {
            EXPECT_EQ(x.b().project.tracks[2].name, "Music");
        }
    }
    // Escape keeps the old name.
    Boxes x;
    const std::string old = x.b().project.tracks[2].name;
    open_track_rename(x.b(), x.b().project.tracks[2].id, 100.0f, 100.0f);
    x.redraw();
    x.type("Other");
    x.key(Qt::Key_Escape);
    EXPECT_EQ(x.b().project.tracks[2].name, old);
    EXPECT_TRUE(x.b().undo_stack.empty());
}

}  // namespace
}  // namespace tavelin::app
