/*
 * Checks how the caption settings are stored, when a transcript no longer fits them, and what is
 * shown while listening goes on. Settings hold positions in the language and model tables plus a
 * flag for the trained model, and are written as names in a small JSON file. Reading falls back to
 * defaults for what it can't use. For the staleness check, settings become a pair of language and
 * model names that is compared with the pair a transcript was made with.
 */
#include "tavelin/captions/caption_settings.h"

#include <gtest/gtest.h>

#include "tavelin_test/support.h"

using namespace tavelin::captions;
using namespace tavelin::test;
namespace fs = std::filesystem;

namespace {

TEST(CaptionSettings, ReadsWhatItCanUse) {
    struct Case {
        const char* text;
        CaptionSettings expected;
    };
    // The expected values are the language's position, the model's position and the trained flag:
    // "fr" is 12 and "tiny" is 1. A value that is unknown or of the wrong type puts only its own
    // field back to 0. "trained" sets the flag and leaves the position at 0. Text that isn't a
    // JSON object gives the defaults throughout.
    const std::vector<Case> cases = {
        {R"({"language":"fr","model":"tiny"})", {12, 1, false}},
        {R"({"language":"abcd","model":3})", {0, 0, false}},
        {R"({"language":"hi","model":"trained"})", {2, 0, true}},
        {R"({"language":null,"model":"turbo"})", {0, 2, false}},
        {R"({"language":"de","model":"large"})", {0, 0, false}},
        {"not json", {}},
        {"[1]", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_caption_settings(c.text), c.expected) << c.text;
}

TEST(CaptionSettings, WritesCompactAndReadsBack) {
    EXPECT_EQ(caption_settings_text({12, 1, false}), R"({"language":"fr","model":"tiny"})");
    // Position 7 lies past the end of the model table and is written as "turbo", the name that
    // position 2 has. Language 0 has no code and becomes null.
    EXPECT_EQ(caption_settings_text({0, 7, false}), R"({"language":null,"model":"turbo"})");
    EXPECT_EQ(caption_settings_text({2, 0, true}), R"({"language":"hi","model":"trained"})");

    TempDir dir;
    // The file goes beside the projects folder, not into it, and that folder doesn't have to
    // exist.
    const fs::path file = caption_settings_path(dir / "Projects");
    EXPECT_EQ(file, dir / "captions.json");
    // A missing file gives the defaults, without an error.
    EXPECT_EQ(load_caption_settings(file), CaptionSettings{});
    save_caption_settings(file, {1, 2, false});
    EXPECT_EQ(read_file(file), R"({"language":"en","model":"turbo"})");
    EXPECT_EQ(load_caption_settings(file), (CaptionSettings{1, 2, false}));
    // Nothing of the temporary file stays beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST(CaptionSettings, StaleTranscripts) {
    using P = std::pair<std::string, std::string>;
    const P detect_base = caption_choice({});
    EXPECT_EQ(detect_base, (P{"detect", "base"}));
    // A transcript with no recorded choice is treated as made with "detect" and "base". It is up
    // to date for the default settings and stale for others.
    EXPECT_FALSE(transcript_is_stale(std::nullopt, detect_base));
    EXPECT_FALSE(transcript_is_stale(P{"detect", "base"}, detect_base));

    const P hindi = caption_choice({2, 2, false});
    EXPECT_EQ(hindi, (P{"hi", "turbo"}));
    EXPECT_TRUE(transcript_is_stale(std::nullopt, hindi));
    EXPECT_TRUE(transcript_is_stale(P{"detect", "base"}, hindi));
    EXPECT_FALSE(transcript_is_stale(P{"hi", "turbo"}, hindi));
    // A different model alone is enough, even with the language still left to detection.
    EXPECT_TRUE(transcript_is_stale(std::nullopt, caption_choice({0, 1, false})));
}

TEST(ListeningStatus, PartsAndTimeLeft) {
    struct Case {
        ListenProgress progress;
        std::string expected;
    };
    const std::optional<double> unknown;
    // The time left has two levels. With no outer value even the part number is left out, while an
    // empty inner value shows the part without a time. A single part shows neither. Minutes are
    // rounded up (125 s gives 3) and 37 s becomes 40. The first number counts finished parts, so 1
    // shows as part 2, but 4 of 4 stays at 4.
    const std::vector<Case> cases = {
        {{0, 4, std::nullopt}, "Listening\u2026"},
        {{0, 1, std::optional(std::optional(125.0))}, "Listening\u2026"},
        {{1, 4, std::optional(std::optional(125.0))},
         "Listening\u2026 part 2 of 4 \u00B7 about 3 min left"},
        {{1, 4, std::optional(std::optional(90.0))},
         "Listening\u2026 part 2 of 4 \u00B7 about 2 min left"},
        {{1, 4, std::optional(std::optional(37.0))},
         "Listening\u2026 part 2 of 4 \u00B7 about 40 s left"},
        {{4, 4, std::optional(std::optional(5.0))},
         "Listening\u2026 part 4 of 4 \u00B7 nearly done"},
        {{0, 3, std::optional(unknown)}, "Listening\u2026 part 1 of 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(listening_status_text(c.progress), c.expected);
}

TEST(ListeningStatus, OverallFraction) {
    // Half of the first of two parts: (0 + 15/30) / 2 = 0.25.
    EXPECT_DOUBLE_EQ(overall_listening_fraction(0, 2, 15, 30), 0.25);
    EXPECT_GE(overall_listening_fraction(1, 2, 0, 30), 0.5);
    // A part without length counts as done, which avoids dividing zero by zero.
    EXPECT_DOUBLE_EQ(overall_listening_fraction(0, 1, 0, 0), 1.0);
}

}  // namespace
