/*
 * Runs transcribe on generated tones with tiny generated models, so the outcome is known
 * beforehand: the eot model gives one word for each part it hears. The sound is cut into parts,
 * parts without voice or on the skip list are left out, and workers hear the rest while a callback
 * receives progress and may stop the run. Environment variables set the worker count and turn
 * voice detection off. Parts are measured in samples, 16000 a second, and words in seconds.
 */
#include "tavelin/captions/transcribe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "tavelin/captions/speech_model_lock.h"
#include "tavelin/captions/voice_detection.h"
#include "tavelin_test/support.h"
#include "tiny_models.h"
#include "transcribe_part.h"

using namespace tavelin::captions;
using namespace tavelin::test;

namespace {

class Transcribe : public ::testing::Test {
protected:
    std::string model(TinyWhisper kind) {
        // The kind is in the name, so two kinds never share a file, and a second call in the same
        // test reuses the model already written.
        auto path = dir_ / ("model-" + std::to_string(int(kind)) + ".bin");
        if (!std::filesystem::exists(path)) write_model(path, tiny_whisper_model(kind));
        return path.string();
    }
    // Tones far enough apart to make parts of their own.
    static std::vector<float> tones(int count, double seconds = 2.0) {
        // Tones start 6 seconds apart, the first at 2. Three of the default length give 20 seconds
        // of sound with tones at 2-4, 8-10 and 14-16, so 4 quiet seconds lie between them.
        auto sound = silence(count * 6.0 + 2.0);
        for (int i = 0; i < count; ++i)
            add_tone(sound, 2.0 + 6.0 * i, 2.0 + 6.0 * i + seconds, 0.5f);
        return sound;
    }
    TempDir dir_;
    ScopedEnv one_worker_{"BREVEL_CAPTION_WORKERS", "1x1"};
};

struct Recorder {
    std::vector<TranscribeProgress> reports;
    std::function<bool(const TranscribeProgress&)> answer = [](const TranscribeProgress&) {
        return true;
    };
    TranscribeCallback callback() {
        return [this](const TranscribeProgress& p) {
            // Recorded before answering, so a report that is refused or that throws still counts.
            // No lock guards the vector, so calls must not overlap, even with two workers.
            reports.push_back(p);
            return answer(p);
        };
    }
};

// Cuts with the same 30-second limit the tests pass to transcribe; another limit could cut
// elsewhere, and the spans would no longer match the run's parts.
std::vector<SampleSpan> parts_as_spans(const std::vector<float>& sound) {
    std::vector<SampleSpan> spans;
    for (const auto& p : split_into_parts(sound, 30.0)) spans.push_back({p.start, p.end});
    return spans;
}

}  // namespace

TEST_F(Transcribe, SilenceGivesNoWordsAndNoReport) {
    ScopedEnv no_vad("BREVEL_CAPTION_NO_VAD", "1");
    Recorder rec;
    auto words =
        transcribe(model(TinyWhisper::eot), silence(5.0), "en", 30.0, false, {}, rec.callback());
    ASSERT_TRUE(words.has_value()) << words.error().message;
    EXPECT_TRUE(words->empty());
    EXPECT_TRUE(rec.reports.empty());
}

TEST_F(Transcribe, OneWordPerPartInTimeOrder) {
    ScopedEnv no_vad("BREVEL_CAPTION_NO_VAD", "");  // set, though empty, still means off
    ScopedEnv two_workers("BREVEL_CAPTION_WORKERS", "2x1");
    auto sound = tones(3);
    Recorder rec;
    auto words = transcribe(model(TinyWhisper::eot), sound, "en", 30.0, false, {}, rec.callback());
    ASSERT_TRUE(words.has_value()) << words.error().message;
    auto parts = split_into_parts(sound, 30.0);
    ASSERT_EQ(parts.size(), 3u);
    ASSERT_EQ(words->size(), 3u);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ((*words)[i].text, kEotWord);
        EXPECT_GE((*words)[i].start, parts[i].start / 16000.0);
        EXPECT_LE((*words)[i].end, parts[i].end / 16000.0 + 1e-9);
        EXPECT_GE((*words)[i].end, (*words)[i].start + 0.05 - 1e-9);
    }
    ASSERT_EQ(rec.reports.size(), 3u);
    for (size_t i = 0; i < rec.reports.size(); ++i) {
        const auto& r = rec.reports[i];
        // Two workers may finish parts out of order, so reports are checked for their running
        // count, not for which part each one names. Time order is checked on the returned words.
        EXPECT_TRUE(r.part.has_value());
        EXPECT_EQ(r.done, i + 1);
        EXPECT_EQ(r.total, 3u);
        EXPECT_EQ(r.language, "en");
        EXPECT_EQ(r.words.size(), 1u);
        // A part is the 2-second tone with 0.3 seconds kept on either side, 2.6 in all, so three
        // make 7.8. The silence between parts isn't counted.
        EXPECT_NEAR(r.seconds_total, 3 * 2.6, 1e-6);
    }
    EXPECT_NEAR(rec.reports.back().seconds_done, rec.reports.back().seconds_total, 1e-9);
}

