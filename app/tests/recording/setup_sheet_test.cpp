/*
 * Checks which controls the setup sheet draws, where they lie and how it reacts to the mouse.
 * Sheet sets the view's recording state by hand and redraws, after which the tests look up
 * elements by id in the offscreen window. What a test sees is the last drawing, so a change of
 * state has to be followed by a redraw before its elements are checked.
 */
#include <gtest/gtest.h>

#include "../brevel/shown_window.h"
#include "recording/state.h"
#include "recording_fixture.h"

namespace tavelin::app {
namespace {

// The sheet drawn in a real offscreen window over a scripted view.
struct Sheet {
    test::Shown s{{}, {1280, 900}};
    std::shared_ptr<test::Script> script = std::make_shared<test::Script>();
    Sheet() {
        // Replaced before anything is drawn, so the sheet asks the scripted backend and not a real
        // camera about access.
        s.f.b().recording->recording_backend =
            std::make_shared<RecordingBackend>(test::scripted_backend(script));
    }
    Brevel& b() { return s.f.b(); }
    // Sets the options directly instead of running the command that opens the setup. No camera
    // search starts, so the camera state a test prepared beforehand isn't overwritten.
    void open() {
        b().recording->screen_setup = core::RecordWith{};
        s.redraw();
    }
};

TEST(SetupSheet, TheCameraBlockShowsWhatTheListSays) {
    struct Case {
        const char* what;
        std::function<void(Brevel&)> set;
        std::vector<const char*> shown, hidden;
    };
    // Each case lists ids that must be drawn and ids that must not, since the states of the camera
    // block exclude each other.
    const std::vector<Case> cases{
        {"looking",
         [](Brevel& b) { b.recording->looking_for_cameras = true; },
         {"camera-looking"},
         {"camera-choice", "camera-unavailable"}},
        {"input missing",
         [](Brevel& b) { b.recording->camera_unavailable = "Camera: not available (no input)."; },
         {"camera-unavailable"},
         {"camera-choice", "record-camera-none"}},
        {"none found",
         [](Brevel&) {},
         {"camera-choice", "record-camera-none"},
         {"record-camera-0", "camera-preview"}},
        {"opening",
         [](Brevel& b) {
             b.recording->camera_devices = {{"/dev/video0", "Front"}, {"/dev/video2", "Desk"}};
             // A camera is chosen but there is no preview object yet, which is the state that
             // shows the waiting text.
             b.recording->recording_camera = 1;
         },
         {"record-camera-0", "record-camera-1", "camera-preview", "camera-preview-waiting"},
         {"camera-problem"}},
        {"problem",
         [](Brevel& b) {
             b.recording->camera_devices = {{"/dev/video0", "Front"}};
             b.recording->recording_camera = 0;
             // A problem takes the place of the preview area, while the camera rows stay so that
             // another one can be chosen.
             b.recording->camera_problem = "The camera stopped";
         },
         {"record-camera-0", "camera-problem"},
         {"camera-preview"}},
        {"waiting for camera access, which is no problem to show",
         [](Brevel& b) {
             b.recording->camera_devices = {{"/dev/video0", "Front"}};
             b.recording->recording_camera = 0;
             b.recording->camera_problem = "Camera access was not allowed";
             // The problem text is set, yet it must stay hidden: as long as access isn't allowed,
             // the sheet shows the waiting preview instead.
             b.recording->recording_backend->camera_access_allowed = [] { return false; };
         },
         {"record-camera-0", "camera-preview", "camera-preview-waiting"},
         {"camera-problem"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sheet for each case keeps camera state from leaking into the next one.
        Sheet sheet;
        c.set(sheet.b());
        sheet.open();
        // These parts don't depend on the camera and must be there in all the cases.
        for (const char* id :
             {"screen-setup-scrim", "screen-setup-box", "screen-setup-x", "screen-setup-scroll",
              "record-mic", "record-system", "record-cursor-fx", "record-hide-app",
              "stop-shortcut-note", "screen-setup-cancel", "screen-start"})
            EXPECT_TRUE(sheet.s.has(id)) << id;
        for (const char* id : c.shown) EXPECT_TRUE(sheet.s.has(id)) << id;
        for (const char* id : c.hidden) EXPECT_FALSE(sheet.s.has(id)) << id;
    }
}

TEST(SetupSheet, TheOptionRowsComeInOrderAndTheButtonsLast) {
    Sheet sheet;
    sheet.open();
    // Each top edge must lie strictly below the one before, so two rows at the same height fail as
    // well. Starting from 0 also requires the first row to be below the window's top edge.
    float y = 0;
    for (const char* id : {"record-mic", "record-system", "record-cursor-fx", "record-hide-app",
                           "camera-choice", "stop-shortcut-note", "screen-start"}) {
        const float top = sheet.s.at(id).y;
        EXPECT_GT(top, y) << id;
        y = top;
    }
}

TEST(SetupSheet, APressOnTheCardStaysAndOneOnTheScrimCloses) {
    Sheet sheet;
    sheet.open();
    const ui::Rect card = sheet.s.at("screen-setup-box");
    // Eight units in from the card's lower left corner, so still on the card.
    const QPointF inside(card.x + 8, card.y + card.h - 8);
    sheet.s.mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    sheet.s.mouse(QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
    sheet.s.redraw();
    EXPECT_TRUE(sheet.b().recording->screen_setup);
    // Twenty units to the left of the card, which puts the point on the scrim. A press and a
    // release are both sent, as a real click consists of the two.
    const QPointF outside(card.x - 20, card.y + 10);
    sheet.s.mouse(QEvent::MouseButtonPress, outside, Qt::LeftButton, Qt::LeftButton);
    sheet.s.mouse(QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
    sheet.s.redraw();
    EXPECT_FALSE(sheet.b().recording->screen_setup);
    EXPECT_FALSE(sheet.s.has("screen-setup-box"));
}

TEST(SetupSheet, ClickingTheRowsFlipsTheirOptions) {
    Sheet sheet;
    sheet.open();
    sheet.s.click("record-system");
    sheet.s.click("record-hide-app");
    // From the defaults true, false, true, true, the two clicks turn system on and hide_app off;
    // mic and cursor_fx keep their values.
    EXPECT_EQ(*sheet.b().recording->screen_setup, (core::RecordWith{true, true, true, false}));
}

}  // namespace
}  // namespace tavelin::app
