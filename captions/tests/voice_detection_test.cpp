/*
 * Checks voice detection with the built-in model on silence and speech, and with a generated model
 * that takes loudness for voice. Detection returns an optional list of sample spans: no list means
 * the model couldn't be used, while an empty list means nobody was heard.
 */
#include <gtest/gtest.h>

#include "spoken_sound.h"
#include "tavelin/captions/voice_detection.h"
#include "tavelin_test/support.h"
#include "tiny_models.h"

using namespace tavelin::captions;
using namespace tavelin::test;

TEST(VoiceDetection, BuiltInModelHasTheLibraryLayoutAndSize) {
    auto model = builtin_voice_model();
    ASSERT_EQ(model.size(), 885098u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(model.data()), 4), "lmgg");
    // A SHA-256 digest is 32 bytes, written here as 64 hex digits.
    EXPECT_EQ(std::string(builtin_voice_model_sha256()).size(), 64u);
}

TEST(VoiceDetection, BuiltInModelFindsNobodyInSilence) {
    auto spans = detect_voice_spans(silence(3.0));
    ASSERT_TRUE(spans.has_value());
    EXPECT_TRUE(spans->empty());
}

TEST(VoiceDetection, LoudModelMarksTheLoudStretchWithItsPadding) {
    auto sound = silence(6.0);
    add_tone(sound, 2.0, 4.0, 0.5f);
    auto spans = detect_voice_spans_with_model(sound, loud_voice_model());
    ASSERT_TRUE(spans.has_value());
    ASSERT_EQ(spans->size(), 1u);
    // The tone runs from 2.0 to 4.0 seconds, so the span reaches about 0.13 seconds before it and
    // 0.15 after it.
    EXPECT_NEAR((*spans)[0].start / 16000.0, 1.87, 0.04);
    EXPECT_NEAR((*spans)[0].end / 16000.0, 4.15, 0.04);
}

TEST(VoiceDetection, BytesThatAreNotAModelGiveNone) {
    std::vector<std::uint8_t> junk(1000, 7);
    auto sound = silence(1.0);
    EXPECT_FALSE(detect_voice_spans_with_model(sound, junk).has_value());
}

TEST(VoiceDetection, EmptySoundHasNoSpans) {
    auto spans = detect_voice_spans({});
    ASSERT_TRUE(spans.has_value());
    EXPECT_TRUE(spans->empty());
}

TEST(VoiceDetection, BuiltInModelHearsSpeechWhereItIs) {
    auto sound = spoken_sound("Hello there, this is a short test of finding speech.", 2.0);
    ASSERT_FALSE(sound.empty());
    sound.resize(sound.size() + 32000, 0.0f);  // two quiet seconds after it
    auto spans = detect_voice_spans(sound);
    ASSERT_TRUE(spans.has_value());
    ASSERT_FALSE(spans->empty());
    EXPECT_GT(spans->front().start, 1.5 * 16000);
    // The sound ends in 2 added quiet seconds, so the last span may run at most half a second into
    // them.
    EXPECT_LT(spans->back().end, sound.size() - 1.5 * 16000);
}
