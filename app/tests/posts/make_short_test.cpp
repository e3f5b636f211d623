// Make my Short: its closing sentence, the chips of its card, the run through its stages with
// the waveform wait on a clock the test turns, its Cancel, and the busy line's stop.
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/brevel_fixture.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/fake_clock.h"
#include "brevel/stage.h"
#include "brevel/stage_cards.h"
#include "edit/edit_fixture.h"
#include "engine/state.h"
#include "posts/commands.h"
#include "posts/make_short.h"
#include "posts/state.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/core/transcript/transcript_store.h"
#include "tools/background_jobs.h"
#include "tools/state.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;
using namespace core::testing;

TEST(MakeShortMessage, SaysWhatWasDoneInOneSentence) {
    struct Case {
        // The report's values are, in order, pauses cut, "um"s cut, seconds saved, captions added
        // and whether the music was turned down. A part whose count is zero drops out of the
        // sentence, a count of one takes the singular, and 4.21 is shown as 4.2.
        MakeShortCleanup report;
        const char* text;
    };
    const Case cases[] = {
        {{3, 2, 4.21, 12, true},
         "Your Short is ready: cut 3 pauses and 2 \u201Cum\u201Ds (4.2 s), added 12 captions, "
         "turned the music down under your voice. Ctrl+Z undoes each step."},
        {{1, 0, 0.8, 0, false},
         "Your Short is ready: cut 1 pause (0.8 s). Ctrl+Z undoes each step."},
        {{}, "Your Short is ready. Ctrl+Z undoes each step."},
        {{0, 1, 0.3, 1, false},
         "Your Short is ready: cut 1 \u201Cum\u201D (0.3 s), added 1 caption. Ctrl+Z undoes each "
         "step."},
    };
    for (const auto& c : cases) EXPECT_EQ(make_short_message(c.report), c.text);
}

// The chips of the card for each stage: done and current, with the card's colours.
TEST(ShortCard, TheFiveChipsFollowTheStage) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = blank_project();
    add_asset(b.project, "v", core::AssetKind::Video, 10);
    // Both arrays are indexed by chip, left to right.
    struct Expect {
        std::uint8_t stage;
        std::array<bool, 5> done, current;
    };
    // Stage 0 has chip 0 current; from stage 1 on, stage n has chip n + 1 current and all before
    // it done. Chip 1 is therefore never current in this table: it turns done together with chip
    // 0.
    const Expect table[] = {
        {0, {false, false, false, false, false}, {true, false, false, false, false}},
        {1, {true, true, false, false, false}, {false, false, true, false, false}},
        {2, {true, true, true, false, false}, {false, false, false, true, false}},
        {3, {true, true, true, true, false}, {false, false, false, false, true}},
    };
    for (const auto& e : table) {
        b.posts->short_stage = e.stage;
        const auto rows = short_step_rows(b);
        ASSERT_EQ(rows.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(rows[i].done, e.done[i]) << int(e.stage) << " " << i;
            EXPECT_EQ(rows[i].active, e.current[i]) << int(e.stage) << " " << i;
        }
    }
    b.posts->short_stage = 1;
    // The progress is a fraction, shown as a whole percentage in the text of the third chip, the
    // one current at stage 1.
    b.tools->face_follow_progress = 0.42;
    EXPECT_EQ(short_step_rows(b)[2].text, "Following the speaker's face\u2026 42%");

    struct Look {
        bool done, current;
        std::uint32_t text, border;
    };
    // Done and current chips share the text colour and differ only in the border. A chip that is
    // both is left out, as no stage in the table above gives one.
    for (const Look& l :
         {Look{true, false, 0xECEEF3, 0x34C759}, Look{false, true, 0xECEEF3, 0x7C5CFF},
          Look{false, false, 0x646A78, 0x3A3F4B}}) {
        const ShortChipLook look = short_chip_look(l.done, l.current);
        EXPECT_EQ(look.text, l.text);
        EXPECT_EQ(look.border, l.border);
    }
}

