/*
 * Computes SHA-1 digests of data given in pieces of any size. update() hashes whole 64-byte blocks
 * at once and keeps the rest in buf_; hex_digest() pads that rest, hashes it and prints h_.
 * Padding changes the state, so an object gives one digest and is then spent.
 */
#include "tavelin/core/sha1.h"

#include <algorithm>
#include <cstring>

namespace tavelin::core {

namespace {

// n must lie between 1 and 31, because shifting a 32-bit value by 32 is undefined; the callers
// pass 1, 5 and 30.
constexpr std::uint32_t rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

}  // namespace

Sha1::Sha1() : h_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0} {}

void Sha1::blocks(const std::uint8_t* p, std::size_t count) {
    for (; count > 0; --count, p += 64) {
        std::uint32_t w[80];
        // Words are put together big-endian by shifts, so neither the machine's byte order nor the
        // alignment of p matters.
        for (int i = 0; i < 16; ++i)
            w[i] = (std::uint32_t(p[4 * i]) << 24) | (std::uint32_t(p[4 * i + 1]) << 16) |
                   (std::uint32_t(p[4 * i + 2]) << 8) | std::uint32_t(p[4 * i + 3]);
        for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
        auto round = [&](std::uint32_t f, std::uint32_t k, std::uint32_t word) {
            const std::uint32_t t = rotl(a, 5) + f + e + k + word;
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = t;
        };
        // Four loops of twenty, so that no round asks which function it uses.
        for (int i = 0; i < 20; ++i) round((b & c) | (~b & d), 0x5A827999, w[i]);
        for (int i = 20; i < 40; ++i) round(b ^ c ^ d, 0x6ED9EBA1, w[i]);
        for (int i = 40; i < 60; ++i) round((b & c) | (b & d) | (c & d), 0x8F1BBCDC, w[i]);
        for (int i = 60; i < 80; ++i) round(b ^ c ^ d, 0xCA62C1D6, w[i]);
        h_[0] += a;
        h_[1] += b;
        h_[2] += c;
        h_[3] += d;
        h_[4] += e;
    }
}

void Sha1::update(const void* data, std::size_t size) {
    auto p = static_cast<const std::uint8_t*>(data);
    total_ += size;
    if (buf_len_ > 0) {
        // With 60 bytes held and 100 arriving, 4 complete the block, 64 are hashed straight from p
        // and 32 are kept. buf_len_ is therefore below 64 whenever update() returns.
        const std::size_t take = std::min(size, 64 - buf_len_);
        std::memcpy(buf_.data() + buf_len_, p, take);
        buf_len_ += take;
        p += take;
        size -= take;
        if (buf_len_ < 64) return;
        blocks(buf_.data(), 1);
        buf_len_ = 0;
    }
    if (size >= 64) {
        blocks(p, size / 64);
        p += size / 64 * 64;
        size %= 64;
    }
    std::memcpy(buf_.data(), p, size);
    buf_len_ = size;
}

std::string Sha1::hex_digest() {
    // Read before padding, since update() adds the padding bytes to total_ as well.
    const std::uint64_t bits = total_ * 8;
    const std::uint8_t one = 0x80;
    // A 3-byte message grows to 4 bytes, then takes 52 zeros and 8 bytes of length: one block.
    // With 60 bytes, 3 zeros finish the block and 56 more open a second one.
    update(&one, 1);
    const std::uint8_t zero = 0;
    while (buf_len_ != 56) update(&zero, 1);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    update(length, 8);
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(40);
    for (std::uint32_t v : h_)
        for (int shift = 28; shift >= 0; shift -= 4) out.push_back(digits[(v >> shift) & 0xF]);
    return out;
}

std::string sha1_hex(std::string_view bytes) {
    Sha1 hash;
    hash.update(bytes.data(), bytes.size());
    return hash.hex_digest();
}

}  // namespace tavelin::core
