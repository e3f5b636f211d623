// The best-moments search in the editor view: the word-list picks at once, the notes when
// there is nothing to find, listening first when the video has no words, Stop, and the
// queued make of moments ticked while the search ran.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "brevel/brevel_fixture.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/pickers.h"
#include "brevel/project_store.h"
#include "edit/edit_fixture.h"
#include "engine/clips.h"
#include "export_dialog/commands.h"
#include "export_dialog/export_workers.h"
#include "posts/commands.h"
#include "posts/moments_list.h"
#include "posts/state.h"
#include "posts/talk_fixture.h"
#include "posts/writer_client.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/transcript/transcript_store.h"

namespace tavelin::app {
namespace {

using namespace core::testing;
using test::Talk;
using test::talk_words;
namespace fs = std::filesystem;

// find() fills the list before it returns: nothing here pumps the event loop or waits. `started`
// staying at 0 shows that words already stored are used as they are, with no listening begun,
// unlike the video without words further down.
TEST(MomentsSearch, ListsTheWordListPicksAtOnceWithTheFirstFiveTicked) {
    // No writer is set up through use_writer, so both settings of quick_look have to end the same
    // way: a list, no progress and no note.
    for (const bool quick : {true, false}) {
        SCOPED_TRACE(quick);
        Talk t;
        t.b().posts->moments.quick_look = quick;
        t.find();
        const MomentsState& m = t.b().posts->moments;
        EXPECT_TRUE(m.open);
        EXPECT_FALSE(m.progress);
        EXPECT_FALSE(m.note);
        EXPECT_EQ(t.started, 0u);
        // Six sentences of 20 s: six single ones that don't overlap, or pairs in their place.
        ASSERT_GE(m.moments.size(), 3u);
        ASSERT_LE(m.moments.size(), 6u);
        // `ticks` runs parallel to `moments`, one flag for each entry. The sizes are asserted
        // rather than expected, because the loops below index one by the length of the other.
        ASSERT_EQ(m.ticks.size(), m.moments.size());
        // With six moments the flags are five true and one false; with three to five moments all
        // of them are true.
        for (std::size_t i = 0; i < m.ticks.size(); ++i) EXPECT_EQ(m.ticks[i], i < 5);
        for (std::size_t i = 1; i < m.moments.size(); ++i)
            EXPECT_GE(m.moments[i - 1].score, m.moments[i].score);
        // An unrated pick has a title ending in an ellipsis. A title from the writer has none, as
        // the rating test below checks, so the ending tells the two kinds apart.
        for (const Moment& x : m.moments) {
            EXPECT_FALSE(x.rated);
            EXPECT_TRUE(x.title.ends_with("\u2026")) << x.title;
        }
        ASSERT_TRUE(m.fingerprint);
        EXPECT_EQ(m.fingerprint->project_id, "talk");
    }
}

TEST(MomentsSearch, SaysWhenThereIsNothingToFind) {
    // Zero sentences leave the words to the next step: three of them, ending at 9 s. That is
    // speech, but less than the 15 s a moment needs, so the note speaks of length and not of
    // silence.
    Talk short_talk(0);
    core::store_transcript(short_talk.b().project, "a",
                           {{"Just", 0, 0.4}, {"a", 0.5, 0.9}, {"few.", 1, 9}}, std::nullopt);
    short_talk.find();
    EXPECT_EQ(short_talk.b().posts->moments.note,
              "This video is too short to cut into moments (they're 15 to 58 seconds each).");
    EXPECT_TRUE(short_talk.b().posts->moments.moments.empty());

    // No words and no sound to get them from. Both the kind and has_audio are changed, so
    // listening can't help, and the search has to end with a note instead of starting a
    // transcription.
    Talk silent(0);
    silent.b().project.assets.at("a").kind = core::AssetKind::Image;
    silent.b().project.assets.at("a").has_audio = false;
    silent.find();
    EXPECT_EQ(silent.b().posts->moments.note,
              "There's no speech in this video to find moments in.");
    EXPECT_EQ(silent.started, 0u);
}

// The search runs in two halves: find() starts the listening and returns with `listening` set,
// then resume_after_transcript picks the search up once words are stored.
TEST(MomentsSearch, AVideoWithoutWordsIsHeardFirstAndTheSearchGoesOnAfter) {
    Talk t(0);
    t.find();
    EXPECT_TRUE(t.b().posts->moments.listening);
    EXPECT_EQ(t.started, 1u);
    EXPECT_FALSE(t.b().posts->moments.note);
    EXPECT_TRUE(t.b().posts->moments.moments.empty());
    // Heard with the fast model while the chosen one is better: the words are rough.
    const core::Json* rough = t.b().project.extra.find("roughTranscript");
    // `find` gives a pointer, so it is asserted before the next line reads through it.
    ASSERT_TRUE(rough);
    EXPECT_EQ(*rough, true);
    // The chosen model is put back for everything else.
    EXPECT_EQ(t.b().captions->settings.model, 0u);

    // The listening's result is put in by hand: the words are stored first and the resume called
    // after, since the resumed search reads them from the project. Without them there would be
    // nothing to list.
    core::store_transcript(t.b().project, "a", talk_words(6), std::nullopt);
    t.f.with([](Brevel& v, auto&) { resume_after_transcript(v); });
    EXPECT_FALSE(t.b().posts->moments.listening);
    EXPECT_FALSE(t.b().posts->moments.moments.empty());
}

TEST(MomentsSearch, AMakeWhileFindingWaitsAndTicksTheSameMomentsByTime) {
    // Twelve sentences give room for at least four moments, which the indexes 1 and 3 below need.
    Talk t(12);
    t.find();
    MomentsState& m = t.b().posts->moments;
    ASSERT_GE(m.moments.size(), 4u);
    m.ticks.assign(m.moments.size(), false);
    // The first moment is left out on purpose: ticks that fell back to the first five would then
    // differ from these two.
    m.ticks[1] = m.ticks[3] = true;
    // Copies, not references: the list is reversed and its times moved further down, and the
    // originals are needed for comparison.
    const Moment a = m.moments[1], c = m.moments[3];
    // The running search is only a state set by hand; no writer works behind it. It is enough for
    // make_chosen_moments to put the make off instead of saving at once.
    m.progress = MomentsProgress{MomentsProgress::Finding{3, 40}};
    t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
    ASSERT_TRUE(m.pending_make);
    // What waits is a pair of start and end times for each ticked moment, not its index, because
    // the order may change before the search ends.
    EXPECT_EQ(m.pending_make->size(), 2u);
    EXPECT_EQ(m.made_count, 0u);

    // The search ends with the list in another order and times a little off.
    m.progress.reset();
    // Reversing moves index 1 of a list of n to n - 2 and index 3 to n - 4, so ticks kept by
    // position would land on other moments in general.
    std::reverse(m.moments.begin(), m.moments.end());
    for (Moment& x : m.moments) {
        // Both ends move inwards by 5 ms, so an exact comparison of times would find nothing; the
        // match has to allow a small difference.
        x.start += 0.005;
        x.end -= 0.005;
    }
    // Every flag starts out true, so keep_moment_ticks must clear the wrong ones as well as keep
    // the right ones.
    m.ticks.assign(m.moments.size(), true);
    // This call does two things: it turns the waiting times back into ticks, and it sets off the
    // make that was put off. That is why pending_make is empty right after it and made_count
    // reaches 2 later.
    t.f.with([](Brevel& v, auto&) { keep_moment_ticks(v); });
    EXPECT_FALSE(m.pending_make);
    EXPECT_EQ(m.ticked(), 2u);
    for (std::size_t i = 0; i < m.moments.size(); ++i) {
        // The 5 ms shift is taken off again before comparing, so a moment that began at 20 s and
        // now begins at 20.005 s matches. The 1e-9 only allows for rounding in the two steps.
        const bool same = std::abs(m.moments[i].start - 0.005 - a.start) < 1e-9 ||
                          std::abs(m.moments[i].start - 0.005 - c.start) < 1e-9;
        EXPECT_EQ(m.ticks[i], same) << i;
    }
    // Saving the Shorts runs as a task, so made_count is read only after the loop has been pumped
    // until that task is done.
    ASSERT_TRUE(t.f.pump_until([&] { return !t.b().posts->shorts_save_task.active(); }));
    EXPECT_EQ(m.made_count, 2u);
}

TEST(MomentsSearch, StopEndsTheRunAndItsWaitsAndKeepsTheList) {
    Talk t;
    t.find();
    MomentsState& m = t.b().posts->moments;
    const auto list = m.moments;
    // The flag itself is held here, because stopping puts a new one into m.writer.cancel. Reading
    // the member afterwards would show the new flag and not the one a running writer watches.
    const auto old_cancel = m.writer.cancel;
    m.progress = MomentsProgress{MomentsProgress::Finding{1, 40}};
    // Each kind of waiting is raised by hand, so that one call has to end them all: the run, the
    // listening, the import and the queued make.
    m.listening = m.importing = true;
    m.pending_make = std::vector<std::pair<double, double>>{{0, 20}};
    t.f.with([](Brevel& v, auto&) { stop_moments_writer(v); });
    EXPECT_FALSE(m.progress);
    EXPECT_FALSE(m.listening);
    EXPECT_FALSE(m.importing);
    EXPECT_FALSE(m.pending_make);
    // The old flag stays raised for whoever still holds it. Lowering and reusing the same flag
    // could let a run that hasn't looked at it yet carry on.
    EXPECT_TRUE(old_cancel->load());
    EXPECT_FALSE(m.writer.cancel->load()) << "the next run gets a flag of its own";
    EXPECT_EQ(m.moments, list);
}

TEST(MomentsSearch, OpeningAProjectStartsAfreshKeepingOnlyQuickLook) {
    Talk t;
    t.b().posts->moments.quick_look = true;
    t.find();
    ASSERT_FALSE(t.b().posts->moments.moments.empty());
    // Set by hand so that its clearing can be seen; opening another project must not leave the
    // view waiting for an import that belonged to the last one.
    t.b().posts->moments.importing = true;
    t.b().open_project(blank_project());
    EXPECT_TRUE(t.b().posts->moments.moments.empty());
    EXPECT_FALSE(t.b().posts->moments.open);
    EXPECT_FALSE(t.b().posts->moments.importing);
    // The fingerprint ties a list to the project it was found in, so it has to go together with
    // the list.
    EXPECT_FALSE(t.b().posts->moments.fingerprint);
    EXPECT_TRUE(t.b().posts->moments.quick_look);
}

// The answer is yes only when several things meet: the project says its transcript is rough, at
// least one ticked moment has a span not among those heard, and the model now chosen is not the
// Fast one that made the rough words, unless the language's own model takes its place.
TEST(RoughTranscript, AsksForCloseListeningOnlyForTickedMomentsNotHeardAgain) {
    struct Case {
        const char* name;
        // Empty means the key is not written at all, which is a different case from a stored
        // false.
        std::optional<bool> rough;
        std::vector<bool> ticks;
        // Start and end in seconds of the spans already listened to closely.
        std::vector<std::pair<double, double>> heard;
        bool wanted;
        // The defaults describe the usual case, model 0 without a language model of its own, so
        // only the last three rows spell them out.
        std::uint8_t model = 0;
        bool own_model = false;
    };
    // In the third row the moment at 0 to 20 s is ticked and heard, while the one at 40 to 60 s is
    // unheard but not ticked, so nothing is wanted. The fourth row ticks both, which leaves 40 to
    // 60 s unheard and turns the answer to yes.
    const std::vector<Case> cases = {
        {"no key", std::nullopt, {true, true}, {}, false},
        {"false", false, {true, true}, {}, false},
        {"every ticked one heard", true, {true, false}, {{0, 20}}, false},
        {"one not heard", true, {true, true}, {{0, 20}}, true},
        {"nothing ticked", true, {false, false}, {}, false},
        {"the Fast model chosen: the quick transcript is it", true, {true, true}, {}, false, 1},
        {"the Best model chosen", true, {true, true}, {}, true, 2},
        {"Hindi's own model over Fast", true, {true, true}, {}, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so that a key or setting from one row can't reach the next.
        test::ViewFixture f;
        Brevel& b = f.b();
        b.captions->settings.model = c.model;
        if (c.own_model) {
            b.captions->settings.language = 2;  // Hindi
            b.captions->settings.use_language_model = true;
        }
        if (c.rough) b.project.extra.put("roughTranscript", *c.rough);
        Moment one, two;
        // The first span equals the {0, 20} used in the rows above, which is how it counts as
        // heard.
        one.start = 0, one.end = 20, two.start = 40, two.end = 60;
        b.posts->moments.moments = {one, two};
        b.posts->moments.ticks = c.ticks;
        b.posts->moments.heard_spans = c.heard;
        EXPECT_EQ(has_rough_transcript(b), c.wanted);
    }
}

// Thirty sentences of 20 s: far more candidates than the writer is asked about.
TEST(MomentsWriter, RatesTheBestFortyInOneRunAndTheListFollowsItsScores) {
    Talk t(30);
    // The shell script saves its standard input here, so the requests can be read back after the
    // run. Shell arithmetic has whole numbers only, so the score 1 + 0.3 i is printed in two
    // parts: for i = 7, 21 / 10 + 1 = 3 and 21 % 10 = 1 give "3.1". Sixty answers are more than
    // the forty requests allowed, so none goes unanswered.
    const auto log = t.f.dir.path() / "runs";
    // The later a request comes, the higher its score: 1.3, 1.6, … 10.0.
    t.use_writer("cat > '" + log.string() +
                 "'; i=0; while [ $i -lt 60 ]; do i=$((i+1)); "
                 "printf 'Score: %s.%s\\nTitle: Part %s\\n<<<END>>>\\n' "
                 "$((i * 3 / 10 + 1)) $((i * 3 % 10)) $i; done");
    t.find();
    ASSERT_TRUE(t.b().posts->moments.progress);
    EXPECT_FALSE(t.b().posts->moments.moments.empty())
        << "the word-list picks show while it writes";
    ASSERT_TRUE(t.finish());
    // The requests of the run arrive as one JSON array, so its size is the number of moments asked
    // about.
    auto batch = core::json::parse(tavelin::test::read_file(log));
    ASSERT_TRUE(batch);
    // Ten minutes hold at most forty parts of 15 s and at least ten of 58 s.
    ASSERT_GE(batch->size(), 10u);
    ASSERT_LE(batch->size(), 40u);
    for (std::size_t i = 0; i < batch->size(); ++i) {
        EXPECT_EQ((*batch)[i]["seed"].get<std::uint64_t>(), 7u);
        EXPECT_EQ((*batch)[i]["max_tokens"].get<std::uint64_t>(), 48u);
    }
    const MomentsState& m = t.b().posts->moments;
    EXPECT_FALSE(m.note);
    // However many were rated, the list is cut to ten.
    ASSERT_EQ(m.moments.size(), 10u);
    for (std::size_t i = 0; i < m.moments.size(); ++i) {
        EXPECT_TRUE(m.moments[i].rated);
        EXPECT_FALSE(m.moments[i].title.ends_with("\u2026")) << m.moments[i].title;
        if (i > 0) {
            EXPECT_GE(m.moments[i - 1].score, m.moments[i].score);
        }
    }
    // Each moment's title and score are those of the same answer, blended with its words.
    for (const Moment& x : m.moments) {
        ASSERT_TRUE(x.title.starts_with("Part ")) << x.title;
        // The number after "Part " is the position of the answer, counted from 1 as in the script,
        // so it leads back to the score given: "Part 12" had 1.0 + 0.3 * 12 = 4.6.
        const int i = std::stoi(x.title.substr(5));
        // The stored score is not the writer's number itself but what rated_moment_score makes of
        // it with the text and length. Working it out again from the title's number shows that
        // title, score and text weren't mixed up between moments.
        EXPECT_NEAR(x.score, rated_moment_score(x.text, x.end - x.start, 1.0 + 0.3 * i), 1e-9)
            << x.title;
    }
    // The writer's scores decide: the last one asked, scored highest, comes first.
    EXPECT_EQ(m.moments[0].title, "Part " + std::to_string(batch->size()));
    EXPECT_EQ(m.ticked(), 5u);
}

TEST(MomentsWriter, AFailedRunKeepsTheWordListPicksWithTheReason) {
    Talk t(30);
    // The script reads all its input before failing, so what ends the run is the exit status 3 and
    // not a pipe closed while the requests are being written.
    t.use_writer("cat >/dev/null; echo 'out of memory' >&2; exit 3");
    t.find();
    // `auto` makes a copy here, so the comparison below is with the list as it was before the run
    // ended.
    const auto before = t.b().posts->moments.moments;
    ASSERT_TRUE(t.finish());
    const MomentsState& m = t.b().posts->moments;
    EXPECT_EQ(m.moments, before);
    ASSERT_TRUE(m.note);
    // Only the ending is compared: the sentence is added after the reason, which depends on how
    // the run failed.
    EXPECT_TRUE(m.note->ends_with(" These are picked by a simpler score instead.")) << *m.note;
    EXPECT_EQ(m.ticked(), 5u);
}

// Out of threads: the writer says which thread didn't start, and the word-list picks stay.
TEST(MomentsWriter, AThreadThatCantStartIsNamedAndThePicksKept) {
    Talk t(30);
    t.use_writer("cat >/dev/null");
    std::vector<std::string> asked;
    // Returning false reports that no thread began, and the function handed over is dropped, so
    // the writer's work never runs.
    t.b().posts->start_thread = [&](std::string name, std::function<void()>) {
        asked.push_back(std::move(name));
        return false;
    };
    const core::Project before = t.b().project;
    t.find();
    // One request and no more: a thread that didn't start isn't asked for a second time.
    EXPECT_EQ(asked, std::vector<std::string>{"moments"});
    const MomentsState& m = t.b().posts->moments;
    EXPECT_FALSE(m.progress);
    EXPECT_FALSE(m.moments.empty());
    EXPECT_EQ(m.ticked(), 5u);
    EXPECT_EQ(m.note,
              "Couldn't start the writer (start moments thread). These are picked by a simpler "
              "score instead.");
    EXPECT_EQ(t.b().project, before);
}

TEST(MomentsWriter, TicksChangedWhileItRatesStayOnTheSameMoments) {
    Talk t(30);
    t.use_writer(
        "cat >/dev/null; i=0; while [ $i -lt 60 ]; do i=$((i+1)); "
        "printf 'Score: %s.%s\\nTitle: Part %s\\n<<<END>>>\\n' "
        "$((i * 3 / 10 + 1)) $((i * 3 % 10)) $i; done");
    t.find();
    MomentsState& m = t.b().posts->moments;
    ASSERT_TRUE(m.progress);
    ASSERT_GE(m.moments.size(), 2u);
    // The user keeps only the second of the picks shown while the writer rates.
    m.ticks.assign(m.moments.size(), false);
    m.ticks[1] = true;
    // Copied, because `m` refers to the live state and finish() replaces the list it came from.
    const Moment kept = m.moments[1];
    ASSERT_TRUE(t.finish());
    ASSERT_EQ(m.moments.size(), 10u);
    // Shows that the writer's list really took the place of the word-list picks; otherwise
    // unchanged ticks would prove nothing.
    ASSERT_TRUE(m.moments[0].rated);
    ASSERT_EQ(m.ticks.size(), m.moments.size());
    for (std::size_t i = 0; i < m.moments.size(); ++i) {
        // Start and end must both agree to within 0.01 s, since two candidates can share a start
        // and differ in length.
        const bool same = std::abs(m.moments[i].start - kept.start) <= 0.01 &&
                          std::abs(m.moments[i].end - kept.end) <= 0.01;
        EXPECT_EQ(m.ticks[i], same) << i;
    }
    // The kept moment may not be among the ten the writer rated best, so no tick at all is as
    // right as one.
    EXPECT_LE(m.ticked(), 1u) << "not the first five again";
}

TEST(MomentsWriter, StopEndsTheWriterAndAnswersAfterItChangeNothing) {
    Talk t(30);
    // One full answer is printed and the run then stays open, so there is something to arrive
    // late. `exec` makes the sleep take over the shell's own process, so ending that one process
    // leaves no sleeping child behind.
    t.use_writer(
        "cat >/dev/null; printf 'Score: 10\\nTitle: Late\\n<<<END>>>\\n'; "
        "exec sleep 60");
    t.find();
    const auto slot = t.b().posts->moments.writer.slot;
    // find() returns before the process need exist. Waiting for the child makes sure Stop meets a
    // running writer and not one about to start.
    ASSERT_TRUE(t.f.pump_until([&] {
        // The slot is shared with the thread that runs the writer, so `child` is read under its
        // lock.
        std::lock_guard lock(slot->mu);
        return slot->child.has_value();
    }));
    const auto before = t.b().posts->moments.moments;
    t.f.with([](Brevel& v, auto&) { stop_moments_writer(v); });
    {
        std::lock_guard lock(slot->mu);
        EXPECT_FALSE(slot->child) << "no writer process is left";
    }
    EXPECT_FALSE(t.b().posts->moments.progress);
    EXPECT_EQ(t.b().posts->moments.moments, before);
    EXPECT_FALSE(t.b().posts->moments.note);
}

// The writer model (over 100 MB) is asked for before anything shows; the yes runs the search
// with the consent given, and a later ask by another flow resumes that flow instead.
TEST(MomentsWriter, AMissingLargeModelIsAskedForAndTheYesRunsTheSearch) {
    Talk t(30);
    // The writer is made to fail because only the way into the run matters here; the failure also
    // ends it quickly.
    t.use_writer("cat >/dev/null; echo 'out of memory' >&2; exit 3");
    const WriterModel& model = quick_writer_model();
    ASSERT_GT(model.megabytes, 100u);
    const auto file = t.models.path() / std::string(model.file_name);
    // With the model's file gone from the folder, find() has to ask for the download before it
    // does anything else.
    fs::remove(file);
    t.find();
    ASSERT_TRUE(t.b().captions->pending_download);
    EXPECT_EQ(t.b().captions->pending_download->name, "writer");
    EXPECT_EQ(t.b().captions->pending_download->megabytes, model.megabytes);
    EXPECT_FALSE(t.b().posts->moments.progress);
    EXPECT_TRUE(t.b().posts->moments.moments.empty()) << "nothing shows before the answer";

    // "Not now" leaves the search as it was; finding again asks again.
    t.f.with([](Brevel& v, auto&) { decline_download(v); });
    EXPECT_FALSE(t.b().captions->pending_download);
    EXPECT_FALSE(t.b().posts->moments.progress);
    // After the refusal the search is started anew, which shows that a "Not now" isn't remembered
    // as an answer.
    t.find();
    ASSERT_TRUE(t.b().captions->pending_download);

    // The download itself is not part of this test: the file arrives with the yes.
    std::ofstream(file) << "x";
    t.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { resume_pending_download(v, cx); });
    EXPECT_FALSE(t.b().captions->pending_download) << "no second ask";
    // If the consent outlived this action, a later large download could begin without asking.
    EXPECT_FALSE(t.b().captions->download_agreed) << "the consent ends with its action";
    ASSERT_TRUE(t.b().posts->moments.progress);
    EXPECT_TRUE(
        std::holds_alternative<MomentsProgress::Finding>(t.b().posts->moments.progress->step));
    EXPECT_EQ(t.b().posts->moments.moments.size(), 10u);
    ASSERT_TRUE(t.finish());
    ASSERT_TRUE(t.b().posts->moments.note);
    EXPECT_TRUE(
        t.b().posts->moments.note->ends_with(" These are picked by a simpler score instead."));

    // An ask of another flow after the moments' own: its yes is that flow's.
    fs::remove(file);
    // The list from the run above is cleared, so that the empty list at the end shows the search
    // wasn't resumed.
    t.b().posts->moments = MomentsState{};
    t.find();
    ASSERT_TRUE(t.b().captions->pending_download);
    // The second ask takes the place of the first, together with what its yes would resume. The
    // moments search waiting before it is dropped, not queued behind it.
    EXPECT_TRUE(ask_before_download(t.b(), false, "speech model", 148));
    t.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { resume_pending_download(v, cx); });
    EXPECT_FALSE(t.b().posts->moments.progress);
    EXPECT_TRUE(t.b().posts->moments.moments.empty());
}

// A name is built from the index plus one, padded to two digits, and the title's words. Characters
// other than letters, digits and the hyphen act as gaps, runs of gaps become one space, and at
// most eight words stay. A title with nothing left becomes "Short".
TEST(MomentShortName, NumbersEachShortAndKeepsEightWordsOfItsTitle) {
    struct Case {
        const char* title;
        // Counted from zero: 0 gives "01", 9 gives "10" and 99 gives "100", so the padding sets a
        // least width and cuts nothing off.
        unsigned index;
        const char* name;
    };
    // "Don't stop—the well-known way" shows the rules together: the apostrophe and the dash turn
    // into gaps, so "Don" and "t" are separate words, while the hyphen keeps "well-known" in one
    // piece.
    const Case cases[] = {
        {"Why money matters", 0, "01 Why money matters.mp4"},
        {"Why money matters", 1, "02 Why money matters.mp4"},
        {"Why money matters", 2, "03 Why money matters.mp4"},
        {"?!… ...", 0, "01 Short.mp4"},
        {"", 9, "10 Short.mp4"},
        {"one two three four five six seven eight nine ten\u2026", 0,
         "01 one two three four five six seven eight.mp4"},
        {"Top-10 tips: save/spend", 3, "04 Top-10 tips save spend.mp4"},
        {"Caf\u00e9 \u00e0 Paris, 3\u00bd days", 0, "01 Caf\u00e9 \u00e0 Paris 3\u00bd days.mp4"},
        {"  spaced\tout\n ", 0, "01 spaced out.mp4"},
        {"Emoji \U0001F600 gone", 0, "01 Emoji gone.mp4"},
        {"a b c d e f g h i j", 11, "12 a b c d e f g h.mp4"},
        {"Don't stop\u2014the well-known way", 2, "03 Don t stop the well-known way.mp4"},
        {"Caf\u00E9 \u00FCber", 99, "100 Caf\u00E9 \u00FCber.mp4"},
    };
    for (const Case& c : cases) EXPECT_EQ(moment_short_name(c.title, c.index), c.name) << c.title;
}

// Only the first moment ticked, and the folder the export window would give.
struct ShortsExport : Talk {
    tavelin::test::TempDir out;
    // What each folder request asked for, in order, so a test can check both its wording and that
    // there was just one.
    std::vector<ui::PickOptions> asked;
    explicit ShortsExport(int sentences = 6) : Talk(sentences) {
        b().pickers->file_pickers_allowed = true;
        // The answer comes inside the call itself, with no window and no waiting, so by the time
        // choose() returns the folder has been given.
        b().pickers->open_picker_seam = [this](const ui::PickOptions& o,
                                               std::function<void(ui::PickedPaths)> done) {
            asked.push_back(o);
            done(std::optional<std::vector<std::filesystem::path>>({out.path()}));
        };
        find();
        auto& m = b().posts->moments;
        m.ticks.assign(m.moments.size(), false);
        // The list can be empty when a test asks for too few sentences, so the first flag is set
        // only if there is one.
        if (!m.ticks.empty()) m.ticks[0] = true;
    }
    void choose() {
        f.with([](Brevel& v, auto&) { choose_shorts_folder(v); });
    }
};

TEST(ShortsExportFlow, WritesTheTickedMomentAsAVideoAndAProject) {
    // A real picture and sound under the talk's words, at a low rate to keep the encode short.
    const std::string video =
        test::lavfi_clip("talk-120.mp4", "testsrc2=size=160x90:rate=5:duration=120",
                         "sine=frequency=300:duration=120");
    ASSERT_FALSE(video.empty());
    ShortsExport t;
    // The base class has already run the search by now, so changing the source and frame rate here
    // alters the project the moments were found in.
    t.b().project.assets["a"].src = video;
    t.b().project.settings.fps = 5;
    // Taken again after those changes. With the old fingerprint the export could be refused as
    // belonging to a changed video, as in the test further down.
    t.b().posts->moments.fingerprint = moments_fingerprint(t.b().project);
    const std::string title = t.b().posts->moments.moments[0].title;
    t.choose();
    ASSERT_EQ(t.asked.size(), 1u);
    EXPECT_EQ(t.asked[0].title, "Export the Shorts here");
    EXPECT_TRUE(t.asked[0].directories);
    ASSERT_TRUE(t.b().posts->moments.progress);
    EXPECT_TRUE(
        std::holds_alternative<MomentsProgress::Exporting>(t.b().posts->moments.progress->step));
    EXPECT_EQ(moments_status(t.b().posts->moments)->text, "Exporting Short 1 of 1\u2026");
    // The limit is far longer than elsewhere because a real encode has to finish within it.
    ASSERT_TRUE(t.f.pump_until([&] { return !t.b().posts->moments.progress; }, 240000));
    // The note is read only when the check fails, since the streamed part isn't evaluated
    // otherwise; an empty note is therefore never dereferenced.
    EXPECT_FALSE(t.b().posts->moments.note) << *t.b().posts->moments.note;
    EXPECT_EQ(t.b().posts->moments.made_count, 1u);
    ASSERT_EQ(t.b().posts->moments.export_folder, t.out.path().string());
    EXPECT_EQ(moments_result_line(t.b().posts->moments),
              "1 Shorts exported to " + t.out.path().string() +
                  ". Each is also a project on the Home screen, to fine-tune.");
    // The title ends in an ellipsis, which takes three bytes in UTF-8, so three are cut off: a
    // title of 30 bytes keeps its first 27.
    const auto file = t.out.path() / moment_short_name(title.substr(0, title.size() - 3), 0);
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    // Existing isn't enough: a file of a few bytes could be left by an encode that wrote no
    // picture.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    ASSERT_EQ(t.b().posts->moments.made_ids.size(), 1u);
    EXPECT_TRUE(ProjectStore::exists(t.b().projects_dir, t.b().posts->moments.made_ids[0]));
    EXPECT_EQ(t.b().project.id, "talk") << "the open project is left as it was";
}

TEST(ShortsExportFlow, AnUnreadableVideoStopsTheExportWithItsReasonAndKeepsTheProject) {
    ShortsExport t;
    // The source is left as the fixture gives it, with no real clip put in as in the test above,
    // so reading the video is what fails.
    t.choose();
    ASSERT_TRUE(t.f.pump_until([&] { return !t.b().posts->moments.progress; }, 60000));
    ASSERT_TRUE(t.b().posts->moments.note);
    EXPECT_TRUE(t.b().posts->moments.note->starts_with("The export stopped: "))
        << *t.b().posts->moments.note;
    EXPECT_FALSE(t.b().posts->moments.export_folder);
    // Still 1, because the Short was saved as a project before its video was tried. Only the
    // export is lost, and the folder holds no half-written file.
    EXPECT_EQ(t.b().posts->moments.made_count, 1u);
    EXPECT_TRUE(test::names_in(t.out.path()).empty());
}

TEST(ShortsExportFlow, NothingIsMadeWhenTheVideoChangedOrNothingIsTicked) {
    ShortsExport changed;
    // Taking out a clip changes what the moments' times refer to, so the stored fingerprint no
    // longer agrees with the project.
    changed.b().edit([](core::Project& p) { p.clips.erase("c"); });
    changed.choose();
    EXPECT_EQ(changed.b().posts->moments.note,
              "The video was changed after these moments were found, so their times no longer "
              "fit. Find the best moments again.");
    EXPECT_FALSE(changed.b().posts->moments.progress);
    EXPECT_EQ(changed.b().posts->moments.made_count, 0u);

    ShortsExport none;
    // Nothing ticked is no error: the call ends quietly, without the note that a changed video
    // gets.
    none.b().posts->moments.ticks.assign(none.b().posts->moments.moments.size(), false);
    none.choose();
    EXPECT_FALSE(none.b().posts->moments.progress);
    EXPECT_FALSE(none.b().posts->moments.note);
    EXPECT_EQ(none.b().posts->moments.made_count, 0u);
}

TEST(ShortsExportFlow, AThreadThatCantStartIsNamedAndTheProjectKept) {
    ShortsExport t;
    // An empty result means no thread could be had. The function passed in is never called, so no
    // encoding begins.
    export_workers(t.b()).spawn = [](std::function<void()>) -> std::optional<std::thread> {
        return std::nullopt;
    };
    const core::Project before = t.b().project;
    t.choose();
    // The Shorts are saved as projects first; the export's thread is asked for after.
    ASSERT_TRUE(t.f.pump_until([&] { return !t.b().posts->moments.progress; }));
    EXPECT_FALSE(t.b().posts->moments.export_cancel);
    EXPECT_EQ(t.b().posts->moments.note,
              "Couldn't start the export (start moments-export thread). Please try again.");
    EXPECT_EQ(t.b().posts->moments.made_count, 1u) << "the Short saved as a project stays";
    EXPECT_EQ(t.b().project, before);
    EXPECT_TRUE(test::names_in(t.out.path()).empty());
}

TEST(ShortsExportFlow, StopDropsTheRunningExportWithoutAMessage) {
    ShortsExport t;
    t.choose();
    ASSERT_TRUE(t.b().posts->moments.progress);
    // Held before stopping, because Stop empties the member. The export still running has the same
    // flag and learns from it that it should end.
    const auto cancel = t.b().posts->moments.export_cancel;
    ASSERT_TRUE(cancel);
    t.f.with([](Brevel& v, auto&) { stop_moments_writer(v); });
    EXPECT_TRUE(cancel->load());
    EXPECT_FALSE(t.b().posts->moments.progress);
    EXPECT_FALSE(t.b().posts->moments.export_cancel);
    // A stop the user asked for is not a failure, so neither a reason nor a result folder may show
    // afterwards.
    EXPECT_FALSE(t.b().posts->moments.note);
    EXPECT_FALSE(t.b().posts->moments.export_folder);
}

}  // namespace
}  // namespace tavelin::app