// A project of one speech clip whose file exists; the models folder holds the standard
// models so no run asks for a download. Started listening threads are only counted.
struct ShortRun {
    // Member order matters: the clock is installed into `f`, and `model_dir` takes its path from
    // `models`, so each must come after what it uses.
    test::ViewFixture f;
    std::shared_ptr<test::FakeClock> clock = test::fake_clock(f.app, f.view);
    tavelin::test::TempDir models;
    tavelin::test::ScopedEnv model_dir{"BREVEL_MODEL_DIR", models.path().c_str()};
    std::size_t started = 0;

    explicit ShortRun(bool words, bool models_present = true) {
        // Without these files, a run that needs to listen ends up with a pending download instead
        // of a started thread.
        if (models_present)
            for (const auto& row : captions::standard_speech_models())
                std::ofstream(models.path() / row.file) << "x";
        core::Project p = blank_project();
        add_track(p, "v", core::TrackKind::Video);
        add_asset(p, "a", core::AssetKind::Video, 10);
        p.assets["a"].src = (f.dir.path() / "talk.mp4").string();
        // The file exists but holds a single letter, so anything that tries to read it as video
        // gets no pictures.
        std::ofstream(p.assets["a"].src) << "x";
        put(p, core::testing::media("c", "v", 0, 10, "a"));
        if (words)
            core::store_transcript(p, "a",
                                   {{"hello", 0.5, 0.9}, {"um", 1.2, 1.5}, {"friends", 3.0, 3.6}},
                                   std::nullopt);
        f.b().open_project(std::move(p));
        // Says the thread started but never runs its work, so listening stays on until a test ends
        // it. The callback holds `this`, so a ShortRun must stay where it was built.
        f.b().captions->start_thread = [this](std::function<void()>) {
            ++started;
            return true;
        };
    }
    Brevel& b() { return f.b(); }
    void make() {
        f.with([](Brevel& v, auto&) { make_my_short(v); });
    }
    void waveforms() {
        // 200 levels over the 10 s clip are 20 a second, so indices 40 to 55 cover 2.0 to 2.8 s.
        // That lies in the silence between "um", ending at 1.5, and "friends", starting at 3.0.
        // The cache is keyed by asset id.
        std::vector<float> level(200, 0.5f);
        for (std::size_t k = 40; k < 56; ++k) level[k] = 0.001f;  // 2.0–2.8 s quiet
        b().previews->waveform_cache["a"] =
            std::make_shared<const std::vector<float>>(std::move(level));
    }
};

TEST(MakeMyShort, SpeechWithWordsSkipsListeningAndCutsOnceTheWaveformsArrive) {
    ShortRun r(true);
    r.make();
    EXPECT_EQ(r.started, 0u);
    // The words are already stored, so the run passes over listening and stands at the last stage,
    // waiting for the waveform.
    EXPECT_EQ(r.b().posts->short_stage, 3);
    r.clock->advance(1s);
    EXPECT_EQ(r.b().posts->short_stage, 3) << "no waveform yet";
    const std::size_t undo = r.b().undo_stack.size();
    r.waveforms();
    r.clock->advance(200ms);
    // 255 is the value for no Short being under way.
    EXPECT_EQ(r.b().posts->short_stage, 255);
    EXPECT_GT(r.b().undo_stack.size(), undo);
    ASSERT_TRUE(r.b().status_message);
    // rfind with position 0 tests only the start of the message, which leaves the seconds and the
    // captions after it open.
    EXPECT_EQ(
        r.b().status_message->rfind("Your Short is ready: cut 1 pause and 1 \u201Cum\u201D", 0), 0u)
        << *r.b().status_message;
    // The task ended with its step: later time cuts nothing more.
    const std::size_t after = r.b().undo_stack.size();
    r.clock->advance(2s);
    EXPECT_EQ(r.b().undo_stack.size(), after);
}

