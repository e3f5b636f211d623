#pragma once
// Writing an asset's heard words into the project's transcripts, with the record of how they
// were heard and which part of the asset they cover.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

// Replaces the asset's whole entry: "words", and "language" only when a code is given.
void store_transcript(Project& project, std::string_view asset_id,
                      const std::vector<TranscriptWord>& words,
                      const std::optional<std::string>& language);
// "madeWith": {"language": code or "detect", "model": id}; nothing without a transcript; a
// stored null becomes an object holding it.
void set_transcript_made_with(Project& project, std::string_view asset_id,
                              const std::optional<std::string>& language, std::string_view model);
// "covers": [start, end], removed without a range (the last key moves into its place); nothing
// without a transcript. A stored null takes the key as a new object; other values stay.
void set_transcript_covers(Project& project, std::string_view asset_id,
                           std::optional<std::pair<double, double>> range);
// (language, model) of "madeWith" when both are texts.
std::optional<std::pair<std::string, std::string>> transcript_made_with(const Project& project,
                                                                        std::string_view asset_id);

// (start, end) of "covers" when its first two elements are numbers.
std::optional<std::pair<double, double>> transcript_covers(const Project& project,
                                                           std::string_view asset_id);
// The readable words of the asset's transcript; empty without one.
std::vector<TranscriptWord> transcript_words_of(const Project& project, std::string_view asset_id);

}  // namespace tavelin::core
