/*
 * Checks how caption words are retyped, masked and read out of a project. set_text splits the
 * typed text at white space, matches it against the old words and decides which timings are kept
 * and which are worked out anew. Most retyping cases start from the clip of we_did_it(), while
 * random ones are compared with a plain matcher written out here. The later tests cover bleeps
 * that mask words, caption cues, the hidden words kept in the project's extra values and the count
 * of manual captions.
 */
#include <gtest/gtest.h>

#include "tavelin/core/edit/captions.h"
#include "tavelin/core/transcript/bleep_mask.h"
#include "tavelin_test/support.h"

using namespace tavelin::core;

namespace {

CaptionWord word(std::string text, double start, double end, bool heard = false) {
    CaptionWord w;
    w.text = std::move(text);
    w.start = start;
    w.end = end;
    // The three source fields are set together, so a test can tell a word that kept its origin
    // from one that was timed afresh.
    if (heard) {
        w.asset = "a";
        w.src_start = 1.5;
        w.src_end = 1.8;
    }
    return w;
}

CaptionClip we_did_it() {
    CaptionClip c;
    c.id = "c";
    // The last word ends at 1.0 but the clip at 2.0, which leaves a second for words typed at the
    // end.
    c.duration = 2.0;
    c.origin = "auto";
    c.words = {word("we", 0, 0.3), word("did", 0.3, 0.6, true), word("it", 0.6, 1.0)};
    return c;
}

struct Expect {
    std::string text;
    double start;
    double end;
    // True when the word should still carry a source asset and source time.
    bool keyed;
};

TEST(CaptionSetText, KeepsTimingOfWordsThatStay) {
    struct Case {
        const char* typed;
        std::vector<Expect> words;
    };
    // As many words in as out means a one-for-one swap: "made" takes the time and source of "did".
    // Otherwise the new words get no source and share the time from the end of the word before to
    // the start of the next kept word. "really" falls between 0.3 and 0.3, so it has no length.
    const Case cases[] = {
        {"we made it", {{"we", 0, 0.3, false}, {"made", 0.3, 0.6, true}, {"it", 0.6, 1.0, false}}},
        {"we did it again",
         {{"we", 0, 0.3, false},
          {"did", 0.3, 0.6, true},
          {"it", 0.6, 1.0, false},
          {"again", 1.0, 2.0, false}}},
        {"we really did it",
         {{"we", 0, 0.3, false},
          {"really", 0.3, 0.3, false},
          {"did", 0.3, 0.6, true},
          {"it", 0.6, 1.0, false}}},
        {"it", {{"it", 0.6, 1.0, false}}},
        {"  ", {}},
        // Two words in for one out: they share the room up to the next kept word.
        {"we x y it",
         {{"we", 0, 0.3, false},
          {"x", 0.3, 0.45, false},
          {"y", 0.45, 0.6, false},
          {"it", 0.6, 1.0, false}}},
        {"so we did it",
         {{"so", 0, 0, false},
          {"we", 0, 0.3, false},
          {"did", 0.3, 0.6, true},
          {"it", 0.6, 1.0, false}}},
        // Two out, one in, and no kept word after them: it runs to the clip's end.
        {"we z", {{"we", 0, 0.3, false}, {"z", 0.3, 2.0, false}}},
        // On a tie the old words give way first: "it" is kept, "did" comes in after it.
        {"it did", {{"it", 0.6, 1.0, false}, {"did", 1.0, 2.0, false}}},
        // Unicode white space (ideographic space, no-break space) splits too.
        {"we\u3000did\u00a0it!",
         {{"we", 0, 0.3, false}, {"did", 0.3, 0.6, true}, {"it!", 0.6, 1.0, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CaptionClip clip = we_did_it();
        clip.set_text(c.typed);
        ASSERT_EQ(clip.words.size(), c.words.size());
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            EXPECT_EQ(clip.words[i].text, c.words[i].text);
            EXPECT_DOUBLE_EQ(clip.words[i].start, c.words[i].start);
            EXPECT_DOUBLE_EQ(clip.words[i].end, c.words[i].end);
            EXPECT_EQ(clip.words[i].src_start.has_value(), c.words[i].keyed);
            EXPECT_EQ(clip.words[i].asset.has_value(), c.words[i].keyed);
        }
        // Any change of words marks the clip as edited, even when no words are left. The clip's
        // own place and length never follow the text.
        EXPECT_EQ(clip.origin, "edited");
        EXPECT_EQ(clip.start, 0.0);
        EXPECT_EQ(clip.duration, 2.0);
    }
}

TEST(CaptionSetText, SameWordsChangeNothing) {
    CaptionClip clip = we_did_it();
    // Only the white space differs, so the split gives the same three words and the origin must
    // stay "auto". The empty clip below shows the same for no words at all.
    clip.set_text("  we did\tit \n");
    EXPECT_EQ(clip, we_did_it());
    CaptionClip empty;
    empty.set_text("");
    EXPECT_FALSE(empty.origin.has_value());
}

TEST(CaptionSetText, WordsIntoAnEmptyClipShareItsLength) {
    CaptionClip clip;
    clip.start = 5;
    clip.duration = 2;
    clip.set_text("a b");
    ASSERT_EQ(clip.words.size(), 2u);
    // Word times count from the clip's start, not from the timeline's, so the clip's start at 5
    // does not show in them. Two words over 2 s get 1 s each.
    EXPECT_EQ(clip.words[0].start, 0);
    EXPECT_EQ(clip.words[0].end, 1);
    EXPECT_EQ(clip.words[1].start, 1);
    EXPECT_EQ(clip.words[1].end, 2);
    EXPECT_EQ(clip.origin, "edited");
}

// The matching as it was first written, with the whole table in memory: the words and times
// it gives are the ones to keep.
std::vector<CaptionWord> matched_with_whole_table(const CaptionClip& clip,
                                                  const std::vector<std::string>& fresh) {
    const auto& words = clip.words;
    const std::size_t n_old = words.size(), n_new = fresh.size();
    // lcs[i][j] is the most words that the old list from i on and the new list from j on can have
    // in common, in order. The extra row and column of zeros stand for an empty rest, so i + 1 and
    // j + 1 stay in range.
    std::vector<std::vector<std::size_t>> lcs(n_old + 1, std::vector<std::size_t>(n_new + 1, 0));
    // Filled from the back, because each cell reads the ones after it. Testing i before lowering
    // it lets the unsigned index reach 0 without wrapping.
    for (std::size_t i = n_old; i-- > 0;)
        for (std::size_t j = n_new; j-- > 0;)
            lcs[i][j] = words[i].text == fresh[j] ? lcs[i + 1][j + 1] + 1
                                                  : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::vector<CaptionWord> out;
    std::size_t i = 0, j = 0;
    // Each turn either copies one word that stays or handles a whole stretch of changes up to the
    // next word that stays.
    while (i < n_old || j < n_new) {
        if (i < n_old && j < n_new && words[i].text == fresh[j]) {
            out.push_back(words[i++]);
            ++j;
            continue;
        }
        // k and m run ahead to the next pair to keep, while i and j hold the start of the stretch.
        std::size_t k = i, m = j;
        while (k < n_old || m < n_new) {
            if (k < n_old && m < n_new) {
                if (words[k].text == fresh[m]) break;
                // Strictly less, so a tie skips the old word. With "we did it" retyped as "it
                // did", the table gives 1 either way at "we" and again at "did"; both are skipped
                // and "it" is the word kept.
                if (lcs[k + 1][m] < lcs[k][m + 1])
                    ++m;
                else
                    ++k;
            } else if (k < n_old) {
                // The new words have run out, so the remaining old ones are dropped and both
                // indexes finish at their ends.
                ++k;
            } else {
                ++m;
            }
        }
        // False when the lists ran out without another match; there is then no kept word to stop
        // at, and the clip's end is the limit.
        const bool found = k < n_old && m < n_new;
        const std::size_t going = k - i, coming = m - j;
        // When nothing is coming, neither branch runs and the old words from i to k simply vanish.
        if (coming > 0 && going == coming) {
            for (std::size_t q = 0; q < coming; ++q) {
                // Copying the whole old word and changing only its text keeps its times and
                // source.
                CaptionWord w = words[i + q];
                w.text = fresh[j + q];
                out.push_back(std::move(w));
            }
        } else if (coming > 0) {
            const double base = out.empty() ? 0.0 : out.back().end;
            const double limit = found ? words[k].start : clip.duration;
            // For "we x y it" the room is 0.3 to 0.6, so the step is 0.15 and "x" ends at 0.45.
            // Taking the larger of limit and base stops the step from going negative when the next
            // kept word starts before the last one ends; the new words then have no length.
            const double step = (std::max(limit, base) - base) / double(coming);
            for (std::size_t q = 0; q < coming; ++q) {
                CaptionWord w;
                w.text = fresh[j + q];
                w.start = base + double(q) * step;
                w.end = base + double(q + 1) * step;
                out.push_back(std::move(w));
            }
        }
        // If a match was found, the next turn starts on it and copies it.
        i = k;
        j = m;
    }
    return out;
}

TEST(CaptionSetText, GivesTheWordsAndTimesOfTheWholeTableMatching) {
    // A fixed seed gives the same texts on every run. The unsigned arithmetic may wrap by design,
    // and the high bits are used because the low bits of such a generator repeat quickly.
    std::uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 300; ++round) {
        CaptionClip clip;
        clip.duration = 100.0;
        // Few distinct words, so that runs, ties and swaps are common; lengths across the
        // block sizes the matching keeps.
        const std::size_t n_old = next() % 40, n_new = next() % 40;
        // Words are half a second long with half a second between them, so a stretch that starts
        // at a word's end has room even where no old word is dropped.
        for (std::size_t i = 0; i < n_old; ++i)
            clip.words.push_back(word(std::string(1, char('a' + next() % 4)), double(i), i + 0.5));
        std::vector<std::string> fresh;
        std::string typed;
        for (std::size_t j = 0; j < n_new; ++j) {
            fresh.emplace_back(1, char('a' + next() % 4));
            typed += fresh.back() + " ";
        }
        SCOPED_TRACE(typed);
        const auto expected = matched_with_whole_table(clip, fresh);
        clip.set_text(typed);
        // No origin means that the typed words equalled the old ones and set_text left the clip
        // alone, so there is nothing to compare.
        if (clip.origin) {
            EXPECT_EQ(clip.words, expected);
        }
    }
}

TEST(CaptionSetText, ALongCaptionRetypedFitsInLittleMemory) {
    // 30,000 words out, 30,000 in, half of them the same: the whole table would be 7 GB.
    const int code = tavelin::test::run_in_limited_child(std::size_t(512) << 20, [] {
        CaptionClip clip;
        clip.duration = 30000.0;
        std::string typed;
        for (int i = 0; i < 30000; ++i) {
            clip.words.push_back(word("w" + std::to_string(i), i, i + 0.5));
            // Even words stay and odd ones change from "w" to "n", so the text switches between
            // kept and swapped words all the way through. Each swap is one for one and keeps its
            // time.
            typed += (i % 2 ? "n" : "w") + std::to_string(i) + " ";
        }
        clip.set_text(typed);
        return clip.words.size() == 30000 && clip.words[2].text == "w2" &&
               clip.words[2].start == 2.0 && clip.words[1].text == "n1";
    });
    EXPECT_EQ(code, 0);
}

// The bleep is given no track, so the tests that use it depend on its time span alone.
Project with_bleep(double start, double duration) {
    Project p;
    BleepClip b;
    b.id = "b";
    b.start = start;
    b.duration = duration;
    p.clips["b"] = Clip(b);
    return p;
}

TEST(BleepMask, CoverageIsHalfTheWord) {
    CaptionClip c;
    // Word times are relative to the clip, so "one" lies at 10-11 s and "two" at 11-12 s on the
    // timeline.
    c.start = 10;
    c.words = {word("one", 0, 1), word("two", 1, 2)};
    struct Case {
        double bleep_start, bleep_duration;
        bool one, two;
    };
    // A bleep from 10.6 to 11.6 covers 0.4 s of "one" and 0.6 s of "two", so only "two" counts.
    // Exactly half is enough, as the bleep from 10.0 to 10.5 shows.
    const Case cases[] = {
        {10.5 + 1e-7, 1.0, true, true},    // half of "one" less 1e-7: still counts (1e-6 slack)
        {10.5 + 2e-6, 1.0, false, true},   // less than half by more than the slack
        {10.6, 1.0, false, true},          // 40 % of "one"
        {10.5 + 1e-5, 0.4, false, false},  // too little of either
        {10.0, 0.5, true, false},
        {12.0, 1.0, false, false},  // touches "two" at its end only
        {0.0, 30.0, true, true},
    };
    for (const auto& k : cases) {
        const Project p = with_bleep(k.bleep_start, k.bleep_duration);
        EXPECT_EQ(bleep_covers_word(p, c, c.words[0]), k.one) << k.bleep_start;
        EXPECT_EQ(bleep_covers_word(p, c, c.words[1]), k.two) << k.bleep_start;
    }
    // A word of no length counts as 1 ms long, so a bleep merely touching it never masks it.
    const CaptionWord dot = word("x", 3, 3);
    // The word lies at 13 s, within the bleep from 12 to 14 s. Their overlap still has no length,
    // which is less than half of the assumed 1 ms.
    EXPECT_FALSE(bleep_covers_word(with_bleep(12.0, 2.0), c, dot));
}

TEST(BleepMask, MaskStyles) {
    CaptionClip c;
    c.words = {word("shit!", 0, 1), word("ok", 1, 2), word("a", 2, 3)};
    Project p = with_bleep(0, 3);
    // Shortened from 3 s to 1 s, the bleep lies over the first word only, so the other two must
    // come back unmasked in every style.
    p.clips.at("b").base().duration = 1.0;
    // With no style set, the first letter and the closing punctuation stay and the letters between
    // become stars.
    EXPECT_EQ(mask_bleeped_words(p, c), (std::vector<std::string>{"s***!", "ok", "a"}));
    p.extra.put("bleepMask", Json("tag"));
    EXPECT_EQ(mask_bleeped_words(p, c), (std::vector<std::string>{"[bleep]", "ok", "a"}));
    p.extra.put("bleepMask", Json("none"));
    EXPECT_EQ(mask_bleeped_words(p, c), (std::vector<std::string>{"shit!", "ok", "a"}));
    p.extra.put("bleepMask", Json(3));  // unreadable: the default style
    EXPECT_EQ(mask_bleeped_words(p, c)[0], "s***!");
    // A single letter is starred as well, since keeping the first letter would show the whole
    // word.
    EXPECT_EQ(mask_bleeped_word("a", "first"), "*");
    // Characters are counted, not bytes: the word has three characters in five UTF-8 bytes and
    // gets two stars.
    EXPECT_EQ(mask_bleeped_word("\u00e9t\u00e9", "first"), "\u00e9**");
}

TEST(CaptionCues, SkipsEmptyAndKeepsIdOrderOnTies) {
    Project p;
    auto caption = [&](const std::string& id, double start, std::vector<CaptionWord> words) {
        CaptionClip c;
        c.id = id;
        c.start = start;
        c.duration = 1;
        c.words = std::move(words);
        p.clips[id] = Clip(c);
    };
    caption("z", 1, {word("late", 0, 1)});
    caption("b", 0.5, {word(" ", 0, 1), word("", 0, 1)});
    caption("c", 0, {});
    caption("a", 1, {word("hi", 0, 0.5), word("you ", 0.5, 1)});
    caption("y", 0.2, {word("first", 0, 1)});
    // "b" holds only blank words and "c" none, so neither gives a cue. "a" and "z" both start at 1
    // and come out in id order, although "z" was added first.
    const auto cues = p.caption_cues();
    ASSERT_EQ(cues.size(), 3u);
    // A cue spans the clip, start 0.2 plus length 1, and not the times of its words.
    EXPECT_EQ(cues[0], (CaptionCue{0.2, 1.2, "first"}));
    EXPECT_EQ(cues[1], (CaptionCue{1, 2, "hi you "}));  // kept untrimmed
    EXPECT_EQ(cues[2].text, "late");
}

}  // namespace

namespace {

TEST(HiddenCaptionWords, ReadAndClear) {
    Project p;
    EXPECT_TRUE(p.hidden_caption_words().empty());
    // An entry needs a text and two numbers. The short one and the bare number are skipped without
    // spoiling the rest, and a fourth element is ignored.
    p.extra.put("hiddenCaptionWords",
                Json::parse(R"([["um", 1.2, 1.4], ["x"], 5, ["uh", 2, 3, "extra"]])"));
    const auto words = p.hidden_caption_words();
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], (HiddenCaptionWord{"um", 1.2, 1.4}));
    EXPECT_EQ(words[1], (HiddenCaptionWord{"uh", 2, 3}));
    p.extra.put("hiddenCaptionWords", Json("not a list"));
    EXPECT_TRUE(p.hidden_caption_words().empty());
    p.extra.put("other", Json(1));
    p.clear_hidden_caption_words();
    // Clearing removes the key itself, even when its value could not be read as a list, and leaves
    // the other extra values alone.
    EXPECT_FALSE(p.extra.contains("hiddenCaptionWords"));
    EXPECT_TRUE(p.extra.contains("other"));
}

TEST(ManualCaptionCount, CountsAllButAuto) {
    Project p;
    // Only the exact text "auto" means automatic, so no origin, "edited" and "Auto" make up the
    // three. The text clip added below is no caption and does not count.
    const std::optional<std::string> origins[] = {"auto", std::nullopt, "edited", "Auto"};
    int n = 0;
    for (const auto& o : origins) {
        CaptionClip c;
        // The running number gives each clip its own key; a repeated one would replace the clip
        // before it in the map.
        c.id = std::string("c").append(std::to_string(n++));
        c.origin = o;
        p.clips[c.id] = Clip(c);
    }
    p.clips["t"] = Clip(TextClip{});
    EXPECT_EQ(p.manual_caption_clip_count(), 3u);
}

}  // namespace
