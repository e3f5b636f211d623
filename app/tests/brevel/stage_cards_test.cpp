/*
 * Checks the cards and bars shown over the editor's stage against the state they are drawn from.
 * Some checks call the text and row builders directly on state set by hand; others open a shown
 * window, change the state behind it and look elements up by id. State changed from outside is
 * followed by redraw() before looking, while a click is checked straight away. Each test makes its
 * own fixture, so none depends on another.
 */
#include <gtest/gtest.h>

#include "brevel/captions_state.h"
#include "brevel/stage_cards.h"
#include "brevel_fixture.h"
#include "engine/state.h"
#include "posts/state.h"
#include "shown_window.h"
#include "text/state.h"
#include "text/template_commands.h"
#include "tools/state.h"

namespace tavelin::app {
namespace {

using test::Shown;

// The percentage is the mean over the copies, (0.25 + 0.75) / 2 = 50%, and the text leaves out the
// count when there is one copy.
TEST(StageCards, PreviewCopyNoteTellsTheMeanProgress) {
    EXPECT_EQ(preview_copy_note_text({{"a", 0.25}, {"b", 0.75}}),
              "Preparing smooth preview of 2 videos \u00B7 50%");
    EXPECT_EQ(preview_copy_note_text({{"a", 0.333}}), "Preparing smooth preview \u00B7 33%");
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    EXPECT_FALSE(s.has("preview-copy"));
    s.f.b().previews->preview_copies = {{"a", 0.5}};
    s.redraw();
    EXPECT_TRUE(s.has("preview-copy"));
}

// Row numbers run one ahead of short_stage: at stage 2 row 3 is active and row 2 done, at stage 1
// row 2 tells the progress.
TEST(StageCards, ShortCardStepsFollowTheJob) {
    test::ViewFixture f{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}};
    Brevel& b = f.b();
    b.project = core::new_project("Sound only");
    core::Asset song;
    song.id = "song";
    song.kind = core::AssetKind::Audio;
    b.project.assets.emplace(song.id, song);
    b.posts->short_stage = 2;
    b.captions->listening = ListeningPhase{ListeningPhase::Kind::Downloading, 0.42};
    auto rows = short_step_rows(b);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3].text, "Getting the speech model (once)\u2026 42%");
    EXPECT_TRUE(rows[3].active);
    EXPECT_TRUE(rows[2].done);
    EXPECT_FALSE(rows[1].done) << "a project without pictures never fills the frame";
    b.captions->listening = ListeningPhase{ListeningPhase::Kind::Listening, 0.5};
    EXPECT_EQ(short_step_rows(b)[3].text, "Listening to the speech\u2026 50%");
    // The listening phase is still set here, yet row 3 goes back to its plain text without a
    // percentage, as its stage has not come.
    b.posts->short_stage = 1;
    b.tools->face_follow_progress = 0.25;
    rows = short_step_rows(b);
    EXPECT_EQ(rows[2].text, "Following the speaker's face\u2026 25%");
    EXPECT_EQ(rows[3].text, "Listening to the speech");
}

TEST(StageCards, ShortCardCancelClosesItWithTheMessage) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    s.f.b().posts->short_stage = 1;
    s.f.b().tools->face_follow_progress = 0.5;
    s.redraw();
    ASSERT_TRUE(s.has("short-card"));
    EXPECT_FALSE(s.has("busy-bar")) << "the card tells of its own face following";
    s.click("short-cancel");
    EXPECT_FALSE(s.has("short-card"));
    EXPECT_FALSE(s.f.b().tools->face_follow_progress);
    EXPECT_EQ(s.f.b().status_message,
              "Cancelled. Your Short wasn't finished; what was done so far stays (Undo takes it "
              "away).");
}

TEST(StageCards, CamerasShowFromTwoCameras) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    for (const char* id : {"A", "B"}) {
        core::Asset a;
        a.id = id;
        a.kind = core::AssetKind::Video;
        s.f.b().project.assets.emplace(id, a);
    }
    // Only entries naming a video of the project count as cameras.
    core::Json one = core::Json::array();
    // Of these three entries just A counts: the second names no asset and GONE is not in the
    // project.
    one.push_back(core::Json{{"asset", "A"}, {"offset", 0.0}});
    one.push_back(core::Json::object());
    one.push_back(core::Json{{"asset", "GONE"}, {"offset", 1.0}});
    s.f.b().project.extra.put("cameras", one);
    s.redraw();
    EXPECT_FALSE(s.has("cameras-show"));
    one.push_back(core::Json{{"asset", "B"}, {"offset", 2.0}});
    s.f.b().project.extra.put("cameras", one);
    s.redraw();
    ASSERT_TRUE(s.has("cameras-show"));
    s.click("cameras-show");
    EXPECT_TRUE(s.has("camera-tile-0"));
    EXPECT_TRUE(s.has("camera-tile-1"));
    // Tiles are numbered over the entries that count, so B, fourth in the list, is tile 1.
    EXPECT_FALSE(s.has("camera-tile-2"));
    s.click("cameras-hide");
    EXPECT_TRUE(s.has("cameras-show"));
}

TEST(StageCards, SampleBarGoesWithTheFirstEditOrUndo) {
    for (const bool edit : {true, false}) {
        SCOPED_TRACE(edit);
        Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
        Brevel& b = s.f.b();
        // Gives undo something to take back, and comes before the sample insert so that the insert
        // records the revision after it.
        b.edit([](core::Project& p) { p.name = "Before"; });
        b.text->templates.sample_insert = SampleInsert{"travel", 1, b.edit_revision, 1};
        s.redraw();
        ASSERT_TRUE(s.has("sample-bar"));
        if (edit)
            b.edit([](core::Project& p) { p.name = "Edited"; });
        else
            b.undo();
        // Undo can leave an entry to redo; with the stack emptied, the bar's going cannot rest on
        // it.
        b.redo_stack.clear();
        s.redraw();
        EXPECT_FALSE(s.has("sample-bar"));
    }
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    s.f.b().text->templates.sample_insert = SampleInsert{"travel", 0, s.f.b().edit_revision, 1};
    s.redraw();
    ASSERT_TRUE(s.has("sample-bar"));
    // Keeping the samples clears the record itself, with no edit or undo made by the test.
    s.click("template-keep-samples");
    EXPECT_FALSE(s.f.b().text->templates.sample_insert);
}

}  // namespace
}  // namespace tavelin::app
