/*
 * Checks how a transcript entry is written into a project as JSON and read back. store_transcript
 * makes the entry; the setters for the model record and the covered range then change it in place,
 * and do nothing for an asset that has none. Several checks compare key order or dumped text,
 * because the stored form itself must stay the same.
 */
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "tavelin/core/transcript/transcript_store.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

TEST(TranscriptStore, ReplacesTheWholeEntryAndKeepsTheLanguageOnlyWhenGiven) {
    Project p = blank_project();
    // "covers" and "old" belong to the earlier transcript, so both must vanish when new words are
    // stored.
    p.transcripts["a"] = Json{{"words", Json::array()}, {"covers", {1, 2}}, {"old", true}};
    store_transcript(p, "a", {{"hi", 0.5, 0.9}}, std::nullopt);
    EXPECT_EQ(p.transcripts["a"],
              Json::parse(R"({"words":[{"text":"hi","start":0.5,"end":0.9}]})"));
    store_transcript(p, "a", {}, std::string("hi"));
    EXPECT_EQ(p.transcripts["a"], Json::parse(R"({"words":[],"language":"hi"})"));
}

TEST(TranscriptStore, MadeWithAndCoversNeedATranscript) {
    Project p = blank_project();
    // Setting either value first must not create an entry, or an asset without words would look
    // transcribed.
    set_transcript_made_with(p, "a", std::nullopt, "base");
    set_transcript_covers(p, "a", std::pair{1.0, 2.0});
    EXPECT_TRUE(p.transcripts.empty());
    EXPECT_FALSE(transcript_made_with(p, "a"));

    store_transcript(p, "a", {}, std::nullopt);
    set_transcript_made_with(p, "a", std::nullopt, "base");
    // With no language given, the record holds "detect", so it can be told apart from a chosen
    // language.
    EXPECT_EQ(transcript_made_with(p, "a"),
              (std::pair<std::string, std::string>{"detect", "base"}));
    set_transcript_made_with(p, "a", std::string("hi"), "hindi");
    EXPECT_EQ(transcript_made_with(p, "a"), (std::pair<std::string, std::string>{"hi", "hindi"}));
    set_transcript_covers(p, "a", std::pair{1.0, 2.0});
    EXPECT_EQ(p.transcripts["a"]["covers"], Json::parse("[1.0,2.0]"));
    set_transcript_covers(p, "a", std::nullopt);
    EXPECT_FALSE(p.transcripts["a"].contains("covers"));
    // A record that isn't two texts is no record.
    p.transcripts["a"]["madeWith"] = Json{{"language", 1}, {"model", "base"}};
    EXPECT_FALSE(transcript_made_with(p, "a"));
}

// Lists keys in stored order. Comparing JSON objects directly might not show a change of order.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> out;
    for (const auto& [k, v] : object.items()) out.push_back(k);
    return out;
}

TEST(TranscriptStore, KeysInOrderRemovalMovesTheLastKeyAndReadersRefuseBadValues) {
    Project p = blank_project();
    store_transcript(p, "a", {{"hi", 1, 1.5}, {"there", 2, 2.5}}, "en");
    set_transcript_made_with(p, "a", std::nullopt, "base.en");
    set_transcript_covers(p, "a", std::pair{5.0, 65.0});
    EXPECT_EQ(keys_of(p.transcripts.at("a")),
              (std::vector<std::string>{"words", "language", "madeWith", "covers"}));
    EXPECT_EQ(transcript_covers(p, "a"), (std::pair{5.0, 65.0}));
    EXPECT_EQ(transcript_words_of(p, "a").size(), 2u);
    EXPECT_TRUE(transcript_words_of(p, "none").empty());

    // An unknown key is put after "covers". When "covers" is removed, "later" takes its place, and
    // the unknown key survives both setters.
    p.transcripts.at("a")["later"] = 1;
    set_transcript_made_with(p, "a", "de", "small");  // in place
    set_transcript_covers(p, "a", std::nullopt);
    EXPECT_EQ(keys_of(p.transcripts.at("a")),
              (std::vector<std::string>{"words", "language", "madeWith", "later"}));
    set_transcript_covers(p, "a", std::nullopt);  // nothing to remove
    EXPECT_FALSE(transcript_covers(p, "a"));

    // A null entry is treated as an empty object and gains the key. An array can't hold keys, so
    // both setters leave it as it was.
    p.transcripts["null"] = nullptr;
    set_transcript_covers(p, "null", std::pair{1.0, 2.0});
    EXPECT_EQ(p.transcripts.at("null")->dump(), R"({"covers":[1.0,2.0]})");
    p.transcripts["list"] = Json::array({1});
    set_transcript_made_with(p, "list", "en", "m");
    set_transcript_covers(p, "list", std::nullopt);
    EXPECT_EQ(p.transcripts.at("list")->dump(), "[1]");

    // The range needs two numbers at the front of an array: one number, a text, an object or null
    // give no range. A third element is ignored, as the case after the loop shows.
    for (const char* covers : {"[5]", R"(["a",2])", "{}", "null"}) {
        p.transcripts["c"] = Json{{"covers", Json::parse(covers)}};
        EXPECT_FALSE(transcript_covers(p, "c")) << covers;
    }
    p.transcripts["c"] = Json::parse(R"({"covers":[1,2,"x"]})");
    EXPECT_EQ(transcript_covers(p, "c"), (std::pair{1.0, 2.0}));
}

}  // namespace