TEST_F(Transcribe, ARepeatedWordIsCutToTwoCopies) {
    ScopedEnv no_vad("BREVEL_CAPTION_NO_VAD", "1");
    Recorder rec;
    auto words =
        transcribe(model(TinyWhisper::parrot), tones(1), "en", 30.0, false, {}, rec.callback());
    ASSERT_TRUE(words.has_value()) << words.error().message;
    ASSERT_EQ(rec.reports.size(), 1u);
    EXPECT_EQ(rec.reports[0].words.size(), 8u);  // reports carry the part's words as heard
    ASSERT_EQ(words->size(), 2u);
    EXPECT_EQ((*words)[0].text, kParrotWord);
    EXPECT_EQ((*words)[1].text, kParrotWord);
}

TEST_F(Transcribe, OnlyPartsWithVoiceAreHeard) {
    // A loud tone, and a faint one that is loud enough to make a part but not to be voice.
    auto sound = silence(30.0);
    add_tone(sound, 2.0, 4.0, 0.5f);
    add_tone(sound, 20.0, 22.0, 0.006f);
    ASSERT_EQ(split_into_parts(sound, 30.0).size(), 2u);
    const auto loud = loud_voice_model();
    // Set after the ASSERT above and cleared before the next one, because a failed ASSERT returns
    // at once and would leave the override on for later tests.
    override_voice_model(loud);
    Recorder rec;
    auto words = transcribe(model(TinyWhisper::eot), sound, "en", 30.0, false, {}, rec.callback());
    override_voice_model({});
    ASSERT_TRUE(words.has_value()) << words.error().message;
    ASSERT_EQ(rec.reports.size(), 1u);
    // The faint part is dropped before counting, so the total is 1 although the cutter made 2
    // parts.
    EXPECT_EQ(rec.reports[0].total, 1u);
    ASSERT_TRUE(rec.reports[0].part.has_value());
    EXPECT_NEAR(rec.reports[0].part->start / 16000.0, 1.7, 1e-6);
    ASSERT_EQ(words->size(), 1u);
    EXPECT_LT((*words)[0].start, 4.3);
}

TEST_F(Transcribe, NoVoiceAnywhereHearsNothing) {
    const auto loud = loud_voice_model();
    override_voice_model(loud);
    Recorder rec;
    auto faint = silence(10.0);
    add_tone(faint, 2.0, 4.0, 0.006f);
    auto words = transcribe(model(TinyWhisper::eot), faint, "en", 30.0, false, {}, rec.callback());
    override_voice_model({});
    ASSERT_TRUE(words.has_value());
    EXPECT_TRUE(words->empty());
    EXPECT_TRUE(rec.reports.empty());
}

TEST_F(Transcribe, ASkipListNamingEveryPartHearsNothing) {
    ScopedEnv no_vad("BREVEL_CAPTION_NO_VAD", "1");
    auto sound = tones(2);
    Recorder rec;
    auto words = transcribe(model(TinyWhisper::eot), sound, "en", 30.0, false,
                            parts_as_spans(sound), rec.callback());
    ASSERT_TRUE(words.has_value());
    EXPECT_TRUE(words->empty());
    EXPECT_TRUE(rec.reports.empty());
}

TEST_F(Transcribe, SkippedPartsAreReportedFirst) {
    ScopedEnv no_vad("BREVEL_CAPTION_NO_VAD", "1");
    auto sound = tones(3);
    auto spans = parts_as_spans(sound);
    Recorder rec;
    // Both skipped parts share one report that moves done to 2 of 3 and seconds_done to 5.2. The
    // middle part then reports 3 of 3, and only its word is returned.
    auto words = transcribe(model(TinyWhisper::eot), sound, "en", 30.0, false, {spans[0], spans[2]},
                            rec.callback());
    ASSERT_TRUE(words.has_value());
    ASSERT_EQ(rec.reports.size(), 2u);
    EXPECT_FALSE(rec.reports[0].part.has_value());
    EXPECT_TRUE(rec.reports[0].words.empty());
    EXPECT_FALSE(rec.reports[0].language.has_value());
    EXPECT_EQ(rec.reports[0].done, 2u);
    EXPECT_EQ(rec.reports[0].total, 3u);
    EXPECT_NEAR(rec.reports[0].seconds_done, 2 * 2.6, 1e-6);
    EXPECT_EQ(rec.reports[1].part, spans[1]);
    EXPECT_EQ(rec.reports[1].done, 3u);
    EXPECT_EQ(words->size(), 1u);

    // Stopping on the report of skipped parts ends the run with no words.
    Recorder stopper;
    stopper.answer = [](const TranscribeProgress&) { return false; };
    words = transcribe(model(TinyWhisper::eot), sound, "en", 30.0, false, {spans[0]},
                       stopper.callback());
    ASSERT_TRUE(words.has_value());
    EXPECT_TRUE(words->empty());
    EXPECT_EQ(stopper.reports.size(), 1u);
}

