// Hearing the ticked moments again before their Shorts are made or exported: the slices and
// words of each item, the thread's messages, and the view going on by itself afterwards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "engine/clips.h"
#include "export_dialog/commands.h"
#include "export_dialog/export_workers.h"
#include "posts/commands.h"
#include "posts/moments_asks.h"
#include "posts/moments_threads.h"
#include "posts/state.h"
#include "posts/talk_fixture.h"
#include "tavelin/core/transcript/transcript_store.h"
#include "tiny_models.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using test::Talk;

TEST(MomentsListenSlice, AddsHalfASecondOnEachSideWithinTheSound) {
    struct Case {
        double from, to;
        std::size_t length;
        std::size_t begin, end;
    };
    // Lengths are in samples at 16,000 a second: 2.0 to 5.0 widens to 1.5 to 5.5, which is 24000
    // to 88000. The second row would begin at -0.3 s and is held at 0; the third would end at 10.3
    // s and is held at the 10 s of sound. In the last, both ends are held at the length, which
    // gives an empty slice and not a begin past the end.
    const Case cases[] = {
        {2.0, 5.0, 160000, 24000, 88000},
        {0.2, 3.0, 160000, 0, 56000},
        {8.0, 9.8, 160000, 120000, 160000},
        {12.0, 14.0, 160000, 160000, 160000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const auto [begin, end] = listen_slice(c.from, c.to, c.length);
        EXPECT_EQ(begin, c.begin);
        EXPECT_EQ(end, c.end);
    }
}

TEST(MomentsListenSlice, KeepsTheWordsWhoseMiddleLiesInTheItem) {
    // Heard in a slice that began at 1.5 s of the file.
    const std::vector<captions::HeardWord> heard = {
        {"before", 0.0, 0.4},   // 1.5–1.9: middle 1.7
        {"first", 0.4, 0.7},    // 1.9–2.2: middle 2.05
        {"kept", 3.2, 3.7},     // 4.7–5.2: middle 4.95
        {"dropped", 3.4, 3.7},  // 4.9–5.2: middle 5.05
    };
    // The second argument is where the slice began, added to each heard time. Kept words aren't
    // trimmed to the item: "first" still starts at 1.9 and "kept" still ends at 5.2, both outside
    // 2.0 to 5.0.
    const auto words = words_of_item(heard, 1.5, 2.0, 5.0);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "first");
    EXPECT_DOUBLE_EQ(words[0].start, 1.9);
    EXPECT_EQ(words[1].text, "kept");
    EXPECT_DOUBLE_EQ(words[1].end, 5.2);
}

TEST(MomentsListenWords, HeardWordsReplaceTheStoredOnesByTheirMiddle) {
    const std::vector<core::TranscriptWord> stored = {
        {"early", 2.0, 2.5}, {"edge", 9.9, 10.3}, {"inside", 14.0, 14.5}, {"late", 19.8, 20.4}};
    // "edge" has its middle at 10.1 and goes although it starts before 10; "late" has its at 20.1
    // and stays although it starts before 20. The new words are passed out of order and must come
    // out sorted by time.
    const auto out =
        replace_heard_words(stored, {{"new", 12.0, 12.4}, {"one", 10.0, 10.2}}, 10.0, 20.0);
    std::vector<std::string> texts;
    for (const auto& w : out) texts.push_back(w.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"early", "one", "new", "late"}));
}

TEST(MomentsListenItems, OneForEachSpeechClipUnderTheMomentInItsSourceTimes) {
    Talk t;
    core::Project& p = t.b().project;
    core::testing::add_asset(p, "pic", core::AssetKind::Image, 5, false);
    // On the timeline this clip runs from 25 to 45 s, but the moment ends at 30, so only its first
    // 5 s count: 100 to 105 in the source.
    core::testing::put(p, core::testing::media("late", "v", 25, 20, "a")).source_in = 100;
    // This clip and the ones after it must give no item: muted, reversed, outside the moment, a
    // still picture, and an asset the project doesn't have.
    core::testing::put(p, core::testing::media("muted", "v", 12, 5, "a")).audio_muted = true;
    core::testing::put(p, core::testing::media("rev", "v", 12, 5, "a")).reversed = true;
    core::testing::put(p, core::testing::media("far", "v", 50, 10, "a"));
    core::testing::put(p, core::testing::media("still", "v", 12, 5, "pic"));
    core::testing::put(p, core::testing::media("gone", "v", 12, 5, "nowhere"));
    const auto items = moments_listen_items(t.b(), {{10.0, 30.0}});
    ASSERT_EQ(items.size(), 2u);
    // In clip id order: "c" from 0 s, then "late", whose source starts at 100 s.
    EXPECT_EQ(items[0].asset_id, "a");
    EXPECT_EQ(items[0].path, p.assets.at("a").src);
    EXPECT_DOUBLE_EQ(items[0].from, 10.0);
    EXPECT_DOUBLE_EQ(items[0].to, 30.0);
    EXPECT_DOUBLE_EQ(items[1].from, 100.0);
    EXPECT_DOUBLE_EQ(items[1].to, 105.0);
}

