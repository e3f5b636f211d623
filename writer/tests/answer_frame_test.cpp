/*
 * Feeds text to a `MarkerGuard` in pieces and checks that the joined output never holds
 * `kEndMarker`, while text without the marker comes out as it went in. Both tests go through
 * `guarded`; the first pins exact outputs for chosen cuts, the second tries random texts and cuts.
 */
#include "answer_frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavelin::writer {
namespace {

// One guard takes all the pieces in order, since a marker may start in one piece and end in a
// later one. Nothing is flushed at the end, so text that `pass` held back would show up as
// missing.
std::string guarded(const std::vector<std::string>& pieces) {
    MarkerGuard guard;
    std::string out;
    for (const auto& p : pieces) out += guard.pass(p);
    return out;
}

TEST(MarkerGuard, TheMarkerNeverGetsThroughWhereverThePiecesCutIt) {
    struct Case {
        std::vector<std::string> pieces;
        std::string written;
    };
    const Case cases[] = {
        {{"plain text, <b> and >>> and <<<"}, "plain text, <b> and >>> and <<<"},
        {{"a<<<END>>>b"}, "a<<<END>>b"},
        {{"<<<", "END", ">>", ">"}, "<<<END>>"},
        {{"<", "<", "<", "E", "N", "D", ">", ">", ">", ">"}, "<<<END>>"},
        {{"<<<<END>>>"}, "<<<<END>>"},
        {{"<<<<<<END>>>END>>>"}, "<<<<<<END>>END>>>"},
        {{"<<<END>>>", "<<<END>>>"}, "<<<END>><<<END>>"},
        {{"<<<EN<<<END>>>"}, "<<<EN<<<END>>"},
        {{"\n<<<END>>>\n"}, "\n<<<END>>\n"},
        {{"caf\u00e9 <<<END>>> \u00e9"}, "caf\u00e9 <<<END>> \u00e9"},
    };
    for (const auto& c : cases) EXPECT_EQ(guarded(c.pieces), c.written) << c.written;
}

// Text made of the marker's own letters, cut anywhere: the output never holds the marker,
// and a text without it comes through unchanged.
TEST(MarkerGuard, RandomTextOfTheMarkersLetters) {
    // The fixed seed gives the same texts and cuts on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    const std::string letters = "<<<END>x";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < length; ++i) text += letters[rng() % letters.size()];
        // The text has at least one character here, so the modulus is never zero.
        if (round % 5 == 0) text.insert(rng() % text.size(), kEndMarker);
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = 1 + rng() % 4;
            pieces.push_back(text.substr(at, n));
            // `at` may step past the end on the last piece, which `substr` has already shortened.
            at += n;
        }
        const std::string out = guarded(pieces);
        EXPECT_EQ(out.find(kEndMarker), std::string::npos) << text;
        // The letters can also form a marker by chance, so the text itself is searched instead of
        // trusting the round number.
        if (text.find(kEndMarker) == std::string::npos) {
            EXPECT_EQ(out, text);
        }
    }
}

}  // namespace
}  // namespace tavelin::writer
