/*
 * Builds the request for one post from a platform, a tone and the transcript, and cleans the text
 * the model gives back. Cleaning goes from markup to label lines, then an introduction, then
 * quotation marks, because each step needs the text's true start laid bare by the one before. The
 * script functions compare the source and the post by blocks of 128 code points; detecting and
 * stripping share one filter, so they agree on what is foreign. Apart from the constant tables,
 * nothing is kept between calls.
 */
#include "posts/post_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "tavelin/core/transcript/chapters_text.h"
#include "tavelin/core/transcript/words.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

// The search resumes where the mark was erased, so a run closes up and is tested again: "****"
// disappears, "***" leaves one asterisk. The mark must not be empty, or the loop would never end.
void remove_all(std::string& text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

// The views point into the caller's text, which must outlive them. Empty text gives one empty line
// and a final newline gives an empty last line, so joining the result with '\n' keeps the line
// count.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find('\n', from);
        std::string_view line = text.substr(from, at == std::string_view::npos ? at : at - from);
        // Only a '\r' right before a '\n' goes; one at the very end of the text stays in the last
        // line.
        if (at != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return lines;
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Without Unicode white space at the end; the start stays as it is.
std::string trim_end(std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    auto end = static_cast<int32_t>(text.size());
    while (end > 0) {
        int32_t at = end;
        UChar32 c;
        // Steps back over one whole code point, moving `at` to its start. Ill-formed bytes give a
        // negative value, which ends the trimming and keeps them.
        U8_PREV(p, 0, at, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = at;
    }
    return std::string(text.substr(0, static_cast<std::size_t>(end)));
}

std::size_t count_of(std::string_view text, std::string_view mark) {
    std::size_t n = 0;
    for (auto at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + 1)) ++n;
    return n;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a curly quotation mark of
// three bytes counts as one.
std::size_t code_point_count(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Done means marks around the first words were taken out and no other pair should be tried. Next
// covers everything else, including a fully unwrapped text, which may have another pair inside.
enum class Unquote { Next, Done };

// One pair of quotation marks around the text, or before its first words.
Unquote unquote(std::string& text, std::string_view open, std::string_view close) {
    // When both marks are the same string, counting each would double the number. Exactly two are
    // required, so a text with two quoted phrases, which has four, is left alone.
    const std::size_t marks =
        open == close ? count_of(text, open) : count_of(text, open) + count_of(text, close);
    if (!text.starts_with(open) || marks != 2) return Unquote::Next;
    // A bare pair of marks has only two code points, so it skips this branch and becomes an empty
    // text through the one below.
    if (text.ends_with(close) && code_point_count(text) >= 3) {
        text = core::trim_unicode_space(
            std::string_view(text).substr(open.size(), text.size() - open.size() - close.size()));
        return Unquote::Next;
    }
    // The text opens with a quoted phrase and goes on after it: "Big news" is here turns into Big
    // news is here.
    const auto end = text.find(close, open.size());
    if (end == std::string::npos) return Unquote::Next;
    text = core::trim_unicode_space(text.substr(open.size(), end - open.size()) +
                                    text.substr(end + close.size()));
    return Unquote::Done;
}

// A letter of a script, or a CJK mark or full-width form, which only a script's writers use.
bool letter_like(char32_t c) {
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           u_isUAlphabetic(UChar32(c));
}

}  // namespace

// The row order is part of the contract: kYouTubePlatform, the request's index and the key of each
// generated post all count rows here.
const std::array<PostPlatform, kPostPlatformCount>& post_platforms() {
    static const std::array<PostPlatform, kPostPlatformCount> table{{
        {"Instagram",
         "Write an Instagram caption for this video. Start with one short line that makes people "
         "stop scrolling. Then 2 or 3 short sentences about what the video shows. Finish with a "
         "question or a call to action, then a blank line and 6 to 8 relevant hashtags. At most "
         "120 words.",
         260},
        {"TikTok",
         "Write a TikTok caption for this video. One or two punchy lines, casual, at most 30 "
         "words, then 4 or 5 relevant hashtags on the same line.",
         120},
        {"YouTube",
         "Write a YouTube Shorts title and description for this video. First line: `Title:` then "
         "a title of at most 60 characters that makes people curious, without clickbait lies. "
         "Then a blank line, then `Description:` and 2 or 3 sentences saying what the video "
         "covers, then 3 hashtags.",
         220},
        {"X",
         "Write a post for X (Twitter) about this video. At most 240 characters in all, one clear "
         "thought, plain words, at most 2 hashtags.",
         110},
        {"LinkedIn",
         "Write a LinkedIn post about this video. A first line that states the point. Then 3 "
         "short paragraphs: the problem, what the video shows, and the takeaway. Professional "
         "but human, no buzzwords. End with a question for readers and 3 hashtags. At most 150 "
         "words.",
         320},
    }};
    return table;
}

const std::array<PostTone, kPostToneCount>& post_tones() {
    static const std::array<PostTone, kPostToneCount> table{{
        {"Friendly", "warm and friendly, like talking to a friend"},
        {"Professional", "clear and professional"},
        {"Funny", "light and funny, with a little wit"},
        {"Bold", "bold and confident, with strong short sentences"},
    }};
    return table;
}

std::string_view post_system_prompt() {
    return "You write social media posts for video creators. You are given what is said in a "
           "video. Write only the post itself: no introduction, no explanation, no headings or "
           "labels, no quotation marks around it. Plain text only: no markdown, no asterisks. "
           "Only say things the video supports; don't invent numbers or times. Write in the "
           "same language as the video.";
}

core::Json build_post_request(std::size_t platform, std::size_t tone, std::string_view source,
                              std::uint32_t seed) {
    // at() throws on an index outside the tables instead of reading past them.
    const PostPlatform& p = post_platforms().at(platform);
    const PostTone& t = post_tones().at(tone);
    core::Json request = core::Json::object();
    request["system"] = std::string(post_system_prompt());
    request["user"] = std::string(p.prompt) + "\nThe tone: " + std::string(t.text) +
                      ".\n\nWhat's said in the video:\n" + std::string(source);
    request["max_tokens"] = p.max_tokens;
    request["seed"] = seed;
    return request;
}

std::string post_source_excerpt(const std::vector<std::string>& words) {
    auto join = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to; ++i) {
            if (i > from) out += ' ';
            out += words[i];
        }
        return out;
    };
    // 1500 words still go in whole. With 1501, words 0 to 999 and 1001 to 1500 are kept, so the
    // mark stands for a single word.
    if (words.size() <= 1500) return join(0, words.size());
    return join(0, 1000) + " [\u2026] " + join(words.size() - 500, words.size());
}

std::string clean_post_text(std::string_view input) {
    std::string text(input);
    // Doubled marks go before the label check, so a label in bold is tested as plain text. Single
    // asterisks and underscores stay, as in a hashtag with an underscore.
    remove_all(text, "**");
    remove_all(text, "__");

    std::string kept;
    bool first = true;
    for (std::string_view line : split_lines(text)) {
        if (core::is_label_line(line)) continue;
        // The flag, rather than a test for empty `kept`, makes a blank first line count as a line
        // too.
        if (!first) kept += '\n';
        kept += line;
        first = false;
    }
    text = core::trim_unicode_space(kept);

    const auto end_of_first = text.find('\n');
    // An introduction is only removed when something follows it; a post of one line is never
    // emptied here.
    if (end_of_first != std::string::npos) {
        std::string_view line = std::string_view(text).substr(0, end_of_first);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string lower = lower_ascii(line);
        const bool opener = lower.starts_with("here") || lower.starts_with("sure") ||
                            lower.starts_with("caption:") || lower.starts_with("post:");
        if (opener && trim_end(line).ends_with(':'))
            text = core::trim_unicode_space(std::string_view(text).substr(end_of_first + 1));
    }

    // Straight marks are tried first. If they wrapped the whole text, a curly pair directly inside
    // them is removed as well.
    if (unquote(text, "\"", "\"") == Unquote::Done) return text;
    unquote(text, "\u201C", "\u201D");
    return text;
}

std::set<std::uint32_t> source_script_blocks(std::string_view source) {
    std::set<std::uint32_t> blocks;
    for (std::size_t at = 0; at < source.size();) {
        const core::Utf8Step s = core::utf8_step(source, at);
        at += std::max<std::size_t>(s.length, 1);
        if (s.kind != core::Utf8Step::Kind::Complete) continue;
        // Letters below U+0250, which take in basic and accented Latin, are never recorded because
        // the filter never drops them. Cyrillic U+044F is 1103, and 1103 / 128 puts it in block 8.
        if (s.code_point >= 0x250 && letter_like(s.code_point)) blocks.insert(s.code_point / 128);
    }
    return blocks;
}

std::string keep_source_scripts(std::string_view text, const std::set<std::uint32_t>& blocks) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const core::Utf8Step s = core::utf8_step(text, at);
        // At least one byte is consumed each round, so a step of length zero can't stall the loop.
        // Incomplete or invalid sequences are copied through unchanged.
        const std::size_t len = std::max<std::size_t>(s.length, 1);
        const bool drop = s.kind == core::Utf8Step::Kind::Complete && s.code_point >= 0x250 &&
                          letter_like(s.code_point) && !blocks.contains(s.code_point / 128);
        if (!drop) out.append(text.substr(at, len));
        at += len;
    }
    return out;
}

bool has_foreign_script(std::string_view post, std::string_view source) {
    if (post.empty()) return false;
    const auto blocks = source_script_blocks(source);
    // The filter only ever leaves characters out, so a different size means that at least one was
    // foreign.
    return keep_source_scripts(post, blocks).size() != post.size();
}

std::string strip_foreign_script(std::string_view post, std::string_view source) {
    const std::string kept = keep_source_scripts(post, source_script_blocks(source));
    std::string out;
    bool first = true;
    for (std::string_view line : split_lines(kept)) {
        if (!first) out += '\n';
        // Dropping letters can leave the spaces that stood between them at a line's end. Leading
        // spaces of inner lines are kept.
        out += trim_end(line);
        first = false;
    }
    return core::trim_unicode_space(out);
}

}  // namespace tavelin::app
