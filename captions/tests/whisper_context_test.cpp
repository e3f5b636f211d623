#include <gtest/gtest.h>

#include <fstream>

#include "tavelin/captions/whisper_context.h"
#include "tavelin_test/support.h"

using namespace tavelin::captions;

TEST(WhisperContext, MissingModelIsAnErrorValue) {
    auto ctx = load_whisper_context("/nonexistent/ggml-tiny.bin");
    ASSERT_FALSE(ctx.has_value());
    EXPECT_EQ(ctx.error().message.rfind("couldn't load the speech model: ", 0), 0u)
        << ctx.error().message;
}

TEST(WhisperContext, FileThatIsNotAModelIsAnErrorValue) {
    tavelin::test::TempDir dir;
    const auto path = dir / "not-a-model.bin";
    std::ofstream(path) << "this is not a speech model";
    auto ctx = load_whisper_context(path.string());
    ASSERT_FALSE(ctx.has_value());
    EXPECT_EQ(ctx.error().message.rfind("couldn't load the speech model: ", 0), 0u);
}
