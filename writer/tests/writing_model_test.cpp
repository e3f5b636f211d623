/*
 * Writes a tiny GGUF model that parrots a fixed answer, loads it through WritingModel and checks
 * how the answer is streamed and counted.
 */
#include "writing_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "library_log.h"
#include "llama.h"
#include "tavelin_test/support.h"
#include "tiny_model.h"

namespace tavelin::writer {
namespace {

class WritingModelTest : public testing::Test {
protected:
    // Runs once before the suite's first test, so the backend is up before a model loads.
    static void SetUpTestSuite() {
        silence_library_log();
        llama_backend_init();
    }

    WritingModel load_parrot(const std::string& answer) {
        fixture::TinyModel spec;
        spec.parrot = answer;
        const std::string path = (dir_ / "parrot.gguf").string();
        // An empty string means the write succeeded. ASSERT_EQ would not compile here, as it needs
        // a void function.
        EXPECT_EQ(fixture::write_tiny_model(path, spec), "");
        auto model = WritingModel::load(path);
        if (!model) ADD_FAILURE() << model.error().message;
        return std::move(*model);
    }

    test::TempDir dir_;
};

TEST_F(WritingModelTest, StreamsOneWholeCharacterAtATime) {
    // The literal is split because a hex escape takes in every hex digit after it, so "\xA9c"
    // would read as one oversized escape.
    const WritingModel model = load_parrot(
        "ab\xC3\xA9"
        "c");
    std::vector<std::string> pieces;
    AnswerTimes times;
    Request request;
    request.user = "go";
    auto done = model.answer(
        request, 2, [&](std::string_view piece) { pieces.emplace_back(piece); }, &times);
    ASSERT_TRUE(done) << done.error().message;
    // Five bytes arrive as four pieces: C3 is held back until A9 completes the character.
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "\xC3\xA9", "c"}));
    EXPECT_EQ(times.generated_tokens, 5);  // the end token is not counted
    EXPECT_GT(times.prompt_tokens, 0);
}

}  // namespace
}  // namespace tavelin::writer
