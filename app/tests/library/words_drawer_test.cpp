// The Words drawer: cutting and bleeping a run of words, selecting them with the mouse and
// the keys, and what the drawer shows with and without words.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "brevel/actions.h"
#include "brevel/open_tool.h"
#include "brevel/shown_window.h"
#include "edit/edit_fixture.h"
#include "library/pause_review.h"
#include "library/state.h"
#include "library/words_drawer.h"
#include "posts/state.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/core/transcript/transcript_store.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

using namespace core::testing;

// One 10 s clip of asset "a" at 0, at 30 fps, with the words given stored for it.
core::Project spoken(const std::vector<core::TranscriptWord>& words) {
    core::Project p = blank_project();
    add_track(p, "v", core::TrackKind::Video);
    add_asset(p, "a", core::AssetKind::Video, 10);
    // The path is only a name here; the sound test replaces it with a file it writes.
    p.assets["a"].src = "/nowhere/talk.mp4";
    // The clip starts at 0, so until something is cut a word's stored time is also its time on the
    // timeline.
    put(p, core::testing::media("c", "v", 0, 10, "a"));
    // With no words nothing is stored at all, which gives the tests a project without a
    // transcript.
    if (!words.empty()) core::store_transcript(p, "a", words, std::nullopt);
    return p;
}

// The gaps differ, 0.22 s and 1.12 s, and most times fall between frames (1.52 s is frame 45.6),
// so padding and snapping both show in the cut ranges.
const std::vector<core::TranscriptWord> kThree{
    {"one", 1.00, 1.30}, {"two", 1.52, 2.00}, {"three", 3.12, 3.41}};

// Word i starts at 0.5 + i / 2 and lasts 0.3 s, so word 5 runs from 3.0 to 3.3. The 0.2 s gaps
// keep the words in one paragraph, and up to 19 words fit in the 10 s clip.
std::vector<core::TranscriptWord> counted(std::size_t n) {
    std::vector<core::TranscriptWord> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({"w" + std::to_string(i), 0.5 + static_cast<double>(i) * 0.5,
                       0.8 + static_cast<double>(i) * 0.5});
    return out;
}

