/*
 * Holds the words that the chapter code treats specially: ones that carry no subject, open a
 * passage, greet, link a phrase or stay small in a title. The views point at string literals, so
 * sets built from them remain valid for the whole run. Array sizes are written out: a size larger
 * than the list leaves empty views at the end, which would match an empty token, and a smaller one
 * doesn't compile.
 */
#pragma once
// The fixed word lists of the chapter builder and its titles, lower case, compared byte for
// byte with tokens.
#include <array>
#include <string_view>

namespace tavelin::core::chapter_words {

// Does two jobs, so a change here shifts both: these words never become topics, and their share of
// a chapter decides whether it is titled as English. Contractions match with the straight
// apostrophe alone.
constexpr std::array<std::string_view, 176> kEnglishStop = {
    "a",        "about",     "above",  "after",   "again",     "all",   "also",    "am",
    "an",       "and",       "any",    "are",     "as",        "at",    "be",      "because",
    "been",     "before",    "being",  "below",   "between",   "both",  "but",     "by",
    "can",      "could",     "did",    "do",      "does",      "doing", "down",    "during",
    "each",     "few",       "for",    "from",    "further",   "get",   "got",     "had",
    "has",      "have",      "having", "he",      "her",       "here",  "hers",    "him",
    "his",      "how",       "i",      "if",      "in",        "into",  "is",      "it",
    "its",      "just",      "like",   "me",      "more",      "most",  "my",      "myself",
    "no",       "nor",       "not",    "now",     "of",        "off",   "on",      "once",
    "one",      "only",      "or",     "other",   "our",       "ours",  "out",     "over",
    "own",      "same",      "she",    "should",  "so",        "some",  "such",    "than",
    "that",     "the",       "their",  "theirs",  "them",      "then",  "there",   "these",
    "they",     "this",      "those",  "through", "to",        "too",   "under",   "until",
    "up",       "us",        "very",   "was",     "we",        "were",  "what",    "when",
    "where",    "which",     "while",  "who",     "whom",      "why",   "will",    "with",
    "would",    "you",       "your",   "yours",   "yourself",  "gonna", "going",   "go",
    "let",      "lets",      "okay",   "ok",      "yeah",      "well",  "right",   "really",
    "actually", "basically", "thing",  "things",  "something", "want",  "need",    "see",
    "look",     "make",      "makes",  "know",    "think",     "say",   "come",    "take",
    "way",      "much",      "many",   "still",   "even",      "back",  "first",   "next",
    "today",    "don't",     "it's",   "that's",  "i'm",       "we're", "you're",  "let's",
    "i'll",     "we'll",     "can't",  "doesn't", "didn't",    "isn't", "there's", "here's"};

// Kept out of the English share, yet dropped from topics and skipped at the start of a title like
// the English ones.
constexpr std::array<std::string_view, 69> kHindiStop = {
    "है",    "हैं",    "था",   "थे",    "थी",   "हो",  "का",   "की",  "के",   "में",   "से",    "को",
    "पर",   "और",   "या",   "यह",   "वह",   "ये",   "वो",   "इस",  "उस",  "एक",  "तो",   "भी",
    "ही",   "कि",   "जो",   "कुछ",   "नहीं",  "हम",  "आप",   "मैं",   "तुम",  "अब",  "फिर",  "बहुत",
    "लिए",  "साथ",  "कर",   "करना", "करें",   "करते", "करता", "रहा", "रहे",  "रही", "गया",  "गई",
    "गए",   "सकते",  "सकता", "होता", "होती", "होते", "जब",   "तब",  "यहाँ", "वहाँ", "अच्छा", "ठीक",
    "चलिए", "देखिए", "तक",   "ना",   "क्या",  "कैसे",  "क्यों",  "जी",  "हाँ"};

// Raises a boundary's score when a passage begins with one. Stop words such as "now" can be here,
// as the score looks at the spoken word and not at stems.
constexpr std::array<std::string_view, 14> kCue = {
    "ok",    "now",    "let",    "next",   "okay",    "lets",    "let's",
    "third", "lastly", "moving", "second", "finally", "alright", "another"};

constexpr std::array<std::string_view, 22> kGreeting = {
    "hi",      "hey",   "hello",   "hallo",    "hola",      "bonjour", "bienvenidos", "namaste",
    "welcome", "today", "today's", "everyone", "everybody", "guys",    "friends",     "आज",
    "हैलो",     "हेलो",   "नमस्ते",    "स्वागत",    "नमस्कार",    "दोस्तों"};

// Skipped only until a title has its first kept word of a passage; a later "so" stays.
constexpr std::array<std::string_view, 27> kOpeningFiller = {
    "so",      "ok",  "okay", "well", "now", "and",  "yeah",  "right", "alright",
    "um",      "uh",  "then", "next", "let", "lets", "let's", "also",  "first",
    "finally", "सबसे", "पहले",  "चलो",  "देखो", "अरे",   "वैसे",    "बस",    "सो"};

// These are English stop words too. A connector missing from that list could get a stem and would
// then count as a topic word.
constexpr std::array<std::string_view, 7> kConnector = {"with", "for", "and", "to",
                                                        "of",   "in",  "on"};

// Contains the connectors, so they stay lower case inside a phrase title.
constexpr std::array<std::string_view, 15> kSmall = {
    "a", "an", "or", "of", "to", "in", "on", "at", "by", "vs", "the", "and", "but", "for", "with"};

}  // namespace tavelin::core::chapter_words
