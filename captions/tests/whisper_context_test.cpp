/*
 * Checks that loading a speech model gives either a context or an error in the library's own
 * words. The error text is kept for each thread until it is cleared, so it has to be read on the
 * thread that did the loading.
 */
#include "tavelin/captions/whisper_context.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "tavelin_test/support.h"
#include "tiny_models.h"

using namespace tavelin::captions;

TEST(WhisperContext, LoadFailuresCarryTheLibrarysWords) {
    tavelin::test::TempDir dir;
    const auto junk = dir / "not-a-model.bin";
    std::ofstream(junk) << "this is not a speech model";
    const std::string prefix = "couldn't load the speech model: ";
    // One path holds bytes that are no model and the other doesn't exist; both have to give a
    // reason after the prefix.
    for (const auto& path : {junk.string(), (dir / "missing.bin").string()}) {
        auto ctx = load_whisper_context(path);
        ASSERT_FALSE(ctx.has_value());
        const auto& message = ctx.error().message;
        EXPECT_TRUE(message.starts_with(prefix)) << message;
        EXPECT_GT(message.size(), prefix.size()) << message;
        EXPECT_EQ(message.find("whisper_"), std::string::npos) << message;  // no function names
    }
}

TEST(WhisperContext, ErrorTextIsKeptPerThread) {
    tavelin::test::TempDir dir;
    auto ctx = load_whisper_context((dir / "missing.bin").string());
    ASSERT_FALSE(ctx.has_value());
    EXPECT_NE(whisper_error_or("fallback"), "fallback");
    std::string elsewhere;
    // A new thread has no error of its own and gets the fallback. The join comes before elsewhere
    // is read, so the two threads don't race.
    std::thread([&] { elsewhere = whisper_error_or("fallback"); }).join();
    EXPECT_EQ(elsewhere, "fallback");
    clear_whisper_error();
    EXPECT_EQ(whisper_error_or("fallback"), "fallback");
}

TEST(WhisperContext, TinyGeneratedModelLoads) {
    tavelin::test::TempDir dir;
    auto path = tavelin::test::write_model(
        dir / "tiny.bin", tavelin::test::tiny_whisper_model(tavelin::test::TinyWhisper::random));
    auto ctx = load_whisper_context(path.string());
    ASSERT_TRUE(ctx.has_value()) << ctx.error().message;
}
