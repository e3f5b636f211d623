#pragma once
// The texts around chapters and the posts written from a video: what a language model writes
// back holds lines that only label the text, and those are told apart here.
#include <string_view>

namespace tavelin::core {

// A bare label such as "Here is your caption:" or "Instagram post", rather than text of the
// post: trimmed and lower-cased, either it ends with ":" in at most 4 words and starts with
// neither "title" nor "description", or it is at most 3 words ending in " post" or
// " caption" (a plain space before the word).
bool is_label_line(std::string_view line);

}  // namespace tavelin::core
