/*
 * Drives text editing through the editor window and the animation preview on a fake clock. Adding
 * or selecting a text opens an edit whose field has a text model of its own; typing passes from
 * the field to the clip and onto the undo stack, and an undo changes the clip first and the field
 * later. The preview tests start playback for the selected clip and turn the clock to just before
 * and just after the moment it should stop. One table test checks which clip kinds have editable
 * text at all.
 */
#include <gtest/gtest.h>

#include "brevel/brevel_fixture.h"
#include "brevel/fake_clock.h"
#include "brevel/typing_window.h"
#include "input/text_input_view.h"
#include "text/state.h"
#include "text/text_edit.h"
#include "text/text_style_edits.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;

// The editor in a window with the default keys, on a two-minute project.
struct Typed : test::Typing {
    // The project is replaced after the window exists, so a redraw is needed before the tests look
    // at what is shown.
    Typed() : Typing({{"BREVEL_SCREEN", "editor"}}, {1280, 800}) {
        b().project = test::project_with_clips(60);
        b().project.settings.fps = 30;
        redraw();
    }
    Brevel& b() { return f.b(); }
    // Moves the playhead first because the new text starts there; the redraw then lets the window
    // catch up with the new edit.
    std::string add(double at) {
        b().playhead = at;
        const std::string id = f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            return add_text(v, core::default_text_style(), "Your text here", w, &cx);
        });
        redraw();
        return id;
    }
    // Compares the window's focused handle with the field's own, and is false when no edit is open
    // or nothing has the focus.
    bool field_has_focus() const {
        const Brevel& v = f.view.read();
        const auto focused = w->focused();
        return v.text->text_edit && focused &&
               *focused == v.text->text_edit->input.read().focus_handle;
    }
    // Needs an open edit. This is the field's copy of the text, which can differ from clip_text
    // after an undo.
    std::string field_text() const {
        return f.view.read().text->text_edit->input.read().model.text();
    }
    std::string clip_text(const std::string& id) {
        return b().project.clips.at(id).as<core::TextClip>()->text;
    }
    void focus_field() {
        w->focus(b().text->text_edit->input.read().focus_handle);
        redraw();
    }
    // Calls undo on the view instead of pressing keys, so it reaches the project even while the
    // field has the focus.
    void undo() {
        f.with([](Brevel& v, ui::Ctx<Brevel>&) { v.undo(); });
        redraw();
    }
    // Sends key code 0 with the characters as its text, for letters that have no key of their own.
    void type_utf8(const char* text) { key(0, QString::fromUtf8(text)); }
};

TEST(TextAdd, AnAddWhilePlayingStopsAndOpensTheNewTextForTyping) {
    Typed x;
    x.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        v.playhead = 10.0;
        v.start_playback(cx, 1.0);
    });
    ASSERT_TRUE(x.b().playing);
    const std::string id = x.add(10.0);
    EXPECT_FALSE(x.b().playing);
    // The flag and the task are separate state, so a stopped flag alone would not show that the
    // task has ended.
    EXPECT_FALSE(x.b().play_task.active());
    const core::Clip& clip = x.b().project.clips.at(id);
    EXPECT_DOUBLE_EQ(clip.start(), 10.0);
    EXPECT_DOUBLE_EQ(clip.end(), 13.0);
    EXPECT_EQ(x.b().selected_clip, id);
    ASSERT_TRUE(x.b().text->text_edit);
    EXPECT_EQ(x.b().text->text_edit->clip_id, id);
    EXPECT_EQ(x.field_text(), "Your text here");
    EXPECT_TRUE(x.field_has_focus());
}

