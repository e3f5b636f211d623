/*
 * Drives the captions listening run through its states: started, words arriving, then finished,
 * stopped, failed or waiting for an answer. ListenFixture keeps the thread bodies without running
 * them, and the tests hand in the messages a thread would send, so most steps happen in a fixed
 * order on the test's own thread. What is checked is the shared state that the messages change:
 * the project, the undo stack, the captions state and the posts that wait for words. The last
 * tests call the thread function and its progress reporter directly.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/transcript_progress.h"
#include "brevel_fixture.h"
#include "edit/edit_fixture.h"
#include "posts/state.h"
#include "tavelin/captions/caption_choices.h"
#include "tavelin/core/transcript/transcript_store.h"

namespace tavelin::app {
namespace {

using namespace core::testing;
using captions::HeardWord;
using core::Json;

constexpr std::size_t kHindi = 2;  // index in the caption languages

// Writes a single byte, enough for checks that a file exists but not for reading it as a model or
// a video.
void touch(const std::filesystem::path& file) {
    std::ofstream(file) << "x";
}

// A view over a project whose one video clip plays asset "a" (a file that exists, no words
// yet), with the models folder holding the standard and the Hindi model, so no run asks
// before a download. Started threads are only counted.
struct ListenFixture : test::ViewFixture {
    tavelin::test::TempDir models;
    // It has to stay below models, whose path it takes when it is built. The base class comes
    // before both, so the view already exists when the variable is set.
    tavelin::test::ScopedEnv model_dir{"BREVEL_MODEL_DIR", models.path().c_str()};
    // Bodies are kept but not called, so the size is the number of runs that got as far as
    // starting a thread.
    std::vector<std::function<void()>> started;

    ListenFixture() {
        for (const auto& row : captions::standard_speech_models()) touch(models.path() / row.file);
        touch(models.path() / captions::language_speech_model("hi")->file);
        core::Project p = blank_project();
        add_track(p, "v", core::TrackKind::Video);
        add_asset(p, "a", core::AssetKind::Video, 20);
        // The file must exist, because a clip whose file is missing counts as having nothing to
        // hear.
        p.assets["a"].src = (dir.path() / "talk.mp4").string();
        touch(p.assets["a"].src);
        put(p, core::testing::media("c", "v", 0, 20, "a"));
        b().project = p;
        // Returning true reports that the thread started, so the run goes on as listening until a
        // test applies a message that ends it.
        b().captions->start_thread = [this](std::function<void()> body) {
            started.push_back(std::move(body));
            return true;
        };
    }
    const captions::SpeechModel& base() { return captions::standard_speech_models()[0]; }
    // Takes the place of the message's trip from the thread to the main thread. The model is read
    // from the settings at the time of the call, and leaving the language out means it was to be
    // detected.
    void apply(TranscriptMessage m, std::optional<std::string> language = std::nullopt) {
        apply_transcript_message(b(), std::move(m), chosen_speech_model(b().captions->settings),
                                 language);
    }
    // A run as start_transcription leaves it, without its thread.
    void start() {
        with([](Brevel& v, ui::Ctx<Brevel>& cx) { start_transcription(v, cx); });
    }
    // Takes the path of the Make captions button, which also sets wanted, so that arriving words
    // become captions.
    void make() {
        with([](Brevel& v, ui::Ctx<Brevel>& cx) { make_captions(v, cx); });
    }
    // A report from the middle of a run over asset "a": one part of two done, with the given
    // words.
    listen::Progress words(std::vector<HeardWord> w) {
        listen::Progress p;
        p.asset_id = "a";
        p.words = std::move(w);
        p.done = 1;
        p.total = 2;
        p.fraction = 0.5;
        return p;
    }
    // Counts over all tracks; captions that aren't automatic are left out.
    std::size_t auto_captions() {
        std::size_t n = 0;
        for (const auto& [id, clip] : b().project.clips)
            if (const auto* c = clip.as<core::CaptionClip>(); c && c->is_automatic()) ++n;
        return n;
    }
};

TEST(ListeningRun, WordsShowAsTheyArriveAndTheRunIsOneUndoStep) {
    ListenFixture f;
    f.make();
    ASSERT_EQ(f.started.size(), 1u);
    ASSERT_TRUE(f.b().captions->wanted);
    ASSERT_TRUE(f.b().captions->listening);

    // The words are 0.1 s apart and share one caption. The record says "detect" because no
    // language was passed, and the undo stack stays empty while the run goes on.
    f.apply(f.words({{"hello", 1.0, 1.4}, {"there", 1.5, 1.9}}));
    EXPECT_EQ(f.b().captions->listening->kind, ListeningPhase::Kind::Listening);
    EXPECT_EQ(core::collect_transcript_words(f.b().project.transcripts.at("a")).size(), 2u);
    EXPECT_EQ(core::transcript_made_with(f.b().project, "a"),
              (std::pair<std::string, std::string>{"detect", "base"}));
    EXPECT_EQ(f.auto_captions(), 1u);
    EXPECT_TRUE(f.b().undo_stack.empty());

    // Done brings the whole list of words, including those already shown. "all" starts 3.1 s after
    // "there" ends, so it gets a second caption.
    f.apply(listen::Done{{{"a", {{"hello", 1.0, 1.4}, {"there", 1.5, 1.9}, {"all", 5.0, 5.3}}}}});
    EXPECT_FALSE(f.b().captions->listening);
    EXPECT_FALSE(f.b().captions->wanted);
    EXPECT_EQ(f.auto_captions(), 2u);
    ASSERT_EQ(f.b().undo_stack.size(), 1u);
    // One undo takes back the transcript and both captions, although they arrived in two messages.
    f.b().undo();
    EXPECT_FALSE(f.b().project.transcripts.contains("a"));
    EXPECT_EQ(f.auto_captions(), 0u);
}

TEST(ListeningRun, UndoOfARunKeepsEditsMadeWhileItListened) {
    ListenFixture f;
    f.make();
    f.apply(f.words({{"hello", 1.0, 1.4}}));
    // An ordinary edit between two messages of the run gets an undo step of its own, and the run's
    // step is added above it when the run ends. Undoing the run must therefore remove only what it
    // heard; going back to the project as it was at the start would lose the new name.
    f.b().edit([](core::Project& p) { p.name = "Renamed while listening"; });
    f.apply(listen::Done{{{"a", {{"hello", 1.0, 1.4}}}}});
    ASSERT_EQ(f.b().undo_stack.size(), 2u);
    f.b().undo();
    EXPECT_EQ(f.b().project.name, "Renamed while listening");
    EXPECT_FALSE(f.b().project.transcripts.contains("a"));
    EXPECT_EQ(f.auto_captions(), 0u);
}

TEST(ListeningRun, StoppingKeepsWhatWasHeardAsOneUndoStep) {
    {
        // Stopped before any word came, so there is nothing to keep and no undo step is added.
        ListenFixture f;
        f.make();
        stop_listening(f.b());
        EXPECT_EQ(f.b().status_message, "Stopped.");
        EXPECT_TRUE(f.b().undo_stack.empty());
        EXPECT_FALSE(f.b().captions->listening);
        EXPECT_FALSE(f.b().captions->wanted);
    }
    ListenFixture f;
    f.make();
    // The flag is shared with the thread. A copy is taken before the stop so that it can still be
    // read, whatever the state does with its own pointer afterwards.
    const auto stop = f.b().captions->stop;
    f.apply(f.words({{"hello", 1.0, 1.4}}));
    stop_listening(f.b());
    EXPECT_TRUE(stop->load());
    EXPECT_EQ(f.b().status_message,
              "Stopped. The words and captions heard so far are kept (Undo takes them away).");
    EXPECT_EQ(f.auto_captions(), 1u);
    ASSERT_EQ(f.b().undo_stack.size(), 1u);
    f.b().undo();
    EXPECT_EQ(f.auto_captions(), 0u);
}

TEST(ListeningRun, AFailureAfterWordsKeepsThemAndSaysWhy) {
    ListenFixture f;
    f.make();
    f.apply(f.words({{"hello", 1.0, 1.4}}));
    f.apply(listen::Failed{"Listening stopped unexpectedly. Please try again."});
    EXPECT_FALSE(f.b().captions->listening);
    EXPECT_EQ(f.b().captions->notice, "Listening stopped unexpectedly. Please try again.");
    // The reason is kept in both fields.
    EXPECT_EQ(f.b().captions->listening_notice, f.b().captions->notice);
    EXPECT_EQ(f.auto_captions(), 1u);
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
}

TEST(ListeningRun, AnUnreadableFileTellsTheWaitingFlowAndKeepsWhatWasHeard) {
    ListenFixture f;
    // Two flows are set up as waiting for the words, so that the failure has someone to tell.
    f.b().posts->short_stage = 2;
    f.b().posts->moments.listening = true;
    f.make();
    f.apply(f.words({{"hello", 1.0, 1.4}}));
    // A message that begins with "couldn't read the sound" is put inside a longer sentence for the
    // status line and the moments note. The word heard before it stays, as one undo step.
    f.apply(listen::Failed{"couldn't read the sound: Invalid data found when processing input"});
    const std::string told =
        "Couldn't listen to the video (couldn't read the sound: Invalid data found when "
        "processing input).";
    EXPECT_EQ(f.b().posts->moments.note, told);
    EXPECT_EQ(f.b().status_message, told);
    EXPECT_EQ(f.b().posts->short_stage, 255);
    EXPECT_EQ(f.auto_captions(), 1u);
    ASSERT_EQ(f.b().undo_stack.size(), 1u);
    f.b().undo();
    EXPECT_FALSE(f.b().project.transcripts.contains("a"));
}

TEST(ListeningRun, PostsWaitingForTheWordsAreLetGoWhenTheRunStopsOrFails) {
    {
        ListenFixture f;
        // Started without Make captions, since here it is the posts that need the words.
        f.start();
        f.b().posts->waiting_for_transcript = true;
        stop_listening(f.b());
        EXPECT_FALSE(f.b().posts->waiting_for_transcript);
        EXPECT_FALSE(f.b().posts->error) << "a stop is the user's, not a failure";
    }
    ListenFixture f;
    f.start();
    f.b().posts->waiting_for_transcript = true;
    // Unlike a stop, a failure gives the posts panel its text as an error, word for word.
    f.apply(listen::Failed{"couldn't read the sound: End of file"});
    EXPECT_FALSE(f.b().posts->waiting_for_transcript);
    EXPECT_EQ(f.b().posts->error, "couldn't read the sound: End of file");
    // A failure while no posts wait leaves the posts panel alone.
    ListenFixture g;
    g.start();
    g.apply(listen::Failed{"couldn't read the sound: End of file"});
    EXPECT_FALSE(g.b().posts->error);
}

TEST(ListeningRun, HearingNothingSaysSoAndAddsNoUndoStep) {
    ListenFixture f;
    f.make();
    // The asset is listed with no words, which is how a run that heard nothing finishes. With
    // nothing added to the project there is nothing to undo.
    f.apply(listen::Done{{{"a", {}}}});
    EXPECT_FALSE(f.b().captions->listening);
    EXPECT_EQ(f.b().captions->listening_notice, "No speech was heard.");
    EXPECT_EQ(f.auto_captions(), 0u);
    EXPECT_TRUE(f.b().undo_stack.empty());
}

TEST(ListeningRun, AnOwnModelThatCantBeFetchedFallsBackToBest) {
    ListenFixture f;
    select_caption_language(f.b(), kHindi);
    ASSERT_TRUE(f.b().captions->settings.use_language_model);
    f.make();
    // Passing "hi" makes this a run for Hindi with its own model. After the failed download the
    // choice moves to the model at index 2, but no new run starts; the notice asks for another
    // press.
    f.apply(listen::Failed{"Couldn't download the model (404)."}, std::string("hi"));
    EXPECT_EQ(f.b().captions->settings.model, 2u);
    EXPECT_FALSE(f.b().captions->settings.use_language_model);
    EXPECT_EQ(f.b().captions->notice,
              "Couldn't get the Hindi model, so Best accuracy is chosen instead. Press Make "
              "captions again to use it.");
    // The new choice is already on disk. Index 2 is written as "turbo", and the language stays
    // Hindi.
    std::ifstream in(captions::caption_settings_path(f.b().projects_dir));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              R"({"language":"hi","model":"turbo"})");
}

TEST(ListeningRun, DetectedSouthAsianSpeechAsksAndThePickStartsAgain) {
    ListenFixture f;
    f.make();
    // The question ends the current run. Answering it does three things: it selects the language,
    // turns on that language's own model and starts a second thread. The question holds a language
    // code, while the settings hold an index into the list of languages.
    f.apply(listen::AskLanguage{"hi"});
    EXPECT_FALSE(f.b().captions->listening);
    EXPECT_EQ(f.b().captions->language_to_ask, "hi");
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { answer_language_ask(v, "hi", cx); });
    EXPECT_FALSE(f.b().captions->language_to_ask);
    EXPECT_EQ(f.b().captions->settings.language, kHindi);
    EXPECT_TRUE(f.b().captions->settings.use_language_model);
    EXPECT_EQ(f.started.size(), 2u);
    EXPECT_TRUE(f.b().captions->listening);

    // Declining takes the question away and leaves nothing waiting.
    f.apply(listen::AskLanguage{"ta"});
    decline_language_ask(f.b());
    EXPECT_FALSE(f.b().captions->language_to_ask);
    EXPECT_FALSE(f.b().captions->wanted);
}

TEST(ListeningRun, DecliningTheLanguageAskEndsTheWaitsAndTheNextPressListensAgain) {
    ListenFixture f;
    const auto settings = captions::caption_settings_path(f.b().projects_dir);
    // A missing file reads as "absent", so the comparison below also notices if declining creates
    // a settings file.
    const auto settings_text = [&] {
        std::ifstream in(settings);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("absent");
    };
    const std::string before = settings_text();
    f.make();
    // Posts and moments both wait on this run, and declining has to release both, since no words
    // will come from it.
    f.b().posts->waiting_for_transcript = true;
    f.b().posts->moments.listening = true;
    f.apply(listen::AskLanguage{"ur"});
    ASSERT_EQ(f.b().captions->language_to_ask, "ur");
    decline_language_ask(f.b());
    EXPECT_FALSE(f.b().captions->language_to_ask);
    EXPECT_FALSE(f.b().captions->wanted);
    EXPECT_FALSE(f.b().posts->waiting_for_transcript);
    EXPECT_FALSE(f.b().posts->moments.listening);
    EXPECT_EQ(f.b().posts->moments.note, "Not started: it needs to know which language is spoken.");
    // Index 0 is the choice the view started with, so declining hasn't picked the suggested
    // language.
    EXPECT_EQ(f.b().captions->settings.language, 0u);
    EXPECT_EQ(settings_text(), before);
    EXPECT_TRUE(f.b().undo_stack.empty());

    f.make();
    // The second thread shows that the declined question left nothing behind that blocks a new
    // run.
    EXPECT_EQ(f.started.size(), 2u);
    EXPECT_TRUE(f.b().captions->listening);
    EXPECT_TRUE(f.b().captions->wanted);
}

TEST(ListeningRun, AThreadThatCantStartEndsTheRunWithAMessage) {
    ListenFixture f;
    // Returning false reports that no thread could be started. The run must then clear listening,
    // or the next press would be taken for one made during a run.
    f.b().captions->start_thread = [](std::function<void()>) { return false; };
    f.make();
    EXPECT_FALSE(f.b().captions->listening);
    EXPECT_FALSE(f.b().captions->wanted);
    ASSERT_TRUE(f.b().captions->notice);
    EXPECT_NE(f.b().captions->notice->find("start transcript thread"), std::string::npos);
    // The next press tries again.
    f.b().captions->start_thread = [&](std::function<void()> body) {
        f.started.push_back(std::move(body));
        return true;
    };
    f.make();
    EXPECT_TRUE(f.b().captions->listening);
}

// A run that ends by itself has its thread joined then, not when the view goes.
TEST(ListeningRun, AnEndedRunsThreadIsJoinedWhenItEnds) {
    ListenFixture f;
    // Without a starter of its own the state uses a real thread and keeps it in threads until it
    // is joined.
    f.b().captions->start_thread = nullptr;
    f.start();
    ASSERT_EQ(f.b().captions->threads.size(), 1u);
    // A model and a video of one byte each: the run fails at once and ends.
    ASSERT_TRUE(f.pump_until([&] { return f.b().captions->threads.empty(); }, 60000));
    EXPECT_FALSE(f.b().captions->listening);
}

TEST(ListeningRun, StartingTwiceOrWithNothingToHearStartsNothing) {
    ListenFixture f;
    // The second call finds a run already listening and returns without starting another.
    f.start();
    f.start();
    EXPECT_EQ(f.started.size(), 1u);

    ListenFixture silent;
    silent.b().project.assets["a"].has_audio = false;
    silent.start();
    EXPECT_TRUE(silent.started.empty());
    EXPECT_EQ(silent.b().captions->listening_notice,
              "None of the clips on the timeline have any sound, so there's nothing to listen to.");
}

TEST(ListeningRun, ALargeMissingModelWaitsForTheUsersYes) {
    ListenFixture f;
    // With the model's file gone a download is needed, so the run holds back and records the size
    // to ask about.
    std::filesystem::remove(f.models.path() / f.base().file);
    f.make();
    EXPECT_TRUE(f.started.empty());
    ASSERT_TRUE(f.b().captions->pending_download);
    EXPECT_EQ(f.b().captions->pending_download->megabytes, f.base().megabytes);
    // Saying yes starts the run in the downloading phase. Nothing is fetched here, because the
    // fixture only stores the thread's body.
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { resume_pending_download(v, cx); });
    EXPECT_EQ(f.started.size(), 1u);
    EXPECT_EQ(f.b().captions->listening->kind, ListeningPhase::Kind::Downloading);
    EXPECT_FALSE(f.b().captions->pending_download);
}

// ---- Make captions.

TEST(MakeCaptions, NothingToHearShowsTheNotice) {
    struct Case {
        const char* name;
        std::function<void(core::Project&)> change;
    };
    const Case cases[] = {
        {"a missing file", [](core::Project& p) { p.assets["a"].src = "/nowhere/talk.mp4"; }},
        {"a picture",
         [](core::Project& p) {
             p.assets["a"].kind = core::AssetKind::Image;
             p.assets["a"].has_audio = false;
         }},
        {"no clips", [](core::Project& p) { p.clips.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps one case's notice and project changes out of the next.
        ListenFixture f;
        c.change(f.b().project);
        f.make();
        EXPECT_EQ(f.b().captions->notice,
                  "None of the clips on the timeline have any sound, so there's nothing to "
                  "listen to.");
        EXPECT_TRUE(f.started.empty());
    }
}

TEST(MakeCaptions, PressedAgainWhileListeningForCaptionsDoesNothing) {
    ListenFixture f;
    f.make();
    // A marker text: a second press that cleared or replaced the notice would show up here.
    f.b().captions->notice = "kept";
    f.make();
    EXPECT_EQ(f.started.size(), 1u);
    EXPECT_EQ(f.b().captions->notice, "kept");
}

TEST(MakeCaptions, WithEveryWordKnownTheCaptionsAreRebuiltAtOnceAsOneEdit) {
    ListenFixture f;
    // The words are stored as made with a detected language and the base model, the same as the
    // settings, so they aren't stale and no thread is needed.
    core::store_transcript(f.b().project, "a", {{"one", 1.0, 1.3}, {"two", 1.4, 1.7}},
                           std::nullopt);
    core::set_transcript_made_with(f.b().project, "a", std::nullopt, "base");
    // One word is marked as hidden. Rebuilding the captions removes the whole entry, within the
    // same undo step.
    f.b().project.extra.put("hiddenCaptionWords", Json::parse(R"([["a", 1.0, 1.3]])"));
    f.make();
    EXPECT_TRUE(f.started.empty());
    EXPECT_EQ(f.auto_captions(), 1u);
    EXPECT_EQ(f.b().project.extra.find("hiddenCaptionWords"), nullptr);
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
}

TEST(MakeCaptions, AnotherLanguageThrowsDetectedTranscriptsAwayAndListensAgain) {
    ListenFixture f;
    core::store_transcript(f.b().project, "a", {{"one", 1.0, 1.3}}, std::nullopt);
    core::set_transcript_made_with(f.b().project, "a", std::nullopt, "base");
    // The transcript came from detection, so choosing Hindi makes it stale.
    select_caption_language(f.b(), kHindi);
    EXPECT_EQ(stale_transcripts(f.b()), (std::vector<std::string>{"a"}));
    f.make();
    EXPECT_FALSE(f.b().project.transcripts.contains("a"));
    // Throwing the old transcript away is an edit of its own, so there is an undo step before the
    // new run has heard anything.
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
    EXPECT_EQ(f.started.size(), 1u);
}

TEST(StaleTranscripts, ATranscriptWithoutARecordCountsAsDetectAndStandard) {
    ListenFixture f;
    core::store_transcript(f.b().project, "a", {{"one", 1.0, 1.3}}, std::nullopt);
    EXPECT_TRUE(stale_transcripts(f.b()).empty());
    // The model and the language are changed one at a time, with the model set back in between, to
    // show that either one alone makes the transcript stale.
    f.b().captions->settings.model = 1;
    EXPECT_EQ(stale_transcripts(f.b()), (std::vector<std::string>{"a"}));
    f.b().captions->settings.model = 0;
    f.b().captions->settings.language = 1;
    EXPECT_EQ(stale_transcripts(f.b()), (std::vector<std::string>{"a"}));
}

// ---- The thread's own failures, without a model being heard.

TEST(TranscriptThread, UnreadableSoundAndAFailedDownloadEndTheRun) {
    tavelin::test::TempDir models;
    tavelin::test::ScopedEnv env("BREVEL_MODEL_DIR", models.path().c_str());
    const auto& row = captions::standard_speech_models()[1];
    touch(models.path() / row.file);
    std::vector<TranscriptMessage> got;
    // The thread function is called directly and runs on the test's own thread, so the messages
    // can be collected without a lock.
    TranscriptSender send = [&](TranscriptMessage m) { got.push_back(std::move(m)); };
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // An empty file is no model: it is removed before anything is heard.
    transcript_thread({{"a", (models.path() / "missing.mp4").string(), 5, std::nullopt}}, send, row,
                      stop, std::string("en"));
    ASSERT_FALSE(got.empty());
    // Only the last message is looked at, because others may come before the one that ends the
    // run.
    const auto* failed = std::get_if<listen::Failed>(&got.back());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text,
              "The speech model on this computer was damaged, so it was removed. Start again to "
              "download it.");
    EXPECT_FALSE(std::filesystem::exists(models.path() / row.file));

    // The call above removed the file, so it is put back. With the model checks waived, the run
    // gets past the bad model and fails on the missing sound instead.
    touch(models.path() / row.file);
    captions::waive_model_checks(true);
    got.clear();
    transcript_thread({{"a", (models.path() / "missing.mp4").string(), 5, std::nullopt}}, send, row,
                      stop, std::string("en"));
    // Turned back on before the assertions, since a failed ASSERT leaves the test at once and the
    // waiver would carry over to later tests.
    captions::waive_model_checks(false);
    ASSERT_FALSE(got.empty());
    failed = std::get_if<listen::Failed>(&got.back());
    ASSERT_TRUE(failed);
    // Finding the text at position 0 means the message starts with it; what follows depends on the
    // reader's own error.
    EXPECT_EQ(failed->text.rfind("couldn't read the sound: ", 0), 0u);

    // A model that is missing and can't be fetched fails before any sound is read.
    got.clear();
    captions::SpeechModel nowhere = row;
    nowhere.file = "not-here.bin";
    nowhere.url = "http://127.0.0.1:1/none.bin";
    stop->store(true);
    transcript_thread({{"a", "x", 5, std::nullopt}}, send, nowhere, stop, std::string("en"));
    ASSERT_FALSE(got.empty());
    EXPECT_TRUE(std::get_if<listen::Failed>(&got.back()));
}

// Each report reaches the main thread with the words in the whole transcript's time and the
// fraction of all sources; no estimate before the first second, and the stop flag ends the run.
TEST(TranscriptProgress, AReportCarriesTheFractionOfAllSourcesAndStopsOnTheFlag) {
    std::vector<TranscriptMessage> sent;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // The arguments describe the second of three sources (index 1), whose words start 10 s into
    // the transcript of "a2".
    const auto report =
        report_transcript_progress([&](TranscriptMessage m) { sent.push_back(std::move(m)); }, "a2",
                                   std::chrono::steady_clock::now(), 10.0, 1, 3, stop);
    captions::TranscribeProgress first;
    first.done = 0;
    first.total = 4;
    first.seconds_total = 20.0;
    EXPECT_TRUE(report(first));
    captions::TranscribeProgress half = first;
    half.done = 2;
    half.seconds_done = 10.0;
    half.words = {HeardWord{"hi", 1.0, 1.5}};
    EXPECT_TRUE(report(half));
    stop->store(true);
    // The report is still sent when the flag is set, which is why three messages are counted
    // below; only the return value tells the caller to stop.
    EXPECT_FALSE(report(half));
    ASSERT_EQ(sent.size(), 3u);
    const auto& at_start = std::get<listen::Progress>(sent[0]);
    EXPECT_FALSE(at_start.seconds_left);
    // One of three sources is finished and nothing of the second, so the fraction is 1/3. Halfway
    // through the second it is (1 + 2/4) / 3 = 0.5.
    EXPECT_DOUBLE_EQ(at_start.fraction, 1.0 / 3.0);
    const auto& halfway = std::get<listen::Progress>(sent[1]);
    EXPECT_TRUE(halfway.seconds_left);
    // The estimate depends on the real clock, so only its sign can be checked.
    EXPECT_GE(*halfway.seconds_left, 0.0);
    EXPECT_DOUBLE_EQ(halfway.fraction, 0.5);
    EXPECT_EQ(halfway.asset_id, "a2");
    EXPECT_EQ(halfway.done, 2u);
    EXPECT_EQ(halfway.total, 4u);
    // The word heard at 1.0 to 1.5 is moved by the 10 s offset to 11.0 to 11.5.
    EXPECT_EQ(halfway.words, (std::vector<HeardWord>{{"hi", 11.0, 11.5}}));
    captions::TranscribeProgress last = half;
    // With all four parts done there is no time left to estimate, even though seconds_done is
    // still 10 of 20. The flag is still set, so the report returns false again.
    last.done = 4;
    EXPECT_FALSE(report(last));
    EXPECT_FALSE(std::get<listen::Progress>(sent[3]).seconds_left);
}

}  // namespace
}  // namespace tavelin::app
