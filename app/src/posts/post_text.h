#pragma once
// What goes into a request to write a post and what is done to the text that comes back: the
// platform and tone tables, the prompt, the transcript's excerpt, and the cleaning of the
// model's habits (markdown, introductions, labels, quotation marks, stray scripts).
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/value.h"

namespace tavelin::app {

struct PostPlatform {
    std::string_view name;
    std::string_view prompt;
    std::uint64_t max_tokens;
};
struct PostTone {
    std::string_view name;
    std::string_view text;
};

inline constexpr std::size_t kPostPlatformCount = 5;
inline constexpr std::size_t kPostToneCount = 4;
// Instagram, TikTok, YouTube, X, LinkedIn.
const std::array<PostPlatform, kPostPlatformCount>& post_platforms();
// Friendly, Professional, Funny, Bold.
const std::array<PostTone, kPostToneCount>& post_tones();
inline constexpr std::size_t kYouTubePlatform = 2;

std::string_view post_system_prompt();

// {"system", "user", "max_tokens", "seed"} in this order; indexes must be within the tables.
core::Json build_post_request(std::size_t platform, std::size_t tone, std::string_view source,
                              std::uint32_t seed);

// All words joined by spaces; past 1500 words the first 1000, " […] " and the last 500.
std::string post_source_excerpt(const std::vector<std::string>& words);

std::string clean_post_text(std::string_view text);

// The blocks (code point / 128) of the source's letter-like characters at U+0250 or above.
std::set<std::uint32_t> source_script_blocks(std::string_view source);
// The generated text without letters of blocks the source does not use.
std::string keep_source_scripts(std::string_view text, const std::set<std::uint32_t>& blocks);

// Whether the post holds a letter of a script block the source never used.
bool has_foreign_script(std::string_view post, std::string_view source);
// The post without those letters, each line's end trimmed and the whole trimmed.
std::string strip_foreign_script(std::string_view post, std::string_view source);

}  // namespace tavelin::app