TEST(TextAdd, EachBurstOfTypingIsOneUndoStep) {
    Typed x;
    const std::string id = x.add(10.0);
    // Counted after the add, whose own undo step is therefore left out until the last undo of the
    // test.
    const std::size_t before = x.b().undo_stack.size();
    // A new field holds its words selected: the first letter replaces them.
    x.type("hello");
    EXPECT_EQ(x.clip_text(id), "hello");
    EXPECT_EQ(x.b().undo_stack.size(), before + 1);
    // Giving up the focus ends the burst, so the letters typed after the next focus make a second
    // step.
    x.key(Qt::Key_Return);
    EXPECT_FALSE(x.field_has_focus()) << "Enter gives the keys back to the editor";
    x.focus_field();
    x.type("ab");
    // The words are no longer selected on this second visit, so the letters are appended.
    EXPECT_EQ(x.clip_text(id), "helloab");
    EXPECT_EQ(x.b().undo_stack.size(), before + 2);

    // While the field has the keys an undo leaves its text alone.
    x.undo();
    EXPECT_EQ(x.clip_text(id), "hello");
    EXPECT_EQ(x.field_text(), "helloab");
    // Leaving takes the clip's text into the field. It must not write the stale "helloab" back or
    // add an undo step, or the next undo would not reach "Your text here".
    x.leave_field();
    EXPECT_EQ(x.field_text(), "hello");
    x.undo();
    EXPECT_EQ(x.clip_text(id), "Your text here");
    // The last step is the add itself: the clip goes, and its edit has to go with it.
    x.undo();
    EXPECT_FALSE(x.b().project.clips.contains(id));
    EXPECT_FALSE(x.b().text->text_edit);
}

TEST(TextAdd, TheEditFollowsTheSelection) {
    Typed x;
    const std::string first = x.add(10.0);
    const std::string second = x.add(20.0);
    ASSERT_TRUE(x.b().text->text_edit);
    EXPECT_EQ(x.b().text->text_edit->clip_id, second);
    x.b().select_clip(first);
    x.redraw();
    ASSERT_TRUE(x.b().text->text_edit);
    EXPECT_EQ(x.b().text->text_edit->clip_id, first);
    // A clip of the generated project that is not a text, so the edit closes instead of staying on
    // the first text.
    x.b().select_clip("c100");
    x.redraw();
    EXPECT_FALSE(x.b().text->text_edit);
    EXPECT_FALSE(x.has("text-tool")) << "no text, and no tool open";

    // A diagram's words are edited elsewhere.
    x.b().project.clips.at(first).as<core::TextClip>()->style["diagram"] = core::Json::object();
    // Same clip as before, but the diagram key in its style now keeps the edit from opening.
    x.b().select_clip(first);
    x.redraw();
    EXPECT_FALSE(x.b().text->text_edit);
}

TEST(TextAdd, LettersTheExportCantDrawAreToldOnce) {
    Typed x;
    const std::string id = x.add(10.0);
    x.type_utf8("日本");
    // The letters are kept in the clip as typed; the message is a notice, not a refusal.
    EXPECT_EQ(x.clip_text(id), "日本");
    ASSERT_TRUE(x.b().status_message);
    EXPECT_EQ(*x.b().status_message,
              "Some letters in this text can't be shown in the exported video yet.");
    EXPECT_TRUE(x.has("text-letters"));
    // Cleared by hand so that a second message would be noticed. Enter and the new focus start
    // another burst, which shows that the limit is not per burst.
    x.b().status_message.reset();
    x.key(Qt::Key_Return);
    x.focus_field();
    x.type_utf8("語");
    EXPECT_FALSE(x.b().status_message) << "the message comes once in a run";
}

// Caption words are joined with single spaces. A caption without words gives an empty string,
// which is still editable, while a diagram or a media clip gives nullopt.
TEST(EditableText, ByClipKind) {
    core::TextClip plain;
    plain.text = "Hi";
    core::TextClip nulled = plain;
    // A null style has no keys to look up and must count as a plain text.
    nulled.style = nullptr;
    core::TextClip diagram = plain;
    diagram.style = core::Json::object({{"diagram", core::Json::object()}});
    core::CaptionClip two;
    for (const char* w : {"big", "news"}) {
        core::CaptionWord word;
        word.text = w;
        two.words.push_back(word);
    }
    core::CaptionClip none;
    core::MediaClip media;
    const std::pair<core::Clip, std::optional<std::string>> cases[] = {
        {core::Clip(plain), "Hi"},
        {core::Clip(nulled), "Hi"},
        {core::Clip(diagram), std::nullopt},
        {core::Clip(two), "big news"},
        {core::Clip(none), ""},
        {core::Clip(media), std::nullopt},
    };
    for (const auto& [clip, want] : cases) EXPECT_EQ(clip_editable_text(clip), want);
}