// The thread with its sound and its listening stood in for, so each step can be seen.
struct ListenRun {
    std::vector<MomentsListenMessage> sent;
    std::vector<std::string> reads;
    std::atomic<bool> stop{false};
    // Called with the number of slices heard before this one, so it gets 0 during the first item.
    std::function<void(std::size_t)> on_hear;
    std::optional<std::string> hear_fails;
    std::optional<std::string> read_fails;
    std::size_t heard = 0;

    void run(const std::vector<MomentsListenItem>& items) {
        // Called directly and not on a thread of its own, so the messages can be read as soon as
        // run returns.
        moments_listen_thread(
            items, captions::standard_speech_models()[0], std::nullopt, stop,
            [&](MomentsListenMessage m) { sent.push_back(std::move(m)); },
            [&](const std::string& path, double) -> core::Result<std::vector<float>> {
                reads.push_back(path);
                if (read_fails) return core::fail(*read_fails);
                // Every file is 30 s of silence at 16,000 samples a second; an item that starts
                // well past 30 s therefore has no sound.
                return std::vector<float>(16000 * 30, 0.0f);
            },
            [&](const std::vector<float>& slice) -> core::Result<std::vector<captions::HeardWord>> {
                if (on_hear) on_hear(heard);
                ++heard;
                if (hear_fails) return core::fail(*hear_fails);
                // One word over the whole slice: its middle is the slice's.
                return std::vector<captions::HeardWord>{
                    {"w", 0.0, static_cast<double>(slice.size()) / 16000.0}};
            });
    }
    std::vector<MomentsListenMessage::Kind> kinds() const {
        std::vector<MomentsListenMessage::Kind> out;
        for (const auto& m : sent) out.push_back(m.kind);
        return out;
    }
};

using Kind = MomentsListenMessage::Kind;

TEST(MomentsListenThread, HearsEachItemInOrderAndDecodesAFileOnce) {
    ListenRun r;
    r.run(
        {{"a", "/one.mp4", 2.0, 5.0}, {"a", "/one.mp4", 10.0, 14.0}, {"b", "/two.mp4", 1.0, 3.0}});
    // The first two items share a path and follow each other, so the sound decoded for the first
    // serves the second.
    EXPECT_EQ(r.reads, (std::vector<std::string>{"/one.mp4", "/two.mp4"}));
    EXPECT_EQ(r.kinds(), (std::vector<Kind>{Kind::Progress, Kind::Words, Kind::Progress,
                                            Kind::Words, Kind::Progress, Kind::Words, Kind::Done}));
    // Progress comes before each item's words, at places 0, 2 and 4, and done counts the items
    // already finished, so it starts at 0.
    for (std::uint64_t i = 0; i < 3; ++i) {
        const auto* p = std::get_if<MomentsProgress::Listening>(&r.sent[2 * i].progress.step);
        ASSERT_TRUE(p) << i;
        EXPECT_EQ(p->done, i);
        EXPECT_EQ(p->total, 3u);
    }
    EXPECT_EQ(r.sent[1].asset_id, "a");
    EXPECT_DOUBLE_EQ(r.sent[1].from, 2.0);
    EXPECT_DOUBLE_EQ(r.sent[1].to, 5.0);
    // 1.5–5.5 heard, middle 3.5.
    ASSERT_EQ(r.sent[1].words.size(), 1u);
    EXPECT_DOUBLE_EQ(r.sent[1].words[0].start, 1.5);
    // The slice holds 64,000 samples, or 4 s, so the word runs from 1.5 to 5.5. It is kept whole,
    // beyond the item's own 2.0 to 5.0, because only its middle is tested.
    EXPECT_DOUBLE_EQ(r.sent[1].words[0].end, 5.5);
    EXPECT_EQ(r.sent[5].asset_id, "b");
}

