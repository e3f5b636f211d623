/*
 * Checks that SHA-1 gives the expected digest both from the one-call function and from a hasher
 * fed in pieces. Each input is hashed whole and then again for each piece size, with a new hasher
 * every time.
 */
#include "tavelin/core/sha1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Gives repeatable bytes that start 17, 148, 23. Since 131 is odd, the sequence repeats only after
// 256 bytes, so neighbouring 64-byte blocks differ and a swapped block would show.
std::string pattern(std::size_t n) {
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 131 + 17) & 0xFF);
    return out;
}

// Lengths around the padding boundary (55, 56, 64) and pieces that split blocks anywhere.
TEST(Sha1, DigestsDoNotDependOnHowTheBytesArrive) {
    // Padding adds one marker byte and an 8-byte length. 55 bytes therefore fill one block exactly
    // (55 + 9 = 64), 56 spill into a second, and 119 fill two (119 + 9 = 128).
    struct Case {
        std::string bytes, digest;
    } cases[] = {
        {pattern(0), "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {pattern(55), "c460dda9725993db7b635e25646d4fcd9bd30871"},
        {pattern(56), "1794a43ae77e95e8cc39a31e2727c58c718ce53f"},
        {pattern(64), "8477cdffd4b543880bcf926612a161e4a08abfbf"},
        {pattern(119), "10048d4c29cba635734b5f686a1942dfeb8239d9"},
        {pattern(64013), "579c30122c01340cb699a8c03f11d7f747975820"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tavelin::core::sha1_hex(c.bytes), c.digest) << c.bytes.size();
        for (std::size_t piece : {1u, 63u, 64u, 65u, 1000u}) {
            tavelin::core::Sha1 h;
            // The last piece is cut to what remains. For empty input the loop never runs, so the
            // digest comes from a hasher that was never updated.
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                h.update(c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
            EXPECT_EQ(h.hex_digest(), c.digest) << c.bytes.size() << " in pieces of " << piece;
        }
    }
}

}  // namespace
