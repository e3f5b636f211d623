/*
 * Checks the steps that turn a speech model's raw segments into timed words. Segment texts are
 * joined, repaired and trimmed, with an unreadable one failing the whole part. Cleaning then drops
 * what isn't speech and cuts loops of repeated words, returning a new list. Spreading rewrites the
 * times of the words in place, sharing the stretches of speech out by the length of each word.
 */
#include "tavelin/captions/heard_words.h"

#include <gtest/gtest.h>

using namespace tavelin::captions;

namespace {

// Gives half-second words with no pauses between them. Since each has its own times, a kept word
// can be told from its later copies with the same text.
std::vector<HeardWord> words_of(const std::vector<std::string>& texts) {
    std::vector<HeardWord> words;
    double t = 0;
    for (const auto& s : texts) {
        words.push_back({s, t, t + 0.5});
        t += 0.5;
    }
    return words;
}

std::vector<std::string> texts_of(const std::vector<HeardWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

}  // namespace

TEST(HeardWords, SpokenText) {
    // Letters and digits of any script count as speech. A text that opens with a bracket, an
    // asterisk or a music note doesn't, even with letters in it, as "♪ la la" shows. Spaces in
    // front don't hide such an opening.
    struct Case {
        const char* text;
        bool spoken;
    } cases[] = {
        {"hello", true},     {"  hi  ", true},   {"7", true},
        {"é", true},         {"日本", true},     {"٣", true},
        {"", false},         {"   ", false},     {"[Music]", false},
        {"(laughs)", false}, {"*sigh*", false},  {"♪ la la", false},
        {"♫", false},        {"{noise}", false}, {"...", false},
        {"?!", false},       {"—", false},       {" [BLANK_AUDIO]", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_spoken_text(c.text), c.spoken) << "'" << c.text << "'";
}

TEST(HeardWords, RepeatedWordsAndPhrasesAreCutToTwoCopies) {
    using V = std::vector<std::string>;
    // A single word is cut from five copies on and a phrase of two words from four; shorter runs
    // are left whole because people do repeat themselves. Copies are matched without regard to
    // case and punctuation, so "Go", "go," and "GO!" are one word, and the first two stay as they
    // were written.
    struct Case {
        V in, out;
    } cases[] = {
        {{"a", "go", "go", "go", "go", "go", "b"}, {"a", "go", "go", "b"}},
        {{"go", "go", "go", "go"}, {"go", "go", "go", "go"}},  // four copies of one word stay
        {{"x", "y", "x", "y", "x", "y", "x", "y"}, {"x", "y", "x", "y"}},
        {{"x", "y", "x", "y", "x", "y", "x", "y", "x", "y", "x", "y", "x", "y", "z"},
         {"x", "y", "x", "y", "z"}},  // seven copies: the run is extended
        {{"Go", "go,", "GO!", "\"go\"", "go.", "end"}, {"Go", "go,", "end"}},
        {{"x", "y", "x", "y", "x", "y"}, {"x", "y", "x", "y", "x", "y"}},  // three copies stay
        {{"[Music]", "hi", "(laughs)", "...", "there"}, {"hi", "there"}},
        // A loop cut makes another loop visible, which is cut too.
        {{"a", "a", "a", "a", "a", "b", "a", "b", "a", "b", "a", "b"}, {"a", "a", "b", "a", "b"}},
    };
    // In the last row the five "a" shrink to two, leaving a a b a b a b a b. From the second "a"
    // on that is "a b" four times, which is cut to two copies: a a b a b.
    for (const auto& c : cases) EXPECT_EQ(texts_of(clean_heard_words(words_of(c.in))), c.out);
}

TEST(HeardWords, CleaningKeepsTheFirstCopiesWithTheirTimes) {
    auto in = words_of({"go", "go", "go", "go", "go", "on"});
    auto out = clean_heard_words(in);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], in[0]);
    EXPECT_EQ(out[1], in[1]);
    // "on" keeps its own 2.5 to 3.0 s. The cut leaves a hole after 1.0 s and doesn't move later
    // words forward, so captions stay in step with the sound.
    EXPECT_EQ(out[2], in[5]);
}

