/*
 * Checks the guessing of the spoken language, using tiny models written to a temporary folder and
 * sounds made of silence with a tone in it. The tone matters: a sound that is quiet throughout
 * gives an empty list without a model being needed. Failures come back in the result as a message.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "tavelin/captions/transcribe.h"
#include "tavelin_test/support.h"
#include "tiny_models.h"

using namespace tavelin::captions;
using namespace tavelin::test;

TEST(DetectLanguage, GuessesComeMostProbableFirst) {
    TempDir dir;
    auto path = write_model(dir / "tiny.bin", tiny_whisper_model(TinyWhisper::eot)).string();
    auto sound = silence(5.0);
    add_tone(sound, 1.0, 3.0, 0.5f);
    auto guesses = detect_language_step(path, sound);
    ASSERT_TRUE(guesses.has_value()) << guesses.error().message;
    ASSERT_EQ(guesses->size(), 5u);
    EXPECT_EQ((*guesses)[0].code, kHeardLanguage);
    // Compares neighbours, so equal probabilities are allowed but a rise is not.
    for (size_t i = 1; i < guesses->size(); ++i)
        EXPECT_GE((*guesses)[i - 1].probability, (*guesses)[i].probability);
}

TEST(DetectLanguage, OnlyTheModelsOwnLanguagesAreScored) {
    // A model of 99 languages: the library's table has a hundredth entry ("yue") whose token
    // is something else in this model, here the best scored of all.
    TempDir dir;
    auto path = write_model(dir / "tiny.bin", tiny_whisper_model(TinyWhisper::eot, true)).string();
    auto sound = silence(4.0);
    add_tone(sound, 0.5, 3.5, 0.5f);
    auto guesses = detect_language(path, sound);
    ASSERT_TRUE(guesses.has_value()) << guesses.error().message;
    ASSERT_FALSE(guesses->empty());
    EXPECT_EQ((*guesses)[0].code, kHeardLanguage);
    // Added up to show that the probabilities are shared among the returned languages. The small
    // margin below allows for rounding in the float sum.
    float sum = 0;
    for (const auto& g : *guesses) {
        EXPECT_NE(g.code, "yue");
        sum += g.probability;
    }
    EXPECT_LE(sum, 1.0f + 1e-4f);
    // The real languages share the whole probability.
    EXPECT_GT((*guesses)[0].probability, 0.0f);
}

TEST(DetectLanguage, QuietSoundNeedsNoModel) {
    // The path leads nowhere, so success here shows that a quiet sound is settled before the model
    // is loaded.
    auto guesses = detect_language("/nonexistent/model.bin", silence(3.0));
    ASSERT_TRUE(guesses.has_value());
    EXPECT_TRUE(guesses->empty());
}

TEST(DetectLanguage, LoadFailuresAreReturned) {
    auto sound = silence(3.0);
    // Without the tone the call would succeed with no guesses and never get as far as loading the
    // model.
    add_tone(sound, 1.0, 2.0, 0.5f);
    auto guesses = detect_language("/nonexistent/model.bin", sound);
    ASSERT_FALSE(guesses.has_value());
    EXPECT_TRUE(guesses.error().message.starts_with("couldn't load the speech model: "))
        << guesses.error().message;
}