TEST(MomentsListenThread, EndsWithOneFailureAndNothingAfterIt) {
    struct Case {
        const char* name;
        // Takes the run as an argument because each case gets a fresh one, and the stop case has
        // to set the flag of the very run that is listening.
        std::function<void(ListenRun&)> set;
        std::vector<Kind> kinds;
        std::string text;
    };
    const std::vector<Case> cases = {
        // The item under way is finished and sent; the next one is not started.
        {"stopped during the first item",
         [](ListenRun& r) {
             r.on_hear = [&r](std::size_t i) {
                 if (i == 0) r.stop = true;
             };
         },
         {Kind::Progress, Kind::Words, Kind::Failed},
         ""},
        {"the sound can't be read",
         [](ListenRun& r) { r.read_fails = "No such file"; },
         {Kind::Progress, Kind::Failed},
         "couldn't read the sound: No such file"},
        {"listening fails",
         [](ListenRun& r) { r.hear_fails = "The model couldn't be loaded."; },
         {Kind::Progress, Kind::Failed},
         "The model couldn't be loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListenRun r;
        c.set(r);
        // The second item is there to show that the thread ends: if it went on, another Progress
        // would follow.
        r.run({{"a", "/one.mp4", 2.0, 5.0}, {"a", "/one.mp4", 10.0, 14.0}});
        EXPECT_EQ(r.kinds(), c.kinds);
        // A stop ends with the same Failed kind as an error but with an empty text. A reading
        // error gets a prefix, while a listening error is passed on as it is.
        EXPECT_EQ(r.sent.back().text, c.text);
    }
}

TEST(MomentsListenThread, AnItemPastTheEndOfTheSoundIsSkippedWithoutAMessage) {
    ListenRun r;
    r.run({{"a", "/one.mp4", 40.0, 50.0}, {"a", "/one.mp4", 2.0, 5.0}});
    // The first item would begin at 39.5 s of a 30 s sound, so its slice is empty: its Progress is
    // sent, the listener isn't called, and the run goes on to Done.
    EXPECT_EQ(r.kinds(),
              (std::vector<Kind>{Kind::Progress, Kind::Progress, Kind::Words, Kind::Done}));
    EXPECT_EQ(r.heard, 1u);
}

// A talk whose words came from the fast listening, on a real video, with a tiny speech model
// as the chosen one: Make hears the ticked moments again before it makes them.
struct RoughTalk : Talk {
    RoughTalk() : Talk(6) {
        const std::string video =
            test::lavfi_clip("rough-talk.mp4", "testsrc2=size=64x36:rate=5:duration=120",
                             "sine=frequency=300:duration=120");
        // ASSERT can't be used in a constructor, so a missing clip is only recorded here and the
        // setup goes on.
        EXPECT_FALSE(video.empty());
        b().project.assets["a"].src = video;
        tavelin::test::write_model(
            models.path() / captions::standard_speech_models()[0].file,
            tavelin::test::tiny_whisper_model(tavelin::test::TinyWhisper::eot));
        // Model 0 is the one whose file was just written; another index would look for a file that
        // isn't there.
        b().captions->settings.model = 0;
        b().captions->settings.language = 0;
        // Marks the words as coming from the fast listening. The flow tests read it back through
        // has_rough_transcript: it is cleared by a successful listening and stays after a failed
        // one.
        b().project.extra.put("roughTranscript", true);
        find();
        // Taken last, after the project has its final clips, so that it matches the project Make
        // will see.
        b().posts->moments.fingerprint = moments_fingerprint(b().project);
        auto& m = b().posts->moments;
        m.ticks.assign(m.moments.size(), false);
        // Exactly one tick, so the tests can expect a total of 1 and a single Short.
        m.ticks[0] = true;
    }
    // Set before the constructor's body runs, as members are initialized first, and undone before
    // the Talk base is destroyed. The sound is a plain 300 Hz tone with no speech in it.
    tavelin::test::ScopedEnv no_vad{"BREVEL_CAPTION_NO_VAD", "1"};
};

TEST(MomentsListenFlow, MakeHearsTheTickedMomentAgainThenMakesItAndASecondMakeDoesNot) {
    RoughTalk t;
    // Copied, as the list belongs to the state that Make goes on to change.
    const Moment moment = t.b().posts->moments.moments[0];
    const auto before = core::transcript_words_of(t.b().project, "a");
    const auto revision = t.b().edit_revision;
    t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
    ASSERT_TRUE(t.b().posts->moments.progress);
    const auto* listening =
        std::get_if<MomentsProgress::Listening>(&t.b().posts->moments.progress->step);
    ASSERT_TRUE(listening);
    EXPECT_EQ(listening->total, 1u);
    EXPECT_EQ(t.b().posts->moments.made_count, 0u) << "nothing is made before the words are heard";
    ASSERT_TRUE(t.finish());
    // The listening and the saving of the Shorts are separate tasks, so the end of the first isn't
    // yet the end of the second.
    ASSERT_TRUE(t.f.pump_until([&] { return !t.b().posts->shorts_save_task.active(); }));
    EXPECT_FALSE(t.b().posts->moments.note) << *t.b().posts->moments.note;
    EXPECT_EQ(t.b().posts->moments.made_count, 1u);
    // The remembered span is what lets the second Make below skip the listening.
    EXPECT_EQ(t.b().posts->moments.heard_spans,
              (std::vector<std::pair<double, double>>{{moment.start, moment.end}}));
    // Inside the moment only the tiny model's word is left; the words outside it stay.
    const auto after = core::transcript_words_of(t.b().project, "a");
    bool heard = false;
    for (const auto& w : after) {
        const double middle = (w.start + w.end) / 2;
        // The same half-open rule as for replacing: a middle exactly at the start is inside, one
        // at the end is outside.
        if (middle >= moment.start && middle < moment.end) {
            EXPECT_EQ(w.text, tavelin::test::kEotWord) << w.start;
        }
        heard = heard || w.text == tavelin::test::kEotWord;
    }
    EXPECT_TRUE(heard);
    // Words within a second of either edge aren't checked, since one that crosses the edge may
    // rightly be replaced.
    for (const auto& w : before)
        if (w.end < moment.start - 1 || w.start > moment.end + 1) {
            EXPECT_NE(std::find(after.begin(), after.end(), w), after.end()) << w.start;
        }
    EXPECT_GT(t.b().edit_revision, revision);
    EXPECT_FALSE(has_rough_transcript(t.b()));

    // With its span heard already, the moment goes straight to saving. The count stays 1 and
    // doesn't grow to 2.
    t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
    EXPECT_FALSE(t.b().posts->moments.progress) << "the moment was heard already";
    ASSERT_TRUE(t.f.pump_until([&] { return !t.b().posts->shorts_save_task.active(); }));
    EXPECT_EQ(t.b().posts->moments.made_count, 1u);
    EXPECT_EQ(t.b().posts->moments.made_ids.size(), 1u);
}

TEST(MomentsListenFlow, StopEndsTheListeningAndNothingIsMade) {
    RoughTalk t;
    t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
    // Copied before the stop, which empties the field in the state; afterwards the flag can only
    // be read through this copy.
    const auto cancel = t.b().posts->moments.export_cancel;
    ASSERT_TRUE(cancel);
    t.f.with([](Brevel& v, auto&) { stop_moments_writer(v); });
    EXPECT_TRUE(cancel->load());
    EXPECT_FALSE(t.b().posts->moments.progress);
    EXPECT_FALSE(t.b().posts->moments.export_cancel);
    // The stopped thread and its reader end by themselves; what they still send is dropped.
    ASSERT_TRUE(t.f.pump_until([&] { return export_workers(t.b()).alive() == 0; }, 120000));
    // What they posted before ending is in the queue now.
    QCoreApplication::processEvents();
    // The worker may have had words ready when it was stopped. Were its late messages taken, the
    // moment would count as heard and a Short could be made after the stop.
    EXPECT_EQ(t.b().posts->moments.made_count, 0u);
    EXPECT_TRUE(t.b().posts->moments.heard_spans.empty());
}

// The chosen speech model (148 MB) missing: Make asks first and makes nothing; the yes hears
// the moments with the consent given and then makes them, asking no second time.
TEST(MomentsListenFlow, AMissingLargeSpeechModelIsAskedForAndTheYesListensThenMakes) {
    RoughTalk t;
    const auto file = t.models.path() / captions::standard_speech_models()[0].file;
    // Only models over 100 MB are asked for, so with a smaller first model the rest of this test
    // would have no question to look at.
    ASSERT_GT(captions::standard_speech_models()[0].megabytes, 100u);
    // RoughTalk has already written the tiny model here; without it the chosen one counts as
    // missing.
    fs::remove(file);
    t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
    ASSERT_TRUE(t.b().captions->pending_download);
    EXPECT_EQ(t.b().captions->pending_download->megabytes,
              captions::standard_speech_models()[0].megabytes);
    EXPECT_FALSE(t.b().posts->moments.progress) << "nothing listens, nothing downloads";
    EXPECT_EQ(t.b().posts->moments.made_count, 0u);

    t.f.with([](Brevel& v, auto&) { decline_download(v); });
    EXPECT_EQ(t.b().posts->moments.made_count, 0u) << "Not now makes nothing";
    t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
    ASSERT_TRUE(t.b().captions->pending_download) << "a new Make asks again";

    // The download itself is not part of this test: the file arrives with the yes.
    tavelin::test::write_model(file,
                               tavelin::test::tiny_whisper_model(tavelin::test::TinyWhisper::eot));
    t.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { resume_pending_download(v, cx); });
    EXPECT_FALSE(t.b().captions->pending_download) << "no second ask";
    // The yes goes straight on to the listening, with the ticks as they were, and no further click
    // on Make.
    ASSERT_TRUE(t.b().posts->moments.progress);
    EXPECT_TRUE(
        std::holds_alternative<MomentsProgress::Listening>(t.b().posts->moments.progress->step));
    ASSERT_TRUE(t.finish());
    ASSERT_TRUE(t.f.pump_until([&] { return !t.b().posts->shorts_save_task.active(); }));
    EXPECT_FALSE(t.b().posts->moments.note) << *t.b().posts->moments.note;
    EXPECT_EQ(t.b().posts->moments.made_count, 1u);
    EXPECT_EQ(t.b().posts->moments.heard_spans.size(), 1u);
}

