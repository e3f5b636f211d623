/*
 * Checks reading words out of transcript JSON and reducing a word to the form used for comparison.
 * The reader skips entries it can't use instead of failing, and the reductions are compared by
 * exact text, accents and scripts included.
 */
#include <gtest/gtest.h>

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/transcript/words.h"

using namespace tavelin::core;

namespace {

TEST(TranscriptWords, LenientReaderPassesOverWhatItCannotUse) {
    auto transcript = json::parse(R"({"words": [
        {"text": "  hello\u00a0", "start": 1, "end": 1.5, "conf": 0.9},
        {"text": " \u2003 ", "start": 2, "end": 3},
        {"text": "gone", "start": null, "end": 3},
        {"text": 5, "start": 2, "end": 3},
        "word",
        {"text": "late", "start": 4},
        {"text": "back", "start": 9, "end": -2}
    ]})");
    ASSERT_TRUE(transcript);
    // Trimming covers Unicode spaces, so a text of spaces alone counts as empty. A missing or
    // wrongly typed field drops just that entry.
    const auto words = collect_transcript_words(*transcript);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], (TranscriptWord{"hello", 1.0, 1.5}));
    // An end before the start is kept as stored, so callers can't rely on the order of the two
    // times.
    EXPECT_EQ(words[1], (TranscriptWord{"back", 9.0, -2.0}));
    EXPECT_TRUE(collect_transcript_words(Json::array()).empty());
    EXPECT_TRUE(collect_transcript_words(Json::object({{"words", 1}})).empty());
}

TEST(TranscriptWords, WordTriples) {
    EXPECT_TRUE(word_triples_of({}).empty());
    EXPECT_EQ(word_triples_of({{"a", 1.0, 2.0, {}, {}}}),
              (std::vector<WordTriple>{{"a", 1.0, 2.0}}));
}

TEST(TranscriptWords, GreetingWordsAfterReduction) {
    struct Case {
        const char* word;
        bool greeting;
    };
    // Case counts: "hello" matches but "Hello" doesn't. Punctuation is dropped, even inside a
    // word, but a curly apostrophe within "today’s" doesn't stand in for the straight one.
    const Case cases[] = {
        {"hello", true},   {"Hello", false},        {"hello!", true},         {"'hello'", true},
        {"today's", true}, {"today\u2019s", false}, {"\u2019hi\u2019", true}, {"नमस्ते", true},
        {"नमस्ते।", true},   {"welcome,", true},      {"bienvenidos", true},    {"bye", false},
        {"", false},       {"h-e-l-l-o", true},     {"dosto", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_greeting_word(c.word), c.greeting) << c.word;
}

TEST(TranscriptWords, ChapterWordKey) {
    EXPECT_EQ(chapter_word_key("Ça va?"), "Çava");
    // Combining accents stay separate and are not composed, so the two spellings of é give
    // different keys.
    EXPECT_EQ(chapter_word_key("e\u0301t\u00e9"), "e\u0301t\u00e9");
    // Apostrophes go at the edges and stay between letters.
    EXPECT_EQ(chapter_word_key("''it's''"), "it's");
    EXPECT_EQ(chapter_word_key("x²½"), "x²½");
    EXPECT_EQ(chapter_word_key("日本語!"), "日本語");
    EXPECT_EQ(chapter_word_key("।॥"), "");
    // Plain ASCII keeps letters, digits and inner apostrophes only.
    EXPECT_EQ(chapter_word_key("R2-D2, a_b"), "R2D2ab");
    EXPECT_EQ(chapter_word_key("'''"), "");
    EXPECT_EQ(chapter_word_key("--!?"), "");
    EXPECT_EQ(chapter_word_key("'Don't'"), "Don't");
}

}  // namespace