TEST(MakeMyShort, TheWaitGivesUpAfterAHundredTriesAndCutsAnyway) {
    ShortRun r(true);
    r.make();
    // The wait looks every 200 ms, so 19.8 s is 99 tries and the next 200 ms brings the hundredth.
    r.clock->advance(19800ms);
    EXPECT_EQ(r.b().posts->short_stage, 3);
    r.clock->advance(200ms);
    EXPECT_EQ(r.b().posts->short_stage, 255);
    EXPECT_TRUE(r.b().status_message);
}

TEST(MakeMyShort, ListeningRunsFirstAndItsEndMovesOnToTheCut) {
    ShortRun r(false);
    r.make();
    EXPECT_EQ(r.started, 1u);
    EXPECT_EQ(r.b().posts->short_stage, 2);
    // Plays the end of the listening, which the counted but idle thread never reaches by itself.
    r.f.with([](Brevel& v, auto&) { resume_after_transcript(v); });
    EXPECT_EQ(r.b().posts->short_stage, 3);
    // The one timer left is the wait for the waveform.
    EXPECT_EQ(r.clock->pending(), 1u);
}

TEST(MakeMyShort, ListeningThatWaitsForADownloadDoesNotHoldTheRun) {
    ShortRun r(false, false);
    r.make();
    EXPECT_EQ(r.started, 0u);
    EXPECT_TRUE(r.b().captions->pending_download);
    // The download stays pending while the run moves on to its last stage without any words.
    EXPECT_EQ(r.b().posts->short_stage, 3);
}

TEST(MakeMyShort, AStageMovedOffMeanwhileLeavesTheStepDoingNothing) {
    ShortRun r(true);
    r.make();
    // The waveform is there, so the changed stage is the only thing left that can hold the cut
    // back.
    r.waveforms();
    r.b().posts->short_stage = 255;  // Home pressed
    const std::size_t undo = r.b().undo_stack.size();
    r.clock->advance(400ms);
    EXPECT_EQ(r.b().undo_stack.size(), undo);
    EXPECT_FALSE(r.b().status_message);
}

TEST(MakeMyShort, ForTheBestMomentsTheLastStepOpensTheirSheetInsteadOfCutting) {
    ShortRun r(true);
    // Has to be set before the run starts; it decides what the last step does, and that step
    // clears it again.
    r.b().posts->moments.importing = true;
    r.make();
    EXPECT_EQ(r.b().posts->short_stage, 3);
    const std::size_t undo = r.b().undo_stack.size();
    r.waveforms();
    r.clock->advance(200ms);
    EXPECT_EQ(r.b().posts->short_stage, 255);
    EXPECT_FALSE(r.b().posts->moments.importing);
    EXPECT_TRUE(r.b().posts->moments.open);
    // The ten-second talk is too short for a moment: the search ran and says so.
    EXPECT_EQ(r.b().posts->moments.note,
              "This video is too short to cut into moments (they're 15 to 58 seconds each).");
    // The waveform held a pause and the words an "um", so an ordinary run would have cut here.
    EXPECT_EQ(r.b().undo_stack.size(), undo) << "nothing was cut";
    EXPECT_FALSE(r.b().status_message);
}

TEST(MakeMyShort, CancelStopsTheListeningAndEndsWithItsMessage) {
    ShortRun r(false);
    r.make();
    ASSERT_TRUE(r.b().captions->listening);
    r.f.with([](Brevel& v, auto&) { cancel_short(v); });
    EXPECT_EQ(r.b().posts->short_stage, 255);
    EXPECT_FALSE(r.b().captions->listening);
    EXPECT_EQ(r.b().status_message,
              "Cancelled. Your Short wasn't finished; what was done so far stays (Undo takes it "
              "away).");
    // At stage 1 the face following's flag goes up.
    r.b().posts->short_stage = 1;
    // The flag is shared with the slot, so the test can still read it after the cancel has dealt
    // with the slot.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    r.b().tools->background_slots.face = FaceFollowSlot{SlotState::Running, flag, false, {}};
    r.f.with([](Brevel& v, auto&) { cancel_short(v); });
    EXPECT_TRUE(flag->load());
    EXPECT_EQ(r.b().posts->short_stage, 255);
}