// A 3 s text at 10 s on a clock the test turns.
struct Preview : ::testing::Test {
    test::ViewFixture f;
    std::shared_ptr<test::FakeClock> clock = test::fake_clock(f.app, f.view);
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::project_with_clips(60);
        b.project.settings.fps = 30;
        clip(10.0, 3.0);
    }
    std::string id;
    // Replaces the text of an earlier call, so a test can choose another length after SetUp. The
    // new clip is also selected, because the preview is given no clip id.
    void clip(double start, double length) {
        if (!id.empty()) b.project.clips.erase(id);
        id = b.project.add_text_clip("Hi", start, length);
        b.selected_clip = id;
    }
    void preview(bool entrance) {
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) { preview_clip_animation(v, entrance, cx); });
    }
};

// The window is 1.5 s: at 1499 ms it still plays, at 1501 ms it has stopped. The playhead then
// goes back from about 11.5 to 11.0, where the entrance is over and the text can be seen at rest.
TEST_F(Preview, AnEntranceStopsAfterItsWindowAndRestsASecondIn) {
    preview(true);
    EXPECT_TRUE(b.playing);
    EXPECT_DOUBLE_EQ(b.playhead, 10.0);
    clock->advance(1499ms);
    EXPECT_TRUE(b.playing);
    clock->advance(2ms);
    EXPECT_FALSE(b.playing);
    EXPECT_DOUBLE_EQ(b.playhead, 11.0);
}

TEST_F(Preview, AnExitStaysWhereItStopped) {
    preview(false);
    // Starts 1.4 s before the clip's end at 13.0. Playing 1.5 s from 11.6 leads to about 13.1,
    // inside the range checked below.
    EXPECT_NEAR(b.playhead, 11.6, 1e-9);
    clock->advance(1501ms);
    EXPECT_FALSE(b.playing);
    EXPECT_GE(b.playhead, 13.0 - 0.15);
    EXPECT_LE(b.playhead, 13.2);
}

TEST_F(Preview, AShortClipWaitsTheLeastAndComesBackToItsStart) {
    // For a 0.1 s clip the wait is 300 ms. The rest point of one second in is limited to the
    // clip's length, so the playhead ends at 10.0 + 0.1 = 10.1.
    clip(10.0, 0.1);
    preview(true);
    clock->advance(299ms);
    EXPECT_TRUE(b.playing);
    clock->advance(2ms);
    EXPECT_FALSE(b.playing);
    EXPECT_DOUBLE_EQ(b.playhead, 10.1);
}

TEST_F(Preview, APauseBeforeTheTimerLeavesThePlayheadAlone) {
    preview(true);
    clock->advance(500ms);
    b.stop_playback();
    const double at = b.playhead;
    // Runs well past the 1.5 s timer, which would otherwise still move the playhead to 11.0.
    clock->advance(2s);
    EXPECT_EQ(b.playhead, at);
}

TEST(PreviewTimer, AViewDroppedBeforeTheTimerFiresIsLeftAlone) {
    // On the heap and apart from the Preview fixture, so the test can drop the view while the app
    // and the clock live on.
    auto f = std::make_unique<test::ViewFixture>();
    auto clock = test::fake_clock(f->app, f->view);
    f->b().project = test::project_with_clips(10);
    f->b().selected_clip = "c101";
    f->with([](Brevel& v, ui::Ctx<Brevel>& cx) { preview_clip_animation(v, true, cx); });
    // Without a pending timer the rest of the test would prove nothing.
    EXPECT_EQ(clock->pending() > 0, true);
    f->view = {};
    clock->advance(2s);  // nothing to run against: no crash
}

}  // namespace
}  // namespace tavelin::app
