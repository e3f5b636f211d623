/*
 * Checks the text that goes to a writing model for a social media post and the text that comes
 * back. On the way out, the transcript's words are shortened to an excerpt and put into a request
 * whose keys keep a fixed order. On the way back, introductions, labels, markup and wrapping
 * quotes are taken off, and letters from scripts that the source never used are dropped. Most
 * tests walk a table of cases, so a new rule usually means a new row.
 */
#include <gtest/gtest.h>

#include "posts/post_text.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/transcript/chapters_text.h"

namespace tavelin::app {
namespace {

TEST(PostText, CleaningTakesOffTheModelsHabits) {
    struct Case {
        const char* what;
        const char* in;
        const char* out;
    };
    // Straight quotes go when there are exactly two of them, wherever the second stands; with
    // three there is no clear pair and the text stays as it is. Title and Description lines stay
    // because they are part of the post's own layout.
    const Case cases[] = {
        {"double asterisks", "A **bold** start", "A bold start"},
        {"double underscores", "An __odd__ word", "An odd word"},
        {"an introduction over the post", "Here's your Instagram caption for this video:\nGo now",
         "Go now"},
        {"an introduction with a carriage return", "Sure, here it is:\r\nGo now", "Go now"},
        {"a caption label line", "Caption:\nFresh start", "Fresh start"},
        {"a platform label line", "LinkedIn post\nFresh start", "Fresh start"},
        {"title and description stay", "Title:\nA day\n\nDescription:\nMore",
         "Title:\nA day\n\nDescription:\nMore"},
        {"a one-line introduction of more than 4 words stays",
         "Here is the caption you asked for:", "Here is the caption you asked for:"},
        {"a short introduction goes wherever it stands", "Go now\nYour caption:\nand later",
         "Go now\nand later"},
        {"one quoted sentence", "\"Go out and film today.\"", "Go out and film today."},
        {"a curly-quoted phrase then more words", "\u201CGo\u201D is the word", "Go is the word"},
        {"a straight-quoted phrase then more words", "\"Go\" is the word", "Go is the word"},
        {"two straight quotes", "\"\"", ""},
        {"surrounding white space", "  \n Go now \n ", "Go now"},
        {"three quotes stay", "\"a\" \"b", "\"a\" \"b"},
    };
    for (const Case& c : cases) EXPECT_EQ(clean_post_text(c.in), c.out) << c.what;
}

TEST(PostText, LabelLines) {
    struct Case {
        const char* line;
        bool label;
    };
    // A line ending in a colon counts with up to four words: adding "new" to the first one makes
    // five, and so does a space before the colon. Lines that start with Title or Description are
    // never labels here. Without a colon the line has to name a platform, so "Post" alone is
    // ordinary text.
    const Case cases[] = {
        {"Here is your caption:", true},
        {"  CAPTION:  ", true},
        {":", true},
        {"Instagram Post", true},
        {"Your TikTok caption", true},
        {"Here is your new caption:", false},
        {"Here is your caption :", false},
        {"Caption: Fresh start", false},
        {"Title:", false},
        {"Description:", false},
        {"Titles for this video:", false},
        {"My favourite new post", false},
        {"Post", false},
        {"signpost", false},
        {"Instagram\tpost", false},
        {"", false},
        {"   ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(core::is_label_line(c.line), c.label) << c.line;
}

TEST(PostText, ForeignScripts) {
    struct Case {
        const char* what;
        const char* post;
        const char* source;
        bool foreign;
    };
    // Scripts are compared by blocks of 128 code points, not by language, so a kanji can be
    // foreign to a Japanese source if no character of its block occurs there.
    const Case cases[] = {
        {"a Russian post from a Russian transcript", "Привет всем, друзья", "Привет, как дела",
         false},
        {"a Chinese letter in an English post", "Go 中", "go on then", true},
        {"a kanji from a block the Japanese never used", "今日は 龍", "今日はいい天気", true},
        {"emoji, dashes and curly quotes", "Go \U0001F525 \u2014 \u201Cyes\u201D \u2026", "go on",
         false},
        {"an empty post", "", "go", false},
        {"Latin extensions are never foreign", "Ça déjà ŝ", "go", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(has_foreign_script(c.post, c.source), c.foreign) << c.what;
    EXPECT_EQ(strip_foreign_script("Go 中", "go on"), "Go");
    // Taking letters out also tidies the lines: spaces left at a line's end go, and so does a last
    // line with nothing left on it.
    EXPECT_EQ(strip_foreign_script("Line 中 \nnext 中\n中", "go"), "Line\nnext");
    EXPECT_EQ(strip_foreign_script("Привет 中", "Привет"), "Привет");
}

// Each word carries its own index, so a test can tell from the text exactly which words were kept.
std::vector<std::string> numbered(std::size_t n) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < n; ++i) words.push_back("w" + std::to_string(i));
    return words;
}

TEST(PostText, TheExcerptOfALongTranscript) {
    // 1500 words is the longest transcript that passes whole.
    const auto whole = numbered(1500);
    const std::string all = post_source_excerpt(whole);
    EXPECT_TRUE(all.starts_with("w0 w1 "));
    EXPECT_TRUE(all.ends_with(" w1498 w1499"));
    EXPECT_EQ(all.find("\u2026"), std::string::npos);

    // One word more and the excerpt is the first 1000 words and the last 500. Out of 1501 that
    // drops w1000 alone, so the text goes on at w1001 after the gap.
    const std::string cut = post_source_excerpt(numbered(1501));
    const std::string gap = " [\u2026] ";
    const auto at = cut.find(gap);
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(cut.substr(0, at).ends_with(" w999"));
    EXPECT_EQ(cut.substr(at + gap.size(), 5), "w1001");
    EXPECT_TRUE(cut.ends_with(" w1500"));
    // 1000 words, the gap, 500 words.
    std::size_t spaces = 0;
    // 1000 words have 999 spaces between them, the gap brings 2 and the last 500 words have 499,
    // which makes 1500.
    for (char c : cut) spaces += c == ' ';
    EXPECT_EQ(spaces, 999u + 2u + 499u);
    EXPECT_EQ(post_source_excerpt({}), "");
}

TEST(PostText, RequestsInTheWritersOrder) {
    // Pins the prompt's length in bytes, so an edit that changes its length has to change this
    // number too.
    EXPECT_EQ(post_system_prompt().size(), 353u);
    // One limit for each platform, in the order of post_platforms(); a platform added or moved
    // there has to be matched here.
    const std::uint64_t tokens[] = {260, 120, 220, 110, 320};
    for (std::size_t p = 0; p < kPostPlatformCount; ++p) {
        const core::Json r = build_post_request(p, 2, "hello there", 42);
        std::vector<std::string> keys;
        for (const auto& [k, v] : r.items()) keys.push_back(k);
        // The order of the keys is part of the check, since the request is written out in that
        // order below.
        EXPECT_EQ(keys, (std::vector<std::string>{"system", "user", "max_tokens", "seed"}));
        EXPECT_EQ(r["max_tokens"].get<std::uint64_t>(), tokens[p]);
        EXPECT_EQ(r["seed"].get<std::uint32_t>(), 42u);
        EXPECT_EQ(r["user"].get<std::string>(),
                  std::string(post_platforms()[p].prompt) +
                      "\nThe tone: light and funny, with a little wit.\n\nWhat's said in the "
                      "video:\nhello there");
    }
    // Platform 3 has the limit 110, the fourth entry above, and the seed closes the text.
    const std::string compact =
        core::json::write(build_post_request(3, 0, "x", 7), core::json::Layout::Compact);
    EXPECT_TRUE(compact.starts_with("{\"system\":\"You write social media posts"));
    EXPECT_TRUE(compact.ends_with("\"max_tokens\":110,\"seed\":7}"));
}

TEST(PostText, GeneratedTextsKeepTheSourcesScripts) {
    // Removing the word leaves the spaces on both sides, so two stand in a row: unlike
    // strip_foreign_script, this function doesn't tidy up.
    const std::string answer = "Great clip привет 100% done";
    EXPECT_EQ(keep_source_scripts(answer, source_script_blocks("an English transcript")),
              "Great clip  100% done");
    EXPECT_EQ(keep_source_scripts(answer, source_script_blocks("и по-русски")), answer);
    // A block's number is the code point divided by 128: 0x3001 is 12289, which gives 96.
    EXPECT_EQ(source_script_blocks("\u3001"), (std::set<std::uint32_t>{0x3001 / 128}));
    EXPECT_EQ(keep_source_scripts("né 7 \u0250x", {}), "né 7 x");
}

}  // namespace
}  // namespace tavelin::app
