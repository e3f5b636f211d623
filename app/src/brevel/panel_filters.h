#pragma once
// Small tests that panels hand to their list filters.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::app {

// The help search, lower-cased and split at white space (done once per search).
std::vector<std::string> help_search_words(std::string_view search);

// Every word occurs in the entry's title, where-to-find and description; no words: all.
bool help_entry_matches(const std::vector<std::string>& words, std::string_view title,
                        std::string_view where, std::string_view description);

// The primary selected clip, or one of the further selected clips.
bool clip_counts_as_selected(const std::optional<std::string>& primary,
                             const std::set<std::string>& others, std::string_view id);

}  // namespace tavelin::app