TEST(HeardWords, SegmentsBecomeTrimmedWordsInSeconds) {
    // Segment times are in hundredths of a second, so 125 becomes 1.25 s. The blank segment gives
    // no word and its time goes to neither neighbour.
    std::vector<RawSegment> segments = {{" Hello", 0, 50}, {"   ", 50, 60}, {" world ", 60, 125}};
    auto words = segment_words(segments, "unreadable");
    ASSERT_TRUE(words.has_value());
    ASSERT_EQ(words->size(), 2u);
    EXPECT_EQ((*words)[0], (HeardWord{"Hello", 0.0, 0.5}));
    EXPECT_EQ((*words)[1], (HeardWord{"world", 0.6, 1.25}));
}

TEST(HeardWords, ACharacterSplitAcrossSegmentsIsJoined) {
    // "日" is E6 97 A5: its first two bytes end one segment, the third starts the next.
    std::vector<RawSegment> segments = {
        {std::string(" a\xE6\x97"), 0, 10}, {std::string("\xA5") + "b", 10, 20}, {" \xE6", 20, 30}};
    auto words = segment_words(segments, "unreadable");
    ASSERT_TRUE(words.has_value());
    // Three segments give two words. The two open bytes leave the first, whose text is then just
    // "a", and go in front of the second. The last segment holds nothing but the start of a
    // character.
    ASSERT_EQ(words->size(), 2u);
    EXPECT_EQ((*words)[0].text, "a");
    EXPECT_EQ((*words)[1].text, "日b");  // the unfinished byte at the end is dropped
}

TEST(HeardWords, InvalidBytesBecomeReplacementCharacters) {
    // FF never occurs in UTF-8. C3 opens a character of two bytes, but "(" can't be its second, so
    // only C3 is replaced and "(" is kept.
    std::vector<RawSegment> segments = {{std::string("x\xFFy\xC3(z"), 0, 10}};
    auto words = segment_words(segments, "unreadable");
    ASSERT_TRUE(words.has_value());
    ASSERT_EQ(words->size(), 1u);
    EXPECT_EQ((*words)[0].text, "x\uFFFDy\uFFFD(z");
}

TEST(HeardWords, AnUnreadableSegmentEndsThePart) {
    // A segment without text stands for one that couldn't be read. The good word before it isn't
    // returned either, and the error carries the message passed in.
    std::vector<RawSegment> segments = {{" fine", 0, 10}, {std::nullopt, 10, 20}};
    auto words = segment_words(segments, "the text can't be read");
    ASSERT_FALSE(words.has_value());
    EXPECT_EQ(words.error().message, "the text can't be read");
}

TEST(HeardWords, WordsAreSpreadOverSpeechByTheirLength) {
    // 16 characters share 4 s of speech, 0.25 s each. "ab" and "cd" fill the first stretch up to
    // 11.0. "efgh" starts there and needs one second of speech, found from 20.0 to 21.0, so it
    // spans the silence in between.
    auto words = words_of({"ab", "cd", "efgh", "ijklmnop"});
    spread_words_over_speech(words, {{10.0, 11.0}, {20.0, 23.0}});
    struct Expected {
        double start, end;
    } expected[] = {{10.0, 10.5}, {10.5, 11.0}, {11.0, 21.0}, {21.0, 23.0}};
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_NEAR(words[i].start, expected[i].start, 1e-9) << i;
        EXPECT_NEAR(words[i].end, expected[i].end, 1e-9) << i;
    }
}

TEST(HeardWords, SpreadingCountsCharactersAndKeepsAShortestLength) {
    auto words = words_of({"é", "日本"});  // one and two characters, more bytes
    spread_words_over_speech(words, {{0.0, 3.0}});
    // Three characters over 3 s give one second each. Counted in bytes, 2 of 8, the first word
    // would end at 0.75.
    EXPECT_NEAR(words[0].end, 1.0, 1e-9);
    EXPECT_NEAR(words[1].start, 1.0, 1e-9);

    auto tiny = words_of({"a", "b"});
    spread_words_over_speech(tiny, {{0.0, 0.04}});
    // Its share would be 0.02 s, which is raised to the shortest length of 0.05 s.
    EXPECT_NEAR(tiny[0].end, tiny[0].start + 0.05, 1e-9);

    auto untouched = words_of({"a"});
    // A stretch of no length offers no speech to share out, so the words keep the times they had.
    spread_words_over_speech(untouched, {{5.0, 5.0}});
    EXPECT_EQ(untouched, words_of({"a"}));
}
