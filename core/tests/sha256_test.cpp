/*
 * Checks SHA-256 digests for input given whole and in pieces, using the same byte pattern and
 * piece sizes as the SHA-1 test.
 */
#include "tavelin/core/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string pattern(std::size_t n) {
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 131 + 17) & 0xFF);
    return out;
}

// Starts a new hasher for each call, so nothing carries over between piece sizes. The final update
// is shortened to the bytes that remain.
std::string digest_in_pieces(const std::string& bytes, std::size_t piece) {
    tavelin::core::Sha256 h;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        h.update(bytes.data() + at, std::min(piece, bytes.size() - at));
    return h.hex_digest();
}

// The digest is the same whether the bytes come whole or in pieces that start and end
// anywhere inside a 64-byte block.
TEST(Sha256, DigestsDoNotDependOnHowTheBytesArrive) {
    // 119 bytes plus the marker byte and the 8-byte length fill two blocks exactly. 64013 bytes
    // leave 13 after 1000 full blocks. 1000000 is a multiple of 64, so there the last block is
    // padding alone.
    struct Case {
        std::string bytes, digest;
    } cases[] = {
        {pattern(119), "3244509f8746f6fb511ca8a72a292a4d7d12e456cce283c03f169dbbcb0d512e"},
        {pattern(64013), "5558d3e68859487c18e4a21c45ceafea3ba61c7408499c50bbe4104728ae7186"},
        {pattern(1000000), "35915a348296a4a5f896efc38bccb1e22373bf6111e798a8a54b88a2a795fb7d"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tavelin::core::sha256_hex(c.bytes), c.digest) << c.bytes.size();
        // 63 leaves each block one byte short, 64 matches the blocks, 65 carries one byte over,
        // and 1000 spans 15 whole blocks with 40 bytes left.
        for (std::size_t piece : {1u, 63u, 64u, 65u, 1000u})
            EXPECT_EQ(digest_in_pieces(c.bytes, piece), c.digest)
                << c.bytes.size() << " in pieces of " << piece;
    }
}

}  // namespace