TEST(CancelBackgroundJob, EachKindEmptiesItsSlotOnce) {
    ShortRun r(true);
    Brevel& b = r.b();
    // Kind 3 twice: the second finds the slot empty.
    bool ran = false;
    // The slot owns a timer due in one second. Emptying the slot drops the timer, and `ran` shows
    // whether it fired all the same.
    b.tools->background_slots.colour =
        TaskSlot{SlotState::Running,
                 b.clock->after(1s, [&ran](Brevel&, ui::Ctx<Brevel>&) { ran = true; }), nullptr};
    EXPECT_EQ(busy_activity_text(busy_jobs_of(b))->kind, 3);
    r.f.with([](Brevel& v, auto&) { cancel_background_job(v, BackgroundJob::Colour); });
    EXPECT_EQ(b.tools->background_slots.colour.state, SlotState::Empty);
    r.f.with([](Brevel& v, auto&) { cancel_background_job(v, BackgroundJob::Colour); });
    // Goes well past the one second at which the dropped timer would have fired.
    r.clock->advance(2s);
    EXPECT_FALSE(ran) << "the stopped analysis never delivers";
    EXPECT_FALSE(busy_activity_text(busy_jobs_of(b)));

    // Kind 0 raises the thread's flag and, at stage 1 of a Short, goes on without the face.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    b.tools->background_slots.face = FaceFollowSlot{SlotState::Running, flag, false, {}};
    b.tools->face_follow_progress = 0.3;
    b.posts->short_stage = 1;
    r.f.with([](Brevel& v, auto&) { cancel_background_job(v, BackgroundJob::FaceFollow); });
    EXPECT_TRUE(flag->load());
    EXPECT_EQ(b.tools->background_slots.face.state, SlotState::Empty);
    EXPECT_FALSE(b.tools->background_slots.face.cancel);
    // Stage 2 is passed over because this project already has its words.
    EXPECT_EQ(b.posts->short_stage, 3) << "the run went on to its cut";

    // An empty slot changes nothing.
    b.posts->short_stage = 1;
    // The stage is 1 again, but nothing is blurring, so the cancel must not push the Short on as
    // stopping the face following did.
    r.f.with([](Brevel& v, auto&) { cancel_background_job(v, BackgroundJob::FaceBlur); });
    EXPECT_EQ(b.posts->short_stage, 1);
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

// A wide video in the tall frame: the Short follows its face quietly first, then goes on.
TEST(MakeShort, FollowsTheFaceOfWideClipsBeforeListening) {
    ShortRun r(true);
    // The default aspect is the tall frame. Together with the 1920 × 1080 size below it makes the
    // clip wide for its frame, which is what brings in the face step.
    r.b().project.settings.aspect = core::Aspect{};
    r.b().project.assets["a"].width = 1920;
    r.b().project.assets["a"].height = 1080;
    r.b().posts->short_stage = 0;
    r.f.with([](Brevel& v, auto&) { short_after_import(v); });
    EXPECT_EQ(r.b().posts->short_stage, 1);
    EXPECT_EQ(r.b().tools->background_slots.face.state, SlotState::Running);
    // A quiet job is left out of the busy line, which is why the next check finds no activity
    // although the slot is running.
    EXPECT_TRUE(r.b().tools->background_slots.face.quiet);
    EXPECT_FALSE(busy_activity_text(busy_jobs_of(r.b()))) << "the Short card tells of it";
    // The file is no video: an empty path, no message, and the Short goes on to its cut.
    ASSERT_TRUE(r.f.pump_until([&] { return r.b().posts->short_stage != 1; }));
    // Straight from 1 to 3, since the stored words make listening unnecessary.
    EXPECT_EQ(r.b().posts->short_stage, 3);
    EXPECT_EQ(r.b().tools->background_slots.face.state, SlotState::Empty);
}

}  // namespace
}  // namespace tavelin::app
