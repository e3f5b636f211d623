#pragma once
// Words grouped into caption lines: short enough to read at a glance, broken at pauses and at
// the punctuation that ends a phrase.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "tavelin/captions/heard_words.h"

namespace tavelin::captions {

struct CaptionLine {
    std::vector<HeardWord> words;
    double start = 0.0;
    double end = 0.0;
};

// Every word lands in exactly one line, in order. A gap under 0.3 s between lines is closed by
// moving the earlier line's end to the next start, so captions don't flicker off between them.
std::vector<CaptionLine> group_words_into_lines(const std::vector<HeardWord>& words,
                                                std::size_t max_words, double max_seconds);

// The same lines as runs of the words given, for callers that keep words of their own.
struct WordTimes {
    std::string_view text;
    double start = 0.0;
    double end = 0.0;
};
struct LineRun {
    std::size_t first = 0;
    std::size_t count = 0;
    double start = 0.0;
    double end = 0.0;
};
std::vector<LineRun> group_words_into_runs(std::span<const WordTimes> words,
                                           std::size_t max_words, double max_seconds);
// As above, into out (cleared first): a caller chunking thousands of short groups keeps one
// list for all of them.
void group_words_into_runs(std::span<const WordTimes> words, std::size_t max_words,
                           double max_seconds, std::vector<LineRun>& out);

}  // namespace tavelin::captions
