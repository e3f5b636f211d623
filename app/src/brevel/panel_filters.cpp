/*
 * Splits a help search into lower-case words, tests help entries against them, and tells whether a
 * clip is in the selection. Entry text goes through the same lower-casing as the search, so the
 * case of letters never decides a match.
 */
#include "brevel/panel_filters.h"

#include <QString>

#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

std::string lower(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toLower().toStdString();
}

}  // namespace

std::vector<std::string> help_search_words(std::string_view search) {
    const std::string text = lower(search);
    std::vector<std::string> words;
    std::string word;
    for (std::size_t at = 0; at < text.size();) {
        const core::Utf8Step s = core::utf8_step(text, at);
        if (s.kind == core::Utf8Step::Kind::Complete && core::is_white_space(s.code_point)) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word.append(text, at, s.length);
        }
        at += s.length;
    }
    // The last word has no white space after it to push it.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool help_entry_matches(const std::vector<std::string>& words, std::string_view title,
                        std::string_view where, std::string_view description) {
    if (words.empty()) return true;
    // Words hold no white space, so the joining spaces stop one from matching across two fields:
    // "cut" is not found in "Sec" followed by "Utah".
    std::string all(title);
    all += ' ';
    all += where;
    all += ' ';
    all += description;
    const std::string text = lower(all);
    for (const auto& w : words)
        if (text.find(w) == std::string::npos) return false;
    return true;
}

bool clip_counts_as_selected(const std::optional<std::string>& primary,
                             const std::set<std::string>& others, std::string_view id) {
    return (primary && *primary == id) || others.contains(std::string(id));
}

}  // namespace tavelin::app
