/*
 * Checks the way from timed words to finished chapters: words become passages, clear changes of
 * subject become chapter starts, and even splits fill up to three when too few are found.
 * make_chapters returns either a message for the user or the chapters with a note, and std::get
 * throws when the other one is held, which fails the test. Smaller tests pin down the passage
 * breaks, tokens and stems the result rests on, and a long talk checks the limits at scale.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "tavelin/core/transcript/chapter_helpers.h"
#include "tavelin/core/transcript/chapters.h"

using namespace tavelin::core;

namespace {

const char* kShort =
    "This video is under 30 seconds. YouTube needs at least 3 chapters of at least 10 seconds "
    "each, so it can't have chapters.";
const char* kNoWords =
    "There are no words to make chapters from yet. Make captions first (or listen to the video "
    "in the Words panel).";

// Words of `text`, one every `step` seconds from `from`, each `step` long less 0.1 s.
std::vector<SpokenWord> said(const std::string& text, double from, double step) {
    std::vector<SpokenWord> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t space = text.find(' ', at);
        if (space == std::string::npos) space = text.size();
        // The time is worked out from the word's index instead of being added up, so rounding
        // errors don't pile up over a long text. The 0.1 s gaps are too short to close a passage.
        const double t = from + step * static_cast<double>(out.size());
        out.push_back({text.substr(at, space - at), t, t + step - 0.1});
        at = space + 1;
    }
    return out;
}

std::vector<double> starts_of(const MadeChapters& made) {
    std::vector<double> out;
    for (const auto& c : made.chapters) out.push_back(c.start);
    return out;
}

TEST(MakeChapters, TheTwoMessagesInTheirOrder) {
    const auto words = said("hello there", 0, 1);
    EXPECT_EQ(std::get<std::string>(make_chapters(words, 29.9)), kShort);
    // Both reasons apply here, and the length is reported first, as captions would not help a
    // video this short. At 30 s exactly the video is long enough.
    EXPECT_EQ(std::get<std::string>(make_chapters({}, 29.9)), kShort);
    EXPECT_EQ(std::get<std::string>(make_chapters({}, 60)), kNoWords);
    EXPECT_TRUE(std::holds_alternative<MadeChapters>(make_chapters(words, 30)));
}

TEST(MakeChapters, OnePassageIsSplitEvenlyWithTheNote) {
    struct Case {
        double length;
        std::vector<double> starts;
    };
    // Starts are rounded to whole seconds. For 95 s the middle is 47.5, so 48; the longer part, 0
    // to 48, is then halved at 24. For 35 s the thirds are 11.67 and 23.33, giving 12 and 23.
    const Case cases[] = {
        {95, {0, 24, 48}},
        // The first split leaves an 18 s segment, under 20 s: thirds.
        {35, {0, 12, 23}},
    };
    for (const auto& c : cases) {
        const auto made =
            std::get<MadeChapters>(make_chapters(said("one long sentence", 0, 1), c.length));
        EXPECT_EQ(starts_of(made), c.starts) << c.length;
        EXPECT_EQ(made.note,
                  "Only 0 clear changes of subject were found, so the other chapters "
                  "are spaced evenly through the video.");
        // The second chapter starts before 40 s in both cases, which is enough to make the first
        // one "Intro".
        EXPECT_EQ(made.chapters[0].title, "Intro");
    }
}

TEST(MakeChapters, OneClearChangeGivesTheSingularNote) {
    // Two topics, one sentence each, apart by a long pause, in a 60 s video.
    std::vector<SpokenWord> words =
        said("we talk about the cameras and the lenses of the cameras.", 0, 1);
    // The first sentence has 11 words and ends at 10.9, so the pause before this one is 19.1 s.
    const auto second = said("we grow the gardens and the flowers of the gardens.", 30, 1);
    words.insert(words.end(), second.begin(), second.end());
    const auto made = std::get<MadeChapters>(make_chapters(words, 60));
    ASSERT_EQ(made.chapters.size(), 3u);
    EXPECT_EQ(made.chapters[0].start, 0.0);
    EXPECT_EQ(made.note,
              "Only 1 clear change of subject was found, so the other chapters are "
              "spaced evenly through the video.");
    // The title uses the words as spoken, "Gardens", and not the shortened stem.
    EXPECT_EQ(made.chapters[1], (Chapter{"Gardens and Flowers", 30}));
    // The even split takes the later of two equally long segments.
    EXPECT_EQ(made.chapters[2], (Chapter{"Part 3", 45}));
}

std::vector<std::size_t> passage_sizes(const std::vector<SpokenWord>& words) {
    std::vector<std::size_t> out;
    for (const auto& p : chapter_passages(words)) out.push_back(p.words.size());
    return out;
}

TEST(Passages, SentenceEndsCloseThem) {
    struct Case {
        const char* word;
        bool ends;
    };
    // Closing brackets and quotes after the mark don't hide the sentence end, and the Hindi full
    // stop counts as one. The words are 0.1 s apart, so nothing but the mark can split them.
    const Case cases[] = {
        {"world.", true},       {"world.)", true},
        {"world.\u201D", true}, {"world?'", true},
        {"world\u2026", true},  {"world,", false},
        {"world", false},       {"\u0926\u0941\u0928\u093F\u092F\u093E\u0964", true},
    };
    for (const auto& c : cases) {
        const std::vector<SpokenWord> words = {
            {"hello", 0, 0.5}, {c.word, 0.6, 1}, {"again", 1.1, 1.5}};
        const std::vector<std::size_t> sizes =
            c.ends ? std::vector<std::size_t>{2, 1} : std::vector<std::size_t>{3};
        EXPECT_EQ(passage_sizes(words), sizes) << c.word;
    }
}

TEST(Passages, PausesCloseThemAtOneSecondTwoThenAtPointFourPastThirtyWords) {
    // 1.2 s closes, 1.19 s does not.
    EXPECT_EQ(passage_sizes({{"a", 0, 1}, {"b", 2.2, 3}, {"c", 4.19, 5}}),
              (std::vector<std::size_t>{1, 2}));
    // 40 words 0.5 s apart with 0.1 s gaps and one 0.45 s gap after word 10 and one after
    // word 35: only the second closes a passage.
    std::vector<SpokenWord> words;
    double t = 0;
    for (int i = 1; i <= 40; ++i) {
        words.push_back({"word", t, t + 0.4});
        // The usual gap is 0.5 - 0.4 = 0.1 s, and the extra 0.35 s makes it 0.45 s. That is over
        // 0.4 s but far under 1.2 s, so the length of the passage so far decides.
        t += 0.5 + ((i == 10 || i == 35) ? 0.35 : 0.0);
    }
    EXPECT_EQ(passage_sizes(words), (std::vector<std::size_t>{35, 5}));
    // Stems of topic words that are no stop words only; display forms of every word.
    const auto p = chapter_passages({{"(The", 0, 1}, {"cameras),", 1, 2}, {"\u2014", 2, 3}});
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].words, (std::vector<std::string>{"The", "cameras"}));
    EXPECT_EQ(p[0].stems, (std::vector<std::string>{"camera"}));
    // The dash gives no word, yet its time still counts: the passage ends at 3, not at 2 with
    // "cameras".
    EXPECT_EQ(p[0].end, 3);
}

TEST(ChapterWords, TokensStemsAndTopicWords) {
    struct Case {
        const char* text;
        const char* token;
        const char* stem;
    };
    // A token is lower case without outer punctuation, and an apostrophe inside it stays. Stems
    // only have to be equal for related words, not be real words: "making" gives "mak". A doubled
    // letter left by an ending is made single, as in "run" and "set", but "pass" keeps both.
    const Case cases[] = {
        {"Running,", "running", "run"},
        {"runs", "runs", "run"},
        {"Stories", "stories", "story"},
        {"boxes", "boxes", "box"},
        {"use", "use", "use"},
        {"\u2018Hello\u2019", "hello", "hello"},
        {"Don't!", "don't", "don't"},
        {"making", "making", "mak"},
        {"settings", "settings", "set"},
        {"passed", "passed", "pass"},
        {"ÉTÉ", "\u00e9t\u00e9", "\u00e9t\u00e9"},
        {"don\u2019t", "don\u2019t", "don\u2019t"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chapter_token(c.text), c.token) << c.text;
        EXPECT_EQ(chapter_stem(chapter_token(c.text)), c.stem) << c.text;
    }
    EXPECT_EQ(chapter_display_form(" (yes), "), "yes");
    EXPECT_FALSE(is_topic_candidate(chapter_token("42")));
    EXPECT_FALSE(is_topic_candidate(chapter_token("ok")));
    EXPECT_TRUE(is_topic_candidate("\u0918\u0930"));  // a two-letter Hindi word
    EXPECT_TRUE(is_chapter_stop_word("don't"));
    EXPECT_TRUE(is_chapter_stop_word("\u0939\u0948"));
}

TEST(ChapterRules, SectionEntriesOnTokensAndStems) {
    const auto entries = chapter_section_entries({"The", "Cameras,", "ok", "42", "Running"});
    // Each word gets an entry, with or without a key, so the entries line up with the words by
    // index.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0], (TopicEntry{"The", "the", std::nullopt}));
    EXPECT_EQ(entries[1], (TopicEntry{"Cameras,", "cameras", "camera"}));
    // Too short or digits only, so it can't be a topic and has no key. "The" has none either,
    // being a stop word.
    EXPECT_EQ(entries[2].key, std::nullopt);
    EXPECT_EQ(entries[3].key, std::nullopt);
    EXPECT_EQ(entries[4].key, "run");
}

TEST(MakeChapters, AThreeHourTalkStaysWithinItsLimits) {
    const char* topics[] = {"camera lens shutter aperture", "garden flower soil water",
                            "engine wheel brake gear",      "recipe flour sugar oven",
                            "market price stock trade",     "planet orbit star comet"};
    std::vector<SpokenWord> words;
    const double length = 3 * 3600;
    double t = 0;
    // Each sentence has 8 words, so 3750 sentences reach 30000 words. The topic changes every 40
    // sentences, and each seventh sentence is followed by a 1.5 s pause.
    for (int i = 0; words.size() < 30000; ++i) {
        const std::string topic = topics[(i / 40) % 6];
        const auto part = said("so the " + topic + " works here.", t, 0.3);
        words.insert(words.end(), part.begin(), part.end());
        t = words.back().end + (i % 7 == 0 ? 1.5 : 0.2);
    }
    // The words must end inside the video for the limits below to mean anything. They run to about
    // 10070 s of the 10800 s.
    ASSERT_LT(t, length);
    const auto made = std::get<MadeChapters>(make_chapters(words, length));
    // The typical length is 150 s (length / 5 held at 150): greedy picks stand 75 s apart and
    // the long-gap picks 60 s from their neighbours, so no chapter is shorter than 60 s.
    EXPECT_GE(made.chapters.size(), 3u);
    // With no chapter under 60 s there can be at most 10800 / 60 = 180, and the 1 leaves room.
    EXPECT_LE(made.chapters.size(), static_cast<std::size_t>(length / 60) + 1);
    EXPECT_EQ(made.chapters[0].start, 0.0);
    for (std::size_t i = 0; i < made.chapters.size(); ++i) {
        // The last chapter has no successor, so it is measured up to the end of the video.
        const double next = i + 1 < made.chapters.size() ? made.chapters[i + 1].start : length;
        EXPECT_GE(next - made.chapters[i].start, 60.0) << i;
        EXPECT_FALSE(made.chapters[i].title.empty());
    }
    EXPECT_TRUE(check_youtube_chapters(made.chapters, length).empty());
}

}  // namespace