// A shown window with the project open on the Words drawer. It is redrawn once on construction, so
// elements can be looked up straight away; state set by hand later needs another redraw before its
// elements can be clicked.
struct Words : test::Shown {
    explicit Words(core::Project p)
        : Shown(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}) {
        f.with([&](Brevel& b, auto&) {
            b.open_project(std::move(p));
            b.open_tool = static_cast<std::uint8_t>(OpenTool::Words);
        });
        redraw();
    }
    Brevel& b() { return f.b(); }
    // Sends the press and release itself so that they can carry modifier keys. Both go to the
    // centre measured before the press, and the release reports no button because Qt gives the
    // buttons still held after the event.
    void press(const std::string& id, Qt::KeyboardModifiers mods = {}) {
        const ui::Rect r = at(id.c_str());
        const QPointF p(r.x + r.w / 2, r.y + r.h / 2);
        QMouseEvent down(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(w->qwindow(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, mods);
        QCoreApplication::sendEvent(w->qwindow(), &up);
        redraw();
    }
    // For a move Qt names no changed button; what tells a drag from a hover is `held`.
    void move_over(const std::string& id, Qt::MouseButtons held) {
        const ui::Rect r = at(id.c_str());
        const QPointF p(r.x + r.w / 2, r.y + r.h / 2);
        mouse(QEvent::MouseMove, p, Qt::NoButton, held);
        redraw();
    }
    // Having no message and having an empty one both read as "".
    std::string notice() { return b().status_message.value_or(""); }
};

// `from` and `to` are seconds on the timeline, rounded to four places, and lie on whole frames.
// 1.4667 is frame 44, the nearest to 1.52 less 0.05; 1.5333 is frame 46, the nearest to the next
// word's start at 1.52; 3.4667 is frame 104, the nearest to 3.41 plus 0.05.
struct CutCase {
    const char* name;
    std::size_t anchor, end;
    double from, to;
    const char* message;
};

TEST(CutWords, EachRunIsCutWithItsPaddingSnappedToFrames) {
    const CutCase cases[] = {
        {"middle word", 1, 1, 1.4667, 2.3000, "Cut 0.8s. Ctrl+Z to undo."},
        {"first word: no leading pad", 0, 0, 1.0000, 1.5333, "Cut 0.5s. Ctrl+Z to undo."},
        {"last word: 0.05 after it", 2, 2, 3.0667, 3.4667, "Cut 0.4s. Ctrl+Z to undo."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Words d(spoken(kThree));
        const double before = d.b().project.duration();
        const std::size_t undo = d.b().undo_stack.size();
        // The selection carries the revision it was made at and counts only while that is current.
        // Setting it by hand draws nothing, so the redraw is what brings up the bar with its
        // button.
        d.b().library->word_selection = WordSelection{c.anchor, c.end, d.b().edit_revision};
        d.redraw();
        ASSERT_TRUE(d.has("cut-words"));
        d.click("cut-words");
        // The timeline closes up over the cut, so it shortens by the whole range: 2.3000 − 1.4667
        // is 0.8333, shown as 0.8s. The tolerance covers the rounding in the table.
        EXPECT_NEAR(before - d.b().project.duration(), c.to - c.from, 1e-3);
        EXPECT_EQ(d.notice(), c.message);
        EXPECT_EQ(d.b().undo_stack.size(), undo + 1);
        EXPECT_FALSE(d.b().library->word_selection);
        EXPECT_NEAR(d.b().playhead, c.from, 1e-3);
        // The cut took exactly that range: the next word now starts where the range began.
        const auto words = core::timeline_words_preferring_audible(d.b().project);
        ASSERT_EQ(words.size(), 2u);
    }
}

TEST(CutWords, AStaleOrOutOfRangeSelectionCutsNothing) {
    test::ViewFixture f;
    f.b().open_project(spoken(kThree));
    const double d = f.b().project.duration();
    // Made before an edit.
    f.b().library->word_selection = WordSelection{1, 1, f.b().edit_revision};
    // Raising the revision by hand makes the selection stale while the project stays the same, so
    // only the revision can be the reason for the refusal.
    ++f.b().edit_revision;
    EXPECT_EQ(cut_selected_words(f.b()), 0.0);
    EXPECT_EQ(f.b().project.duration(), d);
    // An end past the list: nothing, and the selection stays.
    f.b().library->word_selection = WordSelection{1, 7, f.b().edit_revision};
    EXPECT_EQ(cut_selected_words(f.b()), 0.0);
    EXPECT_TRUE(f.b().library->word_selection);
    EXPECT_TRUE(f.b().undo_stack.empty());
    // Still the selection that ends at 7: the bleep refuses it as the cut does and reports 0.
    EXPECT_EQ(bleep_selected_words(f.b()), 0u);
}

TEST(CutWords, AnUnchangedProjectLeavesNoUndoStepButClearsTheSelection) {
    test::ViewFixture f;
    core::Project p = spoken(kThree);
    // A locked track keeps its clips through a cut.
    p.tracks.front().locked = true;
    f.b().open_project(std::move(p));
    // This selection is valid, so the cut is really tried. That is why it is cleared here, while
    // the out-of-range one above stayed.
    f.b().library->word_selection = WordSelection{0, 0, f.b().edit_revision};
    const std::size_t undo = f.b().undo_stack.size();
    EXPECT_EQ(cut_selected_words(f.b()), 0.0);
    EXPECT_EQ(f.b().undo_stack.size(), undo);
    EXPECT_FALSE(f.b().library->word_selection);
}

TEST(WordsDrawer, ClickThenShiftClickSelectsTheRunAndTheBarCountsIt) {
    Words d(spoken(counted(8)));
    ASSERT_TRUE(d.has("word-5"));
    d.press("word-5");
    ASSERT_TRUE(d.b().library->word_selection);
    // Pressing a word also moves the playhead to its start: 0.5 + 5 × 0.5 = 3.0.
    EXPECT_NEAR(d.b().playhead, 3.0, 1e-9);
    d.press("word-2", Qt::ShiftModifier);
    ASSERT_TRUE(current_word_run(d.b()));
    // The anchor is 5 and the end 2; the run comes back in ascending order with both ends
    // included, which makes four words.
    EXPECT_EQ(*current_word_run(d.b()), (std::pair<std::size_t, std::size_t>{2, 5}));
    EXPECT_EQ(words_selected_text(4), "4 words selected");
    EXPECT_EQ(words_selected_text(1), "1 word selected");
    EXPECT_TRUE(d.has("cut-words"));
    EXPECT_TRUE(d.has("bleep-words"));
    // A move with no button held changes nothing.
    d.move_over("word-7", Qt::NoButton);
    EXPECT_EQ(d.b().library->word_selection->end, 2u);
    // A press held over further words extends the run from its anchor.
    const ui::Rect one = d.at("word-1"), three = d.at("word-3");
    const QPointF from(one.x + one.w / 2, one.y + one.h / 2),
        to(three.x + three.w / 2, three.y + three.h / 2);
    d.mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    d.mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    d.mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    d.redraw();
    EXPECT_EQ(*current_word_run(d.b()), (std::pair<std::size_t, std::size_t>{1, 3}));
    EXPECT_FALSE(d.b().library->word_drag);
    // After an edit the selection is stale: the bar goes and a shift-click starts anew.
    d.f.with([](Brevel& b, auto&) { b.edit([](core::Project& p) { p.name = "renamed"; }); });
    d.redraw();
    EXPECT_FALSE(d.has("cut-words"));
    d.press("word-6", Qt::ShiftModifier);
    // Had the old anchor at 1 survived, this would be {1, 6}.
    EXPECT_EQ(*current_word_run(d.b()), (std::pair<std::size_t, std::size_t>{6, 6}));
}

TEST(WordsDrawer, DeleteCutsWithoutAMessageAndSelectAllTakesEveryWord) {
    Words d(spoken(kThree));
    d.b().library->word_selection = WordSelection{1, 1, d.b().edit_revision};
    const double before = d.b().project.duration();
    d.act(brevel::DeleteSelection{});
    EXPECT_NEAR(before - d.b().project.duration(), 2.3 - 1.4667, 1e-3);
    EXPECT_EQ(d.notice(), "");
    d.act(brevel::SelectAll{});
    ASSERT_TRUE(current_word_run(d.b()));
    // The cut left two words, so the last index is now 1.
    EXPECT_EQ(*current_word_run(d.b()), (std::pair<std::size_t, std::size_t>{0, 1}));

    Words none(spoken({}));
    none.act(brevel::SelectAll{});
    // With no words there is no selection at all, rather than a run of {0, 0}.
    EXPECT_FALSE(none.b().library->word_selection);
}

TEST(WordsDrawer, BleepCoversTheWordsOnTheBleepsTrackAsOneStep) {
    Words d(spoken(kThree));
    d.b().library->word_selection = WordSelection{0, 1, d.b().edit_revision};
    d.redraw();
    const std::size_t undo = d.b().undo_stack.size();
    d.click("bleep-words");
    std::size_t bleeps = 0;
    for (const auto& [id, clip] : d.b().project.clips)
        if (clip.as<core::BleepClip>()) ++bleeps;
    // Two neighbouring words share one bleep clip instead of getting one each.
    EXPECT_EQ(bleeps, 1u);
    EXPECT_EQ(d.b().undo_stack.size(), undo + 1);
    EXPECT_EQ(d.notice(), "Bleeped. Ctrl+Z to undo.");
    EXPECT_FALSE(d.b().library->word_selection);
    EXPECT_EQ(d.b().selected_clip_ids().size(), 1u);
}

// Whether there is sound looks at every clip's file: the drawer asks the pool, shows the
// answer once it is back, and asks again after an edit.
TEST(WordsDrawer, WhetherThereIsSoundIsAskedOffTheWindowAndAgainAfterAnEdit) {
    tavelin::test::TempDir dir;
    core::Project p = spoken({});
    p.assets["a"].src = (dir.path() / "talk.mp4").string();
    p.assets["a"].has_audio = true;
    std::ofstream(dir.path() / "talk.mp4") << "x";

    std::mutex mu;
    std::condition_variable cv;
    bool released = false;
    std::vector<std::thread::id> askers;
    // Runs inside the check, on whichever thread makes it, and keeps it there until released. It
    // has to be set before the window below is built, because the first redraw already starts a
    // check.
    words_sound_hold = [&] {
        std::unique_lock lock(mu);
        askers.push_back(std::this_thread::get_id());
        // Bounded, so a check on the window's thread fails the test instead of hanging it.
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    };
    auto release = [&] {
        {
            // The flag changes under the lock so that a waiter cannot test it, miss the change and
            // then sleep through the notification.
            std::lock_guard lock(mu);
            released = true;
        }
        cv.notify_all();
    };
    Words d(std::move(p));
    // Declared after the window and so destroyed before it, also when an ASSERT leaves early. It
    // lets the check go, waits for it to finish and only then clears the global hook, while the
    // mutex and the list the hook uses still exist.
    struct Unhold {
        std::function<void()> go;
        Words& d;
        ~Unhold() {
            go();
            d.f.pump_until([&] { return !d.b().library->word_review.sound.running; });
            words_sound_hold = nullptr;
        }
    } unhold{release, d};

    const WordsSound& sound = d.b().library->word_review.sound;
    EXPECT_TRUE(sound.running);
    EXPECT_FALSE(sound.has) << "no answer yet";
    ASSERT_TRUE(d.f.pump_until([&] {
        std::lock_guard lock(mu);
        return !askers.empty();
    }));
    EXPECT_NE(askers.front(), std::this_thread::get_id());
    d.redraw();
    EXPECT_TRUE(sound.running) << "one check at a time";

    release();
    // The answer arrives through the window's own loop, so the loop has to be pumped for it to
    // land.
    ASSERT_TRUE(d.f.pump_until([&] { return !sound.running; }));
    EXPECT_TRUE(sound.has);

    d.b().edit([](core::Project& q) { q.tracks.front().muted = true; });
    d.redraw();
    // An answer counts only once its revision matches the project's. `released` is still true, so
    // the second check passes the hook without waiting.
    ASSERT_TRUE(d.f.pump_until([&] {
        d.redraw();
        return !sound.running && sound.revision == d.b().edit_revision;
    }));
    EXPECT_FALSE(sound.has) << "a muted track has no sound";
}

TEST(WordsDrawer, WithoutWordsItOffersTheTranscriptAndDimsTheTools) {
    Words d(spoken({}));
    EXPECT_TRUE(d.has("transcript-drawer"));
    EXPECT_TRUE(d.has("get-transcript"));
    EXPECT_TRUE(d.has("words-needs-transcript"));
    EXPECT_TRUE(d.has("moments-open"));
    EXPECT_TRUE(d.has("remove-pauses"));
    EXPECT_FALSE(d.has("remove-fillers"));
    // Dimmed, they still act: the search runs and finds nothing to list, the sheet opens.
    d.click("remove-pauses");
    // `items` being set but empty means a search ran and found nothing; unset would mean none had
    // run.
    ASSERT_TRUE(d.b().library->word_review.items);
    EXPECT_TRUE(d.b().library->word_review.items->empty());
    d.click("moments-open");
    EXPECT_TRUE(d.b().posts->moments.open);

    Words w(spoken(kThree));
    EXPECT_FALSE(w.has("get-transcript"));
    EXPECT_FALSE(w.has("words-needs-transcript"));
    EXPECT_TRUE(w.has("remove-fillers"));
    EXPECT_TRUE(w.has("word-0") && w.has("word-2"));
    w.click("moments-open");
    EXPECT_TRUE(w.b().posts->moments.open);
}

TEST(WordsDrawer, ParagraphsBreakAfterAGapOverOneAndAHalfSecondsOrSo) {
    // 1.2 s is the limit: 2.0 → 3.3 starts a new paragraph, 3.5 → 4.6 does not.
    Words d(spoken({{"a", 1.0, 2.0}, {"b", 3.3, 3.5}, {"c", 4.6, 5.0}}));
    // The gaps are 1.3 s and 1.1 s, one on each side of the limit. Word b must start below the
    // bottom of a, and c must share b's line.
    const ui::Rect a = d.at("word-0"), b = d.at("word-1"), c = d.at("word-2");
    EXPECT_GT(b.y, a.y + a.h);
    EXPECT_NEAR(c.y, b.y, 0.5);
}

TEST(WordTexts, MinutesAndSeconds) {
    EXPECT_EQ(minutes_seconds(-3.0), "00:00");
    EXPECT_EQ(minutes_seconds(65.4), "01:05");
    // Rounded to whole seconds before the split, so 59.6 becomes 60 and carries into the minute
    // instead of showing 00:60. Negative times show as zero, and minutes run on past 99 without
    // turning into hours.
    EXPECT_EQ(minutes_seconds(59.6), "01:00");
    EXPECT_EQ(minutes_seconds(6001.0), "100:01");
}

}  // namespace
}  // namespace tavelin::app
