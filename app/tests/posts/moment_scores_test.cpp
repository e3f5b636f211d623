// Finding the parts of a long talk that stand alone: sentences, candidates of 15 to 58 seconds
// and their word-list scores, titles, the writer's answers, the picks that don't overlap and
// the names of the Shorts made from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "posts/moment_scores.h"

namespace tavelin::app {
namespace {

struct W {
    const char* text;
    double start;
    double end;
};

std::vector<core::TimelineWord> words_of(const std::vector<W>& list) {
    std::vector<core::TimelineWord> out;
    for (const W& w : list) {
        core::TimelineWord t;
        t.text = w.text;
        t.start = w.start;
        t.end = w.end;
        out.push_back(t);
    }
    return out;
}

// Each (from, to) becomes one sentence of two words, "word" and "end.", with no pause inside.
std::vector<core::TimelineWord> talk(const std::vector<std::pair<double, double>>& sentences) {
    std::vector<W> list;
    for (const auto& [from, to] : sentences) {
        const double mid = (from + to) / 2;
        list.push_back({"word", from, mid - 0.1});
        list.push_back({"end.", mid, to});
    }
    return words_of(list);
}

using Spans = std::vector<std::pair<double, double>>;

Spans spans_of(const MomentCandidates& c) {
    Spans out;
    for (const auto& m : c.list) out.emplace_back(m.start, m.end);
    return out;
}

TEST(MomentSentences, EndAtPunctuationAPauseOrTheLastWord) {
    using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
    struct Case {
        const char* name;
        std::vector<W> words;
        Ranges sentences;
    };
    const Case cases[] = {
        {"punctuation, pause and last word",
         {{"Hello", 0, 0.5},
          {"world.", 0.6, 1},
          {"so", 1.1, 1.5},
          {"then", 2.3, 2.6},
          {"more", 2.7, 3}},
         {{0, 1}, {2, 2}, {3, 4}}},
        {"! and ? with trailing space",
         {{"Wait! ", 0, 1}, {"Really?", 1.1, 1.2}, {"yes", 1.3, 1.4}},
         {{0, 0}, {1, 1}, {2, 2}}},
        {"a blank word ends nothing by itself",
         {{"a", 0, 1}, {"  ", 1.1, 1.2}, {"b", 1.3, 1.4}},
         {{0, 2}}},
        {"a blank word still ends one at a pause",
         {{"a", 0, 1}, {"", 1.1, 1.2}, {"b", 2.0, 2.1}},
         {{0, 1}, {2, 2}}},
        {"a pause of 0.75 ends one, 0.65 does not",
         {{"a", 0, 1}, {"b", 1.75, 2}, {"c", 2.65, 3}},
         {{0, 0}, {1, 2}}},
        {"no words", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(moment_sentences(words_of(c.words)), c.sentences);
    }
}

TEST(MomentCandidates, AreRunsOfWholeSentencesOf15To58Seconds) {
    struct Case {
        const char* name;
        Spans sentences;
        Spans candidates;
    };
    const Case cases[] = {
        {"exactly 15", {{0, 15}}, {{0, 15}}},
        {"exactly 58", {{0, 58}}, {{0, 58}}},
        {"just over 58", {{0, 58.01}}, {}},
        {"too short alone, long enough together", {{0, 10}, {10.2, 16}}, {{0, 16}}},
        {"a sentence over 58 s is never part of one",
         {{0, 59}, {59.1, 75}, {75.1, 80}},
         {{59.1, 75}, {59.1, 80}}},
        {"every start in order, each run as it grows",
         {{0, 8}, {8.1, 16}, {16.1, 24}, {24.1, 90}},
         {{0, 16}, {0, 24}, {8.1, 24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spans_of(find_moment_candidates(talk(c.sentences))), c.candidates);
    }
    // One run of words with no pause and no punctuation is one sentence to the last word.
    std::vector<W> run;
    for (int i = 0; i < 20; ++i) run.push_back({"go", double(i), i + 0.5});
    EXPECT_EQ(spans_of(find_moment_candidates(words_of(run))), (Spans{{0, 19.5}}));
    run.resize(10);
    EXPECT_TRUE(find_moment_candidates(words_of(run)).list.empty());
}

TEST(MomentCandidates, GetPauseBonusesAtTheirEdgesAndNeverPass10) {
    // The very first word has its bonus without a pause; the last word gives none.
    auto c = find_moment_candidates(talk({{0, 10}, {10.2, 16}}));
    ASSERT_EQ(c.list.size(), 1u);
    const std::string text = c.text_of(c.list[0]);
    EXPECT_EQ(text, "word end. word end.");
    EXPECT_NEAR(c.list[0].score - hook_word_score(text, 16), 0.8, 1e-9);

    // A pause of a second after the first sentence: 0.5 for the candidate that ends there.
    c = find_moment_candidates(talk({{0, 16}, {17, 20}}));
    ASSERT_EQ(spans_of(c), (Spans{{0, 16}, {0, 20}}));
    EXPECT_NEAR(c.list[0].score - hook_word_score(c.text_of(c.list[0]), 16), 1.3, 1e-9);
    EXPECT_NEAR(c.list[1].score - hook_word_score(c.text_of(c.list[1]), 20), 0.8, 1e-9);

    // No pause on either side of a middle run: its score is the word-list score alone.
    c = find_moment_candidates(talk({{0, 10}, {10.2, 26}, {26.3, 30}}));
    ASSERT_EQ(spans_of(c)[2], (std::pair{10.2, 26.0}));
    EXPECT_NEAR(c.list[2].score, hook_word_score(c.text_of(c.list[2]), 26 - 10.2), 1e-9);

    // A hook, a question, strong words, a number, fast speech and both bonuses would pass 10.
    std::vector<W> hot = {{"Why?", 1, 1.2}};
    const char* strong[] = {"because", "money", "love", "hate", "7"};
    for (int i = 0; i < 80; ++i) hot.push_back({strong[i % 5], 1.3 + i * 0.43, 1.6 + i * 0.43});
    hot.push_back({"yes.", 35.3, 35.9});
    hot.push_back({"later", 37, 38});
    c = find_moment_candidates(words_of(hot));
    ASSERT_FALSE(c.list.empty());
    EXPECT_EQ(c.list[0].score, 10.0);
}

// Every run is scored as its whole text would be, though a longer run only reads the words it
// adds: fillers that reach across words or overlap, a filler inside a word, a question past the
// twelfth word, empty words and words holding spaces, upper-case letters beyond ASCII, a
// number, and endings that are not plain ASCII.
TEST(MomentCandidates, ScoreEachRunAsItsWholeText) {
    // Few fillers and strong words a run, so that neither sum reaches its cap.
    const char* plain[] = {"table", "green", "river", "stone", "cloud", "paper", "light", "north"};
    std::vector<const char*> vocabulary;
    for (int i = 0; i < 120; ++i) vocabulary.push_back(plain[i % 8]);
    const std::vector<std::pair<int, const char*>> special = {
        {3, "You"},   {4, "know"},        {10, "or"},         {11, "whatever"},   {17, "number"},
        {23, ""},     {30, "kind of"},    {37, "Yeah,"},      {44, "\u00c9CHEC"}, {51, "42"},
        {58, "why?"}, {65, "\xff"},       {72, "caf\u00e9."}, {79, "Because"},    {86, "MONEY"},
        {93, "  "},   {100, "End\u2026"}, {107, "story!"},    {114, "So"}};
    for (const auto& [at, text] : special) vocabulary[at] = text;
    std::vector<W> list;
    double t = 0;
    for (int i = 0; i < 600; ++i) {
        list.push_back({vocabulary[i % vocabulary.size()], t, t + 0.3});
        t += i % 7 == 6 ? 1.1 : 0.4;
    }
    const auto words = words_of(list);
    const MomentCandidates c = find_moment_candidates(words);
    ASSERT_GT(c.list.size(), 50u);
    for (const MomentCandidate& m : c.list) {
        const double duration = m.end - m.start;
        const bool before = m.first == 0 || words[m.first].start - words[m.first - 1].end >= 0.7;
        const bool after =
            m.last + 1 < words.size() && words[m.last + 1].start - words[m.last].end >= 0.7;
        const double whole = std::min(10.0, hook_word_score(c.text_of(m), duration) +
                                                (before ? 0.8 : 0.0) + (after ? 0.5 : 0.0));
        EXPECT_EQ(m.score, whole) << c.text_of(m);
    }
}

TEST(HookWordScore, ReadsHooksStrongWordsFillersPaceAndLength) {
    struct Case {
        const char* text;
        double duration;
        double score;
    };
    const Case cases[] = {
        {"", 35, 1.0},
        {"   ", 35, 1.0},
        // 4 base, + 0.5 the full stop, − 1 slow speech; 35 s loses nothing for length.
        {"Hello there friend.", 35, 3.5},
        {"Hello there friend.", 70, 2.7},
        {"Hello there friend.", 105, 2.7},
        {"Hello there friend.", 17.5, 3.1},
        // "um" inside "number" is a filler.
        {"The number.", 35, 3.2},
        // A hook, the question, four strong words (capped), two fillers, a digit, fast speech.
        {"Why? Because money, love, 100 percent yeah um", 3, 8.1 - 0.8 * 32.0 / 35.0},
        // Upper case reads as lower case; "HOW" is a hook.
        {"HOW it WORKS", 35, 4.5},
        // A weak first word, with its punctuation stripped.
        {"So, here.", 35, 2.3},
        {"\u00ABBut\u00BB here.", 35, 2.3},
        // Low scores stop at 1.
        {"yeah um uh yeah", 100, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(hook_word_score(c.text, c.duration), c.score, 1e-9);
    }
}

TEST(MomentTitles, AreTheFirstSevenWords) {
    struct Case {
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"one two three four five six seven", "one two three four five six seven"},
        {"one two three four five six seven eight", "one two three four five six seven\u2026"},
        {"one two three four five six seven, eight nine",
         "one two three four five six seven\u2026"},
        {"  Short one.  ", "Short one"},
        {"Ends badly;:", "Ends badly"},
    };
    for (const Case& c : cases) EXPECT_EQ(first_words_title(c.text), c.title) << c.text;
}

TEST(MomentAnswers, ReadTheScoreAndTitleLines) {
    struct Case {
        const char* answer;
        std::optional<double> score;
        std::optional<std::string> title;
    };
    const std::string long_title(100, 'x');
    std::string accented;
    for (int i = 0; i < 90; ++i) accented += "\u00E9";
    const Case cases[] = {
        {"Score: 8/10\nTitle: Big news", 8.0, "Big news"},
        {"Score: 7.5 out of 10", 7.5, std::nullopt},
        {"Score: 10", 10.0, std::nullopt},
        {"Score: 1", 1.0, std::nullopt},
        {"Score: 11", std::nullopt, std::nullopt},
        {"Score: 0", std::nullopt, std::nullopt},
        {"Score: high", std::nullopt, std::nullopt},
        {"**Score:** 9\r\n**Title:** \u201CThe best day\u201D", 9.0, "The best day"},
        {"- score: 6\nTitle: \"Quoted\"\nScore: 4\n", 4.0, "Quoted"},
        {"Title:   \nScore 3", 3.0, std::nullopt},
        {"Sure! Here it is.\n  SCORE = 5", 5.0, std::nullopt},
        {"Title: First\nTitle: Second", std::nullopt, "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const MomentAnswer a = parse_moment_answer(c.answer);
        EXPECT_EQ(a.score, c.score);
        EXPECT_EQ(a.title, c.title);
    }
    EXPECT_EQ(parse_moment_answer("Title: " + long_title).title, std::string(80, 'x'));
    std::string eighty;
    for (int i = 0; i < 80; ++i) eighty += "\u00E9";
    EXPECT_EQ(parse_moment_answer("Title: " + accented).title, eighty);
}

TEST(MomentPrompt, AsksForAScoreAndATitleInFixedForm) {
    const core::Json r = moments_prompt("We won.", 7);
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"system", "user", "max_tokens", "seed"}));
    EXPECT_EQ(r["system"].get<std::string>().size(), 317u);
    EXPECT_EQ(r["user"],
              "Here is one part of a longer video:\n\nWe won.\n\nAnswer in exactly this form and "
              "nothing else:\nScore: <a whole number from 1 to 10>\nTitle: <a catchy title for "
              "it, at most 8 words, in the language of the video>");
    EXPECT_EQ(r["max_tokens"], 48);
    EXPECT_EQ(r["seed"], 7);
}

TEST(RatedMomentScore, BlendsAQuarterOfTheWordsWithThreeQuartersOfTheWriter) {
    EXPECT_NEAR(rated_moment_score("Hello there friend.", 35, 8), 0.25 * 3.5 + 6.0, 1e-9);
}

Moment m(double start, double end, double score) {
    Moment x;
    x.start = start;
    x.end = end;
    x.score = score;
    return x;
}

TEST(BestMoments, AreTheHighestThatDontOverlap) {
    auto starts = [](const std::vector<Moment>& list) {
        std::vector<double> out;
        for (const auto& x : list) out.push_back(x.start);
        return out;
    };
    // All overlapping: only the best.
    EXPECT_EQ(starts(pick_best_moments({m(0, 20, 5), m(5, 25, 7), m(10, 30, 6)}, 10)),
              (std::vector<double>{5}));
    // Equal scores: the earlier first; touching ends don't overlap.
    EXPECT_EQ(starts(pick_best_moments({m(40, 60, 6), m(20, 40, 6), m(0, 20, 6)}, 10)),
              (std::vector<double>{0, 20, 40}));
    // In the order chosen, stopping at the count.
    EXPECT_EQ(starts(pick_best_moments({m(0, 20, 3), m(20, 40, 9), m(40, 60, 5)}, 2)),
              (std::vector<double>{20, 40}));
    EXPECT_TRUE(pick_best_moments({}, 10).empty());
}

TEST(MomentWords, WithoutUsableTimesAreLeftOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto clean = talk({{0, 10}, {10.2, 20}, {20.2, 30}});
    for (const W bad : {W{"odd", nan, 20.1}, W{"odd", 20.1, inf}, W{"odd", 20.15, 20.1}}) {
        auto words = clean;
        words.insert(words.begin() + 4, words_of({bad}).front());
        const auto c = find_moment_candidates(words);
        EXPECT_EQ(c.words.size(), clean.size());
        EXPECT_EQ(spans_of(c), spans_of(find_moment_candidates(clean)));
        for (const auto& x : c.list) EXPECT_TRUE(std::isfinite(x.score));
    }
}

TEST(MomentCandidates, OfAnHourOfOneWordSentencesHoldNoTextEach) {
    // Candidates hold word ranges, so their memory grows with the words, not with the text of
    // every run (some 160,000 runs of up to 58 words here).
    static_assert(std::is_trivially_copyable_v<MomentCandidate>);
    std::vector<core::TimelineWord> words;
    for (int i = 0; i < 3600; ++i) words.push_back(words_of({{"Yeah.", double(i), i + 0.5}})[0]);
    const auto c = find_moment_candidates(words);
    EXPECT_GT(c.list.size(), 3600u * 40);
    EXPECT_LT(c.list.size(), 3600u * 45);
    EXPECT_EQ(c.text_of(c.list.front()), [] {
        std::string t = "Yeah.";
        for (int i = 0; i < 15; ++i) t += " Yeah.";
        return t;
    }());
    const auto best = pick_best_candidates(c.list, 10);
    EXPECT_EQ(best.size(), 10u);
    EXPECT_EQ(c.moment_of(best[0]).title, "Yeah. Yeah. Yeah. Yeah. Yeah. Yeah. Yeah\u2026");
}

TEST(MomentsFingerprint, ChangesWithTheClipsOrTheLengthToTheMillisecond) {
    core::Project p = core::new_project("Talk");
    core::MediaClip c;
    c.id = "a";
    c.track_id = *p.main_track_id();
    c.duration = 10.0001;
    p.clips.emplace(c.id, core::Clip(c));
    const auto before = moments_fingerprint(p);
    EXPECT_EQ(before.millis, 10000);
    EXPECT_EQ(before.media_clips, 1u);
    core::Project same = p;
    same.clips.at("a").as<core::MediaClip>()->duration = 10.0004;
    EXPECT_EQ(moments_fingerprint(same), before);
    core::Project longer = p;
    longer.clips.at("a").as<core::MediaClip>()->duration = 10.0012;
    EXPECT_NE(moments_fingerprint(longer), before);
    core::Project split = p;
    split.split_at(5.0, {});
    EXPECT_NE(moments_fingerprint(split), before);
}

TEST(MomentAnswer, FirstNumberText) {
    struct Case {
        const char* text;
        const char* number;
    };
    const Case cases[] = {
        {"Score: 8/10", "8"}, {"7.5 out of 10", "7.5"}, {"release 2.0.1", "2.0.1"}, {"none", ""}};
    for (const Case& c : cases) EXPECT_EQ(first_number_text(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace tavelin::app