TEST_F(Transcribe, TheFirstPartDecidesTheLanguage) {
    ScopedEnv no_vad("BREVEL_CAPTION_NO_VAD", "1");
    ScopedEnv two_workers("BREVEL_CAPTION_WORKERS", "2x1");
    Recorder rec;
    auto words = transcribe(model(TinyWhisper::eot), tones(3), std::nullopt, 30.0, false, {},
                            rec.callback());
    ASSERT_TRUE(words.has_value()) << words.error().message;
    ASSERT_EQ(rec.reports.size(), 3u);
    for (const auto& r : rec.reports) EXPECT_EQ(r.language, kHeardLanguage);
    EXPECT_EQ(words->size(), 3u);

    // Stopping on the first part's report keeps that part's words.
    Recorder stopper;
    stopper.answer = [](const TranscribeProgress&) { return false; };
    // Exactly one report is expected despite two workers: with no language given, the first part
    // has to settle it before others start. With a given language several parts may already be
    // under way, as the next test allows.
    words = transcribe(model(TinyWhisper::eot), tones(3), std::nullopt, 30.0, false, {},
                       stopper.callback());
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ(stopper.reports.size(), 1u);
    EXPECT_EQ(words->size(), 1u);
}

TEST_F(Transcribe, StoppingStartsNoFurtherPart) {
    ScopedEnv no_vad("BREVEL_CAPTION_NO_VAD", "1");
    ScopedEnv two_workers("BREVEL_CAPTION_WORKERS", "2x1");
    // Needs clearly more parts than two workers can begin before the stop arrives, or a stopped
    // run would look like a full one.
    auto sound = tones(16, 1.0);
    const auto parts = split_into_parts(sound, 30.0).size();
    ASSERT_GE(parts, 4u);
    Recorder rec;
    rec.answer = [](const TranscribeProgress&) { return false; };
    auto words = transcribe(model(TinyWhisper::eot), sound, "en", 30.0, false, {}, rec.callback());
    ASSERT_TRUE(words.has_value());
    // Workers may finish a few parts before the first report reaches the caller (more on a
    // busy machine), and every part they began is reported; but the run must not go on to
    // the end.
    EXPECT_GE(rec.reports.size(), 1u);
    EXPECT_LT(rec.reports.size(), parts);
    EXPECT_EQ(words->size(), rec.reports.size());
}

TEST_F(Transcribe, RandomWeightsGiveWellFormedWords) {
    ScopedEnv no_vad("BREVEL_CAPTION_NO_VAD", "1");
    auto sound = tones(2);
    // Random weights make the words unpredictable, so only rules that hold for any word are
    // checked, with the language given and with it detected.
    for (auto language : {std::optional<std::string>("en"), std::optional<std::string>()}) {
        Recorder rec;
        auto words = transcribe(model(TinyWhisper::random), sound, language, 30.0, false, {},
                                rec.callback());
        ASSERT_TRUE(words.has_value()) << words.error().message;
        EXPECT_EQ(rec.reports.size(), 2u);
        for (size_t i = 0; i < words->size(); ++i) {
            const auto& w = (*words)[i];
            EXPECT_TRUE(is_spoken_text(w.text)) << w.text;
            EXPECT_GE(w.start, 0.0);
            EXPECT_GE(w.end, w.start + 0.05 - 1e-9);
            // Leaves room for the least word length, 0.05 seconds, past the end of the sound:
            // 14.05 for these 14 seconds.
            EXPECT_LE(w.end, sound.size() / 16000.0 + 0.05);
            if (i > 0) {
                EXPECT_LE((*words)[i - 1].start, w.start);
            }
        }
    }
}

