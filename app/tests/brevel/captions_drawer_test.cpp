/*
 * Draws the editor offscreen and checks which named elements appear for a given captions state,
 * then checks the progress text, which is worked out from the state alone. The tests write the
 * state by hand, so no listening run is started. Each look-up through Drawn redraws first, so a
 * test can change a field and check at once.
 */
#include <gtest/gtest.h>

#include "brevel/captions.h"
#include "brevel_fixture.h"

namespace tavelin::app {
namespace {

// The editor drawn offscreen with the Captions drawer open.
struct Drawn {
    test::ViewFixture f{{{"BREVEL_SCREEN", "editor"}}};
    ui::Window* w = nullptr;
    Drawn() {
        f.b().open_tool = static_cast<std::uint8_t>(OpenTool::Captions);
        ui::WindowOptions o;
        o.size = {1280, 800};
        o.show = false;
        auto view = f.view;
        w = f.app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); })
                ->get();
        w->draw_to_image();
    }
    bool has(const std::string& id) {
        // The tests write straight into the state, so the window is refreshed and drawn again
        // before the bounds are read; otherwise they could describe the previous state.
        w->refresh();
        w->draw_to_image();
        return w->element_bounds(id).has_value();
    }
};

TEST(CaptionsDrawer, TheButtonGivesWayToTheProgressBoxWhileListeningForCaptions) {
    Drawn d;
    EXPECT_TRUE(d.has("captions-drawer"));
    EXPECT_TRUE(d.has("make-captions"));
    EXPECT_FALSE(d.has("captions-stop"));
    d.f.b().captions.listening = ListeningPhase{ListeningPhase::Kind::Preparing, 0.0};
    // A run for the words drawer still shows the button.
    EXPECT_TRUE(d.has("make-captions"));
    // The progress box needs both a phase in listening and wanted set.
    d.f.b().captions.wanted = true;
    EXPECT_FALSE(d.has("make-captions"));
    EXPECT_TRUE(d.has("captions-stop"));
}

TEST(CaptionsDrawer, TheSheetsShowWhileTheirQuestionIsOpen) {
    Drawn d;
    EXPECT_FALSE(d.has("language-ask"));
    EXPECT_FALSE(d.has("download-ask"));
    d.f.b().captions.language_to_ask = "ta";
    EXPECT_TRUE(d.has("language-ask"));
    EXPECT_TRUE(d.has("heard-ta"));
    EXPECT_TRUE(d.has("heard-hi"));
    EXPECT_TRUE(d.has("language-ask-no"));
    d.f.b().captions.language_to_ask.reset();
    d.f.b().captions.pending_download = PendingDownload{"speech model", 148};
    EXPECT_TRUE(d.has("download-ask"));
    EXPECT_TRUE(d.has("download-yes"));
    EXPECT_TRUE(d.has("download-no"));
}

TEST(CaptionsDrawer, TheProgressLineFollowsThePhase) {
    CaptionsState s;
    s.listening = ListeningPhase{ListeningPhase::Kind::Downloading, 0.424};
    EXPECT_EQ(captions_progress_line(s), "Downloading the speech model… 42%");
    // The fraction of 0.9 is there to show that this phase's text leaves it out.
    s.listening = ListeningPhase{ListeningPhase::Kind::Preparing, 0.9};
    EXPECT_EQ(captions_progress_line(s), "Getting the sound ready…");
    s.listening = ListeningPhase{ListeningPhase::Kind::Listening, 0.25};
    // One part of four is done, so the second is being heard. The 37 seconds left are shown as
    // about 40, and 0.25 becomes 25%.
    s.progress = {1, 4, std::optional<double>(37.0)};
    EXPECT_EQ(captions_progress_line(s),
              "Listening… part 2 of 4 · about 40 s left (25%). Captions appear as each part is "
              "heard.");
}

}  // namespace
}  // namespace tavelin::app
