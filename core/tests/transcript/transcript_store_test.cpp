#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "tavelin/core/transcript/transcript_store.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

TEST(TranscriptStore, ReplacesTheWholeEntryAndKeepsTheLanguageOnlyWhenGiven) {
    Project p = blank_project();
    p.transcripts["a"] = Json{{"words", Json::array()}, {"covers", {1, 2}}, {"old", true}};
    store_transcript(p, "a", {{"hi", 0.5, 0.9}}, std::nullopt);
    EXPECT_EQ(p.transcripts["a"],
              Json::parse(R"({"words":[{"text":"hi","start":0.5,"end":0.9}]})"));
    store_transcript(p, "a", {}, std::string("hi"));
    EXPECT_EQ(p.transcripts["a"], Json::parse(R"({"words":[],"language":"hi"})"));
}

TEST(TranscriptStore, MadeWithAndCoversNeedATranscript) {
    Project p = blank_project();
    set_transcript_made_with(p, "a", std::nullopt, "base");
    set_transcript_covers(p, "a", std::pair{1.0, 2.0});
    EXPECT_TRUE(p.transcripts.empty());
    EXPECT_FALSE(transcript_made_with(p, "a"));

    store_transcript(p, "a", {}, std::nullopt);
    set_transcript_made_with(p, "a", std::nullopt, "base");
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

}  // namespace