TEST(MomentsListenFlow, AModelOf100MegabytesOrLessOrAlreadyHereIsNotAskedFor) {
    RoughTalk t;
    // The limit itself isn't asked for: 100 passes silently and 101, below, asks. A model already
    // present is never a question here, even at 148 MB.
    for (const auto& [present, megabytes] :
         std::vector<std::pair<bool, std::uint64_t>>{{false, 78}, {false, 100}, {true, 148}}) {
        EXPECT_FALSE(ask_before_moments_download(t.b(), present, "speech model", megabytes,
                                                 MomentsAsk::Listening))
            << megabytes;
        EXPECT_FALSE(t.b().captions->pending_download);
    }
    EXPECT_TRUE(
        ask_before_moments_download(t.b(), false, "speech model", 101, MomentsAsk::Listening));
}

TEST(MomentsListenFlow, AFailedListeningSaysWhyAndMakesNothing) {
    RoughTalk t;
    // Changed only after the moments were found, so Make has a ticked moment and starts, and the
    // failure comes from reading the sound.
    t.b().project.assets["a"].src = (t.f.dir.path() / "talk.mp4").string();
    t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
    ASSERT_TRUE(t.b().posts->moments.progress);
    ASSERT_TRUE(t.finish());
    ASSERT_TRUE(t.b().posts->moments.note);
    EXPECT_TRUE(t.b().posts->moments.note->starts_with("couldn't read the sound: "))
        << *t.b().posts->moments.note;
    EXPECT_EQ(t.b().posts->moments.made_count, 0u);
    // A failed listening must not leave its span behind, or the next Make would skip it and use
    // the rough words.
    EXPECT_TRUE(t.b().posts->moments.heard_spans.empty());
    EXPECT_TRUE(has_rough_transcript(t.b())) << "the next Make listens again";
}

// Out of threads: the listening says which thread didn't start, and nothing is lost or made.
TEST(MomentsListenFlow, AThreadThatCantStartIsNamedAndTheProjectKept) {
    RoughTalk t;
    // An empty result stands for a system that can't start a thread, so this failure needs no real
    // shortage.
    export_workers(t.b()).spawn = [](std::function<void()>) -> std::optional<std::thread> {
        return std::nullopt;
    };
    // A full copy, so that the comparison below covers the words and the rough mark as well as the
    // clips.
    const core::Project before = t.b().project;
    t.f.with([](Brevel& v, auto&) { make_chosen_moments(v); });
    // Progress and the cancel flag must both be gone again, or the view would show a listening
    // that never began.
    EXPECT_FALSE(t.b().posts->moments.progress);
    EXPECT_FALSE(t.b().posts->moments.export_cancel);
    EXPECT_EQ(t.b().posts->moments.note,
              "Couldn't start listening (start moments-listen thread). Please try again.");
    EXPECT_EQ(t.b().project, before);
    EXPECT_EQ(t.b().posts->moments.made_count, 0u);
}

}  // namespace
}  // namespace tavelin::app