TEST_F(Transcribe, OwnLanguageWordsShareTheVoiceSpans) {
    auto sound = silence(10.0);
    add_tone(sound, 2.0, 4.0, 0.5f);
    const auto loud = loud_voice_model();
    override_voice_model(loud);
    Recorder rec;
    auto words = transcribe(model(TinyWhisper::eot), sound, "de", 30.0, true, {}, rec.callback());
    override_voice_model({});
    ASSERT_TRUE(words.has_value()) << words.error().message;
    ASSERT_EQ(rec.reports.size(), 1u);
    // Whatever the model said, its words now cover the voice span exactly.
    ASSERT_FALSE(rec.reports[0].words.empty());
    // The tone runs from 2 to 4 seconds and the detected span is padded on both sides, so the
    // first word starts before the tone and the last one ends after it.
    EXPECT_NEAR(rec.reports[0].words.front().start, 1.87, 0.04);
    EXPECT_NEAR(rec.reports[0].words.back().end, 4.15, 0.04);
}

TEST_F(Transcribe, AFileThatIsNotAModelFailsToLoad) {
    auto path = dir_ / "not-a-model.bin";
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before transcribe opens it.
    std::ofstream(path) << "this is not a speech model";
    Recorder rec;
    auto words = transcribe(path.string(), tones(1), "en", 30.0, false, {}, rec.callback());
    ASSERT_FALSE(words.has_value());
    EXPECT_TRUE(words.error().message.starts_with("couldn't load the speech model: "))
        << words.error().message;
    EXPECT_GT(words.error().message.size(), std::string("couldn't load the speech model: ").size());
    EXPECT_TRUE(speech_model_idle());  // the lock is given back on failure too
    EXPECT_NE(words.error().message.find("removed, so the next try downloads it again"),
              std::string::npos);
    // A file that fails to load as a model is deleted, so never pass a path whose contents must be
    // kept.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(EnglishAudioContext, FollowsThePartsLength) {
    // Cleared first, because a value inherited from the shell would turn the figures below into 0.
    unsetenv("BREVEL_CAPTION_FULL_WINDOW");
    // Whisper's encoder has 1500 positions for 30 seconds, 50 a second. Ten seconds (160000
    // samples) fill 500 of them, and 596 leaves room beyond that. From 30 seconds (480000) on, the
    // value stays at 1500.
    EXPECT_EQ(english_audio_context(160000), 596);
    EXPECT_EQ(english_audio_context(kShortestPart), 384);
    EXPECT_EQ(english_audio_context(480000), 1500);
    EXPECT_EQ(english_audio_context(960000), 1500);
    setenv("BREVEL_CAPTION_FULL_WINDOW", "1", 1);
    EXPECT_EQ(english_audio_context(160000), 0);
    EXPECT_EQ(english_audio_context(kShortestPart), 0);
    unsetenv("BREVEL_CAPTION_FULL_WINDOW");
}

TEST_F(Transcribe, AThrowingCallbackBecomesTheCrashMessage) {
    ScopedEnv no_vad("BREVEL_CAPTION_NO_VAD", "1");
    ScopedEnv two_workers("BREVEL_CAPTION_WORKERS", "2x1");
    Recorder rec;
    rec.answer = [](const TranscribeProgress&) -> bool { throw std::runtime_error("caller bug"); };
    // The exception must not escape transcribe: it comes back as an error with a fixed message,
    // without the caller's own text, and the model lock is free again.
    auto words =
        transcribe(model(TinyWhisper::eot), tones(4, 1.0), "en", 30.0, false, {}, rec.callback());
    ASSERT_FALSE(words.has_value());
    EXPECT_EQ(words.error().message, "Listening stopped unexpectedly. Please try again.");
    EXPECT_TRUE(speech_model_idle());
}

TEST_F(Transcribe, RefusesAPartLengthThatIsNotPositiveAndFinite) {
    // NaN fails every ordered comparison and infinity is above zero, so a plain test for zero or
    // less would let both through.
    for (double bad : {0.0, -30.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        Recorder rec;
        auto words =
            transcribe(model(TinyWhisper::eot), silence(1.0), "en", bad, false, {}, rec.callback());
        ASSERT_FALSE(words.has_value()) << bad;
        EXPECT_NE(words.error().message.find("part length"), std::string::npos);
        EXPECT_TRUE(rec.reports.empty());
    }
}

TEST_F(Transcribe, WithoutACallbackTheRunGoesOn) {
    ScopedEnv no_vad("BREVEL_CAPTION_NO_VAD", "1");
    // Calling an empty std::function throws, so the run has to check for one before it reports, or
    // this would end in an error.
    auto words = transcribe(model(TinyWhisper::eot), tones(1), "en", 30.0, false, {}, nullptr);
    ASSERT_TRUE(words.has_value()) << words.error().message;
    EXPECT_EQ(words->size(), 1u);
}
