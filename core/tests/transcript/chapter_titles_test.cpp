/*
 * Checks how chapters get their titles from the words spoken in them. The passage helper turns
 * plain text into timed words and sends them through chapter_passages, so the stems are the real
 * ones; the titles helper then groups passages by chapter and calls chapter_titles. The later
 * tests call title_case and first_words_title directly to pin down letter case and the skipping of
 * fillers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavelin/core/transcript/chapters.h"

using namespace tavelin::core;

namespace {

// A passage of the words of `text` (display forms as split), with the stems the builder
// would give them.
Passage passage(const std::string& text, double start) {
    // Words are split at single spaces, so two spaces in a row would add an empty word. Each lasts
    // 0.3 s with a 0.1 s gap, too short a pause to close a passage.
    std::vector<SpokenWord> words;
    std::size_t at = 0;
    double t = start;
    while (at < text.size()) {
        std::size_t space = text.find(' ', at);
        if (space == std::string::npos) space = text.size();
        words.push_back({text.substr(at, space - at), t, t + 0.3});
        t += 0.4;
        at = space + 1;
    }
    auto passages = chapter_passages(words);
    // The text must yield at least one passage, as front() on an empty vector is undefined. Any
    // further passages are joined on, so a caller gets one passage however the text was split.
    Passage p = passages.front();
    for (std::size_t i = 1; i < passages.size(); ++i) {
        p.words.insert(p.words.end(), passages[i].words.begin(), passages[i].words.end());
        p.stems.insert(p.stems.end(), passages[i].stems.begin(), passages[i].stems.end());
    }
    p.start = start;
    return p;
}

// Titles of chapters at the starts, each made of its passages.
std::vector<std::string> titles(const std::vector<double>& starts,
                                const std::vector<std::vector<Passage>>& chapters, double length) {
    // The groups hold pointers into the caller's chapters. Both loops must go by reference, as
    // copies would be gone before chapter_titles reads them.
    std::vector<std::vector<const Passage*>> groups;
    for (const auto& c : chapters) {
        auto& g = groups.emplace_back();
        for (const auto& p : c) g.push_back(&p);
    }
    return chapter_titles(starts, groups, length);
}

// Stands in where a chapter's own title is not what the test looks at.
const std::vector<Passage> kFiller = {passage("and then we talk about the weather for a while", 0)};

TEST(ChapterTitles, TheFirstChapterIsIntroWhenShortOrAGreeting) {
    const std::vector<Passage> other = {
        passage("we talk about the garden and the garden soil", 100)};
    // Under 40 s, whatever is said.
    EXPECT_EQ(titles({0, 39.9, 100}, {kFiller, kFiller, other}, 200)[0], "Intro");
    // A greeting among the first 30 words, capitalised and with punctuation.
    for (const char* greeting : {"Hello,", "welcome", "\u0928\u092E\u0938\u094D\u0924\u0947"}) {
        const std::vector<Passage> first = {
            passage(std::string("so ") + greeting + " we talk about the weather", 0)};
        // The first chapter lasts 60 s here, so its length alone would not make it "Intro"; the
        // greeting, as second word, does.
        EXPECT_EQ(titles({0, 60, 100}, {first, kFiller, other}, 200)[0], "Intro") << greeting;
    }
    // Past the 30th word a greeting does not count.
    std::string late;
    for (int i = 0; i < 30; ++i) late += "weather ";
    // Thirty times "weather" puts "hello" in place 31, one past the limit.
    const std::vector<Passage> first = {passage(late + "hello", 0)};
    EXPECT_NE(titles({0, 60, 100}, {first, kFiller, other}, 200)[0], "Intro");
}

TEST(ChapterTitles, KeyPhraseKeywordsFirstWordsAndPartN) {
    // The phrase occurs once in each passage, so it has to be counted over the whole chapter to be
    // seen as repeated.
    const std::vector<Passage> camera = {passage("So we look at the camera settings", 60),
                                         passage("camera settings again", 64)};
    const std::vector<Passage> one_keyword = {
        passage("the garden is what we have with the garden", 120)};
    const std::vector<Passage> two_keywords = {
        passage("we need the pricing and we need the value too", 180)};
    const std::vector<Passage> hindi = {
        passage("\u0906\u091C \u0939\u092E \u0916\u093E\u0928\u093E "
                "\u092C\u0928\u093E\u090F\u0902\u0917\u0947",
                240)};
    const auto t = titles({0, 60, 120, 180, 240, 300},
                          {kFiller, camera, one_keyword, two_keywords, hindi, {}}, 400);
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[1], "Camera Settings");
    EXPECT_EQ(t[2], "Garden");
    EXPECT_EQ(t[3], "Pricing and Value");
    // Few English stop words: its first words as said, the opening filler skipped.
    EXPECT_EQ(t[4], "\u0916\u093E\u0928\u093E \u092C\u0928\u093E\u090F\u0902\u0917\u0947");
    // No passages means no words to draw on, so the title falls back to the chapter's place in the
    // list, counted from 1.
    EXPECT_EQ(t[5], "Part 6");
}

TEST(ChapterTitles, RepeatedTitlesAreNumbered) {
    const std::vector<Passage> setup = {passage("now the setup is what we do with the setup", 60)};
    const std::vector<Passage> setup_lower = {
        passage("and the setup is what we do with the setup", 120)};
    const auto t = titles({0, 60, 120, 180}, {kFiller, setup, setup_lower, setup}, 300);
    EXPECT_EQ(t[1], "Setup");
    // The first use stays bare and the count begins at 2 with the second.
    EXPECT_EQ(t[2], "Setup 2");
    EXPECT_EQ(t[3], "Setup 3");
}

TEST(ChapterTitles, TitleCase) {
    struct Case {
        std::vector<std::string> words;
        const char* title;
    };
    // Small words go lower case except in first place, even when given in capitals, while a word
    // with capitals of its own such as "iOS" or "NASA" is kept. The sharp s has no single capital
    // here and becomes two letters.
    const Case cases[] = {
        {{"how", "to", "build", "a", "deck"}, "How to Build a Deck"},
        {{"a", "plan"}, "A Plan"},
        {{"iOS", "update"}, "iOS Update"},
        {{"iPhone", "and", "NASA"}, "iPhone and NASA"},
        {{"state", "OF", "art"}, "State of Art"},
        {{"\u00e9t\u00e9", "stra\u00dfe"}, "\u00c9t\u00e9 Stra\u00dfe"},
        {{"\u00dfig"}, "SSig"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(title_case(c.words), c.title) << c.title;
}

TEST(ChapterTitles, FirstWordsSkipFillersAndTrailingStopWords) {
    const Passage a = passage("so okay the big reveal of", 0);
    // "so" and "okay" are skipped as openers and the trailing "of" is dropped, but a leading "the"
    // stays. The flag asks for title case.
    EXPECT_EQ(first_words_title({&a}, true), "The Big Reveal");
    const Passage b = passage("um yes", 0);
    const Passage c = passage("more words here to read now", 5);
    // The words run on from one passage into the next: "yes" comes from the first and "more words"
    // from the second.
    EXPECT_EQ(first_words_title({&b, &c}, false), "yes more words");
    const Passage d = passage("so ok", 0);
    // Nothing but fillers leaves an empty title, which a caller has to be ready for.
    EXPECT_EQ(first_words_title({&d}, true), "");
}

}  // namespace
