#pragma once
// The texts around chapters and the posts written from a video: what a language model writes
// back holds lines that only label the text, and those are told apart here.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/chapters.h"

namespace tavelin::core {

// A bare label such as "Here is your caption:" or "Instagram post", rather than text of the
// post: trimmed and lower-cased, either it ends with ":" in at most 4 words and starts with
// neither "title" nor "description", or it is at most 3 words ending in " post" or
// " caption" (a plain space before the word).
bool is_label_line(std::string_view line);

// One line a chapter, "0:00 Intro" or "1:02:03 Title", joined by "\n" with none after the last.
std::string chapters_text(const std::vector<Chapter>& chapters);
// "1:05" from 65.9 s; "1:00:00" from an hour on; below 0 as 0.
std::string chapter_time_text(double seconds);
// The lines that read as a time and a title, in the text's order; "\r\n" ends a line too.
std::vector<Chapter> parse_chapter_lines(std::string_view text);
// The chapter markers (open key "chapter") replaced by one per chapter, then every marker
// sorted by time, equal times in their order. The same chapters again change nothing.
void set_chapter_markers(Project& project, const std::vector<Chapter>& chapters);

// Per chapter, the trimmed texts of the words starting in its stretch, joined by spaces.
std::vector<std::string> chapter_section_texts(const std::vector<Chapter>& chapters,
                                               const std::vector<SpokenWord>& words);

struct ChapterTitlesPrompt {
    std::string system;
    std::string user;
};
// Each section numbered and cut to its first 160 words.
ChapterTitlesPrompt chapter_titles_prompt(const std::vector<std::string>& sections);
// Exactly count titles in chapter order, or none when any number 1..count has none.
std::optional<std::vector<std::string>> parse_chapter_titles_reply(std::string_view reply,
                                                                   std::size_t count);

}  // namespace tavelin::core
